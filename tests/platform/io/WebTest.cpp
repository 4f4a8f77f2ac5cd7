/*
 * Runs web requests against a loopback server and local files, stepping engine frames until each
 * request is done. The fixture sets up routes that answer, fail, hang, stream without end or
 * overstate their length, and the hanging ones watch a release flag that TearDown raises. Game
 * time and wall time are deliberately kept apart: finishFast races the game clock while its own
 * bound runs on the wall clock. Limits belong to the shared WebClient, so tests that change them
 * put the defaults back once their requests have finished.
 */
#include "platform/io/Web.h"
#include "platform/io/Files.h"
#include "platform/tasks/Task.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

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
        // Endless, in chunks, without a length: only the client's limit ends it (or the bound here).
        http.server().Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 // Built once and shared by all calls, so the endless
                                                 // stream costs no allocation per chunk.
                                                 static const std::string chunk(64 * 1024, 'x');
                                                 // `offset` is the number of body bytes sent so far,
                                                 // which bounds the stream at 1 GiB if nobody
                                                 // releases it.
                                                 if (http.released() || offset > (size_t{1} << 30)) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // A length that claims far more than it sends.
        http.server().Get("/claims", [](const httplib::Request&, httplib::Response& res) {
            // The header declares 2^40 bytes, but the provider returns false at once and sends
            // none, so a client can object to the size only by looking at the declared length.
            res.set_content_provider(size_t{1} << 40, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
        });
        http.server().Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
            // The query parameter sets the exact body size, which lets a test sit right on a limit
            // or one byte past it.
            res.set_content(std::string(std::stoul(req.get_param_value("n")), 'y'), "application/octet-stream");
        });
        http.start();
    }
    void TearDown() override {
        // Released first, so that handlers still waiting in a slow route can leave early instead
        // of running to their own bounds.
        http.release();
        EngineFixture::TearDown();
    }

    // A request that doesn't finish is recorded as a failure, but is returned all the same, so the
    // caller's checks still run on it.
    std::shared_ptr<WebRequest> fetch(const std::string& url, double timeout = 0) {
        auto r = WebRequest::Get(url, timeout);
        EXPECT_TRUE(runUntil([&] { return r->isDone(); }));
        return r;
    }

    // Frames of ten game seconds each, as a headless run on a manual clock can make them, until `r` is done or
    // `wallSeconds` have passed on the wall clock.
    bool finishFast(const std::shared_ptr<WebRequest>& r, double wallSeconds) {
        const double until = WebClient::WallSeconds() + wallSeconds;
        while (!r->isDone() && WebClient::WallSeconds() < until) {
            // The wait gives the network real time to make progress and keeps this loop from
            // spinning; the step then moves the game clock by 10000 ms.
            WebClient::Main().waitForActivity(5);
            step(10000);
        }
        // False means that the wall-clock bound ran out first.
        return r->isDone();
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
    // The exchange itself worked, so the error text is the status line and not a transport
    // message.
    EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
}

TEST_F(WebTest, AClosedPortIsAFailureWithTheTransportError) {
    auto r = fetch("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x");
    EXPECT_FALSE(r->success());
    // Only the presence of a message is checked, as its wording comes from the transport.
    EXPECT_FALSE(r->error().empty());
}

TEST_F(WebTest, TheTimeOutRunsOnTheWallClockWhateverTheGameClockDoes) {
    auto r = WebRequest::Get(http.url("/stall"), 0.3);
    const double startedAt = WebClient::WallSeconds();
    // Minutes of game time in a few frames: the request is still waiting for its server.
    for (int i = 0; i < 10; ++i) step(60000);
    // Ten frames of 60000 ms are ten minutes of game time against a limit of 0.3 s. On a slow
    // machine those frames may use up the real 0.3 s as well, so the request is only required to
    // be pending if less than 0.25 s has really passed.
    if (WebClient::WallSeconds() - startedAt < 0.25) {
        EXPECT_FALSE(r->isDone());
    }
    ASSERT_TRUE(finishFast(r, 5));
    // The clock is read just after the request was made, so the measured time can fall slightly
    // short of 0.3 s; the millisecond of slack covers that.
    EXPECT_GE(WebClient::WallSeconds() - startedAt, 0.3 - 1e-3);
    EXPECT_FALSE(r->success());
    EXPECT_EQ(r->error(), "Request timeout");
}

TEST_F(WebTest, AServerThatAnswersLateIsWaitedForThoughTheGameClockRaces) {
    http.server().Get("/late", [](const httplib::Request&, httplib::Response& res) {
        // A tenth of the 3 s limit in real time, yet a single ten-second frame of finishFast would
        // exceed that limit if it were counted in game time.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("late but fine", "text/plain");
    });
    auto r = WebRequest::Get(http.url("/late"), 3.0);
    ASSERT_TRUE(finishFast(r, 5));
    EXPECT_TRUE(r->success()) << r->error();
    EXPECT_EQ(r->text(), "late but fine");
}

TEST_F(WebTest, WithoutATimeOutOfItsOwnARequestEndsByTheDefaultOne) {
    WebClient::Limits limits;
    limits.defaultTimeoutSeconds = 0.3;
    // Set far out of reach, so that the default time-out is the only rule that can end the silent
    // request.
    limits.stallSeconds = 100;
    WebClient::Main().setLimits(limits);
    auto r = WebRequest::Get(http.url("/stall"));
    ASSERT_TRUE(finishFast(r, 5));
    // Restored before the check on the result, so that later tests don't inherit the short
    // time-out.
    WebClient::Main().setLimits({});
    EXPECT_EQ(r->error(), "Request timeout");
}

