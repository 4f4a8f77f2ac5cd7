// The singleton base of the manifests: one `inst` per derived type.
#pragma once

template <class T> class GameJsonBase {
public:
    static inline T* inst = nullptr;

    GameJsonBase(const GameJsonBase&) = delete;
    GameJsonBase& operator=(const GameJsonBase&) = delete;

protected:
    GameJsonBase() = default;
    virtual ~GameJsonBase() {
        if (owner_ != this) return;
        inst = nullptr;
        owner_ = nullptr;
    }
    // Called by T's constructor: while a base is being built the object is not a T yet.
    void MakeInstance(T* self) {
        inst = self;
        owner_ = this;
    }

private:
    static inline GameJsonBase* owner_ = nullptr;
};
