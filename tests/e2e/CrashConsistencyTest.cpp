// The game killed with SIGKILL at random moments while it saves the player record and fills the download
// cache, again and again with one app data folder. After every kill the record on disk is the one saved last
// or the one being saved, byte for byte, and the real record loader reads it; every file at a final cache
// name holds exactly its resource's bytes; and the next start sweeps the unfinished writes away.
//
// The kill moments come from the child's own progress lines (it prints one before and after every write),
// chosen with a fixed seed: no wall-clock sleeps, and every wait on the child is bounded.
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Sha256.h"
#include "progress/UserDataManager.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/TableServer.h"

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 100;
constexpr int kRoundsPerRun = 6;
constexpr int kSeedLevel = 3000;
constexpr int kBlobs = 8;
// A child that prints nothing for this long is stuck (asan makes everything slower).
constexpr int kSilenceMs = 30000;

struct Saved {
    int lv = 0;
    std::string sha;
};

class CrashConsistencyTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        app = work / "app";
        fs::create_directories(app);
        std::mt19937 bytes(7);
        Json hotres = Json::object(), digests = Json::object();
        for (int i = 0; i < kBlobs; ++i) {
            const std::string name = "crash/blob_" + std::to_string(i) + ".bin";
            std::string blob(128 * 1024 + bytes() % (256 * 1024), '\0');
            for (char& c : blob) c = static_cast<char>(bytes());
            hotres[name] = 1;
            digests[name] = sha256::Hex(blob);
            blobDigests["V1/" + name] = sha256::Hex(blob);
            server.put("/game/tiltwise/res/zh_window/V1/" + name, std::move(blob));
        }
        ASSERT_TRUE(
            files::WriteAtomic(work / "manifest.json", WriteJson(Json{{"hotres", hotres}, {"hotsha256", digests}})));
    }
    void TearDown() override {
        AppFolders::setAppDataPath(appData->path());
        EngineFixture::TearDown();
    }

    // What the child wrote on stderr (sanitizer reports), for failure messages.
    std::string childErrors() const { return files::ReadText(work / "child.stderr").value_or(""); }

    static bool isTemporary(const std::string& relative) { return relative.find(".tmp-") != std::string::npos; }

    // Each entry of a folder with its size and inode.
    static std::map<std::string, std::pair<uintmax_t, uintmax_t>> snapshot(const std::string& folder) {
        std::map<std::string, std::pair<uintmax_t, uintmax_t>> out;
        for (const std::string& name : files::ListDirectory(folder)) {
            struct stat st {};
            if (::stat((folder + "/" + name).c_str(), &st) == 0)
                out[name] = {static_cast<uintmax_t>(st.st_size), static_cast<uintmax_t>(st.st_ino)};
        }
        return out;
    }
    // Looks at the folder a bounded number of times until the write shows in it (a new entry, or one that
    // grew, shrank or was replaced), so the kill lands while the file is being written or flushed. True when
    // it showed, false when the write was over before the first look or never came.
    static bool awaitWrite(const std::string& folder) {
        const auto before = snapshot(folder);
        for (int look = 0; look < 20000; ++look)
            if (snapshot(folder) != before) return true;
        return false;
    }

    test::TempDir work;
    std::string app;
    test::TableServer server{std::chrono::seconds(300)};
    std::map<std::string, std::string> blobDigests;
};

