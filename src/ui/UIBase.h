// The base of every screen: a static reference to the one instance of each screen class, set when the screen's
// object is created (when the UI root template is instantiated), and the shared show/hide conventions.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// What the UI root knows of every screen, whatever its class: screens that start hidden never wake up on their
// own, so the root registers them right after it is made.
class UIScreenBase : public tw::Component {
public:
    virtual void RegisterInstance() = 0;

    // Every screen in the tree, hidden ones included.
    static void RegisterAll(tw::GameObject& root) {
        std::vector<UIScreenBase*> screens;
        root.GetComponentsInChildren<UIScreenBase>(screens, true);
        for (UIScreenBase* s : screens) s->RegisterInstance();
    }
};

template <class T> class UIBase : public UIScreenBase {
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

    void RegisterInstance() override { inst = dynamic_cast<T*>(this); }
    void Awake() override { RegisterInstance(); }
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
