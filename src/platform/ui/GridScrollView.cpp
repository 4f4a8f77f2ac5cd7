/*
 * Turns a scroll offset into a small set of placed and filled cells. The pointer handlers,
 * LateUpdate and the setters change offset_, and updateVisible then moves the content, parks the
 * cells that left the window and takes cells for the items that entered it. Holders are owned by
 * cells_, while visible_ and parked_ keep plain pointers to them. Initialize must run before cells
 * can appear; ResetItems runs it when needed. During a drag LateUpdate measures velocity from the
 * change in offset_, and after the release it spends that velocity as a fling or springs back to
 * the edge.
 */
#include "platform/ui/GridScrollView.h"

#include "platform/log/Log.h"
#include "platform/tasks/Time.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// A critically damped spring towards `target` (the elastic edge), stable for any frame time.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // A rational approximation of exp(-x). It stays between 0 and 1 for x >= 0, so a long frame
    // damps more instead of blowing up.
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step reached or crossed the target from the side it started on. Landing
    // exactly there and dropping the velocity prevents oscillation around the edge.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = 0.f;
    }
    return out;
}

// How far content follows a pointer that pulls it past its edge: less and less, never more than a view.
float rubberDelta(float over, float viewSize) {
    // The guard also avoids dividing by a zero view. With a view of 400, a pull of 100 past the
    // edge gives (1 - 1/1.1375) * 400, about 48 units; the result keeps the sign of `over`.
    if (viewSize <= 0) return 0;
    return (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0 ? -1.f : 1.f);
}

} // namespace

RectTransform* GridScrollView::viewRect() const {
    if (viewport) return viewport.get();
    return gameObject().GetComponent<RectTransform>();
}

float GridScrollView::viewLength() const {
    RectTransform* v = viewRect();
    if (!v) return 0;
    glm::vec2 s = v->size();
    return axis == Axis::Vertical ? s.y : s.x;
}

int GridScrollView::lineCount() const {
    int per = std::max(1, constraintCount);
    // Integer division rounded up, so a partly filled last line counts: 7 items at 3 per line give
    // (7 + 2) / 3 = 3 lines.
    return (count_ + per - 1) / per;
}

float GridScrollView::contentLength() const {
    int lines = lineCount();
    bool v = axis == Axis::Vertical;
    float cell = v ? cellSize.y : cellSize.x, gap = v ? spacing.y : spacing.x;
    float pads = v ? padding.top + padding.bottom : padding.left + padding.right;
    // Gaps lie between lines, one fewer than the lines; the max stops an empty grid from
    // subtracting a gap. Three lines of 200 with gaps of 20 and no padding give 640.
    return pads + lines * cell + std::max(0, lines - 1) * gap;
}

float GridScrollView::maxScrollOffset() const { return std::max(0.f, contentLength() - viewLength()); }

float GridScrollView::overshoot(float offset) const {
    // Signed distance outside the scroll range: negative before the start, positive past the end,
    // 0 inside. Subtracting it from an offset therefore gives the nearest edge.
    if (offset < 0) return offset;
    float max = maxScrollOffset();
    if (offset > max) return offset - max;
    return 0;
}

float GridScrollView::normalizedPosition() const {
    float max = maxScrollOffset();
    // Content that fits in the view has no range to divide by, so it reports 0.
    return max > 0 ? offset_ / max : 0.f;
}

void GridScrollView::setNormalizedPosition(float n) { setScrollOffset(n * maxScrollOffset()); }

void GridScrollView::setScrollOffset(float offset) {
    offset_ = offset;
    // Moving prevOffset_ along keeps LateUpdate from reading this jump as drag speed. The offset
    // is not clamped here; callers that need a limit apply it first.
    prevOffset_ = offset;
    if (initialized_) updateVisible(false);
}

void GridScrollView::ScrollTo(int itemIndex) {
    int per = std::max(1, constraintCount);
    bool v = axis == Axis::Vertical;
    float pitch = v ? cellSize.y + spacing.y : cellSize.x + spacing.x;
    float start = v ? padding.top : padding.left;
    velocity_ = 0;
    setScrollOffset(std::clamp(start + (std::max(itemIndex, 0) / per) * pitch, 0.f, maxScrollOffset()));
}