TEST_F(CrashConsistencyTest, AKilledGameKeepsAWholeRecordAndAWholeCache) {
    std::mt19937 rng(20240611);
    std::optional<Saved> committed; // the record on disk, as last verified
    int killsMidSave = 0, killsMidWrite = 0, killsWhileWriting = 0, newRecordLanded = 0, temporariesLeft = 0,
        exitedByThemselves = 0;

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Where to kill: right after the k-th save-begin or write-begin line, or once that write shows in
        // its folder, or after any k-th line (now and then beyond the last, so that some runs end by themselves).
        enum Mode { AfterSaveBegin, AfterWriteBegin, DuringSave, DuringWrite, AfterAnyLine };
        const Mode mode = static_cast<Mode>(rng() % 5);
        const int target = mode == AfterAnyLine ? 1 + static_cast<int>(rng() % (4 * kRoundsPerRun + 4))
                                                : 1 + static_cast<int>(rng() % kRoundsPerRun);
        const char* marker = (mode == AfterSaveBegin || mode == DuringSave)     ? "save-begin "
                             : (mode == AfterWriteBegin || mode == DuringWrite) ? "write-begin "
                                                                                : "";

        test::ChildProcess child({TILTWISE_CRASH_WRITER, app, server.root(), work / "manifest.json",
                                  std::to_string(kRoundsPerRun), std::to_string(kSeedLevel), work / "child.log"},
                                 work / "child.stderr", kSilenceMs);
        ASSERT_TRUE(child.started());

        std::optional<Saved> inFlight;
        std::map<std::string, int> levelOf;
        bool killed = false, sawDone = false, sawReady = false;
        int counted = 0;
        std::string lastLine;
        for (;;) {
            bool timedOut = false;
            std::optional<std::string> line = child.readLine(timedOut);
            ASSERT_FALSE(timedOut) << "the child fell silent after: " << lastLine << "\n" << childErrors();
            if (!line) break;
            lastLine = *line;
            std::istringstream words(*line);
            std::string kind;
            words >> kind;
            ASSERT_NE(kind, "error") << *line << "\n" << childErrors();
            if (kind == "ready") {
                sawReady = true;
                // The sweep ran: nothing unfinished from any earlier run is left.
                for (const std::string& f : test::FilesBelow(app)) EXPECT_FALSE(isTemporary(f)) << f;
                continue;
            }
            if (kind == "save-begin" || kind == "save-end") {
                Saved s;
                words >> s.lv >> s.sha;
                levelOf[s.sha] = s.lv;
                if (kind == "save-begin") {
                    inFlight = s;
                } else {
                    committed = s;
                    inFlight.reset();
                }
            }
            if (kind == "done") sawDone = true;
            if (killed || !sawReady) continue;
            if (mode == AfterAnyLine || line->rfind(marker, 0) == 0) ++counted;
            if (counted == target) {
                if (mode == DuringSave && awaitWrite(app + "/user")) ++killsWhileWriting;
                if (mode == DuringWrite && awaitWrite(app + "/V1/crash")) ++killsWhileWriting;
                child.kill();
                killed = true;
                if (kind == "save-begin") ++killsMidSave;
                if (kind == "write-begin") ++killsMidWrite;
            }
        }
        const int status = child.reap();
        if (!killed) {
            ++exitedByThemselves;
            EXPECT_TRUE(sawDone);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << childErrors();
        }

        // The record: byte for byte the last one saved, or the one that was being saved.
        std::set<std::string> acceptable;
        if (committed) acceptable.insert(committed->sha);
        if (inFlight) acceptable.insert(inFlight->sha);
        const std::string recordFile = app + "/user/userdata.d";
        if (files::Exists(recordFile)) {
            const std::string onDisk = sha256::Hex(*files::ReadAll(recordFile));
            ASSERT_TRUE(acceptable.count(onDisk)) << "the record on disk is neither the old nor the new one";
            if (inFlight && onDisk == inFlight->sha) ++newRecordLanded;
            committed = Saved{levelOf.count(onDisk) ? levelOf[onDisk] : committed->lv, onDisk};
            UserData read = loadRecordFrom(app);
            EXPECT_EQ(read.lv, committed->lv);
            EXPECT_EQ(static_cast<int>(read.levelpass.size()), committed->lv);
            EXPECT_FALSE(log.contains("user : loaderror")) << "the record failed to read";
        } else {
            ASSERT_FALSE(committed) << "a saved record vanished";
        }

        // The cache: whole files at their final names, unfinished writes only as temporaries.
        for (const std::string& f : test::FilesBelow(app)) {
            if (isTemporary(f)) {
                ++temporariesLeft;
                const std::string base = f.substr(0, f.find(".tmp-"));
                EXPECT_TRUE(base == "user/userdata.d" || blobDigests.count(base)) << f;
                continue;
            }
            if (f == "user/userdata.d") continue;
            ASSERT_TRUE(blobDigests.count(f)) << "unexpected file " << f;
            EXPECT_EQ(sha256::Hex(*files::ReadAll(app + "/" + f)), blobDigests[f]) << "partial cache file " << f;
            // Checked: gone, so the next run downloads (and writes) it again. Temporaries stay for the sweep.
            fs::remove(app + "/" + f);
        }
        if (HasFatalFailure()) return;
    }
    std::cout << "crash consistency: " << kRuns << " runs, " << killsMidSave << " kills right after a save began, "
              << killsMidWrite << " right after a download began, " << killsWhileWriting
              << " as the file being written showed, " << newRecordLanded
              << " with the record being saved already on disk, " << temporariesLeft
              << " unfinished writes left for the "
              << "sweep, " << exitedByThemselves << " runs ended by themselves\n";
    EXPECT_GT(killsMidSave + killsMidWrite, kRuns / 3);
}

} // namespace
} // namespace tw
