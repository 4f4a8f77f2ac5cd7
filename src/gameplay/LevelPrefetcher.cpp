/*
 * Works out which level models are not yet in the app data folder and downloads them one after
 * another in a single routine. Missing gives the ordered list once at the start; Run checks each
 * path again before it fetches, and ends with finished_ set, whether it got through the list or a
 * download failed.
 */
#include "gameplay/LevelPrefetcher.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/tasks/Waits.h"
#include "progress/UserDataManager.h"
#include "resources/AsyncLoader.h"
#include "resources/ResourceManifest.h"

#include <algorithm>

void LevelPrefetcher::Awake() { inst = this; }

void LevelPrefetcher::Start() { StartRoutine(Run()); }

void LevelPrefetcher::OnDestroy() {
    if (inst == this) inst = nullptr;
}

std::vector<std::string> LevelPrefetcher::Missing(int fromLevel) {
    std::vector<std::string> out;
    const ResourceManifest* manifest = ResourceManifest::inst;
    if (!manifest) return out;
    std::vector<int> ids = LevelCFG::LISTS;
    // false sorts before true, and the stable sort keeps file order within each half: ids 1 to 5
    // with fromLevel 3 become 3, 4, 5, 1, 2.
    std::stable_sort(ids.begin(), ids.end(), [fromLevel](int a, int b) { return (a < fromLevel) < (b < fromLevel); });
    for (int id : ids) {
        auto level = LevelCFG::XMLS.find(id);
        if (level == LevelCFG::XMLS.end()) continue;
        // A level table may name a model the manifest lacks; its load reports that when the level is played.
        const StreamAssetVer* entry = manifest->Find(level->second.model);
        if (!entry || entry->bStream) continue;
        const std::string path = entry->downloadurl();
        // Levels may share a model; its path is listed once.
        if (std::find(out.begin(), out.end(), path) != out.end()) continue;
        if (!tw::files::Exists(tw::AppFolders::appDataPath() + "/" + path)) out.push_back(path);
    }
    return out;
}

tw::Task<void> LevelPrefetcher::Run() {
    // The home screen first: the level controller shows it and starts the player's own load.
    co_await tw::NextFrame();
    const int from = UserDataManager::inst ? UserDataManager::inst->userData().lv : 1;
    const std::vector<std::string> missing = Missing(from);
    if (!missing.empty())
        tw::Log::Info("Background fetch: " + std::to_string(missing.size()) + " level models to cache");
    for (const std::string& path : missing) {
        // Checked only before a download starts: a level load that begins during one runs beside
        // it.
        co_await tw::WaitUntil([] { return !GameManager::inst || !GameManager::inst->loading(); });
        // The player may have opened the level meanwhile, and so cached it.
        if (tw::files::Exists(tw::AppFolders::appDataPath() + "/" + path)) continue;
        WebRequestPtr request = co_await AsyncLoader::Fetch(path, AsyncLoader::ExpectedDigest(path));
        // The outcome is read before the request is disposed of, and the first failure ends the
        // whole fetch.
        const bool ok = request && request->success();
        if (request) request->Dispose();
        if (!ok) {
            tw::Log::Warning("Background fetch stopped at " + path + "; the next start goes on from there");
            finished_ = true;
            co_return;
        }
        tw::Log::Info("Background fetch: cached " + path);
        co_await tw::NextFrame();
    }
    if (!missing.empty()) tw::Log::Info("Background fetch: every level model is cached");
    finished_ = true;
}
