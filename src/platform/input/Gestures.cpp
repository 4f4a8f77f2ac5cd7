/*
 * Turns each frame's touches into gesture states. FingerGestures::Update passes the touches to
 * every recognizer's Process, which picks the fingers to follow, keeps their centre and start, and
 * calls the subclass's OnBegin once, then OnUpdate on later frames until the gesture ends. The
 * subclasses judge distance, time and direction and report through SetState or Continue, which
 * call the handlers. After Recognized or Failed, Process waits for the fingers to lift and then
 * resets the recognizer.
 */
#include "platform/input/Gestures.h"

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/tasks/Time.h"

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

bool isDown(const Touch& t) {
    return t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
}

bool isOver(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

glm::vec2 centre(const std::vector<Touch>& touches) {
    glm::vec2 sum(0.f);
    for (const Touch& t : touches) sum += t.position;
    return touches.empty() ? sum : sum / static_cast<float>(touches.size());
}

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

const char* GestureStateName(GestureState state) {
    switch (state) {
    case GestureState::Ready: return "Ready";
    case GestureState::Started: return "Started";
    case GestureState::InProgress: return "InProgress";
    case GestureState::Recognized: return "Recognized";
    case GestureState::Failed: return "Failed";
    }
    return "?";
}

// At 254 dpi, 1 cm is 100 pixels, so a tolerance of 0.5 cm allows 50.
float GestureRecognizer::ToPixels(float centimetres) { return centimetres * Screen::dpi() / 2.54f; }

float GestureRecognizer::ToCentimetres(float pixels) { return pixels * 2.54f / Screen::dpi(); }

bool GestureRecognizer::AllEnded(const std::vector<Touch>& tracked) {
    // all_of is true for an empty list, so a frame where the tracked touches have vanished counts
    // as ended; tap and swipe test empty() themselves.
    return std::all_of(tracked.begin(), tracked.end(), isOver);
}

bool GestureRecognizer::AnyMovedFarther(const std::vector<Touch>& tracked, glm::vec2 from, float centimetres) {
    const float limit = ToPixels(centimetres);
    return std::any_of(tracked.begin(), tracked.end(),
                       [&](const Touch& t) { return glm::distance(t.position, from) > limit; });
}

void GestureRecognizer::SetState(GestureState state) {
    if (state == state_) return;
    const bool silent = state == GestureState::Failed && state_ == GestureState::Ready;
    // Stored before the handlers run, so they read the new state from state().
    state_ = state;
    if (!silent) OnStateChanged.Invoke("FingerGestures", *this);
}

void GestureRecognizer::Continue() { OnStateChanged.Invoke("FingerGestures", *this); }

void GestureRecognizer::Process(const std::vector<Touch>& touches, double now) {
    if (state_ == GestureState::Recognized || state_ == GestureState::Failed) {
        // Ready again once every finger that was down has lifted; one that comes down now may start anew.
        const bool held = std::any_of(touches.begin(), touches.end(),
                                      [](const Touch& t) { return isDown(t) && t.phase != TouchPhase::Began; });
        if (held) return;
        state_ = GestureState::Ready;
        active_ = false;
        fingers_.clear();
    }
    const int down = static_cast<int>(std::count_if(touches.begin(), touches.end(), isDown));
    if (!active_) {
        const bool began =
            std::any_of(touches.begin(), touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; });
        // A gesture begins only on a frame where some finger comes down, but fingers already down
        // are then tracked too. A pinch needs two: the first finger alone gives down = 1 and
        // returns, the second gives 2 and both are followed.
        if (!began || down < minFingers || down > maxFingers) return;
        std::vector<Touch> tracked;
        for (const Touch& t : touches)
            if (isDown(t)) {
                tracked.push_back(t);
                fingers_.push_back(t.fingerId);
            }
        position_ = startPosition_ = centre(tracked);
        startTime_ = now;
        active_ = true;
        OnBegin(tracked, now);
        return;
    }
    std::vector<Touch> tracked;
    for (const Touch& t : touches) {
        // Late fingers join up to maxFingers. One beyond that is not tracked but still counts in
        // down, which lets the subclasses fail or end the gesture.
        const bool joins = t.phase == TouchPhase::Began && static_cast<int>(fingers_.size()) < maxFingers;
        if (joins && !contains(fingers_, t.fingerId)) fingers_.push_back(t.fingerId);
        if (contains(fingers_, t.fingerId)) tracked.push_back(t);
    }
    // With no touches left the last centre is kept, since centre would give zero.
    if (!tracked.empty()) position_ = centre(tracked);
    OnUpdate(tracked, down, now);
    // Fingers that lifted are no longer followed; with none left, a gesture still under way was nothing.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [&](int id) {
                                      auto t = std::find_if(tracked.begin(), tracked.end(),
                                                            [id](const Touch& x) { return x.fingerId == id; });
                                      return t == tracked.end() || isOver(*t);
                                  }),
                   fingers_.end());
    // A recognizer that ended in OnUpdate keeps its state until the next Process. One still under
    // way fails here and is Ready at once, as no finger is left to wait for.
    if (fingers_.empty() && state_ != GestureState::Recognized && state_ != GestureState::Failed) {
        SetState(GestureState::Failed);
        state_ = GestureState::Ready;
        active_ = false;
    }
}

