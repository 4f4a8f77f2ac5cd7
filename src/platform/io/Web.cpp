// The part of web requests that every backend shares: requests, file:// URLs, the limits and the error texts.
#include "platform/io/Web.h"

#include "platform/core/Format.h"
#include "platform/io/Files.h"

#include <chrono>
#include <filesystem>

namespace tw {

std::string WebClient::TooLarge(size_t limit) {
    return "response body larger than " + std::to_string(limit) + " bytes";
}

// The clock's zero point is arbitrary, so only differences between two readings mean anything.
double WebClient::WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string WebClient::StatusError(long code) {
    std::string reason;
    switch (code) {
    case 400: reason = "Bad Request"; break;
    case 401: reason = "Unauthorized"; break;
    case 403: reason = "Forbidden"; break;
    case 404: reason = "Not Found"; break;
    case 408: reason = "Request Timeout"; break;
    case 429: reason = "Too Many Requests"; break;
    case 500: reason = "Internal Server Error"; break;
    case 502: reason = "Bad Gateway"; break;
    case 503: reason = "Service Unavailable"; break;
    case 504: reason = "Gateway Timeout"; break;
    default: break;
    }
    return "HTTP/1.1 " + std::to_string(code) + (reason.empty() ? "" : " " + reason);
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, double timeoutSeconds, size_t maxBodyBytes) {
    // The constructor is private, which rules out make_shared; this member may call it directly.
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->url_ = url;
    // Zero takes the client's limit as it stands now, so a later setLimits does not alter this
    // request's time-out. A negative value is kept, and enforceLimits then skips the time-out.
    r->timeout_ = timeoutSeconds == 0 ? WebClient::Main().limits().defaultTimeoutSeconds : timeoutSeconds;
    r->maxBody_ = maxBodyBytes == 0 ? kDefaultMaxBodyBytes : maxBodyBytes;
    r->startedAt_ = r->windowStartedAt_ = WebClient::WallSeconds();
    WebClient::Main().enqueue(r);
    return r;
}

WebRequest::~WebRequest() = default;

// Clearing alone would keep the capacity; shrink_to_fit asks for the memory back.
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

void WebClient::enqueue(std::shared_ptr<WebRequest> request) { queued_.push_back(std::move(request)); }

void WebClient::finish(WebRequest& r, bool success, std::string error) {
    r.success_ = success;
    r.error_ = std::move(error);
    r.done_ = true;
}

void WebClient::startQueued() {
    // Taking the list out first lets a request made during start() join the emptied queue without
    // disturbing this loop.
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto& r : queued) start(r);
}

// True means that the request is finished, not that it succeeded; each failure here also returns
// true, with the error stored in the request.
bool WebClient::startLocal(WebRequest& r) {
    // The C layers below would silently cut the URL at the NUL and fetch another file.
    if (r.url_.find('\0') != std::string::npos) {
        finish(r, false, "URL contains a NUL byte");
        return true;
    }
    if (r.url_.rfind("file://", 0) != 0) return false;
    std::string path = r.url_.substr(7);
    std::string error;
    if (files::DirectoryExists(path)) {
        finish(r, false, "Cannot read a folder: " + path);
        return true;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checking the size before reading keeps an oversized file out of memory. If the size cannot
    // be determined, ReadAll below decides whether the file is readable.
    if (!ec && size > r.maxBody_) {
        finish(r, false, TooLarge(r.maxBody_) + ": " + path);
        return true;
    }
    auto bytes = files::ReadAll(path, &error);
    if (!bytes) {
        finish(r, false, "Cannot open file: " + path);
        return true;
    }
    r.body_ = std::move(*bytes);
    finish(r, true, "");
    return true;
}

// Marks failing requests as done and drops their partial bodies, but leaves them in the active
// list.
void WebClient::enforceLimits() {
    // Time-outs and stalls follow the wall clock: the server answers in real time.
    const double now = WallSeconds();
    for (auto& r : active_) {
        if (r->done_) continue;
        if (r->timeout_ > 0 && now - r->startedAt_ >= r->timeout_) {
            r->Dispose();
            finish(*r, false, "Request timeout");
        } else if (now - r->windowStartedAt_ >= limits_.stallSeconds) {
            // Stall windows follow one another rather than slide. With the default limits, a
            // window of at least 10 s that brought 1023 bytes fails the request, while 1024 bytes
            // open a new window with the count back at zero.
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
}

} // namespace tw
