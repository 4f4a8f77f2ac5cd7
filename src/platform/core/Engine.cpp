/*
 * Runs each frame as a series of phases, alternating between the World, which runs the components'
 * hooks, and the modules, called in the order they were added. The clock is read first because the
 * number of fixed steps follows from the frame's delta. The engine borrows its modules and never
 * deletes them.
 */
#include "platform/core/Engine.h"

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/tasks/Scheduler.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Time.h"

#include <algorithm>

namespace tw {

Engine::Engine(Clock& clock) : clock_(clock) {
    current_ = this;
    Time::reset(&clock_);
}

Engine::~Engine() {
    World::Get().clear();
    DestroyDetachedTasks();
    if (current_ == this) current_ = nullptr;
}

void Engine::addModule(EngineModule* module) {
    if (std::find(modules_.begin(), modules_.end(), module) == modules_.end()) modules_.push_back(module);
}

void Engine::removeModule(EngineModule* module) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), module), modules_.end());
}

void Engine::setFocus(bool hasFocus) {
    if (focus_ == hasFocus) return;
    focus_ = hasFocus;
    World::Get().broadcastFocus(hasFocus);
}

void Engine::tick() {
    World& world = World::Get();
    Time::beginFrame();
    for (auto* m : modules_) m->pollEvents();
    SceneManager::ProcessPending();
    world.runStarts();

    // Fixed steps with a lag accumulator; a long frame catches up at most a few steps.
    const float step = Time::fixedDeltaTime();
    accumulator_ += Time::deltaTime();
    fixedStepsLastFrame_ = 0;
    // The tolerance lets a sum that rounding left just short of a step still count; the
    // accumulator may then dip below zero, which the clamp below absorbs.
    while (accumulator_ + 1e-9 >= step && fixedStepsLastFrame_ < maxFixedSteps_) {
        world.runFixedUpdates();
        for (auto* m : modules_) m->fixedStep(step);
        accumulator_ -= step;
        ++fixedStepsLastFrame_;
    }
    // Time beyond the step limit is dropped. With a step of 0.02 s and a frame of 0.5 s, eight
    // steps use 0.16 s and the remaining 0.34 s is cut to 0.02 s.
    if (fixedStepsLastFrame_ == maxFixedSteps_) accumulator_ = std::min(accumulator_, static_cast<double>(step));
    stepFraction_ = step > 0.f ? static_cast<float>(std::clamp(accumulator_ / step, 0.0, 1.0)) : 1.f;

    world.runStarts();
    world.runUpdates();
    Scheduler::Main().resumeReady();
    world.runLateUpdates();
    for (auto* m : modules_) m->beginDraw(stepFraction_);
    for (auto* m : modules_) m->render();
    for (auto* m : modules_) m->endDraw();
    for (auto* m : modules_) m->beginGUI();
    world.runGUI();
    for (auto* m : modules_) m->endGUI();
    world.flushDestroyed();
    for (auto* m : modules_) m->endFrame();
}

} // namespace tw
