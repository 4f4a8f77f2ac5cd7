// An HTTP server on 127.0.0.1 for tests: routes set before start, an ephemeral port, stopped and joined in the
// destructor. Handlers that stall wait on `release()` with a bound, never on the wall clock alone.
#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace tw::test {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    httplib::Server& server() { return server_; }
    // Starts listening; returns the port.
    int start();
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Lets stalled handlers finish.
    void release() { released_ = true; }
    bool released() const { return released_; }
    // Serves files of a folder under a URL prefix, e.g. mount("/game", dir).
    void mount(const std::string& prefix, const std::string& folder) { server_.set_mount_point(prefix, folder); }
    std::atomic<int> requests{0};

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> released_{false};
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort();

} // namespace tw::test
