// Why a rewarded video is shown, with the label analytics reports for it.
#pragma once

#include <cstdint>
#include <string>

enum class RewardType : int32_t { noset = -1, revive = 1, boxall = 2, lv5 = 3, finish = 4 };

// "life", "entire", "other", "triple" for 1 to 4; "" for anything else, noset included.
std::string RewardTypeLabel(int32_t type);
inline std::string RewardTypeLabel(RewardType type) { return RewardTypeLabel(static_cast<int32_t>(type)); }