void GridScrollView::Start() {
    if (initializeOnStart && !initialized_) Initialize();
}

void GridScrollView::Initialize() {
    if (initialized_) return;
    // Set before the work below, so a nested call returns at once instead of making a second
    // content object.
    initialized_ = true;
    RectTransform* view = viewRect();
    if (!view) view = gameObject().AddComponent<RectTransform>();
    GameObject& viewObject = view->gameObject();
    if (!viewObject.GetComponent<RectMask2D>()) viewObject.AddComponent<RectMask2D>();
    // Empty parts of the view take drags too.
    if (!viewObject.GetComponent<Graphic>()) viewObject.AddComponent<Image>()->color = Color::Clear();
    // The prototype stays as the source for copies; takeCell activates each copy itself.
    if (cellPrototype) cellPrototype->SetActive(false);

    GameObject* contentObject = GameObject::Create("Content", &viewObject);
    auto* rt = contentObject->AddComponent<RectTransform>();
    if (axis == Axis::Vertical) {
        // Stretched across the view and pinned to its top by anchors and pivot, so sizeDelta.y is
        // the content's height and a positive anchoredPosition.y slides it up.
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
    } else {
        // The horizontal counterpart: full height, pinned to the left edge, so scrolling forward
        // uses a negative anchoredPosition.x.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 1};
        rt->pivot = {0, 0.5f};
    }
    content_ = rt;
    updateVisible(true);
}

std::unique_ptr<GridCellHolder> GridScrollView::CreateViewsHolder() {
    return holderFactory ? holderFactory() : std::make_unique<GridCellHolder>();
}

void GridScrollView::OnCellCreated(GridCellHolder& holder) {
    holder.CollectViews();
    if (onCellCreated) onCellCreated(holder);
}

void GridScrollView::UpdateCellViewsHolder(GridCellHolder& holder) {
    if (onFill) onFill(holder);
}

GridCellHolder* GridScrollView::takeCell() {
    // Reuse comes first, and a parked cell skips OnCellCreated because its parts were collected
    // when it was made. The caller must set its index, activate it and fill it.
    if (!parked_.empty()) {
        GridCellHolder* c = parked_.back();
        parked_.pop_back();
        return c;
    }
    GameObject* object = nullptr;
    try {
        if (cellPrototype)
            object = Instantiate(*cellPrototype, &content_->gameObject());
        else if (cellTemplate)
            object = Template::Instantiate(cellTemplate, &content_->gameObject());
    } catch (const std::exception& e) {
        Log::Error(gameObject().name() + ": cannot make a grid cell: " + e.what());
        return nullptr;
    }
    if (!object) {
        // Logged once per view, since updateVisible comes back here every frame while cells are
        // lacking.
        if (!warnedNoCell_) Log::Error(gameObject().name() + ": the grid has no cell prototype or template");
        warnedNoCell_ = true;
        return nullptr;
    }
    object->SetActive(true);
    auto holder = CreateViewsHolder();
    holder->root = object;
    holder->rect = object->GetComponent<RectTransform>();
    if (!holder->rect) holder->rect = object->AddComponent<RectTransform>();
    // The raw pointer stays valid after the move and when cells_ grows, because the vector
    // relocates the unique_ptrs and not the holders.
    GridCellHolder* raw = holder.get();
    cells_.push_back(std::move(holder));
    World::Guard(gameObject().name(), [&] { OnCellCreated(*raw); });
    return raw;
}

void GridScrollView::placeCell(GridCellHolder& cell) {
    int per = std::max(1, constraintCount);
    int line = cell.itemIndex / per, across = cell.itemIndex % per;
    bool v = axis == Axis::Vertical;
    RectTransform* view = viewRect();
    glm::vec2 viewSize = view ? view->size() : glm::vec2(0.f);
    float crossAvail = v ? viewSize.x - padding.left - padding.right : viewSize.y - padding.top - padding.bottom;
    float crossCell = v ? cellSize.x : cellSize.y, crossGap = v ? spacing.x : spacing.y;
    float block = per * crossCell + (per - 1) * crossGap;
    // Centring uses a full line's width, so a short last line still starts at the same edge as the
    // others. A block wider than the space starts at the padding instead of going negative.
    float crossStart = centerCells ? std::max(0.f, (crossAvail - block) * 0.5f) : 0.f;
    RectTransform& rt = *cell.rect;
    // A top-left anchor and pivot make positions plain offsets from the content's corner, with y
    // negated because it grows upward here. With a 700 wide view and default sizes, the 640 block
    // starts at 30, so item 7 sits at (250, -440).
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.pivot = {0, 1};
    rt.sizeDelta = cellSize;
    if (v) {
        rt.anchoredPosition = {padding.left + crossStart + across * (cellSize.x + spacing.x),
                               -(padding.top + line * (cellSize.y + spacing.y))};
    } else {
        rt.anchoredPosition = {padding.left + line * (cellSize.x + spacing.x),
                               -(padding.top + crossStart + across * (cellSize.y + spacing.y))};
    }
}

