/*
 * Projects points on each star, the goal and the ball's start through the play camera and notes
 * the first reason each object cannot be seen whole. CheckView works out the visible box and the
 * control boxes once, then one shared lambda tests object after object against them and appends to
 * the verdict's faults. Describe turns the finished verdict into a single line of text.
 */
#include "gameplay/ViewCheck.h"

#include "gameplay/GameManager.h"
#include "gameplay/GameScreens.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <cmath>

namespace {

// How far each thing reaches about its centre, in world units: it must show whole, not just its middle.
constexpr float kStarReach = 0.45f;
constexpr float kGoalReach = 0.7f;
constexpr float kBallReach = 0.45f;

std::string pixel(glm::vec2 p) {
    return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")";
}

} // namespace

std::string ViewVerdict::Describe() const {
    std::string text = "View check: level " + std::to_string(level) + " at " + std::to_string(width) + "x" +
                       std::to_string(height) + ": ";
    if (clear()) return text + "clear";
    text += std::to_string(faults.size()) + (faults.size() == 1 ? " fault" : " faults");
    for (const std::string& f : faults) text += "; " + f;
    return text;
}

ViewVerdict CheckView(const GameManager& game) {
    ViewVerdict verdict;
    // With no level loaded the number falls back to lastlv, so the early verdict below still
    // carries one.
    verdict.level = game.xml ? game.xml->id : game.lastlv;
    verdict.width = tw::Screen::width();
    verdict.height = tw::Screen::height();
    if (!game.myCamera || !game.mapRoot || !game.xml) {
        verdict.faults.push_back("no maze or no camera to look through");
        return verdict;
    }
    const tw::Camera& camera = *game.myCamera;
    const glm::ivec4 pixels = camera.pixelRect();
    const ScreenBox safe = ViewFit::SafeBox();
    // The overlap of the camera's pixel rectangle and the safe box. If they do not meet, min
    // passes max and Contains rejects every point, so everything counts as off the screen.
    ScreenBox visible{glm::max(glm::vec2(pixels.x, pixels.y), safe.min),
                      glm::min(glm::vec2(pixels.x + pixels.z, pixels.y + pixels.w), safe.max)};
    std::vector<ScreenBox> controls;
    if (GameScreens::inst) controls = GameScreens::inst->PlayControls();

    const tw::Transform& maze = game.mapRoot->transform();
    // Returns at the first bad point, so an object adds at most one fault, and the pixel reported
    // is that point's, not always the centre's.
    auto look = [&](const std::string& name, const glm::vec3& world, float reach) {
        // The centre and the four points of its outline across the screen (the camera looks down on x and z).
        const glm::vec3 around[] = {{0, 0, 0}, {reach, 0, 0}, {-reach, 0, 0}, {0, 0, reach}, {0, 0, -reach}};
        for (const glm::vec3& offset : around) {
            glm::vec3 at = camera.WorldToScreenPoint(world + offset);
            glm::vec2 p(at);
            // Depth is tested too, because a point behind the camera can still project to pixel
            // coordinates inside the box.
            if (at.z <= 0 || !visible.Contains(p)) {
                verdict.faults.push_back(name + " at " + pixel(p) + " is off the screen");
                return;
            }
            for (const ScreenBox& c : controls)
                if (c.Contains(p)) {
                    verdict.faults.push_back(name + " at " + pixel(p) + " is under a control at " + pixel(c.min) + "-" +
                                             pixel(c.max));
                    return;
                }
        }
    };
    const LevelXML& level = *game.xml;
    for (size_t i = 0; i < level.stars.size(); ++i)
        look("star_" + std::to_string(i), maze.TransformPoint(level.stars[i]), kStarReach);
    look("destination", maze.TransformPoint(level.destination), kGoalReach);
    // BallStart's result is used as a world position, while the stars and the goal go through the
    // maze's transform first.
    look("the ball's start", GameManager::BallStart(level), kBallReach);
    return verdict;
}
