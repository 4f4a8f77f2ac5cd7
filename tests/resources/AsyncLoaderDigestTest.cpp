// The loader against a loopback content server whose answers can be damaged: downloads and cached files are
// checked against the manifest's SHA-256 before they are used or kept.
#include "boot/GameJsonMain.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Sha256.h"
#include "resources/AsyncLoader.h"
#include "resources/DataFiles.h"
#include "resources/Functions.h"
#include "resources/globalMain.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/Processes.h"

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>

namespace tw {
namespace {

// The manifest lists a resource by its bare name; on the server and in the cache it lives below a
// folder for its version, here V2.
const std::string kName = "reboot/ui/uimain.ui";
const std::string kPath = "V2/" + kName;
const std::string kGood = "the whole package, byte for byte";

// Runs the loader against a server that plays back a queue of bodies for each path and counts the
// requests. Tests damage either a queued body or the cached file, then look at the result, the
// request count, the log and the app data folder.
class AsyncLoaderDigestTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The handler runs on a server thread while the test thread fills answers and reads hits,
        // so both maps are touched only under the mutex.
        server.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            // Counted before the lookup, so requests that end in 404 count as well.
            ++hits[req.path];
            auto it = answers.find(req.path);
            if (it == answers.end() || it->second.empty()) {
                res.status = 404;
                return;
            }
            // Copied before pop_front destroys it. The last body is never popped: {"garbage"}
            // answers every attempt, while {"bad", kGood} is bad once and good from then on.
            std::string body = it->second.front();
            if (it->second.size() > 1) it->second.pop_front();
            res.set_content(body, "application/octet-stream");
        });
        server.start();
        globalMain::SetContentServerRoot(server.url());
        loader = std::make_unique<AsyncLoader>();
        loader->InitAsyncLoader();
    }
    void TearDown() override {
        loader.reset();
        manifest.reset();
        // The content server root is shared by the whole process, so it is set back for the tests
        // that follow.
        globalMain::SetContentServerRoot(globalMain::defaultContentServerRoot);
        EngineFixture::TearDown();
    }

    // The server answers these bodies in turn, then keeps giving the last.
    void answer(const std::string& relative, std::deque<std::string> bodies) {
        std::lock_guard<std::mutex> lock(mutex);
        // Replaces the queue for this path, but its hit count keeps running through the test.
        answers["/game/tiltwise/res/zh_window/" + relative] = std::move(bodies);
    }
    int hitsOf(const std::string& relative) {
        std::lock_guard<std::mutex> lock(mutex);
        return hits["/game/tiltwise/res/zh_window/" + relative];
    }
    // kName at version 2 from the content side, with the digest of kGood unless told otherwise.
    void makeManifest(bool withDigest = true) {
        std::string update = R"({"hotres": {")" + kName + R"(": 2}})";
        if (withDigest)
            update = R"({"hotres": {")" + kName + R"(": 2}, "hotsha256": {")" + kName + R"(": ")" + sha256::Hex(kGood) +
                     R"("}})";
        // The first text gives version 1, the second version 2. The higher one decides, so a load
        // of kName goes to V2, and the digest belongs to that version alone.
        manifest = std::make_unique<GameJsonMain>();
        manifest->InitGameJsonManager(R"({"hotres": {")" + kName + R"(": 1}})", update);
        ASSERT_TRUE(manifest->jUpdateJson.has_value());
    }
    static std::string cached(const std::string& relative) { return AppFolders::appDataPath() + "/" + relative; }
    static bool isCached(const std::string& relative) { return std::filesystem::exists(cached(relative)); }

    // Takes the task by reference, so callers keep it in a named variable. EXPECT is used because
    // a fatal assertion cannot leave a function that returns a value.
    template <class T> T await(Task<T>& task) {
        EXPECT_TRUE(runUntil([&] { return task.done(); })) << "the load did not finish";
        return task.result();
    }
    WebRequestPtr resLoad() {
        auto task = loader->ResLoader(kName);
        return await(task);
    }
    // Counts log lines since the last clear. Damaged downloads and damaged cached files share this
    // wording, so both are included.
    int mismatches() const { return log.count("fails its SHA-256 check"); }

    test::LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, std::deque<std::string>> answers;
    std::map<std::string, int> hits;
    std::unique_ptr<AsyncLoader> loader;
    std::unique_ptr<GameJsonMain> manifest;
};

// loads tells whether the server's bytes are accepted, not whether the request succeeds: it
// succeeds in the other case too, with the packaged copy. downloads is the number of requests
// expected.
struct DownloadCase {
    const char* label;
    std::deque<std::string> bodies;
    bool loads;
    int downloads;
};

// GoogleTest finds this through the namespace of DownloadCase and prints the label in place of the
// raw bytes of the struct.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.label; }

class DownloadDigestTest : public AsyncLoaderDigestTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadDigestTest, ADownloadIsUsedAndCachedOnlyWhenItMatchesItsDigest) {
    const DownloadCase& c = GetParam();
    makeManifest();
    answer(kPath, c.bodies);