void GridScrollView::updateVisible(bool refillAll) {
    if (!initialized_ || !content_) return;
    bool v = axis == Axis::Vertical;
    if (v) {
        content_->sizeDelta = {0, contentLength()};
        content_->anchoredPosition = {0, offset_};
    } else {
        content_->sizeDelta = {contentLength(), 0};
        content_->anchoredPosition = {-offset_, 0};
    }
    int per = std::max(1, constraintCount);
    float cell = v ? cellSize.y : cellSize.x;
    float pitch = cell + (v ? spacing.y : spacing.x);
    float start = v ? padding.top : padding.left;
    float view = viewLength();
    int firstItem = 0, endItem = 0;
    if (count_ > 0 && pitch > 0 && view > 0) {
        int lines = lineCount();
        int first = static_cast<int>(std::floor((offset_ - start - cell) / pitch)) + 1;
        int last = static_cast<int>(std::ceil((offset_ + view - start) / pitch)) - 1;
        first = std::max(first, 0);
        last = std::min(last, lines - 1);
        // A view stretched far past the content can leave no line in range; the item range then
        // stays empty and every cell is parked.
        if (first <= last) {
            firstItem = first * per;
            endItem = std::min(count_, (last + 1) * per);
        }
    }
    // Parking happens before the loop below takes cells, so the ones just freed serve the new
    // items and fewer objects are created.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < firstItem || it->first >= endItem) {
            it->second->root->SetActive(false);
            it->second->itemIndex = -1;
            parked_.push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = firstItem; i < endItem; ++i) {
        auto found = visible_.find(i);
        GridCellHolder* c = found != visible_.end() ? found->second : nullptr;
        bool fresh = !c;
        if (!c) {
            c = takeCell();
            // Without a cell this pass ends early; the next LateUpdate tries again.
            if (!c) return;
            c->itemIndex = i;
            c->root->SetActive(true);
            visible_[i] = c;
        }
        placeCell(*c);
        // A cell that stayed on the same item keeps its contents, so plain scrolling fills just
        // the newcomers; a reused cell still shows its former item until this runs.
        if (fresh || refillAll) World::Guard(gameObject().name(), [&] { UpdateCellViewsHolder(*c); });
    }
}

void GridScrollView::ResetItems(int count, bool freezeEndEdge) {
    if (!initialized_) Initialize();
    // Must be read before count_ changes, because it depends on the old item count.
    float oldMax = maxScrollOffset();
    count_ = std::max(0, count);
    if (!keepVelocityOnCountChange) velocity_ = 0;
    float max = maxScrollOffset();
    // Keeps the distance to the end: with an old maximum of 1000, an offset of 900 and a new
    // maximum of 1400, the offset becomes 1300.
    if (freezeEndEdge) offset_ = max - (oldMax - offset_);
    // A drag may hold the content past an edge, so the clamp waits until no drag is running.
    if (!dragging_) offset_ = std::clamp(offset_, 0.f, max);
    prevOffset_ = offset_;
    updateVisible(true);
}

void GridScrollView::Refresh() { updateVisible(true); }

std::vector<GridCellHolder*> GridScrollView::visibleCells() const {
    std::vector<GridCellHolder*> out;
    for (auto& [i, c] : visible_) out.push_back(c);
    return out;
}

GridCellHolder* GridScrollView::cellForItem(int itemIndex) const {
    auto it = visible_.find(itemIndex);
    return it == visible_.end() ? nullptr : it->second;
}

