// The live components of every loaded scene, driven phase by phase by the loop; deferred destruction;
// and the guard that keeps an exception in one hook from stopping the frame.
#pragma once

#include <functional>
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
    static void Guard(const std::string& objectName, const std::function<void()>& hook);

private:
    friend class GameObject;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    void add(Component* c);
    void remove(Component* c);
    void forgetPending(GameObject* o) {
        for (auto*& p : pendingObjects_)
            if (p == o) p = nullptr;
    }
    template <class F>
    void each(F&& f);

    std::vector<Component*> components_;
    std::vector<GameObject*> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    int iterating_ = 0;
    bool holes_ = false;
};

} // namespace tw
