// The developer scenes under test: the simulated SDK with the ad component's fixture, the UI module on a
// 1080 x 1920 screen, and taps on buttons by their place on screen.
#pragma once

#include "ads/AdsFixture.h"
#include "diagnostics/SampleSettings.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIRegistration.h"
#include "platform/ui/UISystem.h"

#include <string>
#include <vector>

namespace tw::test {

class SampleFixture : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        RegisterUIComponents();
        UISystem::Main().reset();
        engine->addModule(&UISystem::Main());
        UIScreen::Set(1080, 1920);
        UIScreen::ClearSafeArea();
        SampleSettings::Reset();
    }

    void TearDown() override {
        UISystem::Main().reset();
        SampleSettings::Reset();
        AdsFixture::TearDown();
    }

    // Builds a scene into the active scene, as loading it would, and lets it start.
    template <class Build> void build(Build buildScene) {
        buildScene(*SceneManager::GetActiveScene());
        step();
    }

    static GameObject* find(const std::string& path) {
        for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
            if (root->name() == path) return root;
            size_t slash = path.find('/');
            if (slash != std::string::npos && path.substr(0, slash) == root->name())
                if (GameObject* o = root->Find(path.substr(slash + 1))) return o;
        }
        ADD_FAILURE() << "no object " << path;
        return nullptr;
    }

    // A button of a sample page, by the operation it runs.
    Button* button(const std::string& root, const std::string& operation) {
        for (GameObject* r : SceneManager::GetActiveScene()->GetRootGameObjects()) {
            if (r->name() != root) continue;
            GameObject* found = nullptr;
            r->ForEach([&](GameObject& o) {
                if (!found && o.name() == operation && o.GetComponent<Button>()) found = &o;
            });
            if (found) return found->GetComponent<Button>();
        }
        ADD_FAILURE() << "no button " << operation << " in " << root;
        return nullptr;
    }

    glm::vec2 centre(GameObject* o) {
        glm::vec2 c[4];
        o->GetComponent<RectTransform>()->GetScreenCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }

    // A press and a release on the object's centre, each handled in its own frame.
    void tap(GameObject* o) {
        glm::vec2 p = centre(o);
        UISystem::Main().postPointer({0, PointerPhase::Down, p});
        step();
        UISystem::Main().postPointer({0, PointerPhase::Up, p});
        step();
    }
    void tap(Button* b) { tap(&b->gameObject()); }
};

} // namespace tw::test
