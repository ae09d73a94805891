#include "platform/ui/View.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

// Puts a sibling into its new superview from its move hook, as pop-ups do with their backdrops.
class BringsBackdrop : public View {
public:
    std::shared_ptr<View> backdrop { std::make_shared<View>() };

protected:
    void willMoveToSuperview(View* newSuperview) override
    {
        if (newSuperview)
            newSuperview->addSubview(backdrop);
    }
};

}

TEST(ViewMoveHooks, AddedViewLandsAboveWhatItsHookAdded)
{
    auto parent = std::make_shared<View>();
    parent->addSubview(std::make_shared<View>());
    auto card = std::make_shared<BringsBackdrop>();
    parent->addSubview(card);
    ASSERT_EQ(parent->subviews().size(), 3u);
    EXPECT_EQ(parent->subviews()[1], card->backdrop);
    EXPECT_EQ(parent->subviews()[2], card);
}
