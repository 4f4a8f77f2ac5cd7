// The game's screens as they run: the real UI root template (content/ui/uimain.tpl) built through UIManager
// from a package, the level controller on a level table of five levels with tiny maze packages, the player
// record, the simulated SDK recording analytics, mixers and a click sound, fonts and atlases.
#pragma once

#include "platform/input/EventPump.h"
#include "platform/native/SimulatedSdk.h"
#include "platform/ui/Selectable.h"
#include "support/EngineFixture.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

class AsyncLoader;
class AtlasManager;
class GameJsonMain;
class GameManager;
class PoolManager;
class SoundManager;
class UIManager;
class UserDataManager;
class UserManager;

namespace tw {
class Camera;
class GameObject;
} // namespace tw

namespace tw::test {

// The UI root template's text.
std::string UITemplateText();
// The UI root template as a package: its bytes, the template first.
std::vector<uint8_t> UIPackageBytes(const std::vector<std::pair<std::string, std::string>>& extraEntries = {});
// Every "atlas/sprite" the template names.
std::vector<std::string> TemplateSpriteRefs();
// The atlases of the art build when they can be found (packaged data, or the folder in TILTWISE_ART_DIR),
// else plain generated atlases with every sprite the template names. True for the real art.
bool RegisterScreenAtlases();
// Lato Black, Bold and Regular under the names the template uses.
void RegisterScreenFonts();

class ScreenFixture : public EngineFixture {
protected:
    ScreenFixture();
    ~ScreenFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Builds the UI through UIManager from a request for the package; fails the test if it throws.
    void buildUI();
    // Adds the level controller (it loads the record's level) and waits for the maze.
    void startGame();
    // The UI, the level controller and its maze, and the start button pressed.
    void startPlaying();
    // Waits until the level controller's maze is in place.
    void waitForMaze();
    // A press and a release on the object's centre, through the touch input, each in its own frame.
    void tap(tw::GameObject* object);
    void tapAt(glm::vec2 screen);
    glm::vec2 centre(tw::GameObject* object) const;
    // The object at a path below the UI root; fails the test when there is none.
    tw::GameObject* ui(const std::string& path) const;
    bool shown(const std::string& path) const;

    // Calls of one analytics method: their arguments as the bridge logs them.
    std::vector<std::vector<std::string>> analytics(const std::string& method) const;
    void clearAnalytics();
    SimulatedSdk* sdk() const;
    // Sources playing the click sound.
    int clicksPlaying() const;

    std::unique_ptr<TempDir> packaged;
    std::unique_ptr<GameJsonMain> manifest;
    std::unique_ptr<AsyncLoader> loader;
    std::unique_ptr<UserDataManager> records;
    std::unique_ptr<UserManager> rules;
    std::unique_ptr<UIManager> uiManager;
    std::unique_ptr<PoolManager> pools;
    std::unique_ptr<SoundManager> sounds;
    std::unique_ptr<AtlasManager> atlases;
    tw::GameObject* uiCameraObject = nullptr;
    tw::Camera* mainCamera = nullptr;
    std::vector<std::string> openedUrls;
    bool realArt = false;
};

} // namespace tw::test
