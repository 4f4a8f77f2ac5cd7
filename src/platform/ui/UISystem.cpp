/*
 * Lays out the UI, hit-tests it, builds its draw list and delivers input to component handlers.
 * Layout walks the canvases and fills elements_ in draw order; BuildDrawList reads that list
 * forwards and RaycastAll backwards, so what is drawn last is hit first. Events wait in queue_
 * until processEvents takes them one by one, laying the UI out anew for each pointer or scroll
 * event. pointers_ keeps what each pointer hovers, presses and drags between events, and selected_
 * is the object that receives text and keys.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The nearest object from o upwards, itself included, with an enabled handler of type I, so a
// press on a label can find the button around it; null when there is none.
template <class I> GameObject* findHandler(GameObject* o) {
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o;
    return nullptr;
}

// Calls `f` on every enabled handler of type I on the object; false when it has none.
template <class I, class F> bool execute(GameObject* o, F&& f) {
    if (!o || !o->activeInHierarchy()) return false;
    std::vector<I*> handlers;
    for (auto& c : o->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<I*>(c.get())) handlers.push_back(h);
    for (I* h : handlers) World::Guard(o->name(), [&] { f(*h); });
    return !handlers.empty();
}

// An object and its parents; held by reference because handlers may destroy objects.
std::vector<Ref<GameObject>> chainOf(GameObject* o) {
    std::vector<Ref<GameObject>> out;
    for (; o; o = o->parent()) out.push_back(o);
    return out;
}

// Box around all four corners, as the frame may be rotated: a 100 x 100 rectangle turned by 45
// degrees gives about 141 x 141, and a mask clips to that box.
glm::vec4 screenBounds(const ui::Frame& f) {
    const Rect& r = f.rect;
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (glm::vec2 p : {r.min(), r.max(), glm::vec2(r.xMin(), r.yMax()), glm::vec2(r.xMax(), r.yMin())}) {
        glm::vec2 s = glm::vec2(f.toScreen * glm::vec4(p, 0.f, 1.f));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x, hi.y};
}

bool insideClip(const glm::vec4& clip, glm::vec2 p) {
    return p.x >= clip.x && p.y >= clip.y && p.x <= clip.z && p.y <= clip.w;
}

} // namespace

UISystem& UISystem::Main() {
    static UISystem system;
    return system;
}

void UISystem::reset() {
    queue_.clear();
    pointers_.clear();
    elements_.clear();
    drawList_.clear();
    selected_.reset();
}

// Adds the object's enabled graphics, then its children's, so children lie above their parents.
// Clip, alpha and blocks are passed by value: what a group or mask changes holds for this object
// and those below it, not for its siblings.
void UISystem::visit(GameObject& o, const ui::Frame& frame, glm::vec4 clip, float alpha, bool blocks) {
    if (auto* group = o.GetComponent<CanvasGroup>(); group && group->enabled()) {
        if (group->ignoreParentGroups) {
            alpha = group->alpha;
            blocks = group->blocksRaycasts;
        } else {
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. A group that lets raycasts
            // through does so for what lies below it too, until a group ignores its parents.
            alpha *= group->alpha;
            blocks = blocks && group->blocksRaycasts;
        }
    }
    if (auto* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        glm::vec4 b = screenBounds(frame);
        // Intersection of the masks: (0, 0, 100, 100) with (50, 50, 200, 200) gives (50, 50, 100,
        // 100). Masks that do not meet leave a min above its max, and no point is inside that.
        clip = {std::max(clip.x, b.x), std::max(clip.y, b.y), std::min(clip.z, b.z), std::min(clip.w, b.w)};
    }
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
            elements_.push_back({g, frame, clip, alpha, blocks});
    for (int i = 0; i < o.childCount(); ++i) {
        GameObject* child = o.child(i);
        if (!child->activeSelf()) continue;
        visit(*child, ui::ChildFrame(frame, *child, true), clip, alpha, blocks);
    }
}

const std::vector<UISystem::Element>& UISystem::Layout() {
    elements_.clear();
    for (Canvas* canvas : Canvas::DrawOrder()) {
        GameObject& root = canvas->gameObject();
        ui::Frame frame = ui::CanvasFrame(*canvas);
        if (!root.parent()) {
            // A root canvas sits on the screen, so its objects' world positions are screen pixels.
            glm::vec3 pos{UIScreen::width() * 0.5f, UIScreen::height() * 0.5f, 0.f};
            glm::vec3 scale{frame.canvasScale, frame.canvasScale, 1.f};
            if (root.transform().localPosition() != pos) root.transform().setLocalPosition(pos);
            if (root.transform().localScale() != scale) root.transform().setLocalScale(scale);
        }
        visit(root, frame, UIDrawList::kNoClip, 1.f, true);
    }
    return elements_;
}

std::vector<GameObject*> UISystem::RaycastAll(glm::vec2 p) {
    Layout();
    std::vector<GameObject*> hits;
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts || !insideClip(it->clip, p)) continue;
        const glm::mat4& m = it->frame.toScreen;
        glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
        // A frame scaled to nothing has no inverse and cannot be hit.
        if (std::fabs(glm::determinant(a)) < 1e-12f) continue;
        // Undoes the translation, then scale and rotation: with scale 2 and origin (100, 50) the
        // point (120, 60) becomes (10, 5).
        glm::vec2 local = glm::inverse(a) * (p - glm::vec2(m[3]));
        if (it->graphic->Raycast(local, it->frame.rect)) hits.push_back(&it->graphic->gameObject());
    }
    return hits;
}

GameObject* UISystem::Raycast(glm::vec2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

const UIDrawList& UISystem::BuildDrawList() {
    Layout();
    drawList_.clear();
    for (const Element& e : elements_) {
        UIDrawContext ctx;
        ctx.frame = e.frame;
        ctx.clip = e.clip;
        ctx.alpha = e.alpha;
        std::vector<Shadow*> effects;
        for (auto& c : e.graphic->gameObject().components())
            if (auto* s = dynamic_cast<Shadow*>(c.get()); s && s->enabled()) effects.push_back(s);
        if (effects.empty()) {
            ctx.list = &drawList_;
            World::Guard(e.graphic->name(), [&] { e.graphic->Populate(ctx); });
            continue;
        }
        // With effects, the graphic is drawn once into scratch_, appended once per shadow offset,
        // then a last time as itself, so that it lies above its shadows.
        scratch_.clear();
        ctx.list = &scratch_;
        World::Guard(e.graphic->name(), [&] { e.graphic->Populate(ctx); });
        glm::mat2 linear{glm::vec2(e.frame.toScreen[0]), glm::vec2(e.frame.toScreen[1])};
        for (Shadow* s : effects)
            for (glm::vec2 offset : s->offsets()) {
                glm::vec2 px = linear * offset;
                if (ctx.snap()) px = glm::round(px);
                drawList_.Append(scratch_, px, s->effectColor, true);
            }
        drawList_.Append(scratch_, {0, 0}, Color::White(), false);
    }
    return drawList_;
}

void UISystem::SetSelected(GameObject* object) {
    if (selected_.get() == object) return;
    GameObject* old = selected_.get();
    // Changed before the callbacks, so a handler that selects the same object again returns at
    // once. Null just clears the selection.
    selected_ = object;
    execute<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
    execute<SelectHandler>(object, [](SelectHandler& h) { h.OnSelect(); });
}

bool UISystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter;
}

const PointerEventData* UISystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void UISystem::processEvents() {
    while (!queue_.empty()) {
        // Taken off the queue before handling, because handlers may post more events; those are
        // handled in this same loop.
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        switch (q.kind) {
        case Queued::Pointer: handlePointer(q.pointer); break;
        case Queued::Scroll: handleScroll(q.pointer.position, q.scroll); break;
        case Queued::Text:
            execute<TextInputHandler>(selected_.get(), [&](TextInputHandler& h) { h.OnTextInput(q.text); });
            break;
        case Queued::Key:
            execute<TextInputHandler>(selected_.get(), [&](TextInputHandler& h) { h.OnKey(q.key); });
            break;
        }
    }
}

// Only the difference between the two parent chains is told: moving from A/B to A/C, B gets an
// exit and C an enter, while A hears nothing. Exits run from the innermost object outwards, enters
// from the outermost inwards.
void UISystem::hover(PointerEventData& p, GameObject* hit) {
    if (p.pointerEnter.get() == hit) return;
    auto oldChain = chainOf(p.pointerEnter.get());
    auto newChain = chainOf(hit);
    auto contains = [](const std::vector<Ref<GameObject>>& v, const Ref<GameObject>& o) {
        return std::find(v.begin(), v.end(), o) != v.end();
    };
    p.pointerEnter = hit;
    for (const auto& o : oldChain)
        if (!contains(newChain, o))
            execute<PointerExitHandler>(o.get(), [&](PointerExitHandler& h) { h.OnPointerExit(p); });
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!contains(oldChain, *it))
            execute<PointerEnterHandler>(it->get(), [&](PointerEnterHandler& h) { h.OnPointerEnter(p); });
}

void UISystem::handleDrag(PointerEventData& p) {
    GameObject* drag = p.pointerDrag.get();
    if (!drag) return;
    if (!p.dragging) {
        float moved = glm::length(p.position - p.pressPosition);
        // Measured straight from the press point: with a threshold of 10, a move by (6, 8) is
        // exactly 10 and starts the drag.
        if (p.useDragThreshold && moved < dragThreshold) return;
        p.dragging = true;
        execute<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(p); });
    }
    if (p.pointerPress.get() != drag) {
        // The drag took over: the press ends without a click.
        execute<PointerUpHandler>(p.pointerPress.get(), [&](PointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress.reset();
        p.rawPointerPress.reset();
    }
    execute<DragHandler>(p.pointerDrag.get(), [&](DragHandler& h) { h.OnDrag(p); });
}

// Ends a press in the order up, click, end of drag. The state is cleared last, so the handlers
// still see it; a click needs the nearest click handler under the release point to be the pressed
// object.
void UISystem::release(PointerEventData& p, GameObject* hitObject, bool cancelled) {
    Ref<GameObject> hit(hitObject);
    Ref<GameObject> press = p.pointerPress;
    execute<PointerUpHandler>(press.get(), [&](PointerUpHandler& h) { h.OnPointerUp(p); });
    if (!cancelled && press && p.eligibleForClick && findHandler<PointerClickHandler>(hit.get()) == press.get())
        execute<PointerClickHandler>(press.get(), [&](PointerClickHandler& h) { h.OnPointerClick(p); });
    if (p.dragging) execute<DragHandler>(p.pointerDrag.get(), [&](DragHandler& h) { h.OnEndDrag(p); });
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.pointerPress.reset();
    p.rawPointerPress.reset();
    p.pointerDrag.reset();
}

void UISystem::handlePointer(const PointerEvent& e) {
    PointerEventData& p = pointers_[e.pointerId];
    p.pointerId = e.pointerId;
    p.delta = e.phase == PointerPhase::Down ? glm::vec2(0.f) : e.position - p.position;
    p.position = e.position;
    // Handlers may destroy what was hit: hold it by reference.
    Ref<GameObject> hit(Raycast(e.position));

    switch (e.phase) {
    case PointerPhase::Down: {
        // A second Down without an Up ends the earlier press as cancelled, without a click.
        if (p.pressed) release(p, hit.get(), true);
        hover(p, hit.get());
        p.pressed = true;
        p.pressPosition = e.position;
        p.eligibleForClick = true;
        p.dragging = false;
        p.useDragThreshold = true;
        SetSelected(findHandler<SelectHandler>(hit.get()));
        Ref<GameObject> press = findHandler<PointerDownHandler>(hit.get());
        // Without a down handler the press goes to the nearest click handler, so an object that
        // takes only clicks still gets them.
        if (press)
            execute<PointerDownHandler>(press.get(), [&](PointerDownHandler& h) { h.OnPointerDown(p); });
        else
            press = findHandler<PointerClickHandler>(hit.get());
        p.pointerPress = press;
        p.rawPointerPress = hit;
        // Looked up apart from the press, so a button inside a scrolling view can be pressed while
        // the view is ready to drag.
        p.pointerDrag = findHandler<DragHandler>(hit.get());
        execute<DragHandler>(p.pointerDrag.get(), [&](DragHandler& h) { h.OnInitializePotentialDrag(p); });
        break;
    }
    case PointerPhase::Move:
        hover(p, hit.get());
        if (p.pressed) handleDrag(p);
        break;
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
        if (!p.pressed) break;
        // The Up may arrive at a new place without a Move before it; the drag gets that last step
        // first.
        if (e.phase == PointerPhase::Up && p.delta != glm::vec2(0.f)) handleDrag(p);
        release(p, hit.get(), e.phase == PointerPhase::Cancel);
        // A lifted finger is gone, so it leaves what it hovered and its entry is dropped, in that
        // order because p refers to the entry. The mouse stays and goes on hovering.
        if (e.pointerId != kMousePointerId || e.phase == PointerPhase::Cancel) {
            hover(p, nullptr);
            pointers_.erase(e.pointerId);
        } else {
            hover(p, hit.get());
        }
        break;
    }
    }
}

// Scrolling belongs to the mouse pointer. The nearest ScrollHandler at or above the hit gets it,
// so the wheel works over a view's children; the delta is zeroed afterwards so that later events
// do not carry it.
void UISystem::handleScroll(glm::vec2 position, glm::vec2 delta) {
    PointerEventData& p = pointers_[kMousePointerId];
    p.pointerId = kMousePointerId;
    p.position = position;
    p.scrollDelta = delta;
    GameObject* hit = Raycast(position);
    hover(p, hit);
    execute<ScrollHandler>(findHandler<ScrollHandler>(hit), [&](ScrollHandler& h) { h.OnScroll(p); });
    p.scrollDelta = {0, 0};
}

} // namespace tw
