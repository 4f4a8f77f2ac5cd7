/*
 * Serves files below one root over HTTP and spoils chosen answers on purpose. Start installs a
 * catch-all handler and a logger, binds the port and runs httplib's loop on its own thread. Handle
 * runs on httplib's threads, possibly several at once, so the stop flag, the fault counter and the
 * log callback share one mutex. Latency and hang waits sleep on a condition variable; Stop must
 * set the flag and wake them before it joins, or it would sit through every wait still running.
 */
#include "content/Serve.h"

#include "content/Files.h"
#include "content/Manifest.h"
#include "content/Report.h"

#include <httplib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace tw::content {

namespace {

// Marks an answer that had a fault injected. The logger reads it back to add "fault=..." to its
// line, so handler and logger need no other shared state per request.
constexpr const char* kFaultHeader = "X-Tiltwise-Fault";

struct FaultNameRow {
    Fault fault;
    std::string_view name;
};
// Read in both directions, by ParseFault and FaultName. A Fault without a row here cannot be
// parsed and is logged as "?".
constexpr FaultNameRow kFaultNames[] = {{Fault::None, "none"},       {Fault::NotFound, "404"},
                                        {Fault::ServerError, "500"}, {Fault::Truncate, "truncate"},
                                        {Fault::Garbage, "garbage"}, {Fault::Hang, "hang"}};

std::string ContentType(const fs::path& file) {
    return file.extension() == ".json" ? "application/json" : "application/octet-stream";
}

// Bytes that decode as nothing, the same for the same path so a failing test can be replayed.
std::string Garbage(const std::string& path, size_t size) {
    // A hash of the path seeds a xorshift generator, which makes the bytes depend on path and size
    // alone. At least 64 bytes come out, so even an empty file gets a garbage body.
    uint64_t state = 1469598103934665603ull;
    for (unsigned char c : path) state = (state ^ c) * 1099511628211ull;
    std::string out(std::max<size_t>(size, 64), '\0');
    for (char& c : out) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state >> 24);
    }
    return out;
}

} // namespace

std::optional<Fault> ParseFault(std::string_view name) {
    for (const FaultNameRow& row : kFaultNames)
        if (row.name == name) return row.fault;
    return std::nullopt;
}

std::string_view FaultName(Fault fault) {
    for (const FaultNameRow& row : kFaultNames)
        if (row.fault == fault) return row.name;
    return "?";
}

struct ContentServer::Impl {
    ServeOptions options;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    int faultsDone = 0;

    // The callback runs with the mutex held, which keeps lines of parallel requests apart. It must
    // not call Stop, which takes the same mutex.
    void Log(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        if (options.log) options.log(line);
    }

    // Waits up to `ms`; false when the server began stopping meanwhile.
    bool Wait(int ms) {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate ignores spurious wake-ups and is tested before sleeping, so a wait begun
        // after Stop returns false at once.
        return !wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
    }