    WebRequestPtr request = resLoad();
    ASSERT_TRUE(request);
    EXPECT_EQ(hitsOf(kPath), c.downloads);
    // Each download but the accepted one is a mismatch: truncated_twice_then_good takes 3
    // downloads and logs 2. When none is accepted, every attempt is logged.
    EXPECT_EQ(mismatches(), c.loads ? c.downloads - 1 : AsyncLoader::DownloadAttempts);
    if (c.loads) {
        ASSERT_TRUE(request->success());
        EXPECT_EQ(request->text(), kGood);
        EXPECT_EQ(test::ReadFile(cached(kPath)), kGood);
        EXPECT_FALSE(log.contains(LogLevel::Error, "AssetsLoader下载CDN Asset错误:"));
    } else {
        // The bad bytes are not handed on: the load falls back to the packaged copy.
        ASSERT_TRUE(request->success());
        // The url shows which source the bytes came from; success alone would not tell the
        // packaged copy from a download.
        EXPECT_EQ(request->url(), Functions::GetStreamAssetsPath() + "/V1/" + kName);
        EXPECT_NE(request->text(), kGood);
        EXPECT_FALSE(isCached(kPath)) << "nothing is cached";
        EXPECT_TRUE(log.contains(LogLevel::Error, "AssetsLoader下载CDN Asset错误:SHA-256 mismatch in all 3 downloads," +
                                                      server.url("/game/tiltwise/res/zh_window/" + kPath)));
    }
    // Lists the whole folder, so a leftover temporary file would fail the test as well.
    EXPECT_EQ(test::FilesBelow(AppFolders::appDataPath()),
              c.loads ? std::vector<std::string>{kPath} : std::vector<std::string>{});
}

// damaged_then_good keeps the length and differs in its last letter, which a size check would
// miss. In the last case the good body would be the fourth answer, but the loader stops after
// three. The labels become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadDigestTest,
    ::testing::Values(DownloadCase{"good_at_once", {kGood}, true, 1},
                      DownloadCase{"damaged_then_good", {"the whole package, byte for bytE", kGood}, true, 2},
                      DownloadCase{
                          "truncated_twice_then_good", {kGood.substr(0, 9), kGood.substr(0, 20), kGood}, true, 3},
                      DownloadCase{"always_damaged", {"garbage"}, false, 3},
                      DownloadCase{"good_only_after_the_last_attempt", {"x", "y", "z", kGood}, false, 3}),
    [](const ::testing::TestParamInfo<DownloadCase>& test) { return std::string(test.param.label); });

TEST_F(AsyncLoaderDigestTest, ADamagedCachedFileIsRemovedFetchedAgainAndReplaced) {
    makeManifest();
    test::WriteFile(cached(kPath), "the whole package, but flipped");
    answer(kPath, {kGood});

    WebRequestPtr request = resLoad();
    ASSERT_TRUE(request && request->success());
    EXPECT_EQ(request->text(), kGood);
    // One request only: the damaged file is found on disk, removed, and replaced by the first
    // download, which matches.
    EXPECT_EQ(hitsOf(kPath), 1);
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "AssetsLoader: the cached " + cached(kPath) + " fails its SHA-256 check"));
    EXPECT_EQ(test::ReadFile(cached(kPath)), kGood);

    // Now good: used from the cache, checked, no server request.
    log.clear();
    WebRequestPtr again = resLoad();
    ASSERT_TRUE(again && again->success());
    EXPECT_EQ(again->text(), kGood);
    // The count is cumulative, so 1 still means that the second load made no request.
    EXPECT_EQ(hitsOf(kPath), 1);
    EXPECT_EQ(mismatches(), 0);
}

TEST_F(AsyncLoaderDigestTest, ADamagedCachedFileIsGoneEvenWhenTheServerCannotReplaceIt) {
    makeManifest();
    test::WriteFile(cached(kPath), "rotten");
    // A single queued body repeats, so all three attempts get the same bad bytes.
    answer(kPath, {"also rotten"});
    WebRequestPtr request = resLoad();
    ASSERT_TRUE(request);
    // The damaged file goes even though no good one took its place; otherwise every later load
    // would find it again.
    EXPECT_FALSE(isCached(kPath));
    EXPECT_EQ(hitsOf(kPath), 3);
    // The load goes on with the newest copy this device holds: the packaged V1.
    ASSERT_TRUE(request->success());
    EXPECT_EQ(request->url(), Functions::GetStreamAssetsPath() + "/V1/" + kName);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Fallback: " + kPath +
                                                    " can be neither read from the cache nor downloaded; using the "
                                                    "packaged V1/" +
                                                    kName));
}

