// A content server for tests on 127.0.0.1 and an ephemeral port: answers GETs from an in-memory table
// (404 for anything else), counts the requests of every path, and can hold a path's answer until it is
// released. It stops when asked, when destroyed, and by itself after a bounded lifetime.
#pragma once

#include "support/ServerRunner.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace tw::test {

class TableServer {
public:
    explicit TableServer(std::chrono::seconds lifetime = std::chrono::seconds(120)) {
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        runner_ = std::make_unique<ServerRunner>(server_, lifetime, [this] { wake(); });
        port_ = runner_->port();
    }
    ~TableServer() { stop(); }
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;

    void stop() { runner_->stop(); }

    int port() const { return port_; }
    // Scheme, host and port, as the content-server root setting takes it.
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void put(const std::string& path, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path] = std::move(body);
    }
    int hits(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    int totalHits() const {
        std::lock_guard<std::mutex> lock(mutex_);
        int total = 0;
        for (auto& [path, n] : hits_) total += n;
        return total;
    }
    // Requests of a held path wait (at most ten seconds) until it is released.
    void hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.insert(path);
    }
    void release(const std::string& path) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_.erase(path);
        }
        changed_.notify_all();
    }

private:
    void wake() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }
    void answer(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++hits_[req.path];
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return stopping_ || held_.count(req.path) == 0; });
        auto it = files_.find(req.path);
        if (it == files_.end()) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.set_content(it->second, "application/octet-stream");
    }

    httplib::Server server_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> hits_;
    std::set<std::string> held_;
    // Last: it stops the server before anything the handlers use goes.
    std::unique_ptr<ServerRunner> runner_;
};

} // namespace tw::test
