#include "support/LoopbackServer.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tw::test {

LoopbackServer::LoopbackServer() {
    // One request per connection, so stopping never waits for an idle keep-alive connection.
    server_.set_keep_alive_max_count(1);
    server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests; });
}

LoopbackServer::~LoopbackServer() {
    released_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

int LoopbackServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket already listens; connections queue until the loop picks them up. A stop before the accept
    // loop runs would be lost (the loop would then wait for ever), so wait, with a bound, until it runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return port_;
}

int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd); // bound but never listening, then released: connections are refused
    return port;
}

} // namespace tw::test
