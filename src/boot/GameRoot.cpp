/*
 * Runs the start up to the point where GameMain takes over. BootRoutine reads the packaged boot
 * configuration, then settles on the server's or the cached hot-update text, and leaves its choice
 * in shared fields that GameMain reads when it builds the manifest. The packaged step has to come
 * first, because ReleaseIsComplete resolves a new release against build_gameJson. Failures go
 * through FailStart and end the routine, and Reboot clears the fields and runs it again.
 */
#include "boot/GameRoot.h"

#include "boot/BootFailure.h"
#include "boot/GameJsonManager.h"
#include "boot/GameMain.h"
#include "boot/RebootManager.h"
#include "boot/SplashADSample.h"
#include "platform/core/GameObject.h"
#include "platform/io/Prefs.h"
#include "platform/io/Sha256.h"
#include "platform/io/Web.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/tasks/Waits.h"
#include "progress/UserDataManager.h"
#include "resources/AsyncLoader.h"
#include "resources/Functions.h"
#include "resources/globalMain.h"

#include <climits>
#include <optional>

namespace {

// Applies to the cached copy's request as well as the server's; the packaged one passes 0 instead.
constexpr double kRemoteTimeout = 3.0;
// A boot configuration names every resource with its version and digest, about 150 bytes a level: 16 MiB holds
// over 100,000 levels. A larger answer is refused before it is read, parsed or cached.
constexpr size_t kConfigMaxBytes = size_t{16} << 20;

// A remote or cached copy that passes the document test but does not read, or whose manifest is not sound as a
// whole, counts as not accepted.
std::optional<GameRoot::Document> readHotDocument(const std::string& body, const std::string& where) {
    try {
        GameRoot::Document d = GameRoot::ReadDocument(body);
        // Only a "suc" document carries a manifest. One with another state is returned
        // unvalidated, which is why callers test the state again.
        if (d.state == "suc") manifest::Validate(tw::ParseJson(d.datas));
        return d;
    } catch (const std::exception& e) {
        tw::Log::Warning("game.json 格式错误, 不使用: " + where + " , " + e.what());
        return std::nullopt;
    }
}

} // namespace

// A cheap text search made before parsing. It matches the quoted word anywhere in the body, so
// passing it does not prove the state is "suc"; ReadDocument settles that.
bool GameRoot::PassesDocumentTest(const std::string& body) { return body.find("\"suc\"") != std::string::npos; }

GameRoot::Document GameRoot::ReadDocument(const std::string& body) {
    tw::Json j = tw::ParseJson(body);
    if (!j.is_object()) throw tw::JsonError("game.json is not an object");
    Document d;
    auto state = j.find("state");
    if (state == j.end() || !state->is_string()) throw tw::JsonError("\"state\" is not a string");
    d.state = state->get<std::string>();
    // Any other state returns here, so such a document may lack "HotProject" and "datas" without
    // counting as malformed.
    if (d.state != "suc") return d;
    auto hot = j.find("HotProject");
    if (hot == j.end() || !hot->is_number_integer()) throw tw::JsonError("\"HotProject\" is not an integer");
    // Read wide and range-checked before narrowing: 3000000000 is an integer in JSON but throws
    // here, where a bare cast to int32 would change its value.
    long long v = hot->get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) throw tw::JsonError("\"HotProject\" is out of range");
    d.hotProject = static_cast<int32_t>(v);
    auto datas = j.find("datas");
    if (datas == j.end() || !datas->is_object()) throw tw::JsonError("\"datas\" is not an object");
    // Kept as text, not as a parsed tree, because the manifest code and GameMain take strings.
    d.datas = tw::WriteJson(*datas);
    return d;
}

void GameRoot::ResetState() {
    // BootRoutine takes -1 to mean that no valid packaged configuration was read, so a value left
    // from an earlier run would hide a failed read.
    build_ver = -1;
    build_gameJson.clear();
    curr_ver = -1;
    hotver = -1;
    gameJsonTxt.clear();
    build_digest.clear();
    failure.clear();
}

// Records the reason even when no splash screen exists to show it. It does not stop the caller,
// which has to return by itself.
void GameRoot::FailStart(int32_t kind, const std::string& reason) {
    tw::Log::Error("启动失败: " + reason);
    failure = reason;
    if (SplashADSample::inst) SplashADSample::inst->ShowNetworkError(kind);
}

