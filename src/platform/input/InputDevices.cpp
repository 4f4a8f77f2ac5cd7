/*
 * Opens motion sensors and game controllers through SDL and converts their readings to the device
 * frame the tilt code uses. One Devices record owns the open handles: Open fills it, controller
 * events add to and remove from it, and Close releases it. The read functions poll the current
 * values and, when there is nothing to read, return false or a centred stick. Motion comes from
 * the phone's accelerometer first and from a controller otherwise.
 */
#include "platform/input/InputDevices.h"

#include "platform/input/InputEvent.h"
#include "platform/log/Log.h"

#include <SDL.h>

#include <fmt/format.h>

#include <vector>

namespace tw {
namespace {

// The open flag says that SDL's subsystems are running, not that any device was found. Each
// controller in the list holds one SDL open, to be matched by one close.
struct Devices {
    bool open = false;
    SDL_Sensor* accel = nullptr;
    SDL_Sensor* gyro = nullptr;
    std::vector<SDL_GameController*> controllers;
};

Devices& devices() {
    static Devices d;
    return d;
}

// Takes SDL's device index, which is valid only while the list of joysticks stays unchanged;
// closeController works with the lasting instance id instead.
void openController(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(index);
    if (!gc) {
        Log::Warning(fmt::format("Input: cannot open game controller {}: {}", index, SDL_GetError()));
        return;
    }
    // Duplicates are expected: a controller present at start is opened by Open and again by its
    // added event.
    for (auto* c : devices().controllers) {
        if (c == gc) {
            SDL_GameControllerClose(gc); // SDL counts opens of the same controller; keep one
            return;
        }
    }
    // SDL leaves controller sensors off until they are enabled, and motionController accepts only
    // a controller whose accelerometer is on.
    if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE);
    if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_GYRO))
        SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_GYRO, SDL_TRUE);
    devices().controllers.push_back(gc);
    Log::Info(fmt::format("Input: game controller \"{}\"{}",
                          SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "",
                          SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) ? " with motion sensors" : ""));
}

// An id that matches no open controller changes nothing. The return after the erase matters, as
// the iterator is no longer valid.
void closeController(SDL_JoystickID id) {
    auto& cs = devices().controllers;
    for (auto it = cs.begin(); it != cs.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            cs.erase(it);
            return;
        }
    }
}

SDL_GameController* motionController() {
    for (auto* c : devices().controllers)
        if (SDL_GameControllerIsSensorEnabled(c, SDL_SENSOR_ACCEL)) return c;
    return nullptr;
}

// A controller held in front of the player has y up out of its face and z towards the player; lying in the
// hands like a phone on a table, its face is the screen and its far edge the top edge.
glm::vec3 controllerToDevice(const float v[3]) { return {v[0], -v[2], v[1]}; }

float axis(SDL_GameController* gc, SDL_GameControllerAxis a) {
    return static_cast<float>(SDL_GameControllerGetAxis(gc, a)) / 32767.f;
}

} // namespace

// Calling it again while open does nothing and returns true.
bool InputDevices::Open() {
    auto& d = devices();
    if (d.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(fmt::format("Input: no sensors or controllers: {}", SDL_GetError()));
        return false;
    }
    d.open = true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        SDL_SensorType type = SDL_SensorGetDeviceType(i);
        // The first sensor of each type that opens is kept; after a failed open the pointer is
        // still null, so the next one gets its turn.
        if (type == SDL_SENSOR_ACCEL && !d.accel) d.accel = SDL_SensorOpen(i);
        if (type == SDL_SENSOR_GYRO && !d.gyro) d.gyro = SDL_SensorOpen(i);
    }
    if (d.accel) Log::Info("Input: accelerometer found, tilt follows the device");
    // Controllers present at start arrive as added events as well; opening them here makes them usable
    // in the first frame.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
    return true;
}

