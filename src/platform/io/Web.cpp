#include "platform/io/Web.h"

#include "platform/core/Format.h"
#include "platform/io/Files.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace tw {
namespace {

std::string tooLarge(size_t limit) { return "response body larger than " + std::to_string(limit) + " bytes"; }

} // namespace

// Refusing the bytes (a short count) makes curl end the transfer at once.
size_t WebClient::writeBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<WebRequest*>(user);
    const size_t n = size * count;
    if (n > r->maxBody_ - std::min(r->maxBody_, r->body_.size())) {
        r->bodyTooLarge_ = true;
        return 0;
    }
    r->body_.insert(r->body_.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
    r->windowBytes_ += n;
    return n;
}

size_t WebClient::countHeader(char*, size_t size, size_t count, void* user) {
    static_cast<WebRequest*>(user)->windowBytes_ += size * count;
    return size * count;
}

double WebClient::WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

std::string reasonPhrase(long code) {
    switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
    }
}

bool isFileUrl(const std::string& url) { return url.rfind("file://", 0) == 0; }

} // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, double timeoutSeconds, size_t maxBodyBytes) {
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->url_ = url;
    r->timeout_ = timeoutSeconds == 0 ? WebClient::Main().limits().defaultTimeoutSeconds : timeoutSeconds;
    r->maxBody_ = maxBodyBytes == 0 ? kDefaultMaxBodyBytes : maxBodyBytes;
    r->startedAt_ = r->windowStartedAt_ = WebClient::WallSeconds();
    WebClient::Main().enqueue(r);
    return r;
}

WebRequest::~WebRequest() = default;

void WebRequest::Dispose() {
    body_.clear();
    body_.shrink_to_fit();
}

void WebRequest::Reject(std::string error) {
    success_ = false;
    error_ = std::move(error);
    Dispose();
}

WebClient& WebClient::Main() {
    static WebClient client;
    return client;
}

WebClient::WebClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

WebClient::~WebClient() {
    for (auto& r : active_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->easy_));
        curl_easy_cleanup(static_cast<CURL*>(r->easy_));
        r->easy_ = nullptr;
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebClient::enqueue(std::shared_ptr<WebRequest> request) { queued_.push_back(std::move(request)); }

void WebClient::finish(WebRequest& r, bool success, std::string error) {
    r.success_ = success;
    r.error_ = std::move(error);
    r.done_ = true;
}

void WebClient::start(const std::shared_ptr<WebRequest>& r) {
    // The C layers below would silently cut the URL at the NUL and fetch another file.
    if (r->url_.find('\0') != std::string::npos) {
        finish(*r, false, "URL contains a NUL byte");
        return;
    }
    if (isFileUrl(r->url_)) {
        std::string path = r->url_.substr(7);
        std::string error;
        if (files::DirectoryExists(path)) {
            finish(*r, false, "Cannot read a folder: " + path);
            return;
        }
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > r->maxBody_) {
            finish(*r, false, tooLarge(r->maxBody_) + ": " + path);
            return;
        }
        auto bytes = files::ReadAll(path, &error);
        if (!bytes) {
            finish(*r, false, "Cannot open file: " + path);
            return;
        }
        r->body_ = std::move(*bytes);
        finish(*r, true, "");
        return;
    }
    CURL* easy = curl_easy_init();
    r->easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, countHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, r.get());
    // A declared length over the limit fails before any byte of the body arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r->maxBody_));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    active_.push_back(r);
}

void WebClient::poll() {
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto& r : queued) start(r);
    if (active_.empty()) return;

    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        WebRequest* r = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        r->responseCode_ = code;
        if (r->bodyTooLarge_ || msg->data.result == CURLE_FILESIZE_EXCEEDED) {
            r->Dispose();
            finish(*r, false, tooLarge(r->maxBody_));
        } else if (msg->data.result != CURLE_OK) {
            std::string text = r->errorBuffer_[0] ? r->errorBuffer_ : curl_easy_strerror(msg->data.result);
            finish(*r, false, text);
        } else if (code < 200 || code >= 300) {
            std::string reason = reasonPhrase(code);
            finish(*r, false, "HTTP/1.1 " + std::to_string(code) + (reason.empty() ? "" : " " + reason));
        } else {
            finish(*r, true, "");
        }
    }
    // Time-outs and stalls follow the wall clock: the server answers in real time.
    const double now = WallSeconds();
    for (auto& r : active_) {
        if (r->done_) continue;
        if (r->timeout_ > 0 && now - r->startedAt_ >= r->timeout_) {
            r->Dispose();
            finish(*r, false, "Request timeout");
        } else if (now - r->windowStartedAt_ >= limits_.stallSeconds) {
            if (r->windowBytes_ < limits_.stallMinBytes) {
                r->Dispose();
                finish(*r, false,
                       fmt::format("Request stalled: under {} bytes in {:g} s", limits_.stallMinBytes,
                                   limits_.stallSeconds));
            } else {
                r->windowStartedAt_ = now;
                r->windowBytes_ = 0;
            }
        }
    }
    for (auto it = active_.begin(); it != active_.end();) {
        if ((*it)->done_) {
            CURL* easy = static_cast<CURL*>((*it)->easy_);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            (*it)->easy_ = nullptr;
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
}

void WebClient::waitForActivity(int ms) {
    if (active_.empty()) return;
    int fds = 0;
    // Unlike curl_multi_wait, poll sleeps for the whole time even when no socket is open yet (a name being
    // resolved, a retry pending), so the caller never spins.
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, &fds);
}

} // namespace tw
