// Text messages from the native side to a named scene object: queued when they arrive (from any thread
// on Android) and delivered between frames by the engine module. Delivery finds the first active scene
// object of that name and calls the operation of that name on each of its components that registered it,
// with the message's one text argument (absent when the Java side sent null).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace tw {

class GameObject;

class NativeMessages {
public:
    using Text = std::optional<std::string>;
    // Calls the operation on the component if it is of the receiver's type; false if it is not.
    using Receiver = std::function<bool(Component&, const Text&)>;

    // Queues a message for the next delivery. Safe to call from any thread.
    static void Post(const std::string& objectName, const std::string& method, Text message);

    // Makes `method` of components of type T receivable. Registering the same type and name again
    // replaces the earlier operation.
    template <class T> static void Register(const std::string& method, void (T::*operation)(const Text&)) {
        add(typeid(T).name(), method, [operation](Component& c, const Text& text) {
            auto* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            (t->*operation)(text);
            return true;
        });
    }
    template <class T> static void Register(const std::string& method, void (T::*operation)(const std::string&)) {
        add(typeid(T).name(), method, [operation](Component& c, const Text& text) {
            auto* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            (t->*operation)(text.value_or(std::string()));
            return true;
        });
    }

    // Polls the bridge's backend, then delivers every queued message in arrival order. Messages posted
    // during delivery wait for the next call.
    static void Deliver();
    static int PendingCount();

    // The first active scene object of this name in any loaded scene, the survivors included.
    static GameObject* FindActiveObject(const std::string& name);

    // The engine module that delivers in its event phase.
    static EngineModule& Module();

private:
    static void add(const std::string& type, const std::string& method, Receiver receiver);
};

} // namespace tw
