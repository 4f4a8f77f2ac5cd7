// Where touch gestures attach to the game. The game is steered by tilting and its screens use buttons, so
// the handlers do nothing; start-up registers one tap recognizer, and the set-ups of the others are here
// for when a screen wants them.
#pragma once

#include "platform/core/Component.h"
#include "platform/input/Gestures.h"

#include <memory>

class InputManager : public tw::Component {
public:
    static inline InputManager* inst = nullptr;

    // Registers the instance and adds the tap recognizer to the shared gesture component.
    void InitInputManager();

    // Set-ups of the other recognizers; none of them is made at start-up.
    void InitSwipeGesture();
    void InitScaleGesture();
    void InitPanGesture();
    void InitLongPressGesture();

    void TapGestureCallback(tw::GestureRecognizer& gesture);
    void PanGestureCallback(tw::GestureRecognizer& gesture);
    void ScaleGestureCallback(tw::GestureRecognizer& gesture);
    void SwipeGestureCallback(tw::GestureRecognizer& gesture);
    void LongPressGestureCallback(tw::GestureRecognizer& gesture);

    void OnDestroy() override;

    tw::Ref<tw::FingerGestures> finger;
    std::shared_ptr<tw::TapGesture> tapGesture;
    std::shared_ptr<tw::PanGesture> panGesture;
    std::shared_ptr<tw::ScaleGesture> scaleGesture;
    std::shared_ptr<tw::SwipeGesture> swipeGesture;
    std::shared_ptr<tw::LongPressGesture> longPressGesture;

private:
    // Subscribes the handler and adds the recognizer to `finger`.
    template <class G>
    void Attach(const std::shared_ptr<G>& gesture, void (InputManager::*handler)(tw::GestureRecognizer&));
};
