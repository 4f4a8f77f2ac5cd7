// The singleton base of the manifests: one `inst` per derived type, set when the object is made.
#pragma once

template <class T>
class GameJsonBase {
public:
    static inline T* inst = nullptr;

    GameJsonBase(const GameJsonBase&) = delete;
    GameJsonBase& operator=(const GameJsonBase&) = delete;

protected:
    GameJsonBase() { inst = static_cast<T*>(this); }
    virtual ~GameJsonBase() {
        if (inst == static_cast<T*>(this)) inst = nullptr;
    }
};
