#pragma once
// The parts of a message row stacked from the top without a layout. Each
// part is measured once for a width (its height for that width, or its fixed
// height) and placed; the next placement at the same width measures nothing
// again. A layout would ask a word-wrapped label for its height several times
// per pass and again whenever anything on the page changed.

#include <QMargins>
#include <memory>
#include <vector>

class QWidget;

namespace kovra {

class PartStack {
  public:
    // spaceAbove: an empty strip left above the part.
    void Add(QWidget* part, int spaceAbove = 0);
    // A panel holding its own stack inside the margins (edge included).
    PartStack& AddPanel(QWidget* panel, const QMargins& margins, int spaceAbove = 0);
    bool Empty() const { return parts_.empty(); }
    // The next placement measures every part again.
    void Forget();

    // Places the parts from (left, top) of their parent, all of that width;
    // answers the height they take.
    int Place(int left, int top, int width);

  private:
    struct Part {
        QWidget* Widget = nullptr;
        int SpaceAbove = 0;
        QMargins Margins;
        std::unique_ptr<PartStack> Inner;
        int MeasuredWidth = -1;
        int Height = 0;
    };
    static int Measure(Part& part, int width);

    std::vector<Part> parts_;
};

}  // namespace kovra
