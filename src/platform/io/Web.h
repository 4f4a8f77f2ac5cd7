// GET requests of http(s):// and file:// URLs on libcurl's multi interface (the browser's fetch in the web build),
// polled once per frame on the main thread. Success means the transport worked and, for HTTP, the status was 2xx. A
// file:// request completes inside one poll. Time-outs and the stall limit run on a monotonic wall clock, never on the
// engine's clock: a server answers in real time, whatever a manual clock does between frames. Every request has a
// time-out, a stall limit and a body size limit, so no server (silent, trickling or endless) can hold a load
// for long or exhaust memory.
#pragma once

#include "platform/core/Engine.h"
#include "platform/tasks/Scheduler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class WebRequest {
public:
    // Wall-clock seconds after which a request without a time-out of its own fails.
    static constexpr double kDefaultTimeoutSeconds = 60;
    // A request that receives fewer than kStallMinBytes (headers and body) in any kStallSeconds is stalled and
    // fails: a silent or trickling server gives up its hold long before the time-out.
    static constexpr double kStallSeconds = 10;
    static constexpr size_t kStallMinBytes = 1024;
    // Largest body a request accepts unless it sets its own limit; the biggest resource is a few MB.
    static constexpr size_t kDefaultMaxBodyBytes = size_t{32} << 20;

    // Starts the request; the next poll begins the transfer. timeoutSeconds > 0: its own time-out; 0: the
    // default; < 0: none. maxBodyBytes 0: the default. A larger body fails the request with the error
    // "response body larger than N bytes" and is dropped as soon as it passes the limit.
    static std::shared_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds = 0, size_t maxBodyBytes = 0);
    ~WebRequest();

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    bool success() const { return success_; }
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    const std::vector<uint8_t>& bytes() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    // Frees the body; the request keeps its status.
    void Dispose();
    // Marks a completed request failed with `error` and frees its body: for a body that a check above the
    // transport refused, so callers see it like any failed request.
    void Reject(std::string error);

    struct Awaiter : WaitNode {
        std::shared_ptr<WebRequest> request;
        explicit Awaiter(std::shared_ptr<WebRequest> r) : request(std::move(r)) {}
        bool ready() const override { return request->done_; }
        bool await_ready() const { return request->done_; }
        void await_suspend(co::coroutine_handle<> h) { enqueue(h); }
        void await_resume() const noexcept {}
    };

private:
    friend class WebClient;
    WebRequest() = default;
    std::string url_;
    double timeout_ = 0;
    double startedAt_ = -1;
    // The current stall window: when it began and what arrived in it.
    double windowStartedAt_ = -1;
    size_t windowBytes_ = 0;
    size_t maxBody_ = kDefaultMaxBodyBytes;
    bool bodyTooLarge_ = false;
    // The browser backend: body bytes reported so far, and whether the transfer has ended.
    size_t bytesSeen_ = 0;
    bool transferEnded_ = false;
    bool done_ = false;
    bool success_ = false;
    std::string error_;
    long responseCode_ = 0;
    std::vector<uint8_t> body_;
    void* easy_ = nullptr;
    char errorBuffer_[256] = {0};
};

// `co_await Send(url)` style: waits for a request to finish.
inline WebRequest::Awaiter operator co_await(const std::shared_ptr<WebRequest>& request) {
    return WebRequest::Awaiter(request);
}

class WebClient final : public EngineModule {
public:
    static WebClient& Main();
    ~WebClient() override;

    void pollEvents() override { poll(); }
    // Moves every transfer on without blocking and completes the finished ones.
    void poll();
    // Blocks on the sockets of running transfers for at most `ms`, so a loop with nothing else to do while it
    // waits for a server sleeps instead of spinning. Returns at once when no transfer runs.
    void waitForActivity(int ms);
    int activeCount() const { return static_cast<int>(active_.size() + queued_.size()); }

    // The limits that requests start with. Tests shrink them to see a time-out or a stall in a fraction of a
    // second; the clock stays the wall clock.
    struct Limits {
        double defaultTimeoutSeconds = WebRequest::kDefaultTimeoutSeconds;
        double stallSeconds = WebRequest::kStallSeconds;
        size_t stallMinBytes = WebRequest::kStallMinBytes;
    };
    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }
    // Seconds on the monotonic wall clock that time-outs and stalls are measured on.
    static double WallSeconds();

private:
    friend class WebRequest;
    WebClient();
    void enqueue(std::shared_ptr<WebRequest> request);
    static size_t writeBody(char* data, size_t size, size_t count, void* request);
    static size_t countHeader(char* data, size_t size, size_t count, void* request);
    static void fetchProgressed(void* fetch);
    static void fetchEnded(void* fetch);
    void start(const std::shared_ptr<WebRequest>& request);
    void finish(WebRequest& request, bool success, std::string error);
    // Starts the requests made since the last poll; any made while they start wait for the next one.
    void startQueued();
    // Completes a request that needs no transfer (a file:// URL, a malformed one); false for the others.
    bool startLocal(WebRequest& request);
    // Fails the running requests that passed their time-out or stalled.
    void enforceLimits();
    static std::string TooLarge(size_t limit);
    // "HTTP/1.1 404 Not Found"
    static std::string StatusError(long code);

    void* multi_ = nullptr;
    Limits limits_;
    std::vector<std::shared_ptr<WebRequest>> queued_;
    std::vector<std::shared_ptr<WebRequest>> active_;
};

} // namespace tw
