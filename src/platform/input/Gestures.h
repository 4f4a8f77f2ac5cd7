// A small touch-gesture layer over the engine's touches: recognizers of taps, swipes, pans, pinches and
// long presses, and the central component that feeds them the frame's touches. A recognizer calls its
// handlers whenever its state changes, and on every frame of a continuous gesture (pan, pinch) in progress.
//
// Distances are in centimetres of the screen (pixels through the display's density), so the same options
// feel the same on every phone; times are seconds of unscaled time, so gestures work in a paused game.
//
// States: Ready (waiting) -> Started -> InProgress (continuous gestures) -> Recognized, or Failed. A
// recognizer that has ended waits until every finger is up before it is Ready again (no handler call).
#pragma once

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/ui/Event.h"

#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace tw {

enum class GestureState { Ready, Started, InProgress, Recognized, Failed };

const char* GestureStateName(GestureState state);

class GestureRecognizer {
public:
    virtual ~GestureRecognizer() = default;

    GestureState state() const { return state_; }
    // The handlers of state changes.
    Event<GestureRecognizer&> OnStateChanged;

    // The tracked fingers' centre, where they started, and when; pixels and unscaled seconds.
    glm::vec2 position() const { return position_; }
    glm::vec2 startPosition() const { return startPosition_; }
    double startTime() const { return startTime_; }
    int fingerCount() const { return static_cast<int>(fingers_.size()); }

    // One frame of touches, from the central component.
    void Process(const std::vector<Touch>& touches, double now);

    // Centimetres on this screen in pixels.
    static float ToPixels(float centimetres);
    static float ToCentimetres(float pixels);

    int minFingers = 1;
    int maxFingers = 1;

protected:
    // Called when fingers within the bounds come down on a Ready recognizer, with their touches; may change
    // the state.
    virtual void OnBegin(const std::vector<Touch>& tracked, double now) = 0;
    // Called every frame while the gesture is under way, with the tracked touches of the frame (those that
    // ended this frame included) and the number of fingers down on the screen.
    virtual void OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) = 0;
    // Tells the handlers. A gesture that fails before it started ends silently: there is nothing to tell.
    void SetState(GestureState state);
    // Every frame of a continuous gesture: the handlers hear of each movement.
    void Continue();
    // Every tracked touch of the frame has ended (or is gone).
    static bool AllEnded(const std::vector<Touch>& tracked);
    static bool AnyMovedFarther(const std::vector<Touch>& tracked, glm::vec2 from, float centimetres);

    glm::vec2 position_{0.f};
    glm::vec2 startPosition_{0.f};
    double startTime_ = 0.0;

private:
    std::vector<int> fingers_;
    bool active_ = false;
    GestureState state_ = GestureState::Ready;
};

// One finger down and up again, without moving away, within a short time.
class TapGesture : public GestureRecognizer {
public:
    float moveTolerance = 0.5f; // cm
    float maxDuration = 1.0f;   // s; 0 for no limit

protected:
    void OnBegin(const std::vector<Touch>& tracked, double now) override;
    void OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) override;
};

enum SwipeDirection : unsigned {
    SwipeNone = 0,
    SwipeRight = 1,
    SwipeLeft = 2,
    SwipeUp = 4,
    SwipeDown = 8,
    SwipeAny = 15
};

// A quick straight stroke of one finger.
class SwipeGesture : public GestureRecognizer {
public:
    unsigned validDirections = SwipeAny;
    float minDistance = 1.0f; // cm
    float minVelocity = 2.0f; // cm/s
    // How much of the stroke the main axis must carry beyond the other: (|main| - |other|) / length.
    float directionThreshold = 0.2f;
    // Recognized when the finger lifts; otherwise as soon as the stroke qualifies.
    bool endsWhenTouchesEnd = true;

    SwipeDirection direction() const { return direction_; }
    float velocity() const { return velocity_; } // cm/s

protected:
    void OnBegin(const std::vector<Touch>& tracked, double now) override;
    void OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) override;

private:
    // Sets direction_ and velocity_; whether the stroke so far is a swipe.
    bool Qualifies(double now);
    SwipeDirection direction_ = SwipeNone;
    float velocity_ = 0.f;
};

// Fingers dragged across the screen; Started once they moved beyond the threshold.
class PanGesture : public GestureRecognizer {
public:
    float moveThreshold = 0.1f; // cm

    PanGesture() { maxFingers = 2; }
    // The centre's movement in pixels during the last frame.
    glm::vec2 delta() const { return delta_; }

protected:
    void OnBegin(const std::vector<Touch>& tracked, double now) override;
    void OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) override;

private:
    glm::vec2 delta_{0.f};
    glm::vec2 previous_{0.f};
    int previousCount_ = 0;
};

// Two fingers moving apart or together; Started once their gap changed beyond the threshold.
class ScaleGesture : public GestureRecognizer {
public:
    float threshold = 0.1f; // cm

    ScaleGesture() { minFingers = maxFingers = 2; }
    // The gap's change in the last frame, and in all, in cm.
    float delta() const { return delta_; }
    float gapChange() const { return gap_ - startGap_; }

protected:
    void OnBegin(const std::vector<Touch>& tracked, double now) override;
    void OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) override;

private:
    static float Gap(const std::vector<Touch>& tracked);
    float startGap_ = 0.f;
    float gap_ = 0.f;
    float delta_ = 0.f;
};

// One finger held still for a while; Recognized while it is still down.
class LongPressGesture : public GestureRecognizer {
public:
    float duration = 1.0f;      // s
    float moveTolerance = 0.5f; // cm

protected:
    void OnBegin(const std::vector<Touch>& tracked, double now) override;
    void OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) override;
};

// The central component: reads the engine's touches once a frame and feeds every recognizer added.
class FingerGestures : public Component {
public:
    void Awake() override;
    // The shared instance, made on first use on a persistent object named "FingerGestures".
    static FingerGestures* Instance();

    void Add(std::shared_ptr<GestureRecognizer> recognizer);
    // False when it was not added.
    bool Remove(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers() const { return recognizers_; }

    void Update() override;
    void OnDestroy() override;

private:
    static inline FingerGestures* instance_ = nullptr;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

} // namespace tw
