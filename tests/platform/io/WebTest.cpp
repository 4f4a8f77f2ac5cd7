#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/tasks/Task.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include <chrono>

namespace tw {
namespace {

class WebTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        http.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello \xe2\x9c\x93", "text/plain");
        });
        http.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        http.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Bounded: the test releases it, and it gives up by itself after a few seconds.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!http.released() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("late", "text/plain");
        });
        http.start();
    }
    void TearDown() override {
        http.release();
        EngineFixture::TearDown();
    }

    std::shared_ptr<WebRequest> fetch(const std::string& url, double timeout = 0) {
        auto r = WebRequest::Get(url, timeout);
        EXPECT_TRUE(runUntil([&] { return r->isDone(); }));
        return r;
    }

    test::LoopbackServer http;
};

TEST_F(WebTest, AnOkResponseCarriesItsBody) {
    auto r = fetch(http.url("/ok"));
    EXPECT_TRUE(r->success());
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello \xe2\x9c\x93");
    EXPECT_EQ(r->error(), "");
}

TEST_F(WebTest, AnHttpErrorStatusIsAFailure) {
    auto r = fetch(http.url("/missing"));
    EXPECT_FALSE(r->success());
    EXPECT_EQ(r->responseCode(), 404);
    EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
}

TEST_F(WebTest, AClosedPortIsAFailureWithTheTransportError) {
    auto r = fetch("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x");
    EXPECT_FALSE(r->success());
    EXPECT_FALSE(r->error().empty());
}

TEST_F(WebTest, TheTimeOutFollowsTheEngineClock) {
    auto r = WebRequest::Get(http.url("/stall"), 3.0);
    step(2900);
    EXPECT_FALSE(r->isDone());
    step(200);
    ASSERT_TRUE(r->isDone());
    EXPECT_FALSE(r->success());
    EXPECT_EQ(r->error(), "Request timeout");
}

TEST_F(WebTest, FileUrlsCompleteWithinOnePoll) {
    ASSERT_TRUE(files::WriteAtomic(*appData / "here.txt", std::string("local")));
    auto here = WebRequest::Get("file://" + (*appData / "here.txt"));
    auto gone = WebRequest::Get("file://" + (*appData / "gone.txt"));
    step();
    ASSERT_TRUE(here->isDone());
    ASSERT_TRUE(gone->isDone());
    EXPECT_TRUE(here->success());
    EXPECT_EQ(here->text(), "local");
    EXPECT_FALSE(gone->success());
    EXPECT_NE(gone->error().find("gone.txt"), std::string::npos);
}

TEST_F(WebTest, ATaskAwaitsARequestAndResumesOnTheMainLoop) {
    std::string body;
    auto task = [&]() -> Task<void> {
        auto r = WebRequest::Get(http.url("/ok"));
        co_await r;
        body = r->text();
    };
    Task<void> t = task();
    EXPECT_TRUE(runUntil([&] { return t.done(); }));
    EXPECT_EQ(body, "hello \xe2\x9c\x93");
}

} // namespace
} // namespace tw
