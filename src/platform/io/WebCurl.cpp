// Web requests on libcurl's multi interface.
#include "platform/io/Web.h"

#include <curl/curl.h>

#include <algorithm>

namespace tw {

// Refusing the bytes (a short count) makes curl end the transfer at once.
size_t WebClient::writeBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<WebRequest*>(user);
    const size_t n = size * count;
    // Subtracting the smaller of the two sizes keeps the unsigned difference from wrapping below
    // zero. With maxBody_ 100 and 90 bytes stored there is room for 10, so a chunk of 10 is kept
    // and one of 11 is refused.
    if (n > r->maxBody_ - std::min(r->maxBody_, r->body_.size())) {
        r->bodyTooLarge_ = true;
        return 0;
    }
    r->body_.insert(r->body_.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
    r->windowBytes_ += n;
    return n;
}

// Must return the full byte count: any other value makes curl abort the transfer. Header bytes
// join body bytes in windowBytes_, but not in body_, so they don't use up maxBody_.
size_t WebClient::countHeader(char*, size_t size, size_t count, void* user) {
    static_cast<WebRequest*>(user)->windowBytes_ += size * count;
    return size * count;
}

WebClient::WebClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

// Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
// last, the order curl requires. Requests are shared and may outlive the client, so easy_ is
// cleared rather than left dangling.
WebClient::~WebClient() {
    for (auto& r : active_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->easy_));
        curl_easy_cleanup(static_cast<CURL*>(r->easy_));
        r->easy_ = nullptr;
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// When startLocal takes the request, no curl handle is made and it never enters active_. Otherwise
// curl holds raw pointers to the request, and the entry in active_ keeps it alive until poll or
// the destructor has removed the handle.
void WebClient::start(const std::shared_ptr<WebRequest>& r) {
    if (startLocal(*r)) return;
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
    // Redirects get the same limit as the first address, so a server can't send the client on to a
    // file: address.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    active_.push_back(r);
}

void WebClient::poll() {
    startQueued();
    if (active_.empty()) return;

    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    // Messages are only read here. Removing a handle invalidates its message, so removal waits for
    // the sweep over active_ below.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        WebRequest* r = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        r->responseCode_ = code;
        // This test comes first because a refusal in writeBody reaches curl as a plain write
        // error, which the next branch would report with a less useful text.
        if (r->bodyTooLarge_ || msg->data.result == CURLE_FILESIZE_EXCEEDED) {
            r->Dispose();
            finish(*r, false, TooLarge(r->maxBody_));
        } else if (msg->data.result != CURLE_OK) {
            // curl doesn't fill the buffer for every failure; an empty one falls back to the
            // generic text for the result code.
            std::string text = r->errorBuffer_[0] ? r->errorBuffer_ : curl_easy_strerror(msg->data.result);
            finish(*r, false, text);
        } else if (code < 200 || code >= 300) {
            finish(*r, false, StatusError(code));
        } else {
            finish(*r, true, "");
        }
    }
    // Runs before the sweep, so a request that is marked done here leaves active_ in the same
    // poll.
    enforceLimits();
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

// Returns at once when no transfer is active; otherwise ms is the longest wait, cut short by
// socket activity.
void WebClient::waitForActivity(int ms) {
    if (active_.empty()) return;
    int fds = 0;
    // Unlike curl_multi_wait, poll sleeps for the whole time even when no socket is open yet (a name being
    // resolved, a retry pending), so the caller never spins.
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, &fds);
}

} // namespace tw
