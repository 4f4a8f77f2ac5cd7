/*
 * Subscribes to the engine's atlas requests while the component is enabled and passes each one,
 * tag and callback unchanged, to the current AtlasManager.
 */
#include "resources/AtlasLoader.h"

#include "platform/core/Template.h"
#include "platform/log/Log.h"
#include "resources/AtlasManager.h"

void AtlasLoader::Register() { tw::ComponentRegistry::Add<AtlasLoader>("AtlasLoader"); }

void AtlasLoader::OnEnable() {
    subscription_ = tw::SpriteAtlasRegistry::AtlasRequested().AddListener(
        [this](const std::string& tag, const tw::SpriteAtlasRegistry::AtlasCallback& callback) {
            RequestAtlas(tag, callback);
        });
}

void AtlasLoader::OnDisable() {
    // The listener captured a raw this, so it has to be removed before the component goes away.
    tw::SpriteAtlasRegistry::AtlasRequested().RemoveListener(subscription_);
    subscription_ = 0;
}

void AtlasLoader::RequestAtlas(const std::string& tag, const tw::SpriteAtlasRegistry::AtlasCallback& callback) {
    tw::Log::Info("加载了:" + tag);
    // Without a manager the request ends here and the callback is not called.
    if (!AtlasManager::inst) {
        tw::Log::Error(tag + " - Atlas is not ready .");
        return;
    }
    AtlasManager::inst->atlasShowingCallback(tag, callback);
}
