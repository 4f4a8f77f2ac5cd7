/*
 * Turns a finished download into the live UI: it opens the package, instantiates the first asset,
 * registers the screens and then starts UIMain. Each step depends on the one before, and a failure
 * leaves by exception.
 */
#include "ui/UIManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/package/Asset.h"
#include "platform/package/ResourcePackage.h"
#include "ui/UIBase.h"
#include "ui/UIMain.h"

#include <stdexcept>

UIManager::~UIManager() {
    // Cleared only if it still points here, so destroying an older manager does not drop a newer
    // one.
    if (inst == this) inst = nullptr;
}

void UIManager::AppendUIMain(const std::shared_ptr<tw::WebRequest>& request) {
    // The null test must stay first, because the other two read the request.
    if (!request || !request->success() || !request->error().empty()) {
        tw::Log::Error("uimain init failed ! (uimain加载失败了!)");
        throw std::runtime_error("the UI package did not load" + (request ? ": " + request->error() : std::string()));
    }
    std::string error;
    auto package = tw::ResourcePackage::Open(request->bytes(), "reboot/ui/uimain.ui", &error);
    if (!package) throw std::runtime_error("the UI package cannot be read: " + error);
    const auto& names = package->GetAllAssetNames();
    if (names.empty()) throw std::runtime_error("the UI package holds no asset");
    tw::AssetPtr asset = package->LoadAsset(names.front());
    if (!asset) throw std::runtime_error("the UI root \"" + names.front() + "\" cannot be loaded");

    tw::GameObject* root = nullptr;
    try {
        root = tw::Instantiate(*asset);
    } catch (const std::exception& e) {
        tw::Log::Error(std::string("uimain template: ") + e.what());
        throw;
    }
    if (!root) throw std::runtime_error("the UI root \"" + names.front() + "\" is not a template");
    root->setName("UIMain");
    // Registration has to precede the UIMain::inst check and InitUIMain below, which rely on the
    // root's components being known.
    UIScreenBase::RegisterAll(*root);
    package_ = std::move(package);
    if (!UIMain::inst) throw std::runtime_error("the UI root has no UIMain component");
    UIMain::inst->InitUIMain();
    tw::Log::Info("init uimain - need");
}
