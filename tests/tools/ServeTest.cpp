/*
 * Starts a real ContentServer on a temporary release folder and talks to it over loopback with an
 * httplib client. Start wires up the options, a log collector and a client for the port the server
 * reports; the tests then compare statuses, bodies, timings and log lines. The log is filled from
 * the server's threads, so it is read under a mutex and, where a test needs a line, after the
 * server has stopped.
 */
#include "content/Serve.h"
#include "ToolTestSupport.h"
#include "content/Report.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>

namespace tw::content {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The leading slash belongs to the request path. SetUp drops it with substr(1) to get a relative
// path below the root.
const std::string kManifestPath = "/game/tiltwise/res/zh_window/game.json";
const std::string kDataPath = "/game/tiltwise/res/zh_window/V1/reboot/xml/level.jsn";

std::string DataBytes() {
    std::string bytes;
    // The cast keeps the low eight bits, so values wrap: i = 37 gives 259, stored as 3. The result
    // is 300 bytes that a text conversion or a stop at NUL would damage.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7); // NULs and high bytes included
    return bytes;
}

// A release folder and a server on it, on an ephemeral loopback port, stopped with the fixture.
class ServeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(root / kManifestPath.substr(1), R"({"state":"suc","HotProject":2,"datas":{"hotres":{}}})");
        WriteFile(root / kDataPath.substr(1), DataBytes());
    }

    // May be called several times in one test. Each call replaces the server and the client, so a
    // reference from an earlier call is then dangling, while the collected log lines stay.
    httplib::Client& Start(ServeOptions options) {
        options.root = root.path();
        options.log = [this](const std::string& line) {
            // Runs on the server's threads while the test thread may be reading the log.
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(line);
        };
        server = std::make_unique<ContentServer>(options);
        int port = server->Start();
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        // Five seconds bound the wait for an answer, so a server that never replies fails the test
        // instead of blocking it.
        client->set_read_timeout(5, 0);
        return *client;
    }

    bool Logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    TempDir root;
    // Before the server: it logs from its own threads until it is destroyed.
    std::mutex logMutex;
    std::vector<std::string> log;
    std::unique_ptr<ContentServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ServeFixture, AnswersWithTheFilesBytesAndLogsEachRequest) {
    httplib::Client& http = Start({});
    auto manifest = http.Get(kManifestPath);
    ASSERT_TRUE(manifest) << httplib::to_string(manifest.error());
    EXPECT_EQ(manifest->status, 200);
    EXPECT_EQ(manifest->body, testing::ReadText(root / kManifestPath.substr(1)));
    EXPECT_EQ(manifest->get_header_value("Content-Type"), "application/json");

    auto data = http.Get(kDataPath);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->status, 200);
    EXPECT_EQ(data->body, DataBytes());

    // An absent file, a path climbing out of the root, a folder and the bare root must each get a
    // plain 404.
    for (const char* missing : {"/game/none.json", "/../../etc/passwd", "/game/tiltwise/res/zh_window/V1", "/"}) {
        auto res = http.Get(missing);
        ASSERT_TRUE(res) << missing;
        EXPECT_EQ(res->status, 404) << missing;
    }
    server->Stop(); // the server logs a request after answering it; stopping waits for its threads
    EXPECT_TRUE(Logged("127.0.0.1 GET " + kDataPath + " 200 300 bytes"));
}

