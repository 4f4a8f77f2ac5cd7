/*
 * Runs one level at a time through GameStat: 1 once a load is asked for, 2 while it is played, 3
 * when it has ended, 0 after Clear. LoadMission picks the table entry and starts Load, a coroutine
 * that fetches the model and builds the maze, ball, destination and stars. Begin needs both
 * mapRoot and me, which Load sets; from then on Update turns the tilt into gravityForward and the
 * camera position and watches for a fall. Finish handles both endings, and a lost level goes
 * through BackMain straight into a fresh load of the same level.
 */
#include "gameplay/GameManager.h"

#include "gameplay/StaticMaze.h"

#include "analytics/BWAnalytics.h"

#include "gameplay/GameScreens.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Mine.h"
#include "gameplay/Prefabs.h"
#include "gameplay/ViewFit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/package/Asset.h"
#include "platform/package/ModelAsset.h"
#include "platform/package/ModelExtras.h"
#include "platform/package/ResourcePackage.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePacer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tasks/Time.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"
#include "resources/Language.h"
#include "services/SoundManager.h"
#include <cstdio>
#include <limits>

namespace {

// Accepts only text of seven characters starting with '#'; a value of another kind or length gives
// the fallback. "#ff8000" is read as 0xff8000 and split into 255, 128 and 0, which become about
// (1, 0.5, 0).
glm::vec3 hexColour(const tw::Json& value, glm::vec3 fallback) {
    if (!value.is_string()) return fallback;
    const std::string text = value.get<std::string>();
    unsigned rgb = 0;
    if (text.size() != 7 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%06x", &rgb) != 1) return fallback;
    return glm::vec3((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) / 255.f;
}

// "Level 7", as the home screen names it.
std::string levelCaption(int id) { return Language::GetLang(1040) + " " + std::to_string(id); }

// Room left around the framed maze, as a share of the screen's shorter side: the picture breathes, and a
// tilted maze (its near side grows) still shows whole.
constexpr float kFrameMargin = 0.035f;
// The ball's radius, about its start.
constexpr float kBallReach = 0.5f;

} // namespace

// A maze carries the sky it is meant to be seen against ({"sky": [top, bottom]} on its root).
void GameManager::applySky(tw::GameObject& maze) {
    auto* extras = maze.GetComponentInChildren<tw::ModelExtras>();
    if (!extras || !myCamera) return;
    const tw::Json* sky = tw::FindMember(extras->extras, "sky");
    // Without a two-element array the camera keeps the sky it has; an entry of the pair that is no
    // colour text keeps just that one colour.
    if (!sky || !sky->is_array() || sky->size() != 2) return;
    tw::SkyGradient& g = myCamera->sky;
    g.zenith = hexColour((*sky)[0], g.zenith);
    g.horizon = hexColour((*sky)[1], g.horizon);
    // Looking down on the maze, the camera sees mostly the lower part of the sky.
    g.ground = g.horizon * 0.85f;
    myCamera->clearFlags = tw::CameraClearFlags::Skybox;
}

// Puts the device's z axis onto the world's y: a phone lying flat reads (0, 0, -1), which becomes
// (0, 1, 0), straight up. The reading must not be zero, as a zero vector has no direction to
// normalise.
glm::vec3 GameManager::TiltVector(const glm::vec3& g) { return glm::normalize(glm::vec3(-g.x, -g.z, -g.y)); }

void GameManager::Awake() {
    inst = this;
    myCamera = tw::Camera::main();
}

void GameManager::Start() {
    if (startLevel > 0 && !LevelCFG::XMLS.count(startLevel))
        tw::Log::Warning("Start level " + std::to_string(startLevel) + " is not in the level table; playing level " +
                         std::to_string(LevelCFG::MaxId));
    LoadMission(startLevel > 0 ? startLevel : UserDataManager::inst->userData().lv);
}

void GameManager::OnDestroy() {
    if (inst == this) inst = nullptr;
}

void GameManager::Update() {
    // The ball rolls with the tilt, which is no input event: the frame rate stays full while a level is played.
    if (getGravity) tw::FramePacer::KeepFullRate();
    CheckDead();
    CheckGyroscope();
    FitCamera();
}

void GameManager::LoadMission(int lv) {
    // An id outside the table becomes the largest one: with levels 1 to 30, a request for 31 loads
    // 30. lastlv keeps the id after this change, so a retry asks for the level that was really
    // played.
    if (!LevelCFG::XMLS.count(lv)) lv = LevelCFG::MaxId;
    if (myCamera) {
        myCamera->transform().setPosition(cameraResetPos);
        myCamera->transform().setEulerAngles(cameraResetRot);
    }
    lastlv = lv;
    auto it = LevelCFG::XMLS.find(lv);
    if (it != LevelCFG::XMLS.end())
        xml = it->second;
    else
        xml.reset();
    if (GameScreens::inst) GameScreens::inst->ShowHome();
    // A newer load makes any load still waiting drop its result.
    StartRoutine(Load(++loadGeneration_));
    // Load opens with Clear, which sets GameStat to 0, so the 1 has to be written after the
    // routine has been started.
    GameStat = 1;
    tw::Input::gyro().setEnabled(true);
}

tw::Task<void> GameManager::Load(int generation) {
    Clear();
    loadError_.clear();
    if (!xml) {
        loadError_ = Language::GetLang(1051);
        tw::Log::Error("关卡表为空, 无法加载关卡");
        co_return;
    }
    // A copy, because another LoadMission may replace xml while this routine waits for the
    // download.
    const LevelXML level = *xml;
    ++pendingLoads_;
    auto request = co_await AsyncLoader::inst->ResLoader(level.model);
    // Counted down before the generation check, so that a load whose result is dropped does not
    // leave loading() true for good.
    --pendingLoads_;
    // Example: load 4 waits, another level is asked for and load 5 starts; when 4 wakes up it
    // finds 5 in loadGeneration_ and leaves the scene to it.
    if (generation != loadGeneration_) co_return;
    if (!request || !request->success()) {
        loadError_ = levelCaption(level.id) + " " + Language::GetLang(1049);
        tw::Log::Error("关卡模型加载失败: " + level.model + (request ? " , " + request->error() : std::string()));
        if (GameScreens::inst) GameScreens::inst->ShowHome();
        co_return;
    }
    tw::GameObject* maze = nullptr;
    std::string error;
    auto package = tw::ResourcePackage::Open(request->bytes(), level.model, &error);
    request->Dispose();
    if (package && !package->GetAllAssetNames().empty()) {
        tw::AssetPtr asset = package->LoadAsset(package->GetAllAssetNames().front());
        package->Unload();
        if (auto model = asset ? asset->as<tw::ModelAsset>() : nullptr) {
            maze = InstantiateMaze(*model);
            maze->setName(asset->name());
        } else if (asset) {
            maze = tw::Instantiate(*asset);
            maze->setName(asset->name());
        }
    }
    if (!maze) {
        loadError_ = levelCaption(level.id) + " " + Language::GetLang(1050);
        tw::Log::Error("关卡模型无法读取: " + level.model + " , " + error);
        if (GameScreens::inst) GameScreens::inst->ShowHome();
        co_return;
    }
    applySky(*maze);
    // With the root at the origin, unrotated and unscaled, the level table's coordinates are the
    // same in maze space and world space, so the ball can be placed outside the maze and still
    // match it.
    maze->transform().setLocalPosition({0, 0, 0});
    maze->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    maze->transform().setLocalScale({1, 1, 1});
    mapRoot = maze;

    // The ball gets no parent, unlike the destination and stars below, which go away with the
    // maze. Clear therefore destroys it separately.
    tw::GameObject* ball = tw::Template::Instantiate(Prefabs::inst->minePrefab);
    ball->setName("player");
    ball->transform().setLocalPosition(BallStart(level));
    ball->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    ball->transform().setLocalScale(glm::vec3(0.85f));
    me = ball->AddComponent<Mine>();

    tw::GameObject* destination = tw::Template::Instantiate(Prefabs::inst->destinationPrefab, maze);
    destination->setName("destination");
    destination->transform().setLocalPosition(level.destination);
    destination->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    destination->transform().setLocalScale({1, 1, 1});

    for (size_t i = 0; i < level.stars.size(); ++i) {
        tw::GameObject* star = tw::Template::Instantiate(Prefabs::inst->StarPrefab, maze);
        star->setName("star_" + std::to_string(i));
        star->transform().setLocalPosition(level.stars[i]);
        star->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        star->transform().setLocalScale({1, 1, 1});
    }
    // Comes after the destination and stars are in place, so that their meshes count too, and
    // before FitCamera, which reads framed_.
    measureMaze(level);
    FitCamera();
}

void GameManager::measureMaze(const LevelXML& level) {
    const glm::vec3 ball = BallStart(level);
    // Starts inside out, so that the first mesh's bounds replace both values. With no meshes the
    // box would stay inverted, and then only the ball's corners are framed.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    std::vector<tw::MeshRenderer*> renderers;
    mapRoot->GetComponentsInChildren(renderers);
    for (tw::MeshRenderer* r : renderers) {
        glm::vec3 rlo, rhi;
        r->worldBounds(rlo, rhi);
        lo = glm::min(lo, rlo);
        hi = glm::max(hi, rhi);
    }
    framed_ = ViewFit::Corners(ball - glm::vec3(kBallReach), ball + glm::vec3(kBallReach));
    if (!renderers.empty())
        for (const glm::vec3& corner : ViewFit::Corners(lo, hi)) framed_.push_back(corner);
}

bool GameManager::Begin() {
    if (!mapRoot || !me) {
        // The maze has not arrived: the start waits for it.
        tw::Log::Warning("关卡还没有加载完成, 不能开始");
        return false;
    }
    tw::Log::Info("开始 ID :" + std::to_string(xml ? xml->id : lastlv));
    GameStat = 2;
    auto& gyro = tw::Input::gyro();
    standInActive_ = false;
    if (mapRoot && gyro.supported() && gyro.enabled()) {
        getGravity = true;
        glm::vec3 v = TiltVector(gyro.gravity());
        // The pose held at the start becomes level: the turn takes the first tilt vector to
        // straight up, so a phone held at 30 degrees begins with gravityForward at (0, 1, 0).
        gravityQuatBegin = tw::rotation::FromTo(v, glm::vec3(0, 1, 0));
    } else {
        tw::Log::Error("出现问题，无法使用陀螺仪。");
        // The level stays playable: the stand-in starts flat, as a phone lying on a table.
        tw::Log::Info("没有陀螺仪: the tilt follows the keys, the mouse and a finger dragged on the maze");
        standInActive_ = true;
        standIn_.restart();
        standInGravity_ = glm::vec3(0, 0, -1);
        getGravity = true;
        gravityQuatBegin = glm::quat(1, 0, 0, 0);
    }
    me->Begin();
    if (GameScreens::inst) GameScreens::inst->ShowGame();
    BWAnalytics::LogTaskEventWithPageNew("levelpage", "content", "level", true, BWAnalytics::Args("levelid", lastlv));
    BWAnalytics::LogPageViewBeginEventWithPage("levelpage", BWAnalytics::Args("levelid", lastlv));
    return true;
}

void GameManager::CheckDead() {
    // Ten units below zero counts as fallen. dead is set first because Finish chooses the lost
    // branch by it, and GameStat 2 limits the check to a level in play.
    if (GameStat == 2 && !dead && me && me->transform().position().y < -10.f) {
        dead = true;
        Finish();
    }
}

bool GameManager::readTilt(glm::vec3& gravity) {
    if (standInActive_) {
        tw::TiltFrame frame;
        frame.time = tw::Time::time();
        frame.deltaTime = tw::Time::deltaTime();
        frame.fixedDeltaTime = tw::Time::fixedDeltaTime();
        tw::TiltReading reading;
        if (standIn_.read(frame, reading)) standInGravity_ = reading.gravity;
        gravity = standInGravity_;
        return true;
    }
    auto& gyro = tw::Input::gyro();
    if (!gyro.supported() || !gyro.enabled()) return false;
    gravity = gyro.gravity();
    return true;
}

void GameManager::CheckGyroscope() {
    glm::vec3 g;
    if (!mapRoot || !getGravity || !readTilt(g)) return;
    glm::vec3 v = TiltVector(g);
    gravityForward = gravityQuatBegin * v;
    if (!myCamera) return;
    glm::vec3 center = mapRoot->transform().position();
    // The camera sits cameradis away along the tilt: when level, (0, 1, 0) puts it 20 units above
    // the maze's root. It then looks down the y axis, so z has to serve as its up direction.
    myCamera->transform().setPosition(center + cameradis * gravityForward);
    myCamera->transform().LookAt(center, glm::vec3(0, 0, 1));
}

void GameManager::FitCamera() {
    if (!myCamera || !mapRoot) return;
    const glm::ivec4 pixels = myCamera->pixelRect();
    const glm::vec2 origin(pixels.x, pixels.y), viewport(pixels.z, pixels.w);
    const ScreenBox safe = ViewFit::SafeBox();
    std::vector<ScreenBox> controls;
    if (GameScreens::inst) controls = GameScreens::inst->PlayControls();
    // Screen boxes become boxes within the camera's own pixel rectangle, to match the viewport
    // size given to Frame: with an origin of (0, 100), a y of 150 becomes 50.
    for (ScreenBox& c : controls) c = {c.min - origin, c.max - origin};
    // From straight above, as every level starts: the frame does not breathe while the maze is tilted.
    const glm::vec3 center = mapRoot->transform().position();
    const glm::vec3 eye = center + cameradis * glm::vec3(0, 1, 0);
    const glm::mat4 view =
        tw::Camera::WorldToCameraMatrix(eye, tw::rotation::LookRotation(center - eye, glm::vec3(0, 0, 1)));
    // On a 1080 by 1920 viewport this is 0.035 * 1080, about 38 pixels.
    const float margin = kFrameMargin * std::min(viewport.x, viewport.y);
    // The screen, its controls and the maze change far less often than frames are drawn.
    FramingInputs inputs{viewport, safe, controls, framed_, view};
    // A field of view or lens shift changed elsewhere also calls for a new fit, even when the
    // inputs are the same.
    const bool cameraAsLeft =
        myCamera->fieldOfView == applied_.fieldOfView && myCamera->lensShift == applied_.lensShift;
    if (cameraAsLeft && framedFor_ && *framedFor_ == inputs) return;
    framedFor_ = std::move(inputs);
    if (auto frame =
            ViewFit::Frame(view, framed_, viewport, {safe.min - origin, safe.max - origin}, controls, margin)) {
        applied_ = *frame;
        myCamera->fieldOfView = frame->fieldOfView;
        myCamera->lensShift = frame->lensShift;
    }
}

void GameManager::Finish() {
    if (GameStat != 2) return;
    tw::Log::Info(std::string("结束:") + (dead ? "True" : "False"));
    if (me) me->Finish();
    GameStat = 3;
    tw::Input::gyro().setEnabled(false);
    if (dead) {
        if (SoundManager::inst) SoundManager::inst->playSound("lose", 1.f);
        // Clears dead and loads the same level again, with GameStat back at 1; lastlv still names
        // the lost level for the event logged after it.
        BackMain(true, 0);
        BWAnalytics::LogTaskEventWithPageNew("levelpage", "content", "lose", true,
                                             BWAnalytics::Args("levelid", lastlv));
    } else {
        // Asked before and after the level is recorded, so that completedAll_ is true just for the
        // win that completes the table and not for a later replay.
        const bool doneBefore = UserManager::inst->AllLevelsDone();
        UserManager::inst->UserLevelUp(xml ? xml->id : lastlv);
        completedAll_ = !doneBefore && UserManager::inst->AllLevelsDone();
        UserManager::inst->LevelStar(xml ? xml->id : lastlv, me ? me->starNum : 0);
        if (SoundManager::inst) {
            SoundManager::inst->playSound("win", 1.f);
            SoundManager::inst->vibrate(kWinVibrationMs);
        }
        if (GameScreens::inst) GameScreens::inst->ShowFinish();
        BWAnalytics::LogPageViewEndEventWithPage("levelpage", BWAnalytics::Args("level", lastlv));
    }
}

void GameManager::BackMain(bool again, int tolv) {
    Clear();
    if (GameScreens::inst) GameScreens::inst->HideGame();
    GameStat = 0;
    int level = again ? lastlv : (tolv != 0 ? tolv : UserDataManager::inst->userData().lv);
    LoadMission(level);
}

void GameManager::Clear() {
    GameStat = 0;
    getGravity = false;
    standInActive_ = false;
    dead = false;
    // The references are emptied after the objects are destroyed; Begin, CheckGyroscope and
    // FitCamera take an empty mapRoot to mean that no level is there.
    if (me) tw::DestroyImmediate(&me->gameObject());
    if (mapRoot) tw::DestroyImmediate(mapRoot.get());
    me.reset();
    mapRoot.reset();
}
