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

    // The boot resource list for the current language, in hand-out order.
    static std::vector<std::string> BootResourceNames();

    std::vector<std::string> ListLocalRes;
    int32_t allCount = 0;

    // Throws BootFailure when the start cannot go on.
    tw::Task<void> InitRebootManager();

private:
    // Throws BootFailure when a boot resource exists nowhere, is damaged in the package, or is not listed.
    tw::Task<void> Load();
};
