// Loads the seven boot resources at once and hands each, in list order, to the manager that owns it, while it
// moves the splash screen's loading bar.
#pragma once

#include "platform/tasks/Task.h"

#include <cstdint>
#include <string>
#include <vector>

class RebootManager {
public:
    static inline RebootManager* inst = nullptr;

    RebootManager();
    ~RebootManager();

    std::vector<std::string> ListLocalRes;
    int32_t allCount = 0;

    tw::Task<void> InitRebootManager();
    // Every entry was handed out (false when the run stopped at a missing manifest entry).
    bool finished() const { return finished_; }

private:
    tw::Task<void> Load();
    bool finished_ = false;
};
