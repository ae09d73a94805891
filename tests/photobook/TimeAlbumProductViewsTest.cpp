#include "photobook/VLTimeAlbumProductCell.h"
#include "photobook/VLTimeAlbumProductModelView.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "core/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {
namespace {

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
    auto card = VLTimeAlbumProductCell::initWithFrame({ 10, 0, 145, 156.2 });
    for (const Case c : { Case { -1, false }, Case { 0, false }, Case { 29, false }, Case { 30, true }, Case { 31, true } }) {
        SCOPED_TRACE(c.count);
        card->setData(product, c.count);
        EXPECT_EQ(card->stateLabel()->text(), c.enough ? "可定制" : "照片数不够");
        EXPECT_EQ(card->stateLabel()->backgroundColor(), c.enough ? VLTimeAlbumProductCell::enoughBackground : UITool::mainGrayColor());
        EXPECT_EQ(card->stateLabel()->textColor(), c.enough ? Color::whiteColor() : Color::rgb(160, 160, 160));
    }
    // A product asking for no photo can be made from an empty album, never from an unknown one.
    card->setData({ { "photoNum", 0 } }, 0);
    EXPECT_EQ(card->stateLabel()->text(), "可定制");
    card->setData({ { "photoNum", 0 } }, -1);
    EXPECT_EQ(card->stateLabel()->text(), "照片数不够");

    card->setData(product, 30);
    EXPECT_EQ(card->nameLabel()->text(), "成长纪念册");
    EXPECT_EQ(card->priceLabel()->text(), "¥128.00");
    EXPECT_EQ(card->picture()->imageUrl(), "http://img.example/pro/ad.jpg");
    EXPECT_DOUBLE_EQ(card->picture()->frame().height(), 145 * 0.56);
    card->setData({ { "productName", "无价" } }, 1);
    EXPECT_EQ(card->priceLabel()->text(), "¥0.00") << "a missing price reads as 0";
}

TEST(TimeAlbumProductModelView, ChoosingATemplateTellsTheDelegateAndCloses)
{
    test::ScreenEnvironment env({ 320, 568 });
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    auto delegate = std::make_shared<RecordingModelDelegate>();
    const Json models = Json::array({ { { "id", 31 }, { "templateName", "蓝天" }, { "templateUrl", "tpl/31.jpg" }, { "bigTemplateUrl", "tpl/b1.jpg" } },
        { { "id", 32 }, { "templateName", "草地" }, { "templateUrl", "tpl/32.jpg" }, { "bigTemplateUrl", "tpl/c1.jpg,tpl/c2.jpg" } },
        { { "id", 33 }, { "templateName", "星空" }, { "templateUrl", "tpl/33.jpg" }, { "bigTemplateUrl", "tpl/d1.jpg" } } });

    auto pop = VLTimeAlbumProductModelView::initWithData(models);
    pop->setDelegate(delegate);
    pop->show();
    EXPECT_EQ(pop->superview(), root->view());
    ASSERT_EQ(pop->modelButtons().size(), 3u);
    // Two to a row; the third starts the second row.
    EXPECT_EQ(pop->modelButtons()[0]->frame().y(), pop->modelButtons()[1]->frame().y());
    EXPECT_GT(pop->modelButtons()[2]->frame().y(), pop->modelButtons()[0]->frame().maxY());
    EXPECT_EQ(pop->modelButtons()[2]->frame().x(), pop->modelButtons()[0]->frame().x());
    EXPECT_LE(pop->panel()->frame().maxX(), 320);
    pop->modelButtons()[1]->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(delegate->chosen.size(), 1u);
    EXPECT_EQ(delegate->chosen[0], (Json { { "id", 32 }, { "name", "草地" }, { "pages", Json::array({ "tpl/c1.jpg", "tpl/c2.jpg" }) } }));
    EXPECT_FALSE(pop->superview());

    // The backdrop and the close button close without a choice.
    for (int way = 0; way < 2; ++way) {
        auto again = VLTimeAlbumProductModelView::initWithData(models);
        again->setDelegate(delegate);
        again->show();
        if (way == 0) {
            auto backdrop = again->subviews().front();
            auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(backdrop->gestureRecognizers().at(0));
            ASSERT_TRUE(tap);
            tap->tap({ 5, 5 });
        } else {
            again->closeButton()->sendActions(ControlEvent::TouchUpInside);
        }
        EXPECT_FALSE(again->superview()) << way;
    }
    EXPECT_EQ(delegate->chosen.size(), 1u);
}

}
}
