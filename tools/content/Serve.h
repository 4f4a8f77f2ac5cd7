// A content server for development and tests: serves a release folder over HTTP on 127.0.0.1 only, logs each
// request, and can inject the faults a real network shows (latency, 404, 500, a cut-off or garbage body, a hang).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tw::content {

enum class Fault { None, NotFound, ServerError, Truncate, Garbage, Hang };

// "404", "500", "truncate", "garbage", "hang" (and "none").
std::optional<Fault> ParseFault(std::string_view name);
std::string_view FaultName(Fault fault);

struct ServeOptions {
    std::filesystem::path root;
    int port = 0;      // 0: any free port
    int latencyMs = 0; // added before every answer
    Fault fault = Fault::None;
    std::string faultPath;    // the fault hits only paths containing this; empty: every path
    int faultTimes = 0;       // the fault hits only the first N matching requests; 0: all of them
    int hangMs = 10000;       // a hung request is answered 504 after this long (or when the server stops)
    int keepAliveSeconds = 5; // an idle kept-alive connection is closed after this long (and Stop waits for it)
    std::function<void(const std::string&)> log;
};

class ContentServer {
public:
    explicit ContentServer(ServeOptions options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds 127.0.0.1 and serves from a background thread; returns the port. Throws ContentError if it cannot.
    int Start();
    // Cuts latency waits and hangs short, then stops serving and joins the thread. Safe to call twice.
    void Stop();
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tw::content
