// The input hardware besides keyboard, mouse and fingers: the phone's accelerometer and
// gyroscope, and game controllers with their sticks and motion sensors. Opened only when the app runs
// with a window; headless runs and tests never touch devices, so they stay deterministic.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tw {

struct InputEvent;

class InputDevices {
public:
    // Starts the system's sensor and game-controller support and opens what is there. False (and a log line)
    // when it cannot start; the game then runs on the keyboard and mouse.
    static bool Open();
    static void Close();
    static bool isOpen();

    // Controllers come and go through the event pump.
    static void HandleEvent(const InputEvent& event);

    // Gravity in the device frame (in g) from the phone's accelerometer, else from the first controller
    // with one; false when neither exists or neither has reported yet.
    static bool ReadGravity(glm::vec3& gravity);
    // Angular speed in radians a second about the device axes, from the same device as the gravity.
    static bool ReadRotationRate(glm::vec3& rate);
    // True when a device with an accelerometer is open.
    static bool hasMotionSensor();

    // The first controller's left stick, each axis -1..1 with y up, and its d-pad as a second stick.
    static glm::vec2 LeftStick();
    static glm::vec2 DPad();
};

} // namespace tw
