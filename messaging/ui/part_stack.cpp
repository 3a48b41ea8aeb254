/*
 * Stacks widgets vertically by setting their geometry directly, caching each height with the width
 * it was measured for. Place walks the parts in the order they were added and asks Measure for
 * each height; for a panel, Measure runs Place on the nested stack. When content changes at an
 * unchanged width, Forget has to run before the next Place, or the old height is used again.
 */
#include "messaging/ui/part_stack.h"

#include <QWidget>
#include <algorithm>

namespace kovra {

void PartStack::Add(QWidget* part, int spaceAbove) {
    Part entry;
    entry.Widget = part;
    entry.SpaceAbove = spaceAbove;
    parts_.push_back(std::move(entry));
}

PartStack& PartStack::AddPanel(QWidget* panel, const QMargins& margins, int spaceAbove) {
    Part entry;
    entry.Widget = panel;
    entry.SpaceAbove = spaceAbove;
    entry.Margins = margins;
    entry.Inner = std::make_unique<PartStack>();
    parts_.push_back(std::move(entry));
    // The nested stack lives on the heap, so this reference survives parts_ reallocating as more
    // parts are added.
    return *parts_.back().Inner;
}

void PartStack::Forget() {
    for (Part& part : parts_) {
        part.MeasuredWidth = -1;
        if (part.Inner) part.Inner->Forget();
    }
}

// A text label answers its height for the width; a fixed part its height.
int PartStack::Measure(Part& part, int width) {
    if (part.MeasuredWidth == width) return part.Height;
    QWidget* widget = part.Widget;
    int height = 0;
    if (part.Inner) {
        // Placing the inner stack yields its height and positions its children in panel
        // coordinates. A width of 300 with side margins of 10 leaves 280 inside.
        height =
            part.Inner->Place(part.Margins.left(), part.Margins.top(),
                              std::max(0, width - part.Margins.left() - part.Margins.right())) +
            part.Margins.top() + part.Margins.bottom();
    } else if (widget->minimumHeight() == widget->maximumHeight()) {
        height = widget->minimumHeight();
    } else {
        height = widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                             : widget->sizeHint().height();
    }
    part.Height = std::clamp(height, widget->minimumHeight(), widget->maximumHeight());
    part.MeasuredWidth = width;
    return part.Height;
}

int PartStack::Place(int left, int top, int width) {
    int y = top;
    for (Part& part : parts_) {
        y += part.SpaceAbove;
        const int height = Measure(part, width);
        part.Widget->setGeometry(left, y, width, height);
        y += height;
    }
    return y - top;
}

}  // namespace kovra