// The text is taken by value so that the coroutine owns its copy across the waits. With no boot
// resource on the content side there is nothing to fetch and the answer is true.
tw::Task<bool> GameRoot::ReleaseIsComplete(int32_t version, std::string datas) {
    std::map<std::string, StreamAssetVer> entries;
    try {
        entries = manifest::Resolve(build_gameJson, datas);
    } catch (const std::exception& e) {
        tw::Log::Warning("Release HotProject " + std::to_string(version) + " refused: " + e.what());
        co_return false;
    }
    std::vector<std::string> names;
    std::vector<tw::Task<WebRequestPtr>> fetches;
    for (const std::string& name : RebootManager::BootResourceNames()) {
        auto it = entries.find(name);
        // Packaged resources need no download, and a boot name that neither manifest lists is
        // passed over here without failing the release.
        if (it == entries.end() || it->second.bStream) continue;
        names.push_back(it->second.downloadurl());
        fetches.push_back(AsyncLoader::Fetch(it->second.downloadurl(), it->second.sha256));
    }
    // The pointers are collected only once `fetches` is full, since growing the vector would move
    // its tasks and leave them dangling.
    std::vector<tw::Task<WebRequestPtr>*> pending;
    for (auto& f : fetches) pending.push_back(&f);
    co_await tw::WhenAll(pending);
    bool complete = true;
    // Goes on after a failure, so the log names each resource that could not be had and the
    // successful requests are still disposed.
    for (size_t i = 0; i < fetches.size(); ++i) {
        WebRequestPtr r = fetches[i].result();
        if (r && r->success()) {
            r->Dispose();
            continue;
        }
        complete = false;
        tw::Log::Warning("Release HotProject " + std::to_string(version) + " refused: " + names[i] +
                         " could not be downloaded and verified" + (r ? " (" + r->error() + ")" : std::string()) +
                         "; the start goes on with what was there");
    }
    co_return complete;
}

void GameRoot::Awake() { inst = this; }

void GameRoot::OnDestroy() {
    // A root that is no longer the current one must not clear the pointer of its successor.
    if (inst == this) inst = nullptr;
}

void GameRoot::Start() { StartRoutine(BootRoutine()); }

void GameRoot::Reboot() {
    // A running BootRoutine is still filling the fields that ResetState would wipe.
    if (booting_) return;
    ResetState();
    StartRoutine(BootRoutine());
}

void GameRoot::OnApplicationFocus(bool hasFocus) {
    // Focus can be lost before GameMain has created the player record, hence the null check.
    if (!hasFocus && UserDataManager::inst) UserDataManager::inst->Save(false);
}