void GridScrollView::LateUpdate() {
    if (!initialized_) return;
    const float dt = Time::unscaledDeltaTime();
    // A frame with no elapsed time is skipped, which also protects the division by dt below.
    if (dt > 0) {
        if (!dragging_) {
            float over = overshoot(offset_);
            if (movementType == MovementType::Elastic && over != 0.f) {
                // Subtracting the overshoot makes the nearest edge the spring's target. The
                // fling's velocity carries into the spring, so content that runs past the edge
                // slows down smoothly before returning.
                offset_ = smoothDamp(offset_, offset_ - over, velocity_, elasticity, dt);
                if (std::fabs(velocity_) < 1.f) velocity_ = 0;
                // The spring crawls once slow: finish it within half a unit.
                if (std::fabs(overshoot(offset_)) < 0.5f) {
                    offset_ -= overshoot(offset_);
                    velocity_ = 0;
                }
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to about 367 after half a second, however many frames that
                // took.
                velocity_ *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_) < 1.f) velocity_ = 0;
                offset_ += velocity_ * dt;
            } else {
                velocity_ = 0;
            }
            // The inertia step above may have run past the edge; Clamped puts the offset back on
            // it in the same frame.
            if (movementType == MovementType::Clamped && overshoot(offset_) != 0.f) {
                offset_ -= overshoot(offset_);
                velocity_ = 0;
            }
        } else if (inertia) {
            float now = (offset_ - prevOffset_) / dt;
            // Blends towards the measured speed rather than copying it, so one uneven frame does
            // not decide the fling. At dt = 0.02 it moves a fifth of the way; from 0.1 up it takes
            // the new value whole.
            velocity_ += (now - velocity_) * std::min(1.f, dt * 10.f);
        }
    }
    prevOffset_ = offset_;
    // Runs even when nothing moved, so changes to the view size, cell size or spacing take effect
    // by the next frame.
    updateVisible(false);
}

void GridScrollView::OnDisable() { dragging_ = false; }

bool GridScrollView::pointerLocal(glm::vec2 screen, glm::vec2& local) const {
    RectTransform* v = viewRect();
    return v && v->ScreenPointToLocalPoint(screen, local);
}

// Stops a running fling before a drag starts.
void GridScrollView::OnInitializePotentialDrag(PointerEventData&) { velocity_ = 0; }

void GridScrollView::OnBeginDrag(PointerEventData& e) {
    if (!initialized_) return;
    // If the pointer cannot be mapped, dragging_ stays false and the following OnDrag calls do
    // nothing.
    if (!pointerLocal(e.position, dragStartPointer_)) return;
    dragStartOffset_ = offset_;
    prevOffset_ = offset_;
    dragging_ = true;
}

void GridScrollView::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    glm::vec2 local;
    if (!pointerLocal(e.position, local)) return;
    glm::vec2 d = local - dragStartPointer_;
    // Measured from the drag's start instead of added up per event, so the edge resistance below
    // is not applied on top of itself. Pulling up, or left on a horizontal grid, scrolls forward.
    float target = dragStartOffset_ + (axis == Axis::Vertical ? d.y : -d.x);
    float over = overshoot(target);
    if (over != 0.f) {
        if (movementType == MovementType::Elastic)
            target = target - over + rubberDelta(over, viewLength());
        else if (movementType == MovementType::Clamped)
            target -= over;
    }
    offset_ = target;
    updateVisible(false);
}

void GridScrollView::OnEndDrag(PointerEventData&) { dragging_ = false; }

void GridScrollView::OnScroll(PointerEventData& e) {
    if (!initialized_) return;
    float delta = axis == Axis::Vertical ? -e.scrollDelta.y : -e.scrollDelta.x;
    // Lets an ordinary vertical wheel scroll a horizontal grid when there is no sideways movement.
    if (axis == Axis::Horizontal && e.scrollDelta.x == 0) delta = -e.scrollDelta.y;
    float target = offset_ + delta * scrollSensitivity;
    // Elastic grids are clamped here too: the wheel stops at the edge without stretching it.
    if (movementType != MovementType::Unrestricted) target = std::clamp(target, 0.f, maxScrollOffset());
    velocity_ = 0;
    setScrollOffset(target);
}

} // namespace tw
