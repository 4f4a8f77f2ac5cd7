/*
 * Maps a reward number to its fixed label; the cast lets unlisted numbers fall through to the
 * default.
 */
#include "ads/RewardType.h"

std::string RewardTypeLabel(int32_t type) {
    switch (static_cast<RewardType>(type)) {
    case RewardType::revive: return "life";
    case RewardType::boxall: return "entire";
    case RewardType::lv5: return "other";
    case RewardType::finish: return "triple";
    default: return "";
    }
}
