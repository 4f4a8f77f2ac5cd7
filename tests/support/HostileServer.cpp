/*
 * Looks up each GET path in a table of answers and plays the chosen misbehaviour. Tests change the
 * table while handler threads read it, so one mutex guards it together with the stop flag. The
 * long-running answers check that flag through pause, which lets a stop cut them short.
 */
#include "support/HostileServer.h"

namespace tw::test {

HostileServer::HostileServer(std::chrono::seconds lifetime) {
    server_.set_keep_alive_max_count(1);
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
    runner_ = std::make_unique<ServerRunner>(server_, lifetime, [this] {
        {
            // Set under the mutex so that a handler about to wait in pause cannot miss the change.
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    });
}

void HostileServer::stop() { runner_->stop(); }

void HostileServer::answer(const std::string& path, Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(a);
}

void HostileServer::fallback(std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallback_ = std::move(body);
}

bool HostileServer::pause(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait releases the mutex, so other requests go on meanwhile. It returns the flag's value,
    // so a zero duration is a plain poll.
    return changed_.wait_for(lock, d, [this] { return stopping_; });
}

void HostileServer::serve(const httplib::Request& req, httplib::Response& res) {
    Answer a;
    {
        // The answer is copied out and the lock dropped before the switch, because pause takes the
        // same mutex and would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = answers_.find(req.path);
        if (it != answers_.end()) {
            a = it->second;
        } else if (fallback_) {
            a.body = *fallback_;
        } else {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
    }
    switch (a.kind) {
    case Kind::Body: res.set_content(a.body, "application/octet-stream"); return;
    case Kind::Redirect: res.set_redirect(a.body); return;
    case Kind::Claims:
        // Announces 2^40 bytes, then the provider returns false at once, so no body follows.
        res.set_content_provider(size_t{1} << 40, "application/octet-stream",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    case Kind::Silent: pause(std::chrono::hours(1)); return; // until the server stops
    case Kind::Endless:
        res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
            static const std::string chunk(256 * 1024, '{');
            // Chunks are 256 KiB, so the 1 GiB bound is reached after 4096 of them.
            if (offset >= kEndlessBound || pause(std::chrono::milliseconds(0))) {
                sink.done();
                return true;
            }
            return sink.write(chunk.data(), chunk.size());
        });
        return;
    case Kind::Trickle:
        res.set_chunked_content_provider("application/json",
                                         [this, body = a.body](size_t offset, httplib::DataSink& sink) {
                                             // The empty check also guards the modulo below
                                             // against zero.
                                             if (body.empty() || pause(std::chrono::milliseconds(2))) {
                                                 sink.done();
                                                 return true;
                                             }
                                             // The offset wraps round the body: with three bytes,
                                             // offset 4 sends the byte at index 1.
                                             return sink.write(&body[offset % body.size()], 1);
                                         });
        return;
    }
}

} // namespace tw::test
