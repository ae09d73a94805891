/*
 * Tests the placeholder shown over an empty list, which is driven through static calls. Showing it
 * adds a new view to a parent and makes that view the current instance; later calls for text,
 * picture and dismissal act on that instance alone. The look depends on the user type held in the
 * shared user info as well as on the album flag. Both the current instance and the user info
 * outlive a single test, so the fixture resets them.
 */
#include "widgets/cells/ListEmptyView.h"

#include "tests/widgets/PopupTestSupport.h"

#include "core/stores/UserInfo.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace vorlo;
using namespace vorlo::test;

namespace {

class ListEmptyViewTest : public ::testing::Test {
protected:
    // The current instance is static, so one left by an earlier test would otherwise still be
    // there.
    void SetUp() override { ListEmptyView::dismiss(); }
    void TearDown() override
    {
        ListEmptyView::dismiss();
        // The user type set by a test lives in a shared object and would change the look in later
        // tests.
        UserInfo::clearUserInfo();
    }
    static void setUserType(int type) { UserInfo::sharedUserInfo()->userType = type; }

    UiEnvironment env;
    // Larger than most frames in the table below on purpose of comparison: the view must take the
    // frame passed to show, not the host's bounds.
    std::shared_ptr<View> host { std::make_shared<View>(Rect { 0, 0, 414, 736 }) };
};

}

TEST_F(ListEmptyViewTest, LooksByUserTypeFlagAndFrame)
{
    struct Case {
        int userType;
        bool privateAlbum;
        Rect frame;
        Rect picture;
        bool hasLabel;
        Rect label;
    };
    // In the common look the picture is inset 50 on both sides, its height is 0.625 of its width,
    // and it sits 50 above the middle: (568 - 137.5) / 2 - 50 = 165.25. The label follows directly
    // below, 300 wide and centred. At height 200 the same sum gives -18.75, and the top becomes
    // 10. The private look, for user type 0 only, has a picture of 220 by 308 ending 50 above the
    // bottom.
    const Case cases[] = {
        { 1, false, { 0, 0, 320, 568 }, { 50, 165.25, 220, 137.5 }, true, { 10, 302.75, 300, 50 } },
        { 0, false, { 0, 0, 320, 568 }, { 50, 165.25, 220, 137.5 }, true, { 10, 302.75, 300, 50 } },
        { 0, true, { 0, 0, 320, 568 }, { 50, 210, 220, 308 }, false, {} },
        { 1, true, { 0, 0, 320, 568 }, { 50, 165.25, 220, 137.5 }, true, { 10, 302.75, 300, 50 } }, // teachers: common look
        { 1, false, { 0, 64, 375, 603 }, { 50, 165.5625, 275, 171.875 }, true, { 37.5, 337.4375, 300, 50 } },
        { 1, false, { 0, 0, 320, 200 }, { 50, 10, 220, 137.5 }, true, { 10, 147.5, 300, 50 } }, // top would be negative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userType << c.privateAlbum << c.frame.height());
        setUserType(c.userType);
        ListEmptyView::show(c.frame, host, c.privateAlbum);
        auto view = ListEmptyView::current();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->superview(), host);
        // The picture and label frames are in the view's own coordinates, so the case starting at
        // y 64 does not add 64 to them.
        EXPECT_EQ(view->frame(), c.frame);
        EXPECT_EQ(view->backgroundColor(), Color::rgb(229, 229, 229));
        EXPECT_EQ(view->img()->frame(), c.picture);
        EXPECT_EQ(view->img()->superview(), view);
        // Asserted, not just expected, because the title is dereferenced next when a label is due.
        ASSERT_EQ(view->title() != nullptr, c.hasLabel);
        if (c.hasLabel) {
            EXPECT_EQ(view->title()->frame(), c.label);
            EXPECT_EQ(view->title()->text(), ListEmptyView::defaultTitle);
            EXPECT_EQ(view->title()->textColor(), Color::rgb(172, 157, 131));
            EXPECT_EQ(view->title()->textAlignment(), TextAlignment::Center);
            EXPECT_EQ(view->title()->font().pointSize(), 15);
        }
        // Empties the host between cases, so each round starts without the previous placeholder in
        // it.
        ListEmptyView::dismissFromSuperView(host);
    }
}

TEST_F(ListEmptyViewTest, TitleAndPictureGoToTheCurrentInstance)
{
    setUserType(1);
    ListEmptyView::show({ 0, 0, 320, 568 }, host);
    ListEmptyView::setTitleText("暂时木有通知哦");
    EXPECT_EQ(ListEmptyView::current()->title()->text(), "暂时木有通知哦");
    auto picture = fakeImage();
    ListEmptyView::setImg(picture);
    EXPECT_EQ(ListEmptyView::current()->img()->image(), picture);
}

TEST_F(ListEmptyViewTest, PrivateAlbumLookIgnoresTitleText)
{
    setUserType(0);
    ListEmptyView::show({ 0, 0, 320, 568 }, host, true);
    ListEmptyView::setTitleText("暂无任何照片");
    EXPECT_FALSE(ListEmptyView::current()->title());
    // The single subview is the picture, so setting a text has not created a label either.
    EXPECT_EQ(ListEmptyView::current()->subviews().size(), 1u);
}

TEST_F(ListEmptyViewTest, OperationsWithoutACurrentInstanceDoNothing)
{
    // Guards the premise: the fixture's dismissal has left no current instance.
    ASSERT_FALSE(ListEmptyView::current());
    ListEmptyView::dismiss();
    ListEmptyView::setTitleText("暂时木有通知哦");
    ListEmptyView::setImg(fakeImage());
    EXPECT_FALSE(ListEmptyView::current());
    EXPECT_TRUE(host->subviews().empty());
}

TEST_F(ListEmptyViewTest, DismissRemovesOnlyTheCurrentAndDismissFromSuperViewAll)
{
    setUserType(1);
    auto other = std::make_shared<View>();
    host->addSubview(other);
    ListEmptyView::show({ 0, 0, 320, 568 }, host);
    auto first = ListEmptyView::current();
    ListEmptyView::show({ 0, 0, 320, 568 }, host);
    auto second = ListEmptyView::current();
    EXPECT_EQ(subviewsOfType<ListEmptyView>(*host).size(), 2u);
    // A second show does not replace the first view; it adds another on top and moves the current
    // reference to it.
    EXPECT_EQ(host->subviews().back(), second);

    ListEmptyView::dismiss();
    EXPECT_FALSE(ListEmptyView::current());
    // The first view stays in the host, but the static calls no longer reach it.
    EXPECT_EQ(subviewsOfType<ListEmptyView>(*host), (std::vector<std::shared_ptr<ListEmptyView>> { first }));

    ListEmptyView::show({ 0, 0, 320, 568 }, host);
    auto third = ListEmptyView::current();
    // Removes every placeholder in the host, the older one included, whether or not it is current.
    ListEmptyView::dismissFromSuperView(host);
    EXPECT_TRUE(subviewsOfType<ListEmptyView>(*host).empty());
    EXPECT_EQ(host->subviews().size(), 1u) << "other views stay";
    // The reference still names a view that is no longer in the host, so a current instance does
    // not prove that a placeholder is on screen.
    EXPECT_EQ(ListEmptyView::current(), third) << "the current reference is left as it is";
}