void TapGesture::OnBegin(const std::vector<Touch>&, double) { SetState(GestureState::Started); }

void TapGesture::OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) {
    const bool tooLong = maxDuration > 0.f && now - startTime_ > maxDuration;
    if (fingersDown > maxFingers || tooLong || AnyMovedFarther(tracked, startPosition_, moveTolerance)) {
        SetState(GestureState::Failed);
        return;
    }
    if (!AllEnded(tracked)) return;
    const bool canceled =
        std::any_of(tracked.begin(), tracked.end(), [](const Touch& t) { return t.phase == TouchPhase::Canceled; });
    // A touch the system canceled, or one that vanished without an end, is no tap.
    SetState(canceled || tracked.empty() ? GestureState::Failed : GestureState::Recognized);
}

void SwipeGesture::OnBegin(const std::vector<Touch>&, double) {
    direction_ = SwipeNone;
    velocity_ = 0.f;
    SetState(GestureState::Started);
}

bool SwipeGesture::Qualifies(double now) {
    const glm::vec2 move = position_ - startPosition_;
    const float length = glm::length(move);
    // velocity_ is the average since the finger came down, not the final speed. The floor of 1 ms
    // keeps the division defined when no time has passed.
    const float seconds = static_cast<float>(std::max(now - startTime_, 1e-3));
    velocity_ = ToCentimetres(length) / seconds;
    if (length <= 0.f || ToCentimetres(length) < minDistance || velocity_ < minVelocity) return false;
    const bool horizontal = std::fabs(move.x) >= std::fabs(move.y);
    const float along = horizontal ? std::fabs(move.x) : std::fabs(move.y);
    const float across = horizontal ? std::fabs(move.y) : std::fabs(move.x);
    // A stroke of 3 cm by 1 cm gives (3 - 1) / 3.16 = 0.63 and passes the default 0.2; 3 by 2.5
    // gives 0.5 / 3.91 = 0.13 and is too diagonal. A zero length has already returned above.
    if ((along - across) / length < directionThreshold) return false;
    direction_ = horizontal ? (move.x > 0 ? SwipeRight : SwipeLeft) : (move.y > 0 ? SwipeUp : SwipeDown);
    // Directions are bits: with SwipeRight | SwipeLeft (3), an upward stroke gives 4 & 3 = 0 and
    // is refused.
    return (direction_ & validDirections) != 0;
}

void SwipeGesture::OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) {
    if (fingersDown > maxFingers) {
        SetState(GestureState::Failed);
        return;
    }
    if (AllEnded(tracked)) {
        SetState(!tracked.empty() && Qualifies(now) ? GestureState::Recognized : GestureState::Failed);
        return;
    }
    if (!endsWhenTouchesEnd && Qualifies(now)) SetState(GestureState::Recognized);
}

void PanGesture::OnBegin(const std::vector<Touch>& tracked, double) {
    previous_ = position_;
    previousCount_ = static_cast<int>(tracked.size());
    delta_ = glm::vec2(0.f);
}

