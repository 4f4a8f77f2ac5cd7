// The base of every screen: a static reference to the one instance of each screen class, set when the screen's
// object is created (when the UI root template is instantiated), and the shared show/hide conventions.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

template <class T>
class UIBase : public tw::Component {
public:
    // The screen of type T; set on creation, never cleared by the game (a destroyed screen reads as null).
    static inline tw::Ref<T> inst;

    // Activates the screen's object, then refreshes what it shows.
    virtual void Show() {
        gameObject().SetActive(true);
        ensureSetUp();
        Refresh();
    }
    virtual void Hide() { gameObject().SetActive(false); }
    bool shown() const { return gameObject().activeInHierarchy(); }

    void Awake() override { inst = static_cast<T*>(this); }
    // A screen binds its buttons and fixed texts once, when it first becomes active.
    void OnEnable() override { ensureSetUp(); }

protected:
    virtual void SetUp() {}
    virtual void Refresh() {}

private:
    void ensureSetUp() {
        if (setUp_) return;
        setUp_ = true;
        SetUp();
    }
    bool setUp_ = false;
};
