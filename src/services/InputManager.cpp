#include "services/InputManager.h"

template <class G>
void InputManager::Attach(const std::shared_ptr<G>& gesture, void (InputManager::*handler)(GestureRecognizer&)) {
    if (!finger) finger = FingerGestures::Instance();
    tw::Ref<InputManager> self(this);
    gesture->OnStateChanged.AddListener([self, handler](GestureRecognizer& g) {
        if (InputManager* manager = self.get()) (manager->*handler)(g);
    });
    finger->Add(gesture);
}

void InputManager::InitInputManager() {
    inst = this;
    finger = FingerGestures::Instance();
    tapGesture = std::make_shared<TapGesture>();
    Attach(tapGesture, &InputManager::TapGestureCallback);
}

void InputManager::InitSwipeGesture() {
    swipeGesture = std::make_shared<SwipeGesture>();
    swipeGesture->validDirections = SwipeAny;
    swipeGesture->minDistance = 0.2f;
    swipeGesture->minVelocity = 0.2f;
    swipeGesture->directionThreshold = 0.2f;
    swipeGesture->endsWhenTouchesEnd = true;
    Attach(swipeGesture, &InputManager::SwipeGestureCallback);
}

void InputManager::InitScaleGesture() {
    scaleGesture = std::make_shared<ScaleGesture>();
    scaleGesture->threshold = 0.01f;
    Attach(scaleGesture, &InputManager::ScaleGestureCallback);
}

void InputManager::InitPanGesture() {
    panGesture = std::make_shared<PanGesture>();
    panGesture->minFingers = 1;
    panGesture->maxFingers = 2;
    panGesture->moveThreshold = 0.1f;
    Attach(panGesture, &InputManager::PanGestureCallback);
}

void InputManager::InitLongPressGesture() {
    longPressGesture = std::make_shared<LongPressGesture>();
    longPressGesture->minFingers = longPressGesture->maxFingers = 1;
    longPressGesture->duration = 0.05f;
    Attach(longPressGesture, &InputManager::LongPressGestureCallback);
}

void InputManager::TapGestureCallback(GestureRecognizer&) {}
void InputManager::PanGestureCallback(GestureRecognizer&) {}
void InputManager::ScaleGestureCallback(GestureRecognizer&) {}
void InputManager::SwipeGestureCallback(GestureRecognizer&) {}
void InputManager::LongPressGestureCallback(GestureRecognizer&) {}

void InputManager::OnDestroy() {
    if (FingerGestures* central = finger.get()) {
        for (const GestureRecognizer* g : std::initializer_list<const GestureRecognizer*>{
                 tapGesture.get(), panGesture.get(), scaleGesture.get(), swipeGesture.get(), longPressGesture.get()})
            if (g) central->Remove(g);
    }
    if (inst == this) inst = nullptr;
}