void InputDevices::Close() {
    auto& d = devices();
    if (!d.open) return;
    // Handles are closed before their subsystems shut down, and the pointers are cleared so that a
    // later Open starts from nothing.
    for (auto* c : d.controllers) SDL_GameControllerClose(c);
    d.controllers.clear();
    if (d.accel) SDL_SensorClose(d.accel);
    if (d.gyro) SDL_SensorClose(d.gyro);
    d.accel = d.gyro = nullptr;
    SDL_QuitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER);
    d.open = false;
}

bool InputDevices::isOpen() { return devices().open; }

void InputDevices::HandleEvent(const InputEvent& e) {
    if (!devices().open) return;
    // SDL gives a device index when a controller is added but an instance id when one is removed;
    // the device field carries either.
    if (e.type == InputEventType::ControllerAdded)
        openController(e.device);
    else if (e.type == InputEventType::ControllerRemoved)
        closeController(e.device);
}

// The output is written only on success, so a caller keeps its old value when this returns false.
bool InputDevices::ReadGravity(glm::vec3& gravity) {
    auto& d = devices();
    if (!d.open) return false;
    float v[3] = {0, 0, 0};
    glm::vec3 accel;
    if (d.accel && SDL_SensorGetData(d.accel, v, 3) == 0) {
        accel = {v[0], v[1], v[2]};
    } else if (SDL_GameController* gc = motionController();
               gc && SDL_GameControllerGetSensorData(gc, SDL_SENSOR_ACCEL, v, 3) == 0) {
        accel = controllerToDevice(v);
    } else {
        return false;
    }
    // The sensor measures the push that holds the device up; gravity pulls the other way.
    if (accel.x == 0.f && accel.y == 0.f && accel.z == 0.f) return false;
    // A phone lying flat with its screen up measures about (0, 0, 9.81), which becomes (0, 0, -1).
    gravity = -accel / SDL_STANDARD_GRAVITY;
    return true;
}

bool InputDevices::ReadRotationRate(glm::vec3& rate) {
    auto& d = devices();
    if (!d.open) return false;
    float v[3] = {0, 0, 0};
    // With a phone accelerometer open, the rate comes from the phone's gyroscope or not at all;
    // mixing in a controller's rate would describe the motion of another object.
    if (d.accel) {
        if (!d.gyro || SDL_SensorGetData(d.gyro, v, 3) != 0) return false;
        rate = {v[0], v[1], v[2]};
        return true;
    }
    SDL_GameController* gc = motionController();
    if (!gc || !SDL_GameControllerIsSensorEnabled(gc, SDL_SENSOR_GYRO)) return false;
    if (SDL_GameControllerGetSensorData(gc, SDL_SENSOR_GYRO, v, 3) != 0) return false;
    rate = controllerToDevice(v);
    return true;
}

// Tells that a sensor is open, not that it has data: ReadGravity can still return false.
bool InputDevices::hasMotionSensor() { return devices().accel || motionController(); }

// The first controller is the one open longest; when it is removed, the next in the list takes
// over.
glm::vec2 InputDevices::LeftStick() {
    auto& cs = devices().controllers;
    if (cs.empty()) return glm::vec2(0.f);
    // SDL's stick y grows downwards.
    return {axis(cs.front(), SDL_CONTROLLER_AXIS_LEFTX), -axis(cs.front(), SDL_CONTROLLER_AXIS_LEFTY)};
}

glm::vec2 InputDevices::DPad() {
    auto& cs = devices().controllers;
    if (cs.empty()) return glm::vec2(0.f);
    SDL_GameController* gc = cs.front();
    // Opposite buttons cancel to 0. Right and up together give (1, 1), which is longer than 1.
    auto b = [gc](SDL_GameControllerButton btn) { return SDL_GameControllerGetButton(gc, btn) ? 1.f : 0.f; };
    return {b(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - b(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
            b(SDL_CONTROLLER_BUTTON_DPAD_UP) - b(SDL_CONTROLLER_BUTTON_DPAD_DOWN)};
}

} // namespace tw
