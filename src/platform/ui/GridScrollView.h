// A recycling grid scroll view: items laid out in a grid of fixed-size cells inside a viewport, scrolled by
// dragging (with fling, deceleration and elastic edges) or the mouse wheel. Only the cells that are visible
// exist as active objects; a cell that scrolls out is parked and reused for the next item that scrolls in.
//
// The game supplies the item count, the fill hook (a cell and the item index it must now show) and,
// optionally, a hook when a new cell object is made; or it derives from the view and overrides
// CreateViewsHolder / OnCellCreated / UpdateCellViewsHolder. Motion runs on unscaled time in LateUpdate.
#pragma once

#include "platform/core/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tw {

// One cell object and the item it shows.
class GridCellHolder {
public:
    virtual ~GridCellHolder() = default;
    GameObject* root = nullptr;
    RectTransform* rect = nullptr;
    // The item shown, -1 while parked.
    int itemIndex = -1;
    // Finds the cell's parts, once, when its object is made.
    virtual void CollectViews() {}
};

class GridScrollView : public Component, public DragHandler, public ScrollHandler {
public:
    enum class Axis { Vertical, Horizontal };
    enum class MovementType { Elastic, Clamped, Unrestricted };

    Axis axis = Axis::Vertical;
    // Columns of a vertical grid, rows of a horizontal one.
    int constraintCount = 3;
    glm::vec2 cellSize{200.f, 200.f};
    glm::vec2 spacing{20.f, 20.f};
    RectOffset padding;
    // Centre the cells across the scrolling direction.
    bool centerCells = true;
    // The visible window; this object's rectangle when not set.
    Ref<RectTransform> viewport;
    // A child object copied for every cell (hidden itself), or a template.
    Ref<GameObject> cellPrototype;
    TemplatePtr cellTemplate;
    MovementType movementType = MovementType::Elastic;
    // Seconds the elastic edge takes to settle.
    float elasticity = 0.1f;
    bool inertia = true;
    // Velocity kept after one second of fling.
    float decelerationRate = 0.135f;
    // Canvas units per wheel step.
    float scrollSensitivity = 60.f;
    // Keep a fling going when the items are replaced.
    bool keepVelocityOnCountChange = false;
    // Off: the owner calls Initialize itself.
    bool initializeOnStart = true;

    std::function<std::unique_ptr<GridCellHolder>()> holderFactory;
    std::function<void(GridCellHolder&)> onCellCreated;
    std::function<void(GridCellHolder&)> onFill;

    // Template fields: "axis" ("vertical" | "horizontal"), constraintCount, cellSize, spacing, padding,
    // centerCells, viewport, cellPrototype ({"ref": path}), cellTemplate, "movementType" ("elastic" |
    // "clamped" | "unrestricted"), elasticity, inertia, decelerationRate, scrollSensitivity,
    // keepVelocityOnCountChange, initializeOnStart, "itemCount".
    template <class T> static void Fields(FieldTable<T>& f);

    // Makes the content object under the viewport and hides the prototype. Called once.
    void Initialize();
    bool isInitialized() const { return initialized_; }
    // The length of the visible window and of all the lines, padding included, along the scrolling direction.

    // The lengths of the visible window and of all the lines (padding included) along the scrolling direction.
    float viewLength() const;
    float contentLength() const;

    // Replaces the items: every visible cell is filled again. The scroll position stays where it is (within
    // the new content); with `freezeEndEdge` the distance to the end stays instead.
    void ResetItems(int count, bool freezeEndEdge = false);
    int itemCount() const { return count_; }
    // Fills every visible cell again.
    void Refresh();

    // Distance scrolled from the start (top or left), canvas units; outside 0..max while stretched.
    float scrollOffset() const { return offset_; }
    void setScrollOffset(float offset);
    float maxScrollOffset() const;
    float normalizedPosition() const;
    void setNormalizedPosition(float n);
    float velocity() const { return velocity_; }
    void StopMovement() { velocity_ = 0; }
    bool isDragging() const { return dragging_; }
    // Scrolls so that the item's line starts the view.
    void ScrollTo(int itemIndex);

    // Visible cells in item order.
    std::vector<GridCellHolder*> visibleCells() const;
    GridCellHolder* cellForItem(int itemIndex) const;
    int createdCellCount() const { return static_cast<int>(cells_.size()); }
    RectTransform* content() const { return content_.get(); }

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    virtual std::unique_ptr<GridCellHolder> CreateViewsHolder();
    // Default: the holder's CollectViews, then `onCellCreated`.
    virtual void OnCellCreated(GridCellHolder& holder);
    // Default: `onFill`.
    virtual void UpdateCellViewsHolder(GridCellHolder& holder);

private:
    RectTransform* viewRect() const;
    int lineCount() const;
    float overshoot(float offset) const;
    void updateVisible(bool refillAll);
    GridCellHolder* takeCell();
    void placeCell(GridCellHolder& cell);
    bool pointerLocal(glm::vec2 screen, glm::vec2& local) const;

    std::vector<std::unique_ptr<GridCellHolder>> cells_;
    std::map<int, GridCellHolder*> visible_;
    std::vector<GridCellHolder*> parked_;
    Ref<RectTransform> content_;
    int count_ = 0;
    float offset_ = 0, velocity_ = 0, prevOffset_ = 0, dragStartOffset_ = 0;
    glm::vec2 dragStartPointer_{0.f};
    bool dragging_ = false;
    bool initialized_ = false;
    bool warnedNoCell_ = false;
};

template <class T> void GridScrollView::Fields(FieldTable<T>& f) {
    f.custom("axis", [](T& g, const Json& j, const BindContext&) {
        g.axis = ReadEnumName<Axis>(j, {{"Vertical", Axis::Vertical}, {"Horizontal", Axis::Horizontal}}, "scroll axis");
    });
    f.custom("movementType", [](T& g, const Json& j, const BindContext&) {
        g.movementType = ReadEnumName<MovementType>(j,
                                                    {{"Elastic", MovementType::Elastic},
                                                     {"Clamped", MovementType::Clamped},
                                                     {"Unrestricted", MovementType::Unrestricted}},
                                                    "movement type");
    });
    f.custom("itemCount",
             [](T& g, const Json& j, const BindContext&) { ReadJsonValue(j, static_cast<GridScrollView&>(g).count_); });
    BaseField(f, "constraintCount", &GridScrollView::constraintCount);
    BaseField(f, "cellSize", &GridScrollView::cellSize);
    BaseField(f, "spacing", &GridScrollView::spacing);
    BaseField(f, "padding", &GridScrollView::padding);
    BaseField(f, "centerCells", &GridScrollView::centerCells);
    BaseField(f, "viewport", &GridScrollView::viewport);
    BaseField(f, "cellPrototype", &GridScrollView::cellPrototype);
    BaseField(f, "cellTemplate", &GridScrollView::cellTemplate);
    BaseField(f, "elasticity", &GridScrollView::elasticity);
    BaseField(f, "inertia", &GridScrollView::inertia);
    BaseField(f, "decelerationRate", &GridScrollView::decelerationRate);
    BaseField(f, "scrollSensitivity", &GridScrollView::scrollSensitivity);
    BaseField(f, "keepVelocityOnCountChange", &GridScrollView::keepVelocityOnCountChange);
    BaseField(f, "initializeOnStart", &GridScrollView::initializeOnStart);
}

} // namespace tw
