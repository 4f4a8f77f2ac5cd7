// Display settings the game asks for: the quality level and the vertical-sync count, which the window applies.
#pragma once

#include <string>
#include <vector>

namespace tw {

class QualitySettings {
public:
    static int GetQualityLevel() { return level_; }
    static void SetQualityLevel(int level);
    static const std::vector<std::string>& names();

    // Frames per vertical blank: 0 off, 1 every blank.
    static int vSyncCount() { return vSyncCount_; }
    static void setVSyncCount(int count);
    // Bumped on every change, so the window knows to apply it.
    static unsigned revision() { return revision_; }

private:
    static inline int level_ = 2;
    static inline int vSyncCount_ = 1;
    static inline unsigned revision_ = 0;
};

} // namespace tw
