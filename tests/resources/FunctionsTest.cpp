/*
 * Checks the helpers of Functions: decoding LZMA-compressed, scrambled data files to JSON,
 * cleaning up paths, writing and deleting files, and converting loosely typed values. The decoding
 * tests build their input with the external xz program, so the decoder is measured against a
 * separate encoder and xz must be installed. Broken streams are made by cutting or patching copies
 * of a good file. The writer tests work in a temporary folder, read results back through
 * tw::files, and treat the captured log as part of the expected behaviour.
 */
#include "resources/Functions.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "resources/LZMA4.h"
#include "support/EngineFixture.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

using tw::test::TempDir;

// Runs `xz --format=lzma` over the bytes, as the data files' producer would.
std::vector<uint8_t> xzLzma(const std::vector<uint8_t>& input, const TempDir& dir) {
    std::string in = dir / "in.bin", out = dir / "out.lzma";
    EXPECT_TRUE(tw::files::WriteAtomic(in, input));
    // With -c the result goes to standard output and in.bin stays; the quotes keep a path with
    // spaces in one piece.
    std::string cmd = "xz --format=lzma -c '" + in + "' > '" + out + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return *tw::files::ReadAll(out);
}

std::vector<uint8_t> scrambled(const std::string& text) {
    std::vector<uint8_t> b(text.begin(), text.end());
    // dllJia changes b and returns a reference to it, so returning by value copies the bytes out
    // before b is destroyed.
    return Functions::dllJia(b);
}

// An LZMA-alone header is 13 bytes: one properties byte, four for the dictionary size, then eight
// for the uncompressed size, hence offset 5. The file must hold at least those 13 bytes. A size of
// -1 means unknown.
void setDeclaredSize(std::vector<uint8_t>& file, int64_t size) { std::memcpy(file.data() + 5, &size, 8); }

class DataFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(DataFileTest, DecodesXzLzmaOfScrambledJson) {
    const std::string json = R"([{"id":1040,"name":"Level"},{"id":1041,"name":"Spiel starten – 開始"}])";
    auto file = xzLzma(scrambled(json), dir);
    EXPECT_EQ(Functions::GetJsonByJsn(file), json);
}

TEST_F(DataFileTest, SizeFieldMinusOneDecodesToTheEndMarkerAndAKnownSizeDecodesExactly) {
    const std::string json = R"({"k":"value"})";
    auto file = xzLzma(scrambled(json), dir);
    setDeclaredSize(file, -1);
    EXPECT_EQ(Functions::GetJsonByJsn(file), json);
    // Scrambling maps byte to byte, so the length of the JSON, 13 here, is also the decompressed
    // size.
    setDeclaredSize(file, static_cast<int64_t>(json.size()));
    EXPECT_EQ(Functions::GetJsonByJsn(file), json);
}

