// Web requests on the browser's fetch (emscripten_fetch): the same limits and error texts as the libcurl backend.
// The browser runs the transfer between frames and calls back on the main thread; poll completes what ended and
// holds the time-outs, the stall limit and the body limit.
#include "platform/io/Web.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace tw {
namespace {

emscripten_fetch_t* fetchOf(void* handle) { return static_cast<emscripten_fetch_t*>(handle); }

} // namespace

// The fetch callbacks (userData is the request, kept alive by active_ until poll closes the fetch).
void WebClient::fetchProgressed(void* handle) {
    emscripten_fetch_t* fetch = fetchOf(handle);
    auto& r = *static_cast<WebRequest*>(fetch->userData);
    if (r.done_) return;
    const auto loaded = static_cast<size_t>(fetch->dataOffset + fetch->numBytes);
    // The browser reports the body only; what it adds since the last report counts towards the stall window.
    if (loaded > r.bytesSeen_) {
        r.windowBytes_ += loaded - r.bytesSeen_;
        r.bytesSeen_ = loaded;
    }
    if (loaded > r.maxBody_ || static_cast<size_t>(fetch->totalBytes) > r.maxBody_) r.bodyTooLarge_ = true;
}

void WebClient::fetchEnded(void* handle) { static_cast<WebRequest*>(fetchOf(handle)->userData)->transferEnded_ = true; }

WebClient::WebClient() = default;

WebClient::~WebClient() {
    for (auto& r : active_) {
        if (r->easy_) emscripten_fetch_close(fetchOf(r->easy_));
        r->easy_ = nullptr;
    }
}

void WebClient::start(const std::shared_ptr<WebRequest>& r) {
    if (startLocal(*r)) return;
    if (r->url_.rfind("http://", 0) != 0 && r->url_.rfind("https://", 0) != 0) {
        finish(*r, false, "Protocol not supported: " + r->url_);
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = r.get();
    attr.onsuccess = [](emscripten_fetch_t* f) { fetchEnded(f); };
    attr.onerror = [](emscripten_fetch_t* f) { fetchEnded(f); };
    attr.onprogress = [](emscripten_fetch_t* f) { fetchProgressed(f); };
    r->easy_ = emscripten_fetch(&attr, r->url_.c_str());
    active_.push_back(r);
}

void WebClient::poll() {
    startQueued();
    if (active_.empty()) return;

    for (auto& r : active_) {
        if (r->done_) continue;
        emscripten_fetch_t* fetch = fetchOf(r->easy_);
        if (r->bodyTooLarge_) {
            r->Dispose();
            finish(*r, false, TooLarge(r->maxBody_));
            continue;
        }
        if (!r->transferEnded_) continue;
        r->responseCode_ = fetch->status;
        const size_t size = static_cast<size_t>(fetch->numBytes);
        if (fetch->status == 0) {
            // The browser tells a page no more than that the transfer failed (refused, unreachable, blocked).
            finish(*r, false, "Cannot connect to destination host");
        } else if (fetch->status < 200 || fetch->status >= 300) {
            finish(*r, false, StatusError(fetch->status));
        } else if (size > r->maxBody_) {
            finish(*r, false, TooLarge(r->maxBody_));
        } else {
            const auto* data = reinterpret_cast<const uint8_t*>(fetch->data);
            r->body_.assign(data, data + size);
            finish(*r, true, "");
        }
    }
    enforceLimits();
    for (auto it = active_.begin(); it != active_.end();) {
        if ((*it)->done_) {
            // Closing a running fetch aborts it and calls onerror at once, while the request still lives.
            emscripten_fetch_close(fetchOf((*it)->easy_));
            (*it)->easy_ = nullptr;
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
}

// The browser runs transfers between frames only: waiting here would hold them up.
void WebClient::waitForActivity(int) {}

} // namespace tw
