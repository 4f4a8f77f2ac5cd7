/*
 * Sets up the real UI template, the level controller and their managers in a test process, then
 * drives them by simulated touches. SetUp fills the global registries and tables (atlases, fonts,
 * language, levels) before it creates the managers that read them, and TearDown empties them again
 * so that one test does not leak into the next. The UI itself is not built in SetUp: a test calls
 * buildUI, then startGame, or startPlaying for both plus the press on start. The query helpers
 * look the UI up by path and read the simulated SDK's call log.
 */
#include "ScreenFixture.h"

#include "boot/GameJsonMain.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Prefabs.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/native/OpenURL.h"
#include "platform/package/Builders.h"
#include "platform/package/ResourcePackage.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIAssets.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UIRegistration.h"
#include "platform/ui/UISystem.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"
#include "resources/AtlasManager.h"
#include "resources/Language.h"
#include "services/AudioMixerManager.h"
#include "services/PoolManager.h"
#include "services/SoundManager.h"
#include "ui/ScreenRegistration.h"
#include "ui/UIManager.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace tw::test {

namespace {

std::string contentFile(const std::string& relative) { return std::string(TILTWISE_CONTENT_SOURCE) + "/" + relative; }

// An unreadable file records a test failure but does not stop the caller, which goes on with an
// empty string.
std::string readText(const std::string& path) {
    auto bytes = files::ReadAll(path);
    EXPECT_TRUE(bytes) << "cannot read " << path;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Walks the whole JSON tree. The set drops repeats and keeps the names sorted, so the result does
// not depend on where the template mentions a sprite.
void collectSprites(const Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "sprite" && it.value().is_string()) out.insert(it.value().get<std::string>());
            collectSprites(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const Json& e : j) collectSprites(e, out);
    }
}

// An atlas package of the art build, if one is where the packaged data or TILTWISE_ART_DIR keeps it.
std::shared_ptr<SpriteAtlas> findArtAtlas(const std::string& name) {
    // The folder from the environment is searched first, so an atlas found there wins over the
    // packaged one.
    std::vector<std::string> roots;
    if (const char* dir = std::getenv("TILTWISE_ART_DIR")) roots.push_back(dir);
    roots.push_back(TILTWISE_PACKAGED_DATA);
    for (const std::string& root : roots) {
        // With an error code, a root that does not exist is skipped instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec)) continue;
        for (auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
            if (entry.path().filename() != name + ".sa") continue;
            auto bytes = files::ReadAll(entry.path().string());
            // A file that cannot be read, opened or turned into an atlas does not end the search;
            // the loop moves on to the next file of that name.
            if (!bytes) continue;
            auto package = ResourcePackage::Open(*bytes, name, nullptr);
            if (!package || package->GetAllAssetNames().empty()) continue;
            auto asset = package->LoadAsset(package->GetAllAssetNames().front());
            if (auto atlas = asset ? asset->as<SpriteAtlas>() : nullptr) return atlas;
        }
    }
    return nullptr;
}

} // namespace

std::string UITemplateText() { return readText(contentFile("ui/uimain.tpl")); }

std::vector<uint8_t> UIPackageBytes(const std::vector<std::pair<std::string, std::string>>& extraEntries) {
    std::vector<ZipEntry> entries{{"uimain.tpl", ToBytes(UITemplateText())}};
    for (auto& [name, body] : extraEntries) entries.push_back({name, ToBytes(body)});
    return MakeZip(entries);
}

std::vector<std::string> TemplateSpriteRefs() {
    std::set<std::string> refs;
    collectSprites(ParseJson(UITemplateText()), refs);
    // The map puts these on its cards from code.
    refs.insert("atlas_main_compress/card_1");
    refs.insert("atlas_main_compress/card_2");
    return {refs.begin(), refs.end()};
}

