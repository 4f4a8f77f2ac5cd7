/*
 * Creates gesture recognizers, connects each to a handler of this component and adds it to the
 * shared gesture component. Every set-up fills in its thresholds first and then goes through
 * Attach, which subscribes and registers. OnDestroy takes back the recognizers that the fields
 * hold, because the shared component can outlive this one.
 */
#include "services/InputManager.h"

template <class G>
void InputManager::Attach(const std::shared_ptr<G>& gesture, void (InputManager::*handler)(tw::GestureRecognizer&)) {
    // Lets a set-up run before InitInputManager, which otherwise fetches the shared component.
    if (!finger) finger = tw::FingerGestures::Instance();
    // The listener belongs to the recognizer, which may still fire after this component is gone.
    // The reference then yields null and the call is dropped, where a captured raw pointer would
    // dangle.
    tw::Ref<InputManager> self(this);
    gesture->OnStateChanged.AddListener([self, handler](tw::GestureRecognizer& g) {
        if (InputManager* manager = self.get()) (manager->*handler)(g);
    });
    finger->Add(gesture);
}

void InputManager::InitInputManager() {
    inst = this;
    finger = tw::FingerGestures::Instance();
    tapGesture = std::make_shared<tw::TapGesture>();
    Attach(tapGesture, &InputManager::TapGestureCallback);
}

// Call each set-up once per manager: OnDestroy removes only the recognizer its field holds at that
// time.
void InputManager::InitSwipeGesture() {
    swipeGesture = std::make_shared<tw::SwipeGesture>();
    swipeGesture->validDirections = tw::SwipeAny;
    swipeGesture->minDistance = 0.2f;
    swipeGesture->minVelocity = 0.2f;
    swipeGesture->directionThreshold = 0.2f;
    swipeGesture->endsWhenTouchesEnd = true;
    Attach(swipeGesture, &InputManager::SwipeGestureCallback);
}

void InputManager::InitScaleGesture() {
    scaleGesture = std::make_shared<tw::ScaleGesture>();
    scaleGesture->threshold = 0.01f;
    Attach(scaleGesture, &InputManager::ScaleGestureCallback);
}

void InputManager::InitPanGesture() {
    panGesture = std::make_shared<tw::PanGesture>();
    panGesture->minFingers = 1;
    panGesture->maxFingers = 2;
    panGesture->moveThreshold = 0.1f;
    Attach(panGesture, &InputManager::PanGestureCallback);
}

void InputManager::InitLongPressGesture() {
    longPressGesture = std::make_shared<tw::LongPressGesture>();
    // Equal minimum and maximum restrict the press to a single finger, unlike the pan, which
    // accepts one or two.
    longPressGesture->minFingers = longPressGesture->maxFingers = 1;
    longPressGesture->duration = 0.05f;
    Attach(longPressGesture, &InputManager::LongPressGestureCallback);
}

void InputManager::TapGestureCallback(tw::GestureRecognizer&) {}
void InputManager::PanGestureCallback(tw::GestureRecognizer&) {}
void InputManager::ScaleGestureCallback(tw::GestureRecognizer&) {}
void InputManager::SwipeGestureCallback(tw::GestureRecognizer&) {}
void InputManager::LongPressGestureCallback(tw::GestureRecognizer&) {}

void InputManager::OnDestroy() {
    // With the shared component already gone there is nothing to remove from.
    if (tw::FingerGestures* central = finger.get()) {
        // Recognizers whose set-up never ran are null here and are skipped.
        for (const tw::GestureRecognizer* g : std::initializer_list<const tw::GestureRecognizer*>{
                 tapGesture.get(), panGesture.get(), scaleGesture.get(), swipeGesture.get(), longPressGesture.get()})
            if (g) central->Remove(g);
    }
    if (inst == this) inst = nullptr;
}