TEST_F(WebTest, ASilentOrTricklingServerStallsLongBeforeTheTimeOut) {
    // One byte every 20 ms makes about 15 bytes in the 0.3 s window, far below the 1024 required:
    // data keeps arriving, but too slowly to count as progress.
    http.server().Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
            if (http.released() || offset > 10000) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return sink.write("x", 1);
        });
    });
    WebClient::Limits limits;
    limits.stallSeconds = 0.3;
    limits.stallMinBytes = 1024;
    WebClient::Main().setLimits(limits);
    for (const char* path : {"/stall", "/trickle"}) {
        // The 30 s time-out lies well beyond the 5 s bound of finishFast, so only the stall rule
        // can finish the request in time.
        auto r = WebRequest::Get(http.url(path), 30);
        ASSERT_TRUE(finishFast(r, 5)) << path;
        EXPECT_EQ(r->error(), "Request stalled: under 1024 bytes in 0.3 s") << path;
        // For the trickling route this also shows that the few bytes already received are thrown
        // away.
        EXPECT_TRUE(r->bytes().empty()) << path;
    }
    WebClient::Main().setLimits({});
}

TEST_F(WebTest, WaitingForAServerSleepsInsteadOfSpinning) {
    auto r = WebRequest::Get(http.url("/stall"), 0.4);
    // Counts processor time, not elapsed time, so sleeping adds next to nothing to it.
    const std::clock_t cpuBefore = std::clock();
    ASSERT_TRUE(finishFast(r, 5));
    const double cpuSeconds = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    // 0.4 s of waiting; a spinning loop would burn all of it (and more, counting the server's thread).
    EXPECT_LT(cpuSeconds, 0.3) << cpuSeconds;
}

TEST_F(WebTest, ABodyOverTheLimitFailsTheRequestAndIsDropped) {
    // Built from the constant, so the expected text follows a change of the default limit.
    const std::string defaultLimit =
        "response body larger than " + std::to_string(WebRequest::kDefaultMaxBodyBytes) + " bytes";
    struct Case {
        const char* what;
        std::string url;
        size_t limit;
        std::string error; // "" for a success
    };
    // A limit of 0 selects the default one. The last two cases show that the limit is inclusive:
    // 1000 bytes pass a limit of 1000, and 1001 fail.
    const Case cases[] = {
        {"an endless chunked body, default limit", http.url("/endless"), 0, defaultLimit},
        {"an endless chunked body, own limit", http.url("/endless"), 100000, "response body larger than 100000 bytes"},
        {"a declared length of a terabyte", http.url("/claims"), 0, defaultLimit},
        {"exactly at the limit", http.url("/sized?n=1000"), 1000, ""},
        {"one byte over the limit", http.url("/sized?n=1001"), 1000, "response body larger than 1000 bytes"},
    };
    for (const Case& c : cases) {
        auto r = WebRequest::Get(c.url, 0, c.limit);
        // A wider bound than usual, because the endless body has to be really transferred up to
        // the default limit before it can fail.
        ASSERT_TRUE(runUntil([&] { return r->isDone(); }, 20000)) << c.what;
        EXPECT_EQ(r->success(), c.error.empty()) << c.what;
        EXPECT_EQ(r->error(), c.error) << c.what;
        if (!c.error.empty()) {
            EXPECT_TRUE(r->bytes().empty()) << c.what;
        }
    }
}

TEST_F(WebTest, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    // Sparse: a terabyte on paper, nothing on the disk.
    const std::string path = *appData / "huge.bin";
    { std::ofstream(path, std::ios::binary).put('x'); }
    std::filesystem::resize_file(path, size_t{1} << 40);
    // The limit 1 << 20 is the 1048576 quoted in the error, to which file requests also add the
    // path.
    auto r = WebRequest::Get("file://" + path, 0, 1 << 20);
    step();
    ASSERT_TRUE(r->isDone());
    EXPECT_FALSE(r->success());
    EXPECT_EQ(r->error(), "response body larger than 1048576 bytes: " + path);
}

TEST_F(WebTest, AUrlWithANulByteIsRefusedNotCutShort) {
    ASSERT_TRUE(files::WriteAtomic(*appData / "here.txt", std::string("local")));
    // The NUL has to be appended as a counted string, since a literal would end at it. The part
    // before it names an existing file, so code that cut the URL there would succeed and return
    // "local".
    auto r = WebRequest::Get("file://" + (*appData / "here.txt") + std::string(1, '\0') + "/../other");
    step();
    ASSERT_TRUE(r->isDone());
    EXPECT_FALSE(r->success());
    EXPECT_EQ(r->error(), "URL contains a NUL byte");
}

TEST_F(WebTest, FileUrlsCompleteWithinOnePoll) {
    ASSERT_TRUE(files::WriteAtomic(*appData / "here.txt", std::string("local")));
    auto here = WebRequest::Get("file://" + (*appData / "here.txt"));
    auto gone = WebRequest::Get("file://" + (*appData / "gone.txt"));
    // One frame has to complete both requests, the failing one included.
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
    // The captures live in the closure and not in the coroutine, so the lambda is kept in a named
    // variable that outlives `t`. Calling a temporary lambda would leave the resumed body with
    // dangling references.
    auto task = [&]() -> Task<void> {
        auto r = WebRequest::Get(http.url("/ok"));
        co_await r;
        body = r->text();
    };
    Task<void> t = task();
    // Stepping frames is what lets the awaiting task resume; `body` is filled only after that.
    EXPECT_TRUE(runUntil([&] { return t.done(); }));
    EXPECT_EQ(body, "hello \xe2\x9c\x93");
}

} // namespace
} // namespace tw
