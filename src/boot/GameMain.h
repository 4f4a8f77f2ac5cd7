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
    // Undoes a start that stopped half-way, so the boot routine can run again from the start.
    void Abandon();

    void OnDestroy() override;

private:
    tw::Task<void> Run();
    tw::Task<void> BeginReboot();
    void StopWithNetworkError(const std::string& cause);

    template <class T>
    T* own(T* manager) {
        managers_.push_back(std::shared_ptr<void>(manager, [](void* p) { delete static_cast<T*>(p); }));
        return manager;
    }
    // The plain managers live as long as the sequence that made them: the whole process.
    std::vector<std::shared_ptr<void>> managers_;
};