TEST_F(ServeFixture, InjectsEveryFaultOnlyWhereAsked) {
    struct Case {
        Fault fault;
        int status; // 0: the transfer itself fails
    } cases[] = {{Fault::NotFound, 404},
                 {Fault::ServerError, 500},
                 {Fault::Garbage, 200},
                 {Fault::Truncate, 0},
                 {Fault::Hang, 504}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FaultName(c.fault)));
        ServeOptions options;
        options.fault = c.fault;
        options.faultPath = "/V1/";
        // Short enough to sit out: the server holds the request for 50 ms and then answers 504,
        // well inside the client's timeout.
        options.hangMs = 50;
        httplib::Client& http = Start(options);

        auto clean = http.Get(kManifestPath);
        ASSERT_TRUE(clean);
        EXPECT_EQ(clean->status, 200) << "paths without the fault path are served normally";

        std::string received;
        auto started = std::chrono::steady_clock::now();
        // The receiver gets the body piece by piece, so the bytes that came before a cut are kept
        // even when the transfer as a whole fails and there is no response to read them from.
        auto res = http.Get(kDataPath, [&](const char* data, size_t size) {
            received.append(data, size);
            return true;
        });
        auto elapsed = std::chrono::steady_clock::now() - started;
        if (c.status == 0) {
            EXPECT_FALSE(res);
            // Of the 300 bytes exactly the first 150 must arrive, unaltered.
            EXPECT_EQ(received, DataBytes().substr(0, DataBytes().size() / 2)) << "half the body, then the cut";
        } else {
            ASSERT_TRUE(res) << httplib::to_string(res.error());
            EXPECT_EQ(res->status, c.status);
            EXPECT_EQ(res->get_header_value("X-Tiltwise-Fault"), FaultName(c.fault));
        }
        if (c.fault == Fault::Garbage) {
            // Garbage comes with status 200 and the right length, so only a check of the bytes
            // themselves can tell it from a good answer.
            EXPECT_EQ(received.size(), DataBytes().size());
            EXPECT_NE(received, DataBytes());
        }
        if (c.fault == Fault::Hang) {
            EXPECT_GE(elapsed, std::chrono::milliseconds(50));
        }
        server->Stop();
        EXPECT_TRUE(Logged(std::string("fault=") + std::string(FaultName(c.fault))));
    }
}

TEST_F(ServeFixture, FaultTimesLimitsTheFaultToTheFirstRequests) {
    ServeOptions options;
    options.fault = Fault::ServerError;
    // No fault path is set, and one request uses up the fault; the same URL then gets its real
    // bytes.
    options.faultTimes = 1;
    httplib::Client& http = Start(options);
    EXPECT_EQ(http.Get(kDataPath)->status, 500);
    auto second = http.Get(kDataPath);
    EXPECT_EQ(second->status, 200);
    EXPECT_EQ(second->body, DataBytes());
}

TEST_F(ServeFixture, LatencyDelaysTheRightAnswer) {
    ServeOptions options;
    options.latencyMs = 40;
    httplib::Client& http = Start(options);
    auto started = std::chrono::steady_clock::now();
    auto res = http.Get(kDataPath);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(40));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, DataBytes());
}

TEST_F(ServeFixture, StoppingCutsAHangShort) {
    ServeOptions options;
    options.fault = Fault::Hang;
    options.hangMs = 600000;
    httplib::Client& http = Start(options);
    // 200000 microseconds, so the client gives up after 0.2 s while the server is still holding
    // the request.
    http.set_read_timeout(0, 200000);
    auto res = http.Get(kDataPath);
    EXPECT_FALSE(res) << "the client gives up first";
    // There is no time check here: a Stop that waited for the hang would show as a test that does
    // not finish.
    server->Stop(); // must not wait out the ten-minute hang
    SUCCEED();
}

TEST_F(ServeFixture, ABusyPortIsAClearError) {
    Start({});
    ServeOptions options;
    options.root = root.path();
    // The port the running server was given, so the second one is certain to collide with it.
    options.port = server->port();
    ContentServer second(options);
    try {
        second.Start();
        ADD_FAILURE() << "a second server on the same port";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:"), std::string::npos);
    }
}

TEST(FaultNames, ParseTheCommandLineNames) {
    // Checks that FaultName and ParseFault are inverses for these values. An unknown name gives an
    // empty optional and no exception.
    for (Fault f : {Fault::None, Fault::NotFound, Fault::ServerError, Fault::Truncate, Fault::Garbage, Fault::Hang})
        EXPECT_EQ(ParseFault(FaultName(f)), f);
    EXPECT_EQ(ParseFault("404"), Fault::NotFound);
    EXPECT_EQ(ParseFault("teapot"), std::nullopt);
}

} // namespace
} // namespace tw::content
