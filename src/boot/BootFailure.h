// Why a start stopped, and which message the player sees: a network fault (Retry can mend it) or damaged
// packaged data (only a reinstall can).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct BootFailure : std::runtime_error {
    enum Kind : int32_t { Network = 1, DamagedData = 4 };
    BootFailure(Kind k, const std::string& reason) : std::runtime_error(reason), kind(k) {}
    Kind kind;
};
