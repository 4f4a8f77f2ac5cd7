// The UI module: lays out every shown canvas, routes pointer, text and key input to the widgets under the
// pointer, and builds the draw list that a GPU backend draws.
//
// Input arrives through `postPointer` / `postScroll` / `postText` / `postKey` and is handled at the start
// of the next frame (the module's event phase), each event against the layout of that moment:
// - a press goes to the topmost raycast target's nearest press or click handler (parents included);
// - a release over the same handler clicks it; a release elsewhere does not;
// - moving past the drag threshold starts a drag on the nearest drag handler (a scroll view); the press is
//   then cancelled, so dragging a list of buttons never clicks one;
// - the mouse also hovers (enter/exit) without being pressed.
#pragma once

#include "platform/core/Engine.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tw {

class UISystem final : public EngineModule {
public:
    static UISystem& Main();

    void postPointer(const PointerEvent& e) { queue_.push_back({Queued::Pointer, e, {}, {}, UIKey::Return}); }
    void postScroll(glm::vec2 position, glm::vec2 delta) {
        queue_.push_back({Queued::Scroll, {kMousePointerId, PointerPhase::Move, position}, delta, {}, UIKey::Return});
    }
    void postText(std::string utf8) { queue_.push_back({Queued::Text, {}, {}, std::move(utf8), UIKey::Return}); }
    void postKey(UIKey key) { queue_.push_back({Queued::Key, {}, {}, {}, key}); }
    // Handles everything posted so far (the event phase calls this).
    void processEvents();

    // Distance in pixels a pressed pointer moves before a drag starts.
    float dragThreshold = 12.f;

    struct Element {
        Graphic* graphic;
        ui::Frame frame;
        glm::vec4 clip;
        float alpha;
        bool blocksRaycasts;
    };
    // Lays out every shown canvas now; the elements in drawing order.
    const std::vector<Element>& Layout();
    // The object of the topmost raycast target under a screen point, or null.
    GameObject* Raycast(glm::vec2 screenPoint);
    // Every raycast target under the point, topmost first.
    std::vector<GameObject*> RaycastAll(glm::vec2 screenPoint);
    // Lays out and fills the draw list.
    const UIDrawList& BuildDrawList();

    GameObject* selected() const { return selected_.get(); }
    void SetSelected(GameObject* object);
    // Whether this pointer is over a raycast target now.
    bool IsPointerOverUI(int pointerId) const;
    const PointerEventData* pointer(int pointerId) const;

    // Forgets pointers, queued input and the selection (tests, scene changes).
    void reset();

    void pollEvents() override { processEvents(); }

private:
    struct Queued {
        enum Kind { Pointer, Scroll, Text, Key } kind;
        PointerEvent pointer;
        glm::vec2 scroll;
        std::string text;
        UIKey key;
    };
    void handlePointer(const PointerEvent& e);
    void handleScroll(glm::vec2 position, glm::vec2 delta);
    void handleDrag(PointerEventData& p);
    void release(PointerEventData& p, GameObject* hit, bool cancelled);
    void hover(PointerEventData& p, GameObject* hit);
    void visit(GameObject& o, const ui::Frame& frame, glm::vec4 clip, float alpha, bool blocks);

    std::deque<Queued> queue_;
    std::map<int, PointerEventData> pointers_;
    std::vector<Element> elements_;
    UIDrawList drawList_, scratch_;
    Ref<GameObject> selected_;
};

} // namespace tw