TEST_F(DataFileTest, BadStreamsRaiseClearErrors) {
    const std::string json(4000, 'x');
    auto good = xzLzma(scrambled(json), dir);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    // Twelve bytes is one short of the 13-byte header.
    cases.push_back({"12 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 12), "Input stream is not valid"});
    cases.push_back({"empty", {}, "Input stream is not valid"});
    auto truncated = good;
    truncated.resize(good.size() / 2);
    cases.push_back({"truncated", truncated, "truncated"});
    auto badProps = good;
    // The properties byte encodes (pb * 5 + lp) * 9 + lc, whose maximum is (4 * 5 + 4) * 9 + 8 =
    // 224, so 225 is the first invalid value.
    badProps[0] = 225;
    cases.push_back({"properties byte", badProps, "properties"});
    auto hugeDict = good;
    uint32_t dict = 0xFFFFFFF0u;
    // The dictionary size starts at offset 1; this value asks for almost 4 GiB.
    std::memcpy(hugeDict.data() + 1, &dict, 4);
    cases.push_back({"dictionary above the memory cap", hugeDict, "memory"});
    auto shortSize = good;
    // The header promises 4100 bytes while the stream yields 4000, which must raise an error
    // rather than return short data.
    setDeclaredSize(shortSize, static_cast<int64_t>(json.size() + 100));
    cases.push_back({"declared size longer than the data", shortSize, "declared size"});

    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Functions::GetJsonByJsn(c.bytes);
            ADD_FAILURE() << "no error raised";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScramblerTest, EveryByteRoundTripsInBothOrders) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    // Each check works on its own copy, because the calls change their argument and `all` must
    // stay intact for comparison.
    auto a = all;
    EXPECT_EQ(Functions::dllJie(Functions::dllJia(a)), all);
    auto b = all;
    EXPECT_EQ(Functions::dllJia(Functions::dllJie(b)), all);
    // A permutation, not the identity.
    auto c = all;
    Functions::dllJia(c);
    EXPECT_NE(c, all);
    // If two inputs gave the same output, some slot would stay false and the count would fall
    // below 256.
    std::vector<bool> seen(256);
    for (auto v : c) seen[v] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

TEST(ScramblerTest, WorksInPlaceOnTheGivenBuffer) {
    std::vector<uint8_t> b{1, 2, 3};
    EXPECT_EQ(&Functions::dllJia(b), &b);
    EXPECT_EQ(Functions::jied(Functions::jiad(0x7f)), 0x7f);
}

TEST(PathTest, ReplaceFileStartAndGetFileDirectory) {
    struct Case {
        const char* in;
        const char* replaced;
        const char* directory;
    } cases[] = {
        {"file:///data/x/file://y", "/data/x/y", "/data/x"},
        {"/data/x", "/data/x", "/data"},
        {"relative/file://z", "relative/file://z", "relative/file:/"},
        {"file://C:\\games\\a.txt", "C:\\games\\a.txt", "C:/games"},
        {"name", "name", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Functions::ReplaceFileStart(c.in), c.replaced);
        EXPECT_EQ(Functions::GetFileDirectory(c.in), c.directory);
    }
}

TEST(PathTest, FoldersCarryTheFileLinkOffAndroid) {
    TempDir dir;
    tw::AppFolders::setAppDataPath(dir.path());
    EXPECT_EQ(Functions::GetLocalPath(), "file://" + dir.path());
    EXPECT_EQ(Functions::ReplaceFileStart(Functions::GetLocalPath()), dir.path());
    EXPECT_EQ(Functions::ResForder, "android");
}

class WriterTest : public ::testing::Test {
protected:
    // Console output is off, but the capture member still receives the lines that the tests
    // inspect.
    void SetUp() override { tw::Log::SetConsole(false); }
    TempDir dir;
    tw::LogCapture log;
};

TEST_F(WriterTest, BothFormsCreateMissingFoldersAndOverwrite) {
    std::string bytesPath = "file://" + dir.path() + "/main/game.json";
    EXPECT_TRUE(Functions::StreamWriter(bytesPath, std::vector<uint8_t>{'{', '}'}));
    EXPECT_EQ(*tw::files::ReadText(dir / "main/game.json"), "{}");
    // The second write must replace the content; appending would give "{}[]".
    EXPECT_TRUE(Functions::StreamWriter(bytesPath, std::vector<uint8_t>{'[', ']'}));
    EXPECT_EQ(*tw::files::ReadText(dir / "main/game.json"), "[]");

    // The text form gets a plain path here, so both path styles are covered.
    Functions::StreamWriter(dir / "a/b/c.txt", std::string("héllo"));
    EXPECT_EQ(*tw::files::ReadText(dir / "a/b/c.txt"), "héllo");
    EXPECT_TRUE(Functions::FileExists("file://" + dir.path() + "/a/b/c.txt"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(WriterTest, AFailedWriteLogsAnInformationLineAndReturnsFalse) {
    // A file where a folder should be makes both forms fail.
    ASSERT_TRUE(tw::files::WriteAtomic(dir / "blocker", std::string("x")));
    std::string path = dir / "blocker/inside.bin";
    EXPECT_FALSE(Functions::StreamWriter(path, std::vector<uint8_t>{1}));
    // Stops the test if the line is missing, since the next checks index into the list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, tw::LogLevel::Info);
    // rfind with position 0 tests for a prefix only; the text after "Error:" is left open.
    EXPECT_EQ(log.lines()[0].text.rfind("文件写入失败:" + path + " Error:", 0), 0u) << log.lines()[0].text;
    Functions::StreamWriter(path, std::string("text"));
    // The count of two covers the earlier line plus one from the text form, so both forms report
    // failure the same way.
    EXPECT_EQ(log.count("文件写入失败:"), 2);
}

TEST_F(WriterTest, DeleteDirectoryRemovesTheWholeTree) {
    Functions::StreamWriter(dir / "tree/a/b/file.txt", std::string("1"));
    Functions::StreamWriter(dir / "tree/top.txt", std::string("2"));
    Functions::DeleteDirectory("file://" + dir.path() + "/tree");
    EXPECT_FALSE(tw::files::DirectoryExists(dir / "tree"));
    Functions::DeleteDirectory(dir / "missing"); // nothing to do, no error
    EXPECT_TRUE(log.lines().empty());
}

TEST(ConversionTest, ToleratesLooselyTypedValues) {
    using tw::Json;
    EXPECT_EQ(Functions::ObjToStr(Json()), "");
    EXPECT_EQ(Functions::ObjToStr(Json("abc")), "abc");
    EXPECT_EQ(Functions::ObjToStr(Json(12)), "12");
    // The whole text must be an integer, apart from surrounding spaces, so "12a" gives 0 and not
    // 12. "3000000000" exceeds the 32-bit maximum of 2147483647 and gives 0 there instead of
    // wrapping, while the 64-bit form keeps it.
    struct Case {
        Json value;
        int32_t i32;
        int64_t i64;
    } cases[] = {
        {Json("12"), 12, 12},
        {Json("12a"), 0, 0},
        {Json(), 0, 0},
        {Json("-7"), -7, -7},
        {Json(" 42 "), 42, 42},
        {Json(99), 99, 99},
        {Json("3000000000"), 0, 3000000000LL},
        {Json("1.5"), 0, 0},
        {Json(""), 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(Functions::ObjToInt32(c.value), c.i32);
        EXPECT_EQ(Functions::ObjToInt64(c.value), c.i64);
    }
}

TEST(ConversionTest, DateTimesParseAndFormat) {
    tw::DateTime march{2024, 3, 5, 7, 8, 9};
    EXPECT_EQ(Functions::DateTime2Str(march), "2024-03-05 07:08:09");
    EXPECT_EQ(Functions::ObjToDateTime(tw::Json("2024-03-05 07:08:09")), march);
    EXPECT_EQ(Functions::ObjToDateTime(tw::Json("2024/03/05 07:08:09")), march);
    // No value or a bad one gives the current time.
    auto before = tw::DateTime::Now();
    // February 2024 has 29 days, so this date is well formed but does not exist, and it must not
    // come back as given.
    auto bad = Functions::ObjToDateTime(tw::Json("2024-02-30 10:00:00"));
    EXPECT_GE(bad.year, before.year);
    EXPECT_NE(bad, (tw::DateTime{2024, 2, 30, 10, 0, 0}));
    EXPECT_GE(Functions::ObjToDateTime(tw::Json()).year, 2024);
}

} // namespace
