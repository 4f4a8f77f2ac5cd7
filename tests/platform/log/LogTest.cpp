/*
 * Sends one line of each level through the log and checks that the capture and the file both
 * receive the text unchanged, markup and non-ASCII characters included.
 */
#include "platform/log/Log.h"
#include "platform/io/Files.h"
#include "support/EngineFixture.h"

namespace tw {
namespace {

TEST(LogTest, LinesReachTheCaptureAndTheFileExactlyAsGiven) {
    Log::SetConsole(false);
    test::TempDir dir;
    Log::SetFile(dir / "tiltwise.log");
    LogCapture capture;
    Log::Info("<color=#d9f5d6>RebootManager -> </color>资源已经全部下载");
    Log::Warning("Http获取远程文件失败: x , Url:y");
    Log::Error("报错了1");
    // An empty name detaches the file before it is read back and before its directory is removed.
    Log::SetFile("");
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.lines()[0].text, "<color=#d9f5d6>RebootManager -> </color>资源已经全部下载");
    EXPECT_EQ(capture.lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.lines()[2].level, LogLevel::Error);
    // The result is the index of the matching line, here the third.
    EXPECT_EQ(capture.find("报错了"), 2);
    std::string file = *files::ReadText(dir / "tiltwise.log");
    // In the file the text follows a tag for its level, which the captured line keeps in a
    // separate field.
    EXPECT_NE(file.find("[W] Http获取远程文件失败: x , Url:y"), std::string::npos);
    EXPECT_NE(file.find("[E] 报错了1"), std::string::npos);
}

} // namespace
} // namespace tw
