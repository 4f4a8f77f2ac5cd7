// Runs an httplib server's accept loop on 127.0.0.1 and an ephemeral port, and stops it when asked, when
// destroyed, or by itself after a bounded lifetime. `onStop` wakes the server's own waiting handlers.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tw::test {

class ServerRunner {
public:
    ServerRunner(httplib::Server& server, std::chrono::seconds lifetime, std::function<void()> onStop)
        : server_(server), onStop_(std::move(onStop)) {
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The socket listens from here on: a connection made before the accept loop runs waits in the backlog.
        listener_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the accept loop runs would be lost, and the loop would then wait for ever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        watchdog_ = std::thread([this, lifetime] {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait_for(lock, lifetime, [this] { return stopping_; });
                stopping_ = true;
            }
            onStop_();
            server_.stop();
        });
    }
    ~ServerRunner() { stop(); }
    ServerRunner(const ServerRunner&) = delete;
    ServerRunner& operator=(const ServerRunner&) = delete;

    int port() const { return port_; }
    // Stops the server and joins its threads.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (watchdog_.joinable()) watchdog_.join();
        if (listener_.joinable()) listener_.join();
    }

private:
    httplib::Server& server_;
    std::function<void()> onStop_;
    int port_ = -1;
    std::thread listener_;
    std::thread watchdog_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
};

} // namespace tw::test
