/*
 * Registers a builder under each scene's build index, with the two main scenes built from packaged
 * scene files and the tool and sample scenes added by their own modules. The first scene also
 * loads its fonts and atlas from the packaged folder.
 */
#include "app/Scenes.h"

#include "diagnostics/GyroscopeTestScene.h"
#include "diagnostics/SamplesMain.h"
#include "gameplay/MazeEditorScene.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIAssets.h"

namespace {

std::string packaged(const std::string& relative) { return tw::AppFolders::packagedDataPath() + "/" + relative; }

// The first scene shows before any resource is loaded: its atlas and fonts ship beside game.json.
void loadSplashAssets() {
    const std::string folder = packaged("splash");
    for (const char* font : {"Lato-Black.ttf", "Lato-Bold.ttf"}) {
        // A missing font is logged and the loop goes on, so the other font and the atlas still
        // load.
        if (auto bytes = tw::files::ReadAll(folder + "/" + font))
            tw::LoadFontAsset(font, std::move(*bytes));
        else
            tw::Log::Error(std::string("Splash font missing: ") + folder + "/" + font);
    }
    auto atlas = tw::files::ReadText(folder + "/splash.atlas");
    if (!atlas) {
        tw::Log::Error("Splash atlas missing: " + folder + "/splash.atlas");
        return;
    }
    auto loaded = tw::SpriteAtlas::Load(
        "splash", *atlas, [&folder](const std::string& file) { return tw::files::ReadAll(folder + "/" + file); });
    if (loaded) tw::SpriteAtlasRegistry::Add("splash", loaded);
}

} // namespace

void RegisterScenes() {
    tw::SceneManager::Register(0, "splash", [](tw::Scene&) {
        // Comes before the scene file is built, so that the fonts and atlas are registered when
        // its objects ask for them.
        loadSplashAssets();
        tw::SceneFile::BuildFromFile(packaged("scenes/splash.scene"));
    });
    tw::SceneManager::Register(1, "main",
                               [](tw::Scene&) { tw::SceneFile::BuildFromFile(packaged("scenes/main.scene")); });
    // These modules are told their index, so each number must stay clear of the ones used above.
    RegisterGyroscopeTestScene(2);
    RegisterMazeEditorScene(3);
    RegisterSampleScenes(4);
}