namespace {

// Flat stand-ins in the art's palette, so that pictures drawn without the art still read.
Color standInColour(const std::string& sprite) {
    // Entries match by prefix and the first match wins, so longer names must stand before shorter
    // ones. "star_on" takes its own yellow, while "star_off" passes it by and ends at "star",
    // #3A3F73. Each colour here must be parseable, because the result is dereferenced unchecked.
    static const std::vector<std::pair<std::string, const char*>> palette = {
        {"panel_dark", "#23264A"},  {"button_green", "#2BC4A0"},        {"button_orange", "#FF8A3D"},
        {"button_blue", "#5A61B8"}, {"button_round_dark", "#23264ACC"}, {"card_2", "#3A3F73"},
        {"star_on", "#FFC83D"},     {"star_small_on", "#FFC83D"},       {"title_star", "#FFC83D"},
        {"star", "#3A3F73"},        {"bg_gradient", "#1F2350"},         {"toggle_on", "#2BC4A0"},
        {"toggle_off", "#B8BCDF"},  {"tip_box", "#23264AD9"},           {"glow", "#FFFFFF30"},
        {"ball_hero", "#2BC4A0"},   {"card_current_ring", "#2BC4A080"}, {"icon_lock", "#9AA0D6"},
    };
    for (auto& [prefix, hex] : palette)
        if (sprite.rfind(prefix, 0) == 0) return *ParseColor(hex);
    // Names without an entry, such as "card_1", come out white.
    return Color::White();
}

// Lays the sprites out in one row of 8 by 8 cells, each filled with a flat colour. Three sprites
// give a page of 24 by 8; sprite 1 owns columns 8 to 15 and its rectangle covers columns 10 to 13.
std::shared_ptr<SpriteAtlas> standInAtlas(const std::string& name) {
    std::vector<std::string> sprites;
    // The slash is part of the match, so an atlas whose name merely begins with this one is not
    // picked up. What is left after it, such as "card_2", becomes the sprite's name.
    for (const std::string& ref : TemplateSpriteRefs())
        if (ref.rfind(name + "/", 0) == 0) sprites.push_back(ref.substr(name.size() + 1));
    // At least one cell is made, so the page never has zero width when the template names no
    // sprite of this atlas.
    auto page = std::make_shared<Texture>(static_cast<int>(8 * std::max<size_t>(sprites.size(), 1)), 8);
    auto& px = page->mutablePixels();
    auto atlas = std::make_shared<SpriteAtlas>(name, page);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const uint32_t c = standInColour(sprites[i]).rgba8();
        // Each pixel is four bytes, taken from the packed colour lowest byte first. On a 24 wide
        // page, cell 2 with x 3 and y 1 starts at byte (24 + 16 + 3) * 4 = 172.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                for (int k = 0; k < 4; ++k) px[((y * page->width()) + i * 8 + x) * 4 + k] = (c >> (8 * k)) & 255;
        // The middle of its cell, so that filtering never reaches a neighbour.
        auto sprite = std::make_shared<Sprite>(page, static_cast<float>(i * 8 + 2), 2.f, 4.f, 4.f);
        sprite->setName(sprites[i]);
        atlas->AddSprite(sprite);
    }
    return atlas;
}

} // namespace

bool RegisterScreenAtlases() {
    bool real = true;
    for (const char* name : {"atlas_main_compress", "atlas_main_hightquality"}) {
        auto atlas = findArtAtlas(name);
        if (!atlas) {
            real = false;
            atlas = standInAtlas(name);
        }
        SpriteAtlasRegistry::Add(name, atlas);
    }
    return real;
}

// A missing font is a fatal failure, but it leaves only this function; the fonts after it stay
// unregistered.
void RegisterScreenFonts() {
    for (const char* name : {"Lato-Black", "Lato-Bold", "Lato-Regular"}) {
        auto font = Font::FromFile(std::string("/usr/share/fonts/truetype/lato/") + name + ".ttf", name);
        ASSERT_TRUE(font) << name << " is missing (fonts-lato)";
        FontRegistry::Add(name, font);
    }
}

// Defined here and not in the header, because the unique_ptr members need the manager classes
// complete to destroy them, and the header only declares them.
ScreenFixture::ScreenFixture() = default;
ScreenFixture::~ScreenFixture() = default;

