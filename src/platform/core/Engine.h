// The frame loop. One call to `tick` is one frame:
//   events -> web poll -> pending scene loads -> fixed steps (fixed updates, then the physics step and its
//   trigger events) -> starts -> updates -> task resumptions -> late updates -> render -> GUI -> deferred destroys.
// Modules (input, web, physics, renderer, audio, GUI) plug into their phases; the headless runner steps the same
// loop with a manual clock.
#pragma once

#include <vector>

namespace tw {

class Clock;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void pollEvents() {}
    // One physics step of `dt` seconds, after the components' fixed updates.
    virtual void fixedStep(float /*dt*/) {}
    virtual void render() {}
    // Wraps the components' immediate-mode GUI hooks.
    virtual void beginGUI() {}
    virtual void endGUI() {}
    virtual void endFrame() {}
};

class Engine {
public:
    explicit Engine(Clock& clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }

    void addModule(EngineModule* module);
    void removeModule(EngineModule* module);

    void tick();

    void setMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps; }
    // Focus changes reach every component's focus hook.
    void setFocus(bool hasFocus);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    Clock& clock() const { return clock_; }
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

private:
    Clock& clock_;
    std::vector<EngineModule*> modules_;
    double accumulator_ = 0.0;
    int maxFixedSteps_ = 8;
    int fixedStepsLastFrame_ = 0;
    bool quit_ = false;
    bool focus_ = true;
    static inline Engine* current_ = nullptr;
};

} // namespace tw
