#include "boot/RebootManager.h"

#include "boot/BootFailure.h"
#include "boot/GameJsonMain.h"
#include "boot/GameRoot.h"
#include "boot/SceneObjectManager.h"
#include "boot/StartWaits.h"
#include "boot/UILoader.h"
#include "gameplay/LevelCFG.h"
#include "platform/io/Prefs.h"
#include "platform/io/Sha256.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/tasks/Waits.h"
#include "resources/AsyncLoader.h"
#include "resources/AtlasManager.h"
#include "resources/FontManager.h"
#include "resources/Functions.h"
#include "resources/Language.h"
#include "services/SoundManager.h"
#include "ui/UIManager.h"

#include "platform/core/Format.h"

using Request = std::shared_ptr<tw::WebRequest>;

std::vector<std::string> RebootManager::BootResourceNames() {
    return {
        fmt::format("reboot/xml/language/lang/{0}.jsn", Language::lang),
        fmt::format("reboot/font/{0}.font", Language::lang),
        "reboot/ui/atlas_main_compress.sa",
        "reboot/ui/atlas_main_hightquality.sa",
        "reboot/sounds/comm.sds",
        "reboot/xml/level.jsn",
        "reboot/ui/uimain.ui",
    };
}

RebootManager::RebootManager() { ListLocalRes = BootResourceNames(); }

RebootManager::~RebootManager() {
    if (inst == this) inst = nullptr;
}

tw::Task<void> RebootManager::InitRebootManager() {
    inst = this;
    co_await SceneObjectManager::inst->LoadMainScene();
    co_await Load();
}

namespace {

bool fromPackage(const Request& r) { return r && r->url().rfind(Functions::GetStreamAssetsPath() + "/", 0) == 0; }

// A boot resource that did not load: nowhere to be had (the network may come back), or a packaged file that
// cannot be read (only a reinstall mends that).
const Request& bodyOf(const Request& r, const StreamAssetVer& e) {
    if (r && r->success()) return r;
    if (e.bStream)
        throw BootFailure(BootFailure::DamagedData, "the packaged boot resource cannot be read: " + e.downloadurl());
    throw BootFailure(BootFailure::Network, "the boot resource exists nowhere on this device and cannot be "
                                            "downloaded: " +
                                                e.downloadurl() + (r ? " , " + r->error() : ""));
}

constexpr const char* kCheckedKey = "packagedverified";

// The packaged copy of every boot resource checked against the packaged manifest's digest, once per install
// and again after an app update (whose packaged game.json differs); later starts pay nothing. The copies are read
// beside the loads and checked one a cycle of the loading bar, in the time the main thread waits for the next
// frame; a damaged one fails the start before anything is handed out.
class PackagedCheck {
public:
    explicit PackagedCheck(const std::vector<std::string>& names) {
        stamp_ = GameRoot::build_digest;
        if (stamp_.empty() || tw::Prefs::GetString(kCheckedKey) == stamp_) return;
        needed_ = true;
        const GameJsonMain& manifest = *GameJsonMain::inst;
        for (const std::string& name : names) {
            auto version = manifest.packagedHotres.find(name);
            auto digest = manifest.packagedDigests.find(name);
            if (version == manifest.packagedHotres.end() || digest == manifest.packagedDigests.end()) continue;
            paths_.push_back(StreamAssetVer{true, name, version->second, {}}.downloadurl());
            digests_.push_back(digest->second);
            copies_.push_back(tw::WebRequest::Get(Functions::GetStreamAssetsPath() + "/" + paths_.back()));
        }
    }

    // Checks the next copy in list order if it has arrived.
    void CheckNextArrived() {
        if (checked_ < copies_.size() && copies_[checked_]->isDone()) checkOne(checked_++);
    }

    // Checks what is left; throws the first fault found.
    tw::Task<void> Finish() {
        for (; checked_ < copies_.size(); ++checked_) {
            co_await copies_[checked_];
            checkOne(checked_);
        }
        if (!fault_.empty()) throw BootFailure(BootFailure::DamagedData, fault_);
        if (!needed_) co_return;
        tw::Prefs::SetString(kCheckedKey, stamp_);
        tw::Log::Info("Packaged data checked: every boot resource matches its digest");
    }

private:
    void checkOne(size_t i) {
        const Request& copy = copies_[i];
        if (!fault_.empty()) {
            copy->Dispose();
            return;
        }
        if (!copy->success()) {
            fault_ = "the packaged boot resource cannot be read: " + paths_[i] + " , " + copy->error();
            return;
        }
        const std::string actual = tw::sha256::Hex(copy->bytes());
        copy->Dispose();
        if (actual != digests_[i])
            fault_ = "the packaged boot resource " + paths_[i] + " fails its SHA-256 check (expected " + digests_[i] +
                     ", got " + actual + ")";
    }

