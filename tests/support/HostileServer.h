// A content server on 127.0.0.1 that misbehaves on purpose: per path it answers with a body, a redirect, an
// endless body, a body trickled a byte at a time, a length it never sends, or nothing at all. Paths without
// an answer get the fallback body (404 when there is none). Every loop is bounded, and all of it stops, and
// every thread is joined, when stopped, when destroyed, or by itself after its lifetime.
#pragma once

#include "support/ServerRunner.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tw::test {

class HostileServer {
public:
    enum class Kind {
        Body,     // `body`, status 200
        Redirect, // 302 to `body`
        Endless,  // chunked bytes without end (bounded by kEndlessBound)
        Trickle,  // `body` one byte at a time, slowly, then again from the start, without end
        Claims,   // headers that announce a terabyte, then the connection closes
        Silent,   // accepts and never answers
    };
    struct Answer {
        Kind kind = Kind::Body;
        std::string body;
    };
    // An endless body stops here at the latest (far above any limit under test).
    static constexpr size_t kEndlessBound = size_t{1} << 30;

    explicit HostileServer(std::chrono::seconds lifetime = std::chrono::seconds(60));
    ~HostileServer() { stop(); }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    // Ends every answer in progress and joins the server's threads.
    void stop();
    // Scheme, host and port, as the content-server root setting takes it.
    std::string root() const { return "http://127.0.0.1:" + std::to_string(runner_->port()); }

    void answer(const std::string& path, Answer a);
    void fallback(std::string body);

private:
    void serve(const httplib::Request& req, httplib::Response& res);
    // Waits up to `d` or until the server stops; true when it stops.
    bool pause(std::chrono::milliseconds d);

    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, Answer> answers_;
    std::optional<std::string> fallback_;
    // Last: it stops the server before anything the handlers use goes.
    std::unique_ptr<ServerRunner> runner_;
};

} // namespace tw::test
