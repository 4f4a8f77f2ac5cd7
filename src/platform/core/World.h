// The live components of every loaded scene, driven phase by phase by the loop; deferred destruction;
// and the guard that keeps an exception in one hook from stopping the frame.
// Each phase walks only its own list: the components that are started, active and enabled and that
// implement its hook, kept in creation order as components change state.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace tw {

class Component;
class GameObject;
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

class World {
public:
    // The phases a component takes part in; one list each.
    enum Phase { StartPhase, UpdatePhase, FixedUpdatePhase, LateUpdatePhase, GUIPhase, FocusPhase, PhaseCount };

    static World& Get();

    void runStarts();
    void runUpdates();
    void runFixedUpdates();
    void runLateUpdates();
    void runGUI();
    void broadcastFocus(bool hasFocus);
    // Destroys what was marked for destruction during the frame.
    void flushDestroyed();
    // Destroys every object of every scene (tests and shutdown).
    void clear();

    int componentCount() const;

    // Runs a hook; an exception is logged at error level with the object's name and the frame goes on.
    template <class F> static void Guard(const std::string& objectName, F&& hook) {
        try {
            hook();
        } catch (const std::exception& e) {
            logHookError(objectName, e.what());
        } catch (...) {
            logHookError(objectName, "unknown error");
        }
    }

private:
    friend class GameObject;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    struct Entry {
        uint64_t seq;
        Component* component; // null: a hole left while the list was walked
    };
    struct PhaseList {
        std::vector<Entry> entries;
        // Positions of the walks in progress, moved when an entry is inserted before them.
        std::vector<size_t*> cursors;
        size_t holes = 0;
    };

    static void logHookError(const std::string& objectName, const char* what);
    void add(Component* c);
    void remove(Component* c);
    // Brings the component's membership of every phase list up to date with its state.
    void sync(Component* c);
    void insert(PhaseList& list, Component* c);
    void erase(PhaseList& list, Component* c);
    void compact(PhaseList& list);
    template <class F> void each(Phase phase, F&& f);
    void forgetPending(GameObject* o) {
        for (auto*& p : pendingObjects_)
            if (p == o) p = nullptr;
    }

    PhaseList lists_[PhaseCount];
    uint64_t nextSeq_ = 0;
    int count_ = 0;
    std::vector<GameObject*> pendingObjects_;
    std::vector<Component*> pendingComponents_;
};

} // namespace tw
