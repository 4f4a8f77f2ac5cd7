// The base of scene objects and components: a name, an instance id, and a life token that weak references check.
#pragma once

#include <memory>
#include <string>

namespace tw {

struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    // Objects (scene objects and components) that exist now, destroyed or not yet freed included.
    static int LiveCount();
    const std::shared_ptr<ObjectLife>& life() const { return life_; }
    bool alive() const { return life_->alive; }

protected:
    friend void DestroyImmediate(class GameObject*);
    void markDead() { life_->alive = false; }

private:
    int instanceId_;
    std::shared_ptr<ObjectLife> life_;
};

// A reference that turns null when its object is destroyed. Anything that may outlive the object it
// points at (a suspended task, a field of another object) holds one of these instead of a raw pointer.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), life_(object ? object->life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

} // namespace tw
