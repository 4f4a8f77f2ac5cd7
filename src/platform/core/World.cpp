/*
 * Keeps components in sorted lists, one per phase, and walks a list to call the matching hook
 * under a guard. A component gets a rising sequence number when added and the lists are ordered by
 * it, so a binary search finds an entry and hooks run in creation order. State changes reach the
 * lists through sync, possibly inside a walk: removals then only leave holes, insertions move the
 * walk's cursor, and compaction waits until no walk of that list is open. flushDestroyed drains
 * the queues of objects and components to destroy.
 */
#include "platform/core/World.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace tw {

World& World::Get() {
    static World world;
    return world;
}

void World::logHookError(const std::string& objectName, const char* what) { Log::Error(objectName + ": " + what); }

void World::add(Component* c) {
    c->seq_ = nextSeq_++;
    ++count_;
    sync(c);
}

void World::remove(Component* c) {
    // A second removal stops here, so count_ drops once per component.
    if (c->seq_ == Component::kNoSeq) return;
    for (int p = 0; p < PhaseCount; ++p)
        if (c->phases_ & Component::PhaseBit(p)) erase(lists_[p], c);
    c->phases_ = 0;
    c->seq_ = Component::kNoSeq;
    --count_;
}

void World::sync(Component* c) {
    if (c->seq_ == Component::kNoSeq) return;
    const bool live = !c->destroying_ && c->isActiveAndEnabled();
    for (int p = 0; p < PhaseCount; ++p) {
        // An unstarted live component belongs to the start list alone; once started it leaves that
        // list and joins every other whose hook it is not known to lack.
        const bool want =
            live && (p == StartPhase ? !c->started_ : c->started_ && !(c->lacks_ & Component::PhaseBit(p)));
        const bool has = c->phases_ & Component::PhaseBit(p);
        if (want == has) continue;
        if (want)
            insert(lists_[p], c);
        else
            erase(lists_[p], c);
        c->phases_ ^= Component::PhaseBit(p);
    }
}

void World::insert(PhaseList& list, Component* c) {
    auto& e = list.entries;
    auto it = std::lower_bound(e.begin(), e.end(), c->seq_, [](const Entry& a, uint64_t s) { return a.seq < s; });
    if (it != e.end() && it->seq == c->seq_) {
        // Its own hole, left by a removal during a walk.
        it->component = c;
        --list.holes;
        return;
    }
    // With entries 2, 5, 9, inserting 7 gives index 2: a cursor at 2 moves to 3 and still points
    // at 9, while a cursor at 1 stays and reaches 7 later.
    const size_t at = static_cast<size_t>(it - e.begin());
    e.insert(it, Entry{c->seq_, c});
    for (size_t* cursor : list.cursors)
        if (at <= *cursor) ++*cursor;
}

void World::erase(PhaseList& list, Component* c) {
    auto& e = list.entries;
    auto it = std::lower_bound(e.begin(), e.end(), c->seq_, [](const Entry& a, uint64_t s) { return a.seq < s; });
    if (it == e.end() || it->component != c) return;
    // Left as a hole, swept in bulk: a walk may be passing, and unloading a scene removes thousands.
    it->component = nullptr;
    ++list.holes;
    // Of 4 entries, 2 holes may stay (4 > 4 fails) and a third triggers the sweep. During a walk
    // it would shift entries under the cursors.
    if (list.cursors.empty() && list.holes * 2 > e.size()) compact(list);
}

void World::compact(PhaseList& list) {
    auto& e = list.entries;
    e.erase(std::remove_if(e.begin(), e.end(), [](const Entry& x) { return !x.component; }), e.end());
    list.holes = 0;
}

template <class F> void World::each(Phase phase, F&& f) {
    PhaseList& list = lists_[phase];
    // Components added during the walk wait for the next phase.
    const uint64_t limit = nextSeq_;
    size_t i = 0;
    // The address of i is registered so that insert can adjust it. Nested walks of the same list
    // finish first, so pop_back drops this walk's own cursor.
    list.cursors.push_back(&i);
    for (; i < list.entries.size(); ++i) {
        const Entry entry = list.entries[i];
        if (entry.seq >= limit) break;
        Component* c = entry.component;
        if (!c || c->destroying_ || !c->started_ || !c->isActiveAndEnabled()) continue;
        f(c);
        // A component whose hook turned out to be the empty default leaves the list; it is still in place
        // (a destroyed one would have left a hole).
        if (list.entries[i].component == c && (c->lacks_ & Component::PhaseBit(phase))) {
            erase(list, c);
            c->phases_ &= ~Component::PhaseBit(phase);
        }
    }
    list.cursors.pop_back();
    if (list.cursors.empty() && list.holes > 0) compact(list);
}

int World::componentCount() const { return count_; }

void World::runStarts() {
    PhaseList& list = lists_[StartPhase];
    size_t i = 0;
    list.cursors.push_back(&i);
    for (; i < list.entries.size(); ++i) {
        Component* c = list.entries[i].component;
        if (!c || c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
        // Set before Start runs, so sync moves the component to its other lists and a throwing
        // Start is not tried again. Unlike each, this walk has no sequence limit: components added
        // by a Start are appended and can start in the same pass.
        c->started_ = true;
        sync(c);
        Guard(c->name(), [c] { c->Start(); });
    }
    list.cursors.pop_back();
    if (list.cursors.empty() && list.holes > 0) compact(list);
}

void World::runUpdates() {
    each(UpdatePhase, [](Component* c) { Guard(c->name(), [c] { c->Update(); }); });
}
void World::runFixedUpdates() {
    each(FixedUpdatePhase, [](Component* c) { Guard(c->name(), [c] { c->FixedUpdate(); }); });
}
void World::runLateUpdates() {
    each(LateUpdatePhase, [](Component* c) { Guard(c->name(), [c] { c->LateUpdate(); }); });
}
void World::runGUI() {
    each(GUIPhase, [](Component* c) { Guard(c->name(), [c] { c->OnGUI(); }); });
}
void World::broadcastFocus(bool hasFocus) {
    each(FocusPhase,
         [hasFocus](Component* c) { Guard(c->name(), [c, hasFocus] { c->OnApplicationFocus(hasFocus); }); });
}

void World::flushDestroyed() {
    // Walked in place, not copied: destroying an object forgets its queued descendants (their entries turn
    // null), and a hook may queue more while the walk goes on.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        // Components go before objects; the outer loop repeats because destroying an object can
        // queue components again.
        for (size_t i = 0; i < pendingComponents_.size(); ++i)
            if (Component* c = pendingComponents_[i]) DestroyImmediate(c);
        pendingComponents_.clear();
        for (size_t i = 0; i < pendingObjects_.size(); ++i)
            if (GameObject* o = pendingObjects_[i]) DestroyImmediate(o);
        pendingObjects_.clear();
    }
}

void World::clear() {
    flushDestroyed();
    SceneManager::UnloadAll();
    // Hooks run by the unloading may have queued more.
    flushDestroyed();
}

} // namespace tw
