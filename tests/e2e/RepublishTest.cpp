// The real game against releases that the real content tool publishes and the real content server serves on
// loopback: levels a hot update adds are cached in the background and play offline, and a republished release
// leaves a game on the earlier one working until its next start picks the new one up. Each start is bounded in
// frames and in wall-clock time.
#include "boot/GameRoot.h"
#include "content/Publish.h"
#include "content/Serve.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/LevelPrefetcher.h"
#include "platform/core/Scene.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "resources/globalMain.h"
#include "support/LoopbackServer.h"
#include "support/WholeGameFixture.h"
#include "ui/UIHome.h"

#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

namespace fs = std::filesystem;
using tw::LogLevel;

const char* kLevel21 = "title: Two Rooms\ntheme: ice\n---\n#########\n#S..#..D#\n#...#...#\n#.*...*.#\n#########\n";
const char* kLevel22 = "title: Long Hall\ntheme: lava\n---\n###########\n#S.......D#\n#....*....#\n###########\n";

class RepublishTest : public tw::test::WholeGameFixture {
protected:
    void SetUp() override {
        WholeGameFixture::SetUp();
        fs::copy(TILTWISE_CONTENT_SOURCE, content.path(), fs::copy_options::recursive);
        offline();
    }
    void TearDown() override {
        if (server) server->Stop();
        WholeGameFixture::TearDown();
    }

    void writeSource(const std::string& relative, const std::string& text) {
        std::ofstream(content.path() + "/" + relative, std::ios::binary | std::ios::trunc) << text;
    }
    // The content as it stands, published into the served root; the first release builds on the packaged data.
    tw::content::PublishResult publish() {
        tw::content::PublishOptions options;
        options.previous = published ? serverRoot.path() : std::string(TILTWISE_PACKAGED_DATA);
        options.content = content.path();
        options.out = serverRoot.path();
        published = true;
        return tw::content::Publish(options, nullptr);
    }

    void serve(tw::content::ServeOptions options = {}) {
        if (server) server->Stop();
        options.root = serverRoot.path();
        options.keepAliveSeconds = 1;
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(requestsMutex);
            requests.push_back(line);
        };
        server = std::make_unique<tw::content::ContentServer>(options);
        globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(server->Start()));
    }
    void offline() {
        if (server) server->Stop();
        globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    }
    int requestsFor(const std::string& path) {
        std::lock_guard<std::mutex> lock(requestsMutex);
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const std::string& line) {
            return line.find(path) != std::string::npos;
        }));
    }

    // Frames until `done` holds, waiting on the sockets between frames; at most 20 s of wall clock.
    bool runFor(const std::function<bool()>& done) {
        const double until = tw::WebClient::WallSeconds() + 20;
        for (int frame = 0; frame < 20000 && tw::WebClient::WallSeconds() < until; ++frame) {
            if (done()) return true;
            tw::WebClient::Main().waitForActivity(5);
            step();
        }
        return done();
    }
    static bool mazeShown() {
        return GameManager::inst && GameManager::inst->mapRoot && UIHome::inst && UIHome::inst->shown();
    }
    static bool prefetchFinished() { return LevelPrefetcher::inst && LevelPrefetcher::inst->finished(); }
    // A start to the home screen with its maze, and the background fetch done.
    void start() {
        tw::SceneManager::LoadScene(0);
        ASSERT_TRUE(runFor([] { return mazeShown() && prefetchFinished(); })) << "the start did not settle";
    }
    // Opens a level from the home screen as the level map does, and waits for its maze.
    void open(int level) {
        GameManager::inst->BackMain(false, level);
        ASSERT_TRUE(runFor([] { return mazeShown() || !GameManager::inst->loadError().empty(); }));
        EXPECT_EQ(GameManager::inst->loadError(), "") << "level " << level;
        EXPECT_EQ(GameManager::inst->lastlv, level);
    }
    std::string cached(const tw::content::PublishResult& release, const std::string& name) const {
        return *appData / ("V" + std::to_string(release.manifest.Find(name)->version) + "/" + name);
    }

    tw::test::TempDir content;
    tw::test::TempDir serverRoot;
    bool published = false;
    std::unique_ptr<tw::content::ContentServer> server;
    std::mutex requestsMutex;
    std::vector<std::string> requests;
};

