// Shared parts of the pop-up tests: a key window of a chosen screen size with a root screen, and
// finders of views by type.
#pragma once

#include "tests/ui/UiTestSupport.h"

#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <vector>

namespace vorlo::test {

struct ScreenCase {
    double width;
    double height;
};

inline const std::vector<ScreenCase> kFourScreens = { { 320, 480 }, { 320, 568 }, { 375, 667 }, { 414, 736 } };

class PopupStage {
public:
    explicit PopupStage(UiEnvironment& env, Size screen = { 320, 568 })
    {
        Screen::main().setSize(screen);
        root = std::make_shared<ViewController>();
        window = env.showWindow(root);
    }

    std::shared_ptr<View> top() { return root->view(); }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<Window> window;
};

// The direct subviews of `parent` that are a T, in drawing order.
template<class T>
std::vector<std::shared_ptr<T>> subviewsOfType(const View& parent)
{
    std::vector<std::shared_ptr<T>> found;
    for (auto& subview : parent.subviews()) {
        if (auto typed = std::dynamic_pointer_cast<T>(subview))
            found.push_back(std::move(typed));
    }
    return found;
}

template<class T>
std::shared_ptr<T> firstSubviewOfType(const View& parent)
{
    auto found = subviewsOfType<T>(parent);
    return found.empty() ? nullptr : found.front();
}

// Rectangles equal up to the rounding of a frame kept as centre and bounds.
inline ::testing::AssertionResult rectNear(const Rect& actual, const Rect& expected)
{
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    if (near(actual.x(), expected.x()) && near(actual.y(), expected.y()) && near(actual.width(), expected.width())
        && near(actual.height(), expected.height()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not " << ::testing::PrintToString(expected);
}

// A view that asks for a fixed height whatever width it is fitted to.
class FixedHeightView : public View {
public:
    explicit FixedHeightView(double height)
        : m_height(height)
    {
    }
    Size sizeThatFits(const Size& size) const override { return { size.width, m_height }; }

private:
    double m_height;
};

}