void PanGesture::OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double) {
    if (fingersDown > maxFingers) {
        // An extra finger ends a drag the handlers already know of as Recognized, and one they
        // never heard of as a silent failure.
        SetState(state() == GestureState::Ready ? GestureState::Failed : GestureState::Recognized);
        return;
    }
    const bool ended = AllEnded(tracked);
    // A finger joining or lifting moves the centre without any drag: start measuring from there.
    const int count = static_cast<int>(std::count_if(tracked.begin(), tracked.end(), isDown));
    // A second finger landing at x = 200 beside one at 100 moves the centre to 150; that jump is
    // not reported as a drag.
    if (count != previousCount_) {
        delta_ = glm::vec2(0.f);
        if (state() == GestureState::Ready) startPosition_ = position_;
    } else {
        delta_ = position_ - previous_;
    }
    previous_ = position_;
    previousCount_ = count;
    if (state() == GestureState::Ready) {
        if (!ended && glm::distance(position_, startPosition_) > ToPixels(moveThreshold))
            SetState(GestureState::Started);
        return;
    }
    if (ended) {
        SetState(GestureState::Recognized);
    } else if (delta_ != glm::vec2(0.f)) {
        // A frame without movement calls no handler. The first movement after Started gives
        // InProgress, later ones repeat it through Continue.
        if (state() == GestureState::Started)
            SetState(GestureState::InProgress);
        else
            Continue();
    }
}

float ScaleGesture::Gap(const std::vector<Touch>& tracked) {
    return tracked.size() < 2 ? 0.f : ToCentimetres(glm::distance(tracked[0].position, tracked[1].position));
}

void ScaleGesture::OnBegin(const std::vector<Touch>& tracked, double) {
    startGap_ = gap_ = Gap(tracked);
    delta_ = 0.f;
}

void ScaleGesture::OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double) {
    // Both fingers must be down: as soon as one lifts, the pinch ends and gap_ keeps the last
    // measured gap.
    const bool apart = tracked.size() == 2 && std::none_of(tracked.begin(), tracked.end(), isOver);
    if (fingersDown > maxFingers || !apart) {
        SetState(state() == GestureState::Ready ? GestureState::Failed : GestureState::Recognized);
        return;
    }
    const float gap = Gap(tracked);
    delta_ = gap - gap_;
    gap_ = gap;
    if (state() == GestureState::Ready) {
        // Compared with the starting gap, not the last frame's, so slow movement adds up: going
        // from 5.00 to 5.06 to 5.12 cm starts the gesture at the last step.
        if (std::fabs(gap_ - startGap_) > threshold) SetState(GestureState::Started);
    } else if (delta_ != 0.f) {
        if (state() == GestureState::Started)
            SetState(GestureState::InProgress);
        else
            Continue();
    }
}

void LongPressGesture::OnBegin(const std::vector<Touch>&, double) { SetState(GestureState::Started); }

void LongPressGesture::OnUpdate(const std::vector<Touch>& tracked, int fingersDown, double now) {
    // Failure is tested first, so lifting on the very frame the duration is reached is not a long
    // press.
    if (fingersDown > maxFingers || AllEnded(tracked) || AnyMovedFarther(tracked, startPosition_, moveTolerance)) {
        SetState(GestureState::Failed);
        return;
    }
    if (now - startTime_ >= duration) SetState(GestureState::Recognized);
}

FingerGestures* FingerGestures::Instance() {
    if (instance_) return instance_;
    GameObject* host = GameObject::Create("FingerGestures");
    host->DontDestroyOnLoad();
    return host->AddComponent<FingerGestures>();
}

void FingerGestures::Awake() {
    // The first component wins; a further one leaves instance_ alone, and its OnDestroy does not
    // clear it either.
    if (!instance_) instance_ = this;
}

void FingerGestures::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void FingerGestures::Add(std::shared_ptr<GestureRecognizer> recognizer) {
    // A recognizer listed twice would process the same frame twice, so duplicates are ignored, as
    // is null.
    if (recognizer && std::find(recognizers_.begin(), recognizers_.end(), recognizer) == recognizers_.end())
        recognizers_.push_back(std::move(recognizer));
}

bool FingerGestures::Remove(const GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [recognizer](const auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return false;
    recognizers_.erase(it);
    return true;
}

void FingerGestures::Update() {
    const std::vector<Touch>& touches = Input::touches();
    const double now = Time::unscaledTime();
    // A handler may add or remove recognizers.
    auto current = recognizers_;
    // The copied shared pointers keep a recognizer alive if a handler removes it; it still gets
    // this frame, and one added now begins with the next.
    for (const auto& recognizer : current) recognizer->Process(touches, now);
}

} // namespace tw
