// Fetches, in the background, the maze models of the current release that this device has not cached yet, so
// that every level plays offline once the game has been online at all. One download at a time, and only while
// the level controller is not loading a maze of its own: the player's load, the frames and the screens never
// wait for it. A start that ends (or loses the server) part-way leaves the rest to the next start, which skips
// every model already in the cache.
#pragma once

#include "platform/core/Component.h"
#include "platform/tasks/Task.h"

#include <string>
#include <vector>

class LevelPrefetcher : public tw::Component {
public:
    static inline LevelPrefetcher* inst = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The "V<ver>/<name>" paths of the level models the release serves from the content server and the app data
    // folder lacks: the player's level first, then the levels after it, then those before.
    static std::vector<std::string> Missing(int fromLevel);
    // Every model it set out to fetch is cached, or the fetch stopped for this start.
    bool finished() const { return finished_; }

private:
    tw::Task<void> Run();
    bool finished_ = false;
};
