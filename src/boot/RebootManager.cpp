#include "boot/RebootManager.h"

#include "boot/GameJsonMain.h"
#include "boot/SceneObjectManager.h"
#include "boot/UILoader.h"
#include "gameplay/LevelCFG.h"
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

RebootManager::RebootManager() {
    ListLocalRes = {
        fmt::format("reboot/xml/language/lang/{0}.jsn", Language::lang),
        fmt::format("reboot/font/{0}.font", Language::lang),
        "reboot/ui/atlas_main_compress.sa",
        "reboot/ui/atlas_main_hightquality.sa",
        "reboot/sounds/comm.sds",
        "reboot/xml/level.jsn",
        "reboot/ui/uimain.ui",
    };
}

RebootManager::~RebootManager() {
    if (inst == this) inst = nullptr;
}

tw::Task<void> RebootManager::InitRebootManager() {
    inst = this;
    co_await SceneObjectManager::inst->LoadMainScene();
    co_await Load();
}

// A failed load gives a missing or failed request; the handlers need its body.
static const Request& bodyOf(const Request& r, const std::string& name) {
    if (!r) throw std::runtime_error("boot resource was not loaded: " + name);
    if (!r->success()) throw std::runtime_error("boot resource failed to load: " + name + " , " + r->error());
    return r;
}

tw::Task<void> RebootManager::Load() {
    auto& dict = GameJsonMain::inst->StreamResDict;
    std::vector<tw::Task<Request>> loads;
    loads.reserve(ListLocalRes.size());
    for (const std::string& name : ListLocalRes) {
        auto it = dict.find(name);
        if (it == dict.end()) {
            tw::Log::Error("StreamResDict不包含这个stream资源信息：" + name + "," + std::to_string(dict.size()));
            co_return;
        }
        const StreamAssetVer& e = it->second;
        if (e.bStream) loads.push_back(AsyncLoader::inst->packagedLoader(e.downloadurl()));
        else loads.push_back(AsyncLoader::inst->AssetsLoader(e.downloadurl()));
    }

    // The bar moves by cycles of at least 10 ms, one step per cycle, whatever the loads do.
    const float start = UILoader::inst ? UILoader::inst->value() : 0.f;
    const float step = 1.f / static_cast<float>(loads.size());
    std::vector<tw::Task<Request>*> pending;
    for (auto& l : loads) pending.push_back(&l);
    for (size_t counted = 1; counted <= loads.size(); ++counted) {
        co_await tw::WaitMilliseconds(10);
        co_await tw::WhenAny(pending);
        if (UILoader::inst) UILoader::inst->UpdateProg(start + step * static_cast<float>(counted) * 0.8f);
    }
    co_await tw::WhenAll(pending);

    allCount = static_cast<int32_t>(ListLocalRes.size());
    tw::Log::Info("<color=#d9f5d6>RebootManager -> </color>资源已经全部下载 ,开始初始化处理 , 总共:" +
                  std::to_string(allCount) + "个 , 开始初始化资源 .");
    for (size_t i = 0; i < ListLocalRes.size(); ++i) {
        const std::string& name = ListLocalRes[i];
        Request response = loads[i].result();
        tw::Log::Info("<color=#BACFB8>RebootManager -> </color>当前正在处理第: " + std::to_string(i) + " 个: " + name);
        switch (i) {
        case 0: Language::ReadLangXml(Functions::GetJsonByJsn(bodyOf(response, name)->bytes())); break;
        case 1: FontManager::inst->AppendFonts(bodyOf(response, name)); break;
        case 2:
        case 3: AtlasManager::inst->AppendAtlas(name, bodyOf(response, name)); break;
        case 4: SoundManager::inst->AppendSounds(bodyOf(response, name)); break;
        case 5: LevelCFG::InitCFG(Functions::GetJsonByJsn(bodyOf(response, name)->bytes())); break;
        case 6: UIManager::inst->AppendUIMain(response); break;
        default: tw::Log::Error("未知的加载处理:" + name); break;
        }
        if (response) response->Dispose();
        tw::Log::Info("<color=#BACFB8>RebootManager -> </color>" + name + " ok .");
    }
    tw::Log::Info("<color=#d9f5d6>RebootManager -> </color> 所有资源 (" + std::to_string(allCount) + "个) 处理完毕.");
    finished_ = true;
}
