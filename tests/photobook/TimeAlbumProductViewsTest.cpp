/*
 * Checks the two views through which a time album product is offered: the card whose badge
 * compares the photos held with the photos asked for, and the pop-up that lists the product's
 * templates. The card is tested by feeding it records and reading its subviews. The pop-up is
 * built from a list of templates, shown over the root view with a backdrop, and closed by a
 * choice, a backdrop tap or a direct dismissal. A choice reaches the delegate as an id, a name and
 * a list of pages.
 */
#include "tests/widgets/ScreenTestSupport.h"
#include "widgets/cells/VLTimeAlbumProductCell.h"
#include "widgets/popups/VLTimeAlbumProductModelView.h"

#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

// Keeps each choice as one Json object, so a test can compare id, name and pages in a single check
// and count how often the delegate was told.
struct RecordingModelDelegate : VLTimeAlbumProductModelViewDelegate {
    void productModelDidSelected(const Json& modelId, const std::string& modelName, const std::vector<std::string>& pages) override
    {
        chosen.push_back({ { "id", modelId }, { "name", modelName }, { "pages", pages } });
    }
    std::vector<Json> chosen;
};

TEST(TimeAlbumProductCell, BadgeSaysWhetherTheAlbumHoldsEnoughPhotos)
{
    test::ScreenEnvironment env({ 320, 568 });
    UserInfo::sharedUserInfo()->imgBaseUrl = "http://img.example/";
    const Json product = { { "productName", "成长纪念册" }, { "productPrice", 128 }, { "photoNum", 30 }, { "photoAdUrl", "pro/ad.jpg" } };
    struct Case {
        long long count;
        bool enough;
    };
    // One card serves every case, as a reused cell would, so setData has to replace the title and
    // both colours each time. With 30 photos asked for, 29 is too few and 30 is enough; -1 stands
    // for an unknown count.
    auto card = VLTimeAlbumProductCell::initWithFrame({ 10, 0, 145, 156.2 });
    for (const Case c : { Case { -1, false }, Case { 0, false }, Case { 29, false }, Case { 30, true }, Case { 31, true } }) {
        SCOPED_TRACE(c.count);
        card->setData(product, c.count);
        EXPECT_EQ(card->buyButton->titleForState(ControlState::Normal), c.enough ? "可定制" : "照片数不够");
        EXPECT_EQ(card->buyButton->backgroundColor(), c.enough ? VLTimeAlbumProductCell::enoughBackground : UITool::mainGrayColor());
        EXPECT_EQ(card->buyButton->titleColorForState(ControlState::Normal), c.enough ? Color::whiteColor() : VLTimeAlbumProductCell::notEnoughTitle);
    }
    // A product asking for no photo can be made from an empty album, never from an unknown one.
    card->setData({ { "photoNum", 0 } }, 0);
    EXPECT_EQ(card->buyButton->titleForState(ControlState::Normal), "可定制");
    card->setData({ { "photoNum", 0 } }, -1);
    EXPECT_EQ(card->buyButton->titleForState(ControlState::Normal), "照片数不够");

    card->setData(product, 30);
    EXPECT_EQ(card->productName->text(), "成长纪念册");
    EXPECT_EQ(card->productPrice->text(), "¥128.00");
    EXPECT_EQ(card->productLogo->imageUrl(), "http://img.example/pro/ad.jpg");
    // The frames of a 145 x 156.2 card.
    EXPECT_EQ(card->productLogo->frame(), (Rect { 0, 15, 145, 0.56 * 156.2 }));
    EXPECT_EQ(card->overlay()->frame(), card->productLogo->frame());
    // The logo's foot, 15 + 87.472 = 102.472, is what the other frames hang from: the price starts
    // 24 above it and lies over the picture, the name and the badge start 10 and 13 below.
    const double bottom = 15 + 0.56 * 156.2;
    EXPECT_EQ(card->productPrice->frame(), (Rect { -10, bottom - 24, 150, 21 }));
    EXPECT_EQ(card->buyButton->frame(), (Rect { 75, bottom + 13, 70, 24 }));
    EXPECT_EQ(card->productName->frame(), (Rect { 0, bottom + 10, 65, 30 }));
    // The button is a badge here: it takes no touches itself.
    EXPECT_FALSE(card->buyButton->isUserInteractionEnabled());
    card->setData(nullptr, 30);
    EXPECT_EQ(card->productName->text(), "成长纪念册") << "no record changes nothing";
    card->setData({ { "productName", "无价" } }, 1);
    EXPECT_EQ(card->productPrice->text(), "¥0.00") << "a missing price reads as 0";
}

