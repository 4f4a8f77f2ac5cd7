// The level controller: loads a level's maze, places the ball, destination and stars, turns the device tilt
// into the gravity that pulls the ball and circles the camera, and finishes the level, won or lost.
#pragma once

#include "gameplay/LevelXML.h"
#include "gameplay/ViewFit.h"
#include "platform/core/Component.h"
#include "platform/tasks/Task.h"

#include "platform/core/Math.h"
#include "platform/input/VirtualTilt.h"

#include <optional>

namespace tw {
class Camera;
class GameObject;
} // namespace tw
class Mine;

class GameManager : public tw::Component {
public:
    static inline GameManager* inst = nullptr;
    // A won level is felt in the hand: short, like a tap, as phone games do.
    static constexpr int kWinVibrationMs = 60;
    // The level the first load opens instead of the player record's (0: the record's); for authors and
    // screenshots. The record itself changes only by the usual progress rules.
    static inline int startLevel = 0;

    int lastlv = 0;
    std::optional<LevelXML> xml;
    tw::Ref<tw::GameObject> mapRoot;
    tw::Ref<Mine> me;
    int GameStat = 0;
    bool dead = false;
    tw::Ref<tw::Camera> myCamera;
    float cameradis = 20.f;
    glm::vec3 cameraResetPos{0, 20, 0};
    glm::vec3 cameraResetRot{90, 0, 0};
    bool getGravity = false;
    glm::quat gravityQuatBegin{1, 0, 0, 0};
    glm::vec3 gravityForward{0, 0, 0};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void LoadMission(int lv);
    // Refused (false) while the level's maze has not arrived yet.
    bool Begin();
    void Finish();
    void BackMain(bool again, int tolv);
    void Clear();
    void CheckDead();
    void CheckGyroscope();
    // Chooses the camera's field of view and lens shift so that the whole maze shows clear of the display's
    // controls on this screen, as seen from straight above (where each level starts). Every frame: the
    // window may change shape at any time.
    void FitCamera();

    // Where the ball is placed for a level: two units above its start point.
    static glm::vec3 BallStart(const LevelXML& level) { return level.origin + 2.f * glm::vec3(0, 1, 0); }

    // The tilt vector of a device gravity reading: (-g.x, -g.z, -g.y), normalised.
    static glm::vec3 TiltVector(const glm::vec3& deviceGravity);

    // The device has no gyroscope: this level is steered by the stand-in (keys, mouse or finger drag).
    bool tiltStandIn() const { return standInActive_; }

    // The last win was the one that completed every level of the table.
    bool completedAllLevels() const { return completedAll_; }

    // A model that could not be loaded, shown on the home screen until the next load.
    const std::string& loadError() const { return loadError_; }
    // A maze is on its way: background downloads hold back until it has arrived.
    bool loading() const { return pendingLoads_ > 0; }

private:
    tw::Task<void> Load(int generation);
    void applySky(tw::GameObject& maze);
    void measureMaze(const LevelXML& level);
    // What the camera frames, world space: the corners of the maze's meshes (walls included) and of the ball
    // at its start. Two boxes rather than one: the ball starts above the maze, and a box up to its height
    // would frame the whole maze as if it were that much nearer the camera.
    std::vector<glm::vec3> framed_;
    struct FramingInputs {
        glm::vec2 viewport;
        ScreenBox safe;
        std::vector<ScreenBox> controls;
        std::vector<glm::vec3> points;
        glm::mat4 view;
        bool operator==(const FramingInputs&) const = default;
    };
    std::optional<FramingInputs> framedFor_;
    ViewFrame applied_;
    int loadGeneration_ = 0;
    int pendingLoads_ = 0;
    std::string loadError_;
    bool completedAll_ = false;
    // The tilt of a device without a gyroscope.
    tw::VirtualTiltSource standIn_{[] {
        tw::VirtualTiltSource::Settings s;
        s.touchDrag = true;
        return s;
    }()};
    bool standInActive_ = false;
    glm::vec3 standInGravity_{0, 0, -1};
    // The device gravity this frame, from the gyroscope or the stand-in; false when there is none.
    bool readTilt(glm::vec3& gravity);
};
