// The tilt source the game starts with: the device's own accelerometer (a phone, or a controller with
// motion sensors) when one is open, otherwise the desktop stand-in.
#pragma once

#include "platform/input/VirtualTilt.h"

namespace tw {

class DeviceTiltSource final : public TiltSource {
public:
    std::string name() const override;
    bool read(const TiltFrame& frame, TiltReading& out) override;
    void restart() override { virtual_.restart(); }

private:
    VirtualTiltSource virtual_;
};

} // namespace tw