void ScreenFixture::SetUp() {
    EngineFixture::SetUp();
    Screen::SetSize(1080, 1920);
    UIScreen::Set(1080, 1920);
    UIScreen::ClearSafeArea();
    RegisterUIComponents();
    RegisterUIAssetKinds();
    RegisterScreenComponents();
    Input::Reset();
    Input::setMouseActsAsTouch(false);
    UISystem::Main().reset();
    engine->addModule(&UIInput::Main());
    sdk()->clearCalls();

    // The registries are global, so they are emptied before this test's fonts and atlases go in.
    SpriteAtlasRegistry::Clear();
    SetSpriteLookup(nullptr);
    FontRegistry::Clear();
    RegisterScreenFonts();
    realArt = RegisterScreenAtlases();

    Language::langXML.clear();
    Language::ReadLangXml(readText(contentFile("texts/en.json")));
    // The handler captures this fixture, so TearDown has to remove it before the fixture is gone.
    SetOpenURLHandler([this](const std::string& url) { openedUrls.push_back(url); });

    // The mixers the switches move, as the main scene has them, and the click they play.
    GameObject::Create("Audio")->AddComponent<AudioMixerManager>();
    pools = std::make_unique<PoolManager>();
    pools->InitPoolManager();
    sounds = std::make_unique<SoundManager>();
    sounds->InitSoundManager();
    // 2646 silent mono samples at 44100 Hz last 60 ms. The name "button" is what clicksPlaying
    // looks for.
    sounds->soundsDict["button"] = AudioClip::FromPcm16(std::vector<int16_t>(2646, 0), 1, 44100, "button");
    atlases = std::make_unique<AtlasManager>();
    atlases->InitAtlasManager();
    // Copies from the registry, so RegisterScreenAtlases must have run by now.
    for (const char* name : {"atlas_main_compress", "atlas_main_hightquality"})
        atlases->atlasDict[name] = SpriteAtlasRegistry::Find(name);

    // Five levels with three stars each, and a maze package for each.
    packaged = std::make_unique<TempDir>();
    AppFolders::setPackagedDataPath(packaged->path());
    Json hotres = Json::object();
    LevelCFG::XMLS.clear();
    LevelCFG::LISTS.clear();
    for (int id = 1; id <= 5; ++id) {
        LevelXML level;
        level.id = id;
        level.model = "test/maze_" + std::to_string(id) + ".maze";
        level.origin = {0, 0, -4};
        level.destination = {0, 0, 4};
        level.stars = {{3, 0, 3}, {-3, 0, 0}, {0, 0, 2}};
        LevelCFG::XMLS[id] = level;
        LevelCFG::LISTS.push_back(id);
        // The manifest key and the file written below both come from level.model; the file lies
        // under the V1 folder.
        hotres[level.model] = 1;
        auto maze = MakeZip({{"maze.tpl", ToBytes(R"({"name": "maze"})")}});
        files::CreateDirectories(packaged->path() + "/V1/test");
        ASSERT_TRUE(files::WriteAtomic(packaged->path() + "/V1/" + level.model, maze));
    }
    LevelCFG::MaxId = 5;
    const std::string manifestJson = Json{{"hotres", hotres}}.dump();
    manifest = std::make_unique<GameJsonMain>();
    manifest->InitGameJsonManager(manifestJson, manifestJson);
    loader = std::make_unique<AsyncLoader>();
    loader->InitAsyncLoader();

    records = std::make_unique<UserDataManager>();
    auto load = records->InitUserDataManager();
    // Loading the record takes frames to finish, and the rules are updated only after it is done.
    ASSERT_TRUE(runUntil([&] { return load.done(); }));
    rules = std::make_unique<UserManager>();
    rules->UpdateData();

    GameObject* main = GameObject::Create("Main Camera");
    main->setTag("MainCamera");
    mainCamera = main->AddComponent<Camera>();
    uiCameraObject = GameObject::Create("UICamera");
    auto* uiCamera = uiCameraObject->AddComponent<Camera>();
    uiCamera->clearFlags = CameraClearFlags::Depth;
    uiCamera->depth = 1;
    // Left inactive: building the UI switches it on.
    uiCameraObject->SetActive(false);
    // The prefabs are bare named objects.
    auto* prefabs = GameObject::Create("Prefabs")->AddComponent<Prefabs>();
    prefabs->uiCamera = uiCamera;
    prefabs->minePrefab = Template::ParseText(R"({"name": "ball"})", "ball");
    prefabs->destinationPrefab = Template::ParseText(R"({"name": "goal"})", "goal");
    prefabs->StarPrefab = Template::ParseText(R"({"name": "star"})", "star");

    uiManager = std::make_unique<UIManager>();
    uiManager->InitUIManager();
}

