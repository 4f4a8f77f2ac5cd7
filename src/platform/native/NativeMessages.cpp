/*
 * Carries text messages from a locked queue to operations on scene components. A delivery pass
 * polls the backend first, so whatever it posts goes out in the same pass, then takes the whole
 * queue and resolves each message by object name, then method, then component type. A message that
 * finds no object or no receiver is logged and dropped, not kept for later.
 */
#include "platform/native/NativeMessages.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/native/JavaBridge.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tw {

namespace {

struct Message {
    std::string objectName;
    std::string method;
    NativeMessages::Text text;
};

struct MessageState {
    // JNI callbacks may arrive on a Java thread; everything else here is main-thread only.
    std::mutex queueLock;
    std::deque<Message> queue;
    // method -> (component type -> receiver)
    std::map<std::string, std::map<std::string, NativeMessages::Receiver>> receivers;
};

MessageState& messageState() {
    static MessageState s;
    return s;
}

class MessageModule final : public EngineModule {
public:
    void pollEvents() override { NativeMessages::Deliver(); }
};

void deliver(const Message& m) {
    GameObject* target = NativeMessages::FindActiveObject(m.objectName);
    if (!target) {
        Log::Warning("Native message " + m.method + " for \"" + m.objectName + "\": no active object of that name");
        return;
    }
    auto byMethod = messageState().receivers.find(m.method);
    bool received = false;
    if (byMethod != messageState().receivers.end()) {
        // Copied: a receiver may add components to the object.
        std::vector<Component*> components;
        for (auto& c : target->components()) components.push_back(c.get());
        // Tested before each component, so the walk ends without touching the remaining raw
        // pointers once an earlier receiver has left this reference empty.
        Ref<GameObject> alive(target);
        for (Component* c : components) {
            if (!alive) break;
            for (auto& entry : byMethod->second) {
                auto& receiver = entry.second; // a plain reference: clang 14 cannot capture a structured binding
                // Set only when the receiver returns; an operation that throws leaves it false.
                bool took = false;
                World::Guard(m.objectName, [&] { took = receiver(*c, m.text); });
                // A component takes a message at most once. If receivers for both a base and a
                // derived type match it, the first in the map's order of type names wins. The
                // outer loop still goes on to the next component.
                if (took) {
                    received = true;
                    break;
                }
            }
        }
    }
    if (!received)
        Log::Warning("Native message " + m.method + " for \"" + m.objectName + "\": no component receives it");
}

} // namespace

void NativeMessages::Post(const std::string& objectName, const std::string& method, Text message) {
    auto& s = messageState();
    std::lock_guard<std::mutex> hold(s.queueLock);
    s.queue.push_back(Message{objectName, method, std::move(message)});
}

void NativeMessages::add(const std::string& type, const std::string& method, Receiver receiver) {
    messageState().receivers[method][type] = std::move(receiver);
}

int NativeMessages::PendingCount() {
    auto& s = messageState();
    std::lock_guard<std::mutex> hold(s.queueLock);
    return static_cast<int>(s.queue.size());
}

void NativeMessages::Deliver() {
    JavaBridge::Backend().poll();
    std::deque<Message> batch;
    {
        auto& s = messageState();
        std::lock_guard<std::mutex> hold(s.queueLock);
        // Swapped out so that receivers run without the lock: one that posts a message would
        // otherwise lock this non-recursive mutex twice on the same thread.
        batch.swap(s.queue);
    }
    for (const Message& m : batch) deliver(m);
}

GameObject* NativeMessages::FindActiveObject(const std::string& name) {
    // The order of this list decides between active objects of the same name: loaded scenes first,
    // then the surviving objects, then the target scene, which may already be listed and is then
    // skipped below.
    std::vector<Scene*> scenes = SceneManager::LoadedScenes();
    scenes.push_back(SceneManager::DontDestroyScene());
    if (Scene* target = SceneManager::TargetScene()) scenes.push_back(target);
    std::vector<Scene*> seen;
    for (Scene* scene : scenes) {
        if (!scene) continue;
        bool dup = false;
        for (Scene* s : seen) dup = dup || s == scene;
        if (dup) continue;
        seen.push_back(scene);
        for (GameObject* root : scene->GetRootGameObjects()) {
            GameObject* found = nullptr;
            root->ForEach([&](GameObject& o) {
                // ForEach goes on after a match, so the test of found keeps the first one.
                if (!found && o.name() == name && o.activeInHierarchy()) found = &o;
            });
            if (found) return found;
        }
    }
    return nullptr;
}

EngineModule& NativeMessages::Module() {
    static MessageModule module;
    return module;
}

} // namespace tw
