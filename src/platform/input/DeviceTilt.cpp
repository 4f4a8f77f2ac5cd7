/*
 * Picks the tilt source anew on each call, in a fixed order: the browser's sensor in web builds,
 * then a motion sensor, then the virtual one.
 */
#include "platform/input/DeviceTilt.h"

#include "platform/input/InputDevices.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebMotion.h"
#endif

namespace tw {

std::string DeviceTiltSource::name() const {
#ifdef __EMSCRIPTEN__
    glm::vec3 unused;
    if (web::ReadDeviceGravity(unused)) return "browser sensor";
#endif
    return InputDevices::hasMotionSensor() ? "sensor" : "virtual";
}

bool DeviceTiltSource::read(const TiltFrame& frame, TiltReading& out) {
#ifdef __EMSCRIPTEN__
    // The browser's orientation sensor, once it answers; until then the stand-in (touch drag, keys).
    if (TiltReading r; web::ReadDeviceGravity(r.gravity)) {
        out = r;
        return true;
    }
#endif
    if (InputDevices::hasMotionSensor()) {
        TiltReading r;
        // A present sensor that fails to read does not fall back to virtual_; out stays untouched.
        // A missing rotation rate only clears its flag.
        if (!InputDevices::ReadGravity(r.gravity)) return false;
        r.hasRotationRate = InputDevices::ReadRotationRate(r.rotationRate);
        out = r;
        return true;
    }
    return virtual_.read(frame, out);
}

} // namespace tw