tw::Task<void> GameRoot::BootRoutine() {
    booting_ = true;
    // Clears the flag on every way out, the early co_returns and exceptions included; otherwise
    // one failed start would make Reboot do nothing from then on.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{booting_};

    tw::QualitySettings::setVSyncCount(1);

    // The packaged copy: part of the build, it must be valid. The server's and the cached copy, which are only
    // read after it, are asked for at the same time: the start waits once for all three rather than in turn.
    auto packaged = tw::WebRequest::Get(Functions::GetStreamAssetsPath() + "/game.json", 0, kConfigMaxBytes);
    const std::string remoteUrl = globalMain::Url() + "/game.json";
    const std::string cachePath = Functions::GetLocalPath() + "/main/game.json";
    auto remote = tw::WebRequest::Get(remoteUrl, kRemoteTimeout, kConfigMaxBytes);
    auto cached = tw::WebRequest::Get(cachePath, kRemoteTimeout, kConfigMaxBytes);
    co_await packaged;
    if (!packaged->success()) {
        tw::Log::Error("本地文件gamejson读取失败，无法游戏" + packaged->error());
        FailStart(BootFailure::DamagedData, "the packaged game.json cannot be read: " + packaged->error());
        co_return;
    }
    const std::string body = packaged->text();
    // Taken over the raw bytes, so it changes with any edit to the file, even one that parses to
    // the same content.
    build_digest = tw::sha256::Hex(packaged->bytes());
    if (PassesDocumentTest(body)) {
        try {
            Document d = ReadDocument(body);
            if (d.state == "suc") {
                build_ver = d.hotProject;
                build_gameJson = d.datas;
            }
        } catch (const std::exception& e) {
            tw::Log::Error(std::string("本地gamejson文件读取格式不对，无法游戏") + e.what());
            FailStart(BootFailure::DamagedData, std::string("the packaged game.json does not read: ") + e.what());
            co_return;
        }
    }
    // Reached by a body that fails the document test or whose state is not "suc". A packaged
    // "HotProject" of -1 would also end here, so that number cannot be used as a version.
    if (build_ver == -1) {
        tw::Log::Error("本地gamejson文件读取格式不对，无法游戏" + packaged->error());
        FailStart(BootFailure::DamagedData, "the packaged game.json is not a valid boot configuration");
        co_return;
    }

    // The remote copy.
    const int savever = tw::Prefs::GetInt("gamejsonver", 0);
    tw::Log::Info("游戏开始,需要热更版本号,当前变量版本:" + std::to_string(savever));
    bool accepted = false;
    {
        co_await remote;
        if (!remote->success()) {
            tw::Log::Warning("Http获取远程文件失败: " + remote->error() + " , Url:" + remoteUrl);
        } else if (!PassesDocumentTest(remote->text())) {
            tw::Log::Warning("Http获取远程参数请求失败 : " + remoteUrl);
        } else if (auto d = readHotDocument(remote->text(), remoteUrl); d && d->state == "suc") {
            // A newer release is adopted only once every boot resource it moves is here and verified: one that
            // cannot be had leaves the release in force before it, online and offline.
            const bool adopt = savever < d->hotProject;
            // With a saved version of 7, a server copy at 9 must pass ReleaseIsComplete first. One
            // at 7 is taken unchecked and sets curr_ver, and one at 5 is taken too but changes
            // neither curr_ver nor the saved version.
            bool take = !adopt;
            if (adopt) take = co_await ReleaseIsComplete(d->hotProject, d->datas);
            if (take) {
                accepted = true;
                hotver = d->hotProject;
                gameJsonTxt = d->datas;
            }
            if (accepted && adopt) {
                // The cache and "gamejsonver" only move forward.
                if (Functions::StreamWriter(Functions::GetLocalPath() + "/main/game.json", remote->bytes())) {
                    // The version is saved only after the file is written. If the write fails,
                    // this run still uses the release, and the next start sees the old number and
                    // tries to adopt it again.
                    curr_ver = hotver;
                    tw::Prefs::SetInt("gamejsonver", hotver);
                }
            } else if (accepted && savever == hotver) {
                curr_ver = hotver;
            }
        }
        // Comes after the last use of the request's bytes, which the cache write above still
        // needs.
        remote->Dispose();
    }

    // The cached copy, only when the server's was not accepted.
    if (!accepted) {
        co_await cached;
        if (!cached->success()) {
            tw::Log::Warning("获取缓存失败：" + cached->error() + " , Path:" + cachePath);
        } else if (!PassesDocumentTest(cached->text())) {
            tw::Log::Error("Http获取远程参数请求失败");
        } else if (auto d = readHotDocument(cached->text(), cachePath); d && d->state == "suc") {
            // ReleaseIsComplete is not repeated here, because the branch above writes this file
            // only after that check has passed. hotver stays as it was, since it stands for the
            // server's copy.
            accepted = true;
            curr_ver = d->hotProject;
            gameJsonTxt = d->datas;
            // A mismatch is only logged: the version inside the cached document wins over the
            // saved number.
            if (curr_ver != savever)
                tw::Log::Error("savever版本丢失,查看下程序问题,curr_ver:" + std::to_string(curr_ver) +
                               ",savever:" + std::to_string(savever));
        }
    }
    // Also reached when the server's copy was accepted and this request was never awaited.
    cached->Dispose();

    // When the start goes on without an accepted copy, this run has not set gameJsonTxt; an empty
    // text makes GameJsonMain use the packaged manifest alone.
    if (!accepted && !isBuildVer()) {
        tw::Log::Error("Http获取远程参数请求失败,这里按道理永远不会进入，可能包体没资源。");
        FailStart(BootFailure::Network, "neither the server's nor the cached boot configuration could be read");
        co_return;
    }

    tw::Log::Info("根据版本号加载Hot , ver :" + std::to_string(hotver) + " , curr_ver : " + std::to_string(curr_ver) +
                  " , buildver : " + std::to_string(build_ver));
    // GameMain reads build_gameJson and gameJsonTxt as its first step, so both must be final
    // before this point.
    GameMain* main = gameObject().AddComponent<GameMain>();
    main->InitGameMain();
}
