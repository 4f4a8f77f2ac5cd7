// A small game process for the crash-consistency test: the real engine, headless on a manual clock, with its
// app data in a given folder. It loads the player record, then round after round changes it and saves it
// through UserManager and UserDataManager, and downloads a resource into the cache through AsyncLoader.
// Before and after every write it prints one line on stdout, so the parent can kill it at a chosen moment:
//   ready                          the loader has started (the unfinished writes of earlier runs are swept)
//   loaded <lv> <slots>            the record as read
//   save-begin <lv> <sha256>       about to write the record whose file bytes have this digest
//   save-end <lv> <sha256>
//   write-begin <path>             about to download a resource into the cache
//   write-end <path> ok|failed
//   done                           all rounds ran; exits 0
// Usage: tiltwise_crash_writer APP_DATA CONTENT_SERVER_ROOT MANIFEST_FILE ROUNDS SEED_LEVEL [LOG_FILE]
#include "boot/GameJsonMain.h"
#include "platform/core/Engine.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Sha256.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"
#include "resources/Functions.h"
#include "resources/globalMain.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One write per line: the parent reads whole lines, and a line printed is a line the pipe holds even if the
// process dies right after.
void say(const std::string& line) {
    std::string out = line + "\n";
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n <= 0) std::_Exit(4);
        done += static_cast<size_t>(n);
    }
}

[[noreturn]] void fail(const std::string& why) {
    say("error " + why);
    std::_Exit(3);
}

// The record's file bytes as UserDataManager::Save writes them.
std::string recordDigest(const UserData& data) {
    std::string json = data.ToJson();
    std::vector<uint8_t> bytes(json.begin(), json.end());
    Functions::dllJia(bytes);
    return tw::sha256::Hex(bytes);
}

class Runner {
public:
    explicit Runner(tw::Engine& engine, tw::ManualClock& clock) : engine_(engine), clock_(clock) {}

    template <class T> void pump(tw::Task<T>& task) {
        // A bound on frames, not on time: a stuck child fails instead of hanging its parent.
        for (int frame = 0; !task.done(); ++frame) {
            if (frame > 200000) fail("a task did not finish");
            tw::WebClient::Main().waitForActivity(5);
            clock_.advanceMs(1000.0 / 60.0);
            engine_.tick();
        }
    }

private:
    tw::Engine& engine_;
    tw::ManualClock& clock_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s APP_DATA SERVER_ROOT MANIFEST_FILE ROUNDS SEED_LEVEL [LOG_FILE]\n", argv[0]);
        return 2;
    }
    const std::string appData = argv[1];
    const int rounds = std::atoi(argv[4]);
    const int seedLevel = std::atoi(argv[5]);
    tw::Log::SetConsole(false);
    if (argc > 6) tw::Log::SetFile(argv[6]);

    tw::AppFolders::setAppDataPath(appData);
    tw::AppFolders::setPackagedDataPath(appData + "/no-package");
    globalMain::SetContentServerRoot(argv[2]);
    auto manifestText = tw::files::ReadText(argv[3]);
    if (!manifestText) fail("cannot read the manifest");

    // The game's own modules, headless: the manual clock, no window, no sound.
    tw::StandardModules modules;
    tw::Engine engine(modules.clock());
    modules.attach(engine);
    Runner runner(engine, *modules.manualClock());

    GameJsonMain manifest;
    manifest.InitGameJsonManager(R"({"hotres": {}})", *manifestText);
    AsyncLoader loader;
    loader.InitAsyncLoader();
    say("ready");

    UserDataManager records;
    auto load = records.InitUserDataManager();
    runner.pump(load);
    UserManager rules;
    UserData& data = records.userData();
    say("loaded " + std::to_string(data.lv) + " " + std::to_string(data.levelpass.size()));
    // A long record, so that each save takes a while: every unlocked level has its star slot.
    if (data.lv < seedLevel) rules.UserLevelUp(seedLevel - 1);

    std::vector<std::string> names;
    for (const auto& [name, entry] : manifest.StreamResDict) names.push_back(name);
    if (names.empty()) fail("the manifest lists no resources");

    for (int round = 0; round < rounds; ++round) {
        rules.UserLevelUp(data.lv);
        rules.LevelStar(data.lv - 1, 1 + data.lv % 3);
        const std::string lv = std::to_string(data.lv);
        const std::string digest = recordDigest(data);
        say("save-begin " + lv + " " + digest);
        records.Save(false);
        say("save-end " + lv + " " + digest);

        const std::string& name = names[static_cast<size_t>(round) % names.size()];
        const std::string path = manifest.StreamResDict.at(name).downloadurl();
        say("write-begin " + path);
        auto download = loader.ResLoader(name);
        runner.pump(download);
        WebRequestPtr request = download.result();
        const bool ok = request && request->success();
        if (request) request->Dispose();
        say("write-end " + path + (ok ? " ok" : " failed"));
    }
    say("done");
    return 0;
}