    std::string stamp_;
    bool needed_ = false;
    std::vector<std::string> paths_, digests_;
    std::vector<Request> copies_;
    size_t checked_ = 0;
    // Kept until the loads are in: a start that fails leaves no load half done.
    std::string fault_;
};

// Hands one loaded boot resource to its owner. A failure names the resource and says whether a retry can help.
void handOut(size_t i, const std::string& name, const StreamAssetVer& entry, const Request& response) {
    try {
        switch (i) {
        case 0: Language::ReadLangXml(Functions::GetJsonByJsn(bodyOf(response, entry)->bytes())); break;
        case 1: FontManager::inst->AppendFonts(bodyOf(response, entry)); break;
        case 2:
        case 3: AtlasManager::inst->AppendAtlas(name, bodyOf(response, entry)); break;
        case 4: SoundManager::inst->AppendSounds(bodyOf(response, entry)); break;
        case 5: LevelCFG::InitCFG(Functions::GetJsonByJsn(bodyOf(response, entry)->bytes())); break;
        case 6: UIManager::inst->AppendUIMain(bodyOf(response, entry)); break;
        default: tw::Log::Error("未知的加载处理:" + name); break;
        }
    } catch (const BootFailure&) {
        throw;
    } catch (const std::exception& e) {
        // Bytes from the package that do not read are damage no retry mends; downloaded ones may be fetched again.
        const std::string where = response ? response->url() : name;
        throw BootFailure(fromPackage(response) ? BootFailure::DamagedData : BootFailure::Network,
                          "the boot resource " + where + " does not read: " + e.what());
    }
}

} // namespace

tw::Task<void> RebootManager::Load() {
    auto& dict = GameJsonMain::inst->StreamResDict;
    std::vector<tw::Task<Request>> loads;
    loads.reserve(ListLocalRes.size());
    for (const std::string& name : ListLocalRes) {
        auto it = dict.find(name);
        if (it == dict.end()) {
            tw::Log::Error("StreamResDict不包含这个stream资源信息：" + name + "," + std::to_string(dict.size()));
            // Only the packaged manifest can lack a name every start needs.
            throw BootFailure(BootFailure::DamagedData,
                              "the packaged manifest does not list the boot resource " + name);
        }
    }
    PackagedCheck check(ListLocalRes);
    for (const std::string& name : ListLocalRes) {
        const StreamAssetVer& e = dict.at(name);
        if (e.bStream)
            loads.push_back(AsyncLoader::inst->packagedLoader(e.downloadurl()));
        else
            loads.push_back(AsyncLoader::inst->ResLoader(name));
    }
    // The bar moves by cycles of at least 10 ms, one step per cycle, whatever the loads do.
    const float start = UILoader::inst ? UILoader::inst->value() : 0.f;
    const float step = 1.f / static_cast<float>(loads.size());
    std::vector<tw::Task<Request>*> pending;
    for (auto& l : loads) pending.push_back(&l);
    for (size_t counted = 1; counted <= loads.size(); ++counted) {
        co_await StartWaits::Wait(10);
        co_await tw::WhenAny(pending);
        if (UILoader::inst) UILoader::inst->UpdateProg(start + step * static_cast<float>(counted) * 0.8f);
        check.CheckNextArrived();
    }
    co_await tw::WhenAll(pending);
    co_await check.Finish();

    allCount = static_cast<int32_t>(ListLocalRes.size());
    tw::Log::Info("<color=#d9f5d6>RebootManager -> </color>资源已经全部下载 ,开始初始化处理 , 总共:" +
                  std::to_string(allCount) + "个 , 开始初始化资源 .");
    for (size_t i = 0; i < ListLocalRes.size(); ++i) {
        const std::string& name = ListLocalRes[i];
        const StreamAssetVer& entry = dict.at(name);
        Request response = loads[i].result();
        tw::Log::Info("<color=#BACFB8>RebootManager -> </color>当前正在处理第: " + std::to_string(i) + " 个: " + name);
        handOut(i, name, entry, response);
        if (response) response->Dispose();
        tw::Log::Info("<color=#BACFB8>RebootManager -> </color>" + name + " ok .");
    }
    tw::Log::Info("<color=#d9f5d6>RebootManager -> </color> 所有资源 (" + std::to_string(allCount) + "个) 处理完毕.");
}
