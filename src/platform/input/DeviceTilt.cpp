#include "platform/input/DeviceTilt.h"

#include "platform/input/InputDevices.h"

namespace tw {

std::string DeviceTiltSource::name() const { return InputDevices::hasMotionSensor() ? "sensor" : "virtual"; }

bool DeviceTiltSource::read(const TiltFrame& frame, TiltReading& out) {
    if (InputDevices::hasMotionSensor()) {
        TiltReading r;
        if (!InputDevices::ReadGravity(r.gravity)) return false;
        r.hasRotationRate = InputDevices::ReadRotationRate(r.rotationRate);
        out = r;
        return true;
    }
    return virtual_.read(frame, out);
}

} // namespace tw