// Ids start at 31, names at 1 and file names at 0, so the second template is id 32, 模版2 and
// tpl/b1. Its bigTemplateUrl joins two pages with a comma.
Json templates(int count)
{
    Json models = Json::array();
    for (int i = 0; i < count; ++i)
        models.push_back({ { "id", 31 + i }, { "templateName", "模版" + std::to_string(i + 1) }, { "templateUrl", "tpl/" + std::to_string(i) + ".jpg" },
            { "bigTemplateUrl", "tpl/b" + std::to_string(i) + "-1.jpg,tpl/b" + std::to_string(i) + "-2.jpg" } });
    return models;
}

TEST(TimeAlbumProductModelView, GridAndFrameFollowTheTemplateCountAndStyle)
{
    test::ScreenEnvironment env({ 375, 667 });
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    struct Case {
        int count;
        int style;
        Rect frame;
    };
    // Items 187 x 158; seven need four rows (632), cut to 667 - 100.
    for (const Case c : { Case { 7, 1, { 0, 50, 375, 617 } }, Case { 2, 1, { 0, 459, 375, 208 } }, Case { 7, 0, { 0, 64, 375, 617 } },
             Case { 2, 0, { 0, 64, 375, 208 } } }) {
        // Two templates fill one row: 158 + 50 for the title make 208. Style 1 stands on the
        // screen's foot, so its top is 667 - 208 = 459, while style 0 starts at 64 whatever its
        // height.
        SCOPED_TRACE(testing::Message() << c.count << " style " << c.style);
        auto pop = VLTimeAlbumProductModelView::initWithData(templates(c.count), c.style);
        EXPECT_EQ(pop->frame(), c.frame);
        EXPECT_EQ(pop->collectionTable()->frame(), (Rect { 0, 50, 375, c.frame.height() - 50 }));
        EXPECT_EQ(pop->titleLabel()->text(), "     请选择模版");
        pop->show();
        EXPECT_EQ(pop->superview(), root->view());
        ASSERT_TRUE(pop->backImageView());
        EXPECT_EQ(pop->backImageView()->superview(), root->view());
        EXPECT_EQ(pop->backImageView()->frame(), root->view()->bounds());
        EXPECT_DOUBLE_EQ(pop->backImageView()->alpha(), 0.65);
        // Later subviews are drawn over earlier ones, so the backdrop needs the smaller index.
        const auto& subviews = root->view()->subviews();
        EXPECT_LT(std::find(subviews.begin(), subviews.end(), pop->backImageView()) - subviews.begin(),
            std::find(subviews.begin(), subviews.end(), pop) - subviews.begin())
            << "the backdrop lies under the pop";
        window->layoutIfNeeded();
        ViewRenderer::writePng(*window, test::drawingPath("photobook/template-pop-" + std::to_string(c.count) + "-style" + std::to_string(c.style) + ".png"), 1);
        pop->dismiss();
        EXPECT_FALSE(pop->superview());
        EXPECT_FALSE(pop->backImageView());
        // The root view began empty, so a count of 0 shows that nothing is left behind for the
        // next case.
        EXPECT_EQ(root->view()->subviews().size(), 0u) << "the backdrop goes with the pop";
    }
}

TEST(TimeAlbumProductModelView, ATapOnATemplateTellsTheDelegateAndABackdropTapChoosesNothing)
{
    test::ScreenEnvironment env({ 375, 667 });
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    auto delegate = std::make_shared<RecordingModelDelegate>();
    auto pop = VLTimeAlbumProductModelView::initWithData(templates(3), 1);
    pop->setDelegate(delegate);
    pop->show();
    env.runUntilIdle();
    // The second template sits right of the first, in the first row.
    const Point second = pop->collectionTable()->convertPoint({ 187 + 93, 79 }, window.get());
    window->tapAt(second);
    ASSERT_EQ(delegate->chosen.size(), 1u);
    // The comma-separated page string arrives split into a list.
    EXPECT_EQ(delegate->chosen[0], (Json { { "id", 32 }, { "name", "模版2" }, { "pages", Json::array({ "tpl/b1-1.jpg", "tpl/b1-2.jpg" }) } }));
    EXPECT_FALSE(pop->superview());

    // Shown again, a tap above the sheet lands on the backdrop.
    pop->show();
    env.runUntilIdle();
    // Three templates need two rows, 316 + 50 = 366, so the sheet starts at 667 - 366 = 301 and a
    // tap at 100 falls above it.
    window->tapAt({ 100, 100 });
    EXPECT_FALSE(pop->superview());
    EXPECT_EQ(delegate->chosen.size(), 1u);

    // A reused cell keeps one picture and one label; a choice without a delegate still closes.
    auto lonely = VLTimeAlbumProductModelView::initWithData(templates(2), 1);
    lonely->show();
    env.runUntilIdle();
    // Reloading fills the cells again. Views added anew on every fill would make the count below
    // grow past 2.
    lonely->collectionTable()->reloadData();
    env.runUntilIdle();
    auto cell = lonely->collectionTable()->cellForItemAtIndexPath({ 0, 0 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contentView()->subviews().size(), 2u);
    lonely->chooseModel(0);
    EXPECT_FALSE(lonely->superview());
}

}
}