    // Decides the fault for one request and counts it. Requests whose path does not contain
    // faultPath use up none of faultTimes.
    Fault FaultFor(const std::string& path) {
        if (options.fault == Fault::None) return Fault::None;
        if (!options.faultPath.empty() && path.find(options.faultPath) == std::string::npos) return Fault::None;
        std::lock_guard<std::mutex> lock(mutex);
        // Test and increment happen under one lock: with faultTimes 2, exactly two matching
        // requests are hit even when several arrive together.
        if (options.faultTimes > 0 && faultsDone >= options.faultTimes) return Fault::None;
        ++faultsDone;
        return options.fault;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        if (options.latencyMs > 0 && !Wait(options.latencyMs)) {
            res.status = 503;
            return;
        }
        Fault fault = FaultFor(req.path);
        if (fault != Fault::None) res.set_header(kFaultHeader, std::string(FaultName(fault)));
        switch (fault) {
        case Fault::NotFound:
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        case Fault::ServerError:
            res.status = 500;
            res.set_content("internal server error\n", "text/plain");
            return;
        case Fault::Hang:
            // The result does not matter here: a full wait and one cut short by Stop both end in
            // the 504.
            Wait(options.hangMs);
            res.status = 504;
            res.set_content("gave up hanging\n", "text/plain");
            return;
        // Truncate and Garbage need the real file and go on below. If it is missing the answer is
        // a plain 404, yet the fault has been counted and its header set.
        default: break;
        }

        // "/game/x" becomes "game/x"; a bare "/" becomes an empty name, which leads to the root
        // folder and so to a 404.
        std::string relative = req.path.size() > 1 ? req.path.substr(1) : "";
        std::error_code ec;
        fs::path file = options.root / relative;
        // The name is judged before the disk is touched. The error_code overload turns a failed
        // lookup into a 404 where the other one would throw.
        if (!UnsafeNameReason(relative).empty() || !fs::is_regular_file(file, ec)) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        Bytes bytes;
        try {
            bytes = ReadFileBytes(file);
        } catch (const ContentError& e) {
            res.status = 500;
            res.set_content(std::string(e.what()) + "\n", "text/plain");
            return;
        }
        std::string body(bytes.begin(), bytes.end());
        if (fault == Fault::Garbage) {
            res.set_content(Garbage(req.path, body.size()), ContentType(file));
        } else if (fault == Fault::Truncate) {
            // Announce the full length, send half, then drop the connection.
            size_t total = body.size();
            // The length is taken before the lambda moves body away. For 1000 bytes the client is
            // promised 1000 and gets 500; returning false makes httplib give up the answer and
            // close the connection.
            res.set_content_provider(total, ContentType(file),
                                     [body = std::move(body)](size_t offset, size_t, httplib::DataSink& sink) {
                                         size_t half = body.size() / 2;
                                         if (offset < half) sink.write(body.data() + offset, half - offset);
                                         return false;
                                     });
        } else {
            res.set_content(std::move(body), ContentType(file));
        }
    }
};

ContentServer::ContentServer(ServeOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

// A std::thread destroyed while still joinable ends the process, and the handlers refer to Impl,
// so the thread has to be gone first.
ContentServer::~ContentServer() { Stop(); }

int ContentServer::Start() {
    Impl& impl = *impl_;
    impl.server.Get(".*", [&impl](const httplib::Request& req, httplib::Response& res) { impl.Handle(req, res); });
    impl.server.set_logger([&impl](const httplib::Request& req, const httplib::Response& res) {
        // An answer from a content provider leaves res.body empty, so the announced length is
        // logged; for a truncated body that is more than was sent.
        std::string size = res.body.empty() && res.has_header("Content-Length") ? res.get_header_value("Content-Length")
                                                                                : std::to_string(res.body.size());
        std::string fault = res.has_header(kFaultHeader) ? " fault=" + res.get_header_value(kFaultHeader) : "";
        impl.Log(fmt::format("{} {} {} {} {} bytes{}", req.remote_addr, req.method, req.path, res.status, size, fault));
    });

    // httplib's default also sets SO_REUSEPORT, which would let a second server share the port unnoticed.
    // TCP_NODELAY (inherited by every accepted connection): an answer goes out as headers and body in separate
    // writes, and with Nagle's algorithm the body of every request after the first on a kept-alive connection
    // waits for the client's delayed ACK, some 40 ms each.
    impl.server.set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    impl.server.set_tcp_nodelay(true);
    // A whole release is a few dozen files: one connection serves them all.
    impl.server.set_keep_alive_max_count(1000);
    impl.server.set_keep_alive_timeout(impl.options.keepAliveSeconds);
    const char* host = "127.0.0.1";
    // Both ways of binding end in one value: the port in use, or something not above 0 on failure.
    impl.port = impl.options.port == 0 ? impl.server.bind_to_any_port(host)
                                       : (impl.server.bind_to_port(host, impl.options.port) ? impl.options.port : -1);
    if (impl.port <= 0) throw ContentError(fmt::format("cannot listen on {}:{}", host, impl.options.port));
    // Binding was done on the caller's thread, so a failure could be thrown from Start and no
    // thread was left to join.
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // stop() is ignored until the loop runs; wait for it so an early Stop cannot leave the thread serving.
    for (int i = 0; i < 5000 && !impl.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl.port;
}

void ContentServer::Stop() {
    Impl& impl = *impl_;
    {
        // Setting the flag under the mutex closes the gap between a waiter's test of it and its
        // going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.stopping = true;
    }
    impl.wake.notify_all();
    // Not joinable before Start or after an earlier Stop, which makes those calls do nothing more.
    if (impl.thread.joinable()) {
        impl.server.stop();
        impl.thread.join();
    }
}

int ContentServer::port() const { return impl_->port; }

} // namespace tw::content
