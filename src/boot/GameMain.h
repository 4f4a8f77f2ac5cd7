// The start-up sequence: creates the managers in their fixed order, loads the player record, runs the boot
// resource pipeline, closes the splash screen, starts touch input and the progress rules, and attaches the
// level controller last.
#pragma once

#include "platform/core/Component.h"
#include "platform/tasks/Task.h"

#include <memory>
#include <vector>

class GameMain : public tw::Component {
public:
    static inline GameMain* inst = nullptr;

    // Fire and forget: returns at the sequence's first wait, with every manager created.
    void InitGameMain();
    // Undoes a start that stopped half-way, so the boot routine can run again from the start: what the start
    // attached or put into the main scene goes, so nothing is there twice after any number of retries.
    void Abandon();
    // The level controller is attached: the game runs, and nothing may tear it down.
    bool started() const { return started_; }
    // The sequence stopped with an error; a retry may abandon it.
    bool failed() const { return failed_; }

    void OnDestroy() override;

private:
    tw::Task<void> Run();
    tw::Task<void> BeginReboot();
    void Stop(int32_t kind, const std::string& cause);
    bool started_ = false;
    bool failed_ = false;

    template <class T> T* own(T* manager) {
        managers_.push_back(std::shared_ptr<void>(manager, [](void* p) { delete static_cast<T*>(p); }));
        return manager;
    }
    // The plain managers live as long as the sequence that made them: the whole process.
    std::vector<std::shared_ptr<void>> managers_;
};
