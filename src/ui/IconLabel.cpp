/*
 * Moves the icon to the left of the label's widest line, measuring again only when the text or the
 * label's width has changed.
 */
#include "ui/IconLabel.h"

#include <algorithm>

void IconLabel::LateUpdate() {
    if (!icon || !label) return;
    tw::RectTransform* rect = label->rectTransform();
    if (!rect) return;
    const tw::Rect area = rect->rect();
    if (label->text == laidOut_ && area.width == laidOutWidth_) return;
    laidOut_ = label->text;
    laidOutWidth_ = area.width;
    const tw::Text::Layout layout = label->ComputeLayout(area);
    float width = 0.f;
    for (float w : layout.lineWidths) width = std::max(width, w);
    icon->anchoredPosition.x = rect->anchoredPosition.x - width * 0.5f - gap - icon->sizeDelta.x * 0.5f;
}
