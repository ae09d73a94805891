#include "chat/conversation/input/MessageTextView.h"

#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {
// The text container's own padding at each side of a line.
constexpr double kLinePadding = 5;
}

MessageTextView::MessageTextView(const Rect& frame)
    : TextView(frame)
{
    setFont(Font::systemFont(16));
    // One line of text makes the field 36 high, the bar's smallest field.
    double line = std::ceil(TextMeasurer::measure(" ", font(), 0, 0).height);
    double pad = std::max(0.0, (36 - line) / 2);
    setTextContainerInset({ pad, 0, pad, 0 });
}

double MessageTextView::fittingHeight() const
{
    const EdgeInsets& insets = textContainerInset();
    double width = std::max(1.0, bounds().width() - insets.left - insets.right - 2 * kLinePadding);
    // A text ending with a line break shows an empty line after it.
    std::string measured = text().empty() || text().back() == '\n' ? text() + " " : text();
    Size size = TextMeasurer::measure(measured, font(), width, 0);
    return std::ceil(size.height + insets.top + insets.bottom);
}

}
