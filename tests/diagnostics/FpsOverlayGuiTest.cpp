// The frame-rate overlay of the real game: the main scene holds it, and the record's showfps switch decides
// at start whether its red line shows at the top left of the screen. A windowed game process on the
// test's X server writes a screenshot of each case.
#include "platform/io/Files.h"
#include "platform/render/Texture.h"
#include "resources/Scrambler.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include <cstdlib>
#include <filesystem>

namespace tw {
namespace {

class FpsOverlayGui : public test::EngineFixture {
protected:
    // Pixels of the overlay's red in the band of its line (the top 80 rows).
    static int redPixelsAtTheTop(const Texture& shot) {
        int red = 0;
        const auto& px = shot.pixels();
        for (int y = 0; y < std::min(80, shot.height()); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const uint8_t* p = &px[static_cast<size_t>((y * shot.width() + x) * 4)];
                red += p[0] > 200 && p[1] < 60 && p[2] < 60;
            }
        return red;
    }

    // The game started on a record with this switch, screenshot of frame 120.
    std::shared_ptr<Texture> screenshot(bool showfps) {
        test::TempDir app;
        std::string record = std::string(R"({"lv":2,"showfps":)") + (showfps ? "true" : "false") + "}";
        scrambler::ScrambleInPlace(reinterpret_cast<uint8_t*>(record.data()), record.size());
        std::filesystem::create_directories(app.path() + "/user");
        EXPECT_TRUE(files::WriteAtomic(app.path() + "/user/userdata.d", record));
        const std::string shot = app.path() + "/shot.png";
        {
            test::ChildProcess child({TILTWISE_GAME, "--app-data", app.path(), "--content-server",
                                      "http://127.0.0.1:" + std::to_string(test::ClosedPort()), "--screenshot", shot,
                                      "--screenshot-frame", "120", "--frames", "121"},
                                     app.path() + "/child.stderr", 60000);
            EXPECT_TRUE(child.started());
            bool timedOut = false;
            while (child.readLine(timedOut)) {}
            EXPECT_FALSE(timedOut);
            const int status = child.reap();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << files::ReadText(app.path() + "/child.stderr").value_or("");
        }
        auto bytes = files::ReadAll(shot);
        if (!bytes) return nullptr;
        std::filesystem::create_directories(std::string(TILTWISE_BINARY_DIR) + "/ui-screenshots");
        files::WriteAtomic(
            std::string(TILTWISE_BINARY_DIR) + "/ui-screenshots/fps-" + (showfps ? "on" : "off") + ".png", *bytes);
        return Texture::FromImage(bytes->data(), bytes->size(), "shot");
    }
};

TEST_F(FpsOverlayGui, TheStoredSwitchShowsTheOverlayOfTheMainScene) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    auto on = screenshot(true);
    auto off = screenshot(false);
    ASSERT_TRUE(on && off) << "no screenshot";
    EXPECT_GT(redPixelsAtTheTop(*on), 300) << "the overlay's line is drawn";
    EXPECT_LT(redPixelsAtTheTop(*off), 20) << "nothing red at the top without it";
}

} // namespace
} // namespace tw