// The world is cleared first, while the managers still exist, so components destroyed here can
// still reach them.
void ScreenFixture::TearDown() {
    World::Get().clear();
    uiManager.reset();
    atlases.reset();
    sounds.reset();
    pools.reset();
    rules.reset();
    records.reset();
    loader.reset();
    manifest.reset();
    LevelCFG::XMLS.clear();
    LevelCFG::LISTS.clear();
    LevelCFG::MaxId = 0;
    Language::langXML.clear();
    AudioMixer::ClearRegistry();
    SetOpenURLHandler(nullptr);
    Input::Reset();
    Input::setMouseActsAsTouch(true);
    UISystem::Main().reset();
    // The guard covers a setup that ended without an engine.
    if (engine) {
        engine->removeModule(&UIInput::Main());
    }
    EngineFixture::TearDown();
    SpriteAtlasRegistry::Clear();
    FontRegistry::Clear();
    // The temp folder is released last, after the loader and manifest that were set up on it.
    packaged.reset();
}

SimulatedSdk* ScreenFixture::sdk() const { return SimulatedSdk::Installed(); }

// Writes the package to the temp folder and fetches it through a file URL, so the UI takes the
// request path instead of being handed bytes. The closing step gives the new objects a frame
// before a test looks at them.
void ScreenFixture::buildUI() {
    const std::string path = packaged->path() + "/uimain.ui";
    ASSERT_TRUE(files::WriteAtomic(path, UIPackageBytes()));
    auto request = WebRequest::Get("file://" + path);
    ASSERT_TRUE(runUntil([&] { return request->isDone(); }));
    ASSERT_NO_THROW(uiManager->AppendUIMain(request));
    step();
}

void ScreenFixture::startGame() {
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    step();
    waitForMaze();
}

void ScreenFixture::startPlaying() {
    buildUI();
    startGame();
    tap(ui("Home/Safe/PlayPulse/BtnStart"));
    ASSERT_EQ(GameManager::inst->GameStat, 2) << "the level did not begin";
}

void ScreenFixture::waitForMaze() {
    // Checked first because the wait below dereferences the instance on every frame.
    ASSERT_TRUE(GameManager::inst);
    ASSERT_TRUE(runUntil([] { return GameManager::inst->mapRoot && GameManager::inst->me; }))
        << "the maze did not load";
}

// Averages two opposite corners, which also holds for a rotated rectangle: (100, 200) and (300,
// 260) give (200, 230). The object must have a RectTransform.
glm::vec2 ScreenFixture::centre(GameObject* object) const {
    glm::vec2 c[4];
    object->GetComponent<RectTransform>()->GetScreenCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

// Both phases use touch 0 at the same point, so they form one touch that does not move.
void ScreenFixture::tapAt(glm::vec2 p) {
    Input::SimulateTouch(0, TouchPhase::Began, p);
    step();
    Input::SimulateTouch(0, TouchPhase::Ended, p);
    step();
}

void ScreenFixture::tap(GameObject* object) {
    // ui returns null for an unknown path, and this stops the tap before centre dereferences it.
    ASSERT_TRUE(object);
    tapAt(centre(object));
}

// Needs buildUI to have run. Failures here are not fatal, so callers must cope with null; without
// a root, both checks fail.
GameObject* ScreenFixture::ui(const std::string& path) const {
    GameObject* root = nullptr;
    for (Canvas* c : Canvas::All())
        if (c->gameObject().name() == "UIMain") root = &c->gameObject();
    EXPECT_TRUE(root) << "no UI root";
    GameObject* found = root ? root->Find(path) : nullptr;
    EXPECT_TRUE(found) << "no object at " << path;
    return found;
}

// An object that is active itself still counts as hidden under an inactive parent. A wrong path
// fails the test through ui instead of passing as hidden.
bool ScreenFixture::shown(const std::string& path) const {
    GameObject* o = ui(path);
    return o && o->activeInHierarchy();
}

// One inner list per call. Arguments are in described form, so a string carries its quotes:
// compare with "\"complete\"", not "complete".
std::vector<std::vector<std::string>> ScreenFixture::analytics(const std::string& method) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : sdk()->callsOf(method)) {
        std::vector<std::string> args;
        for (const auto& a : call.args) args.push_back(a.describe());
        out.push_back(args);
    }
    return out;
}

// Empties the SDK's whole call log, not just one method's calls.
void ScreenFixture::clearAnalytics() { sdk()->clearCalls(); }

// Counts sources, not presses, so clicks that overlap on separate sources add up and a finished
// one drops out.
int ScreenFixture::clicksPlaying() const {
    int n = 0;
    for (AudioSource* s : AudioSource::All())
        if (s->clip && s->clip->name() == "button" && s->isPlaying()) ++n;
    return n;
}

} // namespace tw::test
