// The clock that drives all time: real in the game, manual in tests.
#pragma once

namespace tw {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since some fixed origin; never goes backwards.
    virtual double now() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double now() const override;

private:
    long long origin_;
};

class ManualClock final : public Clock {
public:
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds; }
    void advanceMs(double ms) { now_ += ms / 1000.0; }

private:
    double now_ = 0.0;
};

} // namespace tw