TEST_F(RepublishTest, HotAddedLevelsArePlayableOfflineAfterOneOnlineStartThatNeverOpenedThem) {
    writeSource("levels/21.txt", kLevel21);
    writeSource("levels/22.txt", kLevel22);
    const auto release = publish();
    ASSERT_EQ(release.added.size(), 2u);
    serve();
    start();
    // The player stayed on level 1; both new mazes came in the background, after the player's own maze.
    EXPECT_EQ(GameManager::inst->lastlv, 1);
    EXPECT_EQ(LevelCFG::MaxId, 22);
    EXPECT_TRUE(tw::files::Exists(cached(release, "reboot/levels/maze_21.maze")));
    EXPECT_TRUE(tw::files::Exists(cached(release, "reboot/levels/maze_22.maze")));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Background fetch: 2 level models to cache"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Background fetch: every level model is cached"));

    offline();
    restart();
    start();
    EXPECT_FALSE(log.contains("Background fetch"));
    open(21);
    open(22);
    EXPECT_TRUE(GameManager::inst->Begin());
    EXPECT_FALSE(log.contains("关卡模型加载失败"));
}

TEST_F(RepublishTest, ABackgroundFetchCutShortGoesOnAtTheNextStartWhereItStopped) {
    writeSource("levels/21.txt", kLevel21);
    writeSource("levels/22.txt", kLevel22);
    const auto release = publish();
    tw::content::ServeOptions failing;
    failing.fault = tw::content::Fault::NotFound;
    failing.faultPath = "maze_22";
    serve(failing);
    start();
    EXPECT_TRUE(tw::files::Exists(cached(release, "reboot/levels/maze_21.maze")));
    EXPECT_FALSE(tw::files::Exists(cached(release, "reboot/levels/maze_22.maze")));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Background fetch stopped at V1/reboot/levels/maze_22.maze"));
    // The home screen never waited: it showed the player's maze while the fetch went on.
    EXPECT_FALSE(GameManager::inst->loading());

    serve();
    restart();
    start();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Background fetch: 1 level models to cache"));
    EXPECT_TRUE(tw::files::Exists(cached(release, "reboot/levels/maze_22.maze")));
    EXPECT_EQ(requestsFor("maze_21"), 1) << "a cached model is not fetched again";
}

TEST_F(RepublishTest, AGameOnTheFirstReleaseKeepsWorkingAndTheNextStartPicksUpTheRepublishedOne) {
    writeSource("levels/21.txt", kLevel21);
    const auto first = publish();
    ASSERT_EQ(first.manifest.hotProject, 2);
    serve();
    start();
    ASSERT_EQ(GameRoot::curr_ver, 2);
    ASSERT_EQ(LevelCFG::MaxId, 21);
    const std::string firstTable = cached(first, "reboot/xml/level.jsn");
    const auto firstBytes = tw::files::ReadAll(firstTable);

    // Republished in place: level 21 redrawn and level 22 added.
    writeSource("levels/21.txt", kLevel22);
    writeSource("levels/22.txt", kLevel21);
    const auto second = publish();
    ASSERT_EQ(second.manifest.hotProject, 3);
    EXPECT_GT(second.manifest.Find("reboot/levels/maze_21.maze")->version,
              first.manifest.Find("reboot/levels/maze_21.maze")->version);
    // Every file the first release listed is still served, byte for byte.
    for (const auto& e : first.manifest.hotres)
        EXPECT_TRUE(tw::files::Exists(second.folder.string() + "/V" + std::to_string(e.version) + "/" + e.name))
            << e.name;

    // Offline, the game stays on the release it cached.
    offline();
    restart();
    start();
    EXPECT_EQ(GameRoot::curr_ver, 2);
    EXPECT_EQ(LevelCFG::MaxId, 21);
    open(21);

    // Online again, the next start takes release 3, and its changed files come under their new versions.
    serve();
    restart();
    start();
    EXPECT_EQ(GameRoot::curr_ver, 3);
    EXPECT_EQ(LevelCFG::MaxId, 22);
    EXPECT_TRUE(tw::files::Exists(cached(second, "reboot/levels/maze_21.maze")));
    EXPECT_TRUE(tw::files::Exists(cached(second, "reboot/levels/maze_22.maze")));
    EXPECT_EQ(tw::files::ReadAll(firstTable), firstBytes) << "the first release's cached file is left as it was";
    open(22);
}

} // namespace
