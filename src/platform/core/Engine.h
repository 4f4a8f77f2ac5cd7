// The frame loop. One call to `tick` is one frame:
//   events -> web poll -> pending scene loads -> fixed steps (fixed updates, then the physics step and its
//   trigger events) -> starts -> updates -> task resumptions -> late updates -> render -> GUI -> deferred destroys.
// Physics runs at its fixed rate whatever the frame rate; what it moves is drawn between its last two states, by
// the share of a step the loop holds over (`stepFraction`), so that no displayed frame repeats or skips a step.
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
    // Around the render hooks: the frame is drawn `fraction` of the way from the previous physics state to the
    // last one; whatever a module moves for the drawing it puts back in `endDraw`.
    virtual void beginDraw(float /*fraction*/) {}
    virtual void render() {}
    virtual void endDraw() {}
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
    // The time the loop holds over after this frame's fixed steps, as a share of a step: 0 right on a step,
    // towards 1 just before the next one.
    float stepFraction() const { return stepFraction_; }

private:
    Clock& clock_;
    std::vector<EngineModule*> modules_;
    double accumulator_ = 0.0;
    int maxFixedSteps_ = 8;
    int fixedStepsLastFrame_ = 0;
    float stepFraction_ = 1.f;
    bool quit_ = false;
    bool focus_ = true;
    static inline Engine* current_ = nullptr;
};

} // namespace tw
