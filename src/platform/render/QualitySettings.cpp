/*
 * Clamps requested display settings to their valid range before storing them in static state.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace tw {

void QualitySettings::SetQualityLevel(int level) {
    // With three names, 7 becomes 2 and -1 becomes 0.
    level_ = std::clamp(level, 0, static_cast<int>(names().size()) - 1);
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n{"Low", "Medium", "High"};
    return n;
}

void QualitySettings::setVSyncCount(int count) {
    vSyncCount_ = std::clamp(count, 0, 4);
    ++revision_;
}

} // namespace tw