TEST_F(AsyncLoaderDigestTest, WithoutADigestLoadsAreUncheckedAsBefore) {
    // The manifest gives a version but no digest, so there is nothing to compare with and whatever
    // arrives is used and cached.
    makeManifest(false);
    answer(kPath, {"any bytes at all"});
    WebRequestPtr request = resLoad();
    ASSERT_TRUE(request && request->success());
    EXPECT_EQ(request->text(), "any bytes at all");
    EXPECT_EQ(test::ReadFile(cached(kPath)), "any bytes at all");

    // Different bytes on disk show where the second load reads from: it returns them unchecked,
    // and the server is not asked again.
    test::WriteFile(cached(kPath), "changed on disk");
    WebRequestPtr again = resLoad();
    ASSERT_TRUE(again && again->success());
    EXPECT_EQ(again->text(), "changed on disk");
    EXPECT_EQ(hitsOf(kPath), 1);
    EXPECT_EQ(mismatches(), 0);
}

TEST_F(AsyncLoaderDigestTest, ADigestHoldsOnlyForItsOwnVersion) {
    makeManifest();
    EXPECT_EQ(AsyncLoader::ExpectedDigest(kPath), sha256::Hex(kGood));
    // The path must match the manifest's version and name as written. V02 has the same number as
    // V2 yet gets no digest, and 99999999999 does not fit a 32-bit integer, so it has to end in an
    // empty digest, not an error.
    for (const std::string& other : std::vector<std::string>{"V1/" + kName, "V02/" + kName, "V/" + kName, kName,
                                                             "V2/other.ui", "V99999999999/" + kName})
        EXPECT_EQ(AsyncLoader::ExpectedDigest(other), "") << other;
    // Version 1 has no digest, so its bytes pass although they differ from those the manifest
    // describes for version 2.
    answer("V1/" + kName, {"version one"});
    auto task = loader->AssetsLoader("V1/" + kName);
    WebRequestPtr request = await(task);
    ASSERT_TRUE(request && request->success());
    EXPECT_EQ(request->text(), "version one");
}

TEST_F(AsyncLoaderDigestTest, TheCachedLoadsCheckTheirBytesToo) {
    makeManifest();
    // The first download fails the check and the second passes, so one mismatch is logged and only
    // the good bytes reach the memory cache and the disk.
    answer(kPath, {"bad", kGood});
    auto package = loader->perfabLoader(kPath);
    EXPECT_TRUE(await(package));
    ASSERT_NE(loader->bytesGet(kPath), nullptr);
    EXPECT_EQ(test::AsText(*loader->bytesGet(kPath)), kGood);
    EXPECT_EQ(test::ReadFile(cached(kPath)), kGood);
    EXPECT_EQ(mismatches(), 1);

    // txtLoader: the cached copy is damaged, the server sends bad bytes for good.
    test::WriteFile(cached(kPath), "bad on disk");
    answer(kPath, {"bad"});
    auto text = loader->txtLoader(kPath);
    // The good package is still in the memory cache from the load above, but txtLoader does not
    // answer from there. With the disk and all downloads bad, the text is empty.
    EXPECT_EQ(await(text), "");
    EXPECT_FALSE(isCached(kPath));

    answer(kPath, {"bad", "bad", "bad"});
    // Without this, perfabLoader would find the package in memory and succeed without asking the
    // server.
    loader->DictDelete(kPath);
    auto failed = loader->perfabLoader(kPath);
    EXPECT_FALSE(await(failed));
    EXPECT_EQ(loader->GetWWW(kPath), nullptr);
    EXPECT_FALSE(isCached(kPath));
    EXPECT_TRUE(log.contains(LogLevel::Error, "taskloader下载CDN Asset错误:SHA-256 mismatch in all 3 downloads,"));
}

TEST_F(AsyncLoaderDigestTest, StartingTheLoaderSweepsUnfinishedWritesOfDeadProcesses) {
    // The number after .tmp- is the id of the process that was writing. It has to belong to a
    // process that no longer runs for the file to count as abandoned.
    const std::string dead = std::to_string(test::DeadPid());
    test::WriteFile(cached(kPath), kGood);
    test::WriteFile(cached(kPath + ".tmp-" + dead + "-3"), "the whole pack");
    test::WriteFile(cached("user/userdata.d.tmp-" + dead + "-8"), "{\"lv\":");
    test::WriteFile(cached("user/userdata.d"), "record");

    // The fixture's loader was started before these files existed, so a second one is needed to
    // sweep them.
    AsyncLoader fresh;
    fresh.InitAsyncLoader();
    // The sweep reaches subfolders, the user folder included, and leaves the finished files beside
    // the temporary ones alone.
    EXPECT_EQ(test::FilesBelow(AppFolders::appDataPath()), (std::vector<std::string>{kPath, "user/userdata.d"}));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Removed the unfinished write " + cached(kPath + ".tmp-" + dead + "-3")));
    EXPECT_TRUE(
        log.contains(LogLevel::Info, "Removed the unfinished write " + cached("user/userdata.d.tmp-" + dead + "-8")));
}

} // namespace
} // namespace tw
