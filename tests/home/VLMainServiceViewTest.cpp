// The service section on its own: the one open panel as items of either row are tapped, what the
// panel shows for a service, the details button, and a section that keeps its built-in state.
#include "tests/home/HomeSectionFixture.h"

#include "home/VLMainServiceSubview.h"
#include "home/VLMainServiceView.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace vorlo;

namespace {

struct ServiceDelegate : VLMainServiceDelegate {
    void mainServiceInfoViewDetailButtonClickAction(std::int64_t serviceId, int serviceType) override { details.push_back({ serviceId, serviceType }); }
    std::vector<std::pair<std::int64_t, int>> details;
};

Json services()
{
    return {
        { "video", { { "id", 1 }, { "isOpen", 1 }, { "payMode", 0 }, { "introduction", "在园实时视频" } } },
        { "timeAlbum", { { "id", 2 }, { "isOpen", 1 }, { "introduction", "时光相册" }, { "photoUrl", "pictures/service2.jpg,pictures/album3.jpg" } } },
        { "customAlbum", { { "id", 6 }, { "isOpen", 0 }, { "title", "我的相册" } } },
        { "guard", { { "isOpen", 1 }, { "introduction", "门禁" } } },
        { "vip", { { "id", 7 }, { "isOpen", 0 }, { "introduction", "会员" } } },
        { "mall", { { "id", 8 }, { "isOpen", 0 }, { "introduction", "积分商城" } } },
    };
}

class ServiceSection : public test::HomeSectionFixture {
protected:
    std::shared_ptr<VLMainServiceView> make(const Json& envelope)
    {
        answer("addValueService", envelope);
        auto section = VLMainServiceView::initWithFrame({});
        section->setFrame({ 0, 0, Screen::main().size().width, section->viewHeight() });
        section->setDelegate(m_delegate);
        return section;
    }
    static std::string pictureName(const ImageView& view) { return view.image() ? ImageResources::nameOf(*view.image()) : std::string(); }
    std::shared_ptr<ServiceDelegate> m_delegate { std::make_shared<ServiceDelegate>() };
};

}

TEST_F(ServiceSection, OnePanelIsOpenUnderTheRowTappedLastAndTheHeightStays)
{
    auto section = make(ok(services()));
    auto window = show(section);
    ASSERT_TRUE(settle());
    const double s = 375.0 / 4, panel = 0.7 * (375 - 40) / 3 + 80;
    EXPECT_DOUBLE_EQ(section->viewHeight(), 10 + 1.8 * s + panel);
    auto& row0 = *section->row(0);
    auto& row1 = *section->row(1);
    EXPECT_TRUE(row0.isServiceInfoOpen());
    EXPECT_FALSE(row1.isServiceInfoOpen());
    draw(window, "service");

    // A tap on a (grey) item of row 1 opens its panel under row 1, closes row 0's and moves row 1 up.
    row1.grid()->tapItemAtIndexPath({ 0, 1 });
    env.advanceBy(seconds(1));
    EXPECT_FALSE(row0.isServiceInfoOpen());
    EXPECT_TRUE(row1.isServiceInfoOpen());
    EXPECT_EQ(row1.curIndex(), 1);
    EXPECT_EQ(row1.introductionLabel()->text(), "会员");
    EXPECT_DOUBLE_EQ(row1.frame().origin.y, 10 + 0.9 * s);
    EXPECT_DOUBLE_EQ(row1.frame().maxY(), section->viewHeight());
    EXPECT_DOUBLE_EQ(row1.selectionBar()->frame().origin.x, s + s / 2 - 30);
    // Row 0 keeps its own selection.
    EXPECT_EQ(row0.curIndex(), 0);
    draw(window, "service-row1");

    row0.grid()->tapItemAtIndexPath({ 0, 3 });
    env.advanceBy(seconds(1));
    EXPECT_TRUE(row0.isServiceInfoOpen());
    EXPECT_FALSE(row1.isServiceInfoOpen());
    EXPECT_DOUBLE_EQ(row1.frame().origin.y, 10 + 0.9 * s + panel);
}

TEST_F(ServiceSection, IconsTitlesAndPanelsFollowTheServersRecords)
{
    auto section = make(ok(services()));
    ASSERT_TRUE(settle());
    auto& row0 = *section->row(0);
    // The server's "title" replaces the built-in one; an open service shows its coloured icon.
    EXPECT_EQ(row0.mainItemsArr()[2]["title"], "我的相册");
    EXPECT_EQ(row0.mainItemsArr()[1]["title"], "时光相册");
    EXPECT_EQ(row0.mainItemsArr()[0]["icon"], "main-service-icon-1");

    struct Case {
        int row;
        int item;
        bool button;
        std::string text;
    };
    // The video service with payMode 0 has no button though open; the time albums show it while
    // open, the custom albums not while grey; the score mall always does; the rest never.
    for (const Case& c : { Case { 0, 0, false, "在园实时视频" }, Case { 0, 1, true, "时光相册" }, Case { 0, 2, false, "" },
             Case { 0, 3, false, "门禁" }, Case { 1, 1, false, "会员" }, Case { 1, 2, true, "积分商城" }, Case { 1, 3, false, "" } }) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.item));
        auto& row = *section->row(c.row);
        row.selectItem(c.item);
        EXPECT_EQ(!row.detailButton()->isHidden(), c.button);
        EXPECT_EQ(!row.detailBacking()->isHidden(), c.button);
        EXPECT_EQ(row.introductionLabel()->text(), c.text);
        EXPECT_DOUBLE_EQ(row.introductionLabel()->frame().size.width, c.button ? 375 - 100 : 375 - 10);
    }

    // Two picture paths fill the first two pictures; the third keeps what it showed.
    row0.selectItem(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(row0.panelPictures()[0]->imageUrl(), m_server.baseUrl() + "pictures/service2.jpg");
    EXPECT_EQ(row0.panelPictures()[1]->imageUrl(), m_server.baseUrl() + "pictures/album3.jpg");
    EXPECT_EQ(row0.panelPictures()[2]->imageUrl(), "");
    EXPECT_EQ(pictureName(*row0.panelPictures()[2]), "user-logo");

    auto icon = [&](int row, int item) {
        auto cell = section->row(row)->grid()->cellForItemAtIndexPath({ 0, item });
        auto image = cell ? std::dynamic_pointer_cast<ImageView>(cell->contentView()->subviews().at(0)) : nullptr;
        return image ? pictureName(*image) : std::string("?");
    };
    EXPECT_EQ(icon(0, 0), "main-service-icon-1");
    EXPECT_EQ(icon(0, 2), "main-service-icon-3-gray");
    EXPECT_EQ(icon(1, 2), "main-service-icon-7-gray");
}

TEST_F(ServiceSection, TheDetailsButtonHandsTheServiceIdAndIndexOnlyWhenTheRecordHasAnId)
{
    auto section = make(ok(services()));
    ASSERT_TRUE(settle());
    auto& row0 = *section->row(0);
    auto& row1 = *section->row(1);
    row0.selectItem(1);
    row0.detailButton()->sendActions(ControlEvent::TouchUpInside);
    row1.selectItem(2);
    row1.detailButton()->sendActions(ControlEvent::TouchUpInside);
    // "guard" has no id: nothing happens.
    row0.selectItem(3);
    row0.detailButtonClicked();
    EXPECT_EQ(m_delegate->details, (std::vector<std::pair<std::int64_t, int>> { { 2, 1 }, { 8, 6 } }));
}

TEST_F(ServiceSection, RefusalsAndFailuresKeepTheBuiltInState)
{
    for (const Json& envelope : { Json { { "result", 1 }, { "failInfo", "出错了" } }, ok(Json::object()), ok(Json::array()) }) {
        SCOPED_TRACE(envelope.dump());
        auto section = make(envelope);
        ASSERT_TRUE(settle());
        auto& row0 = *section->row(0);
        EXPECT_TRUE(row0.isServiceInfoOpen());
        EXPECT_EQ(row0.mainItemsArr()[0], VLMainServiceSubview::builtInItem(0));
        EXPECT_EQ(row0.introductionLabel()->text(), "");
        EXPECT_FALSE(row0.detailButton()->isHidden());
        EXPECT_EQ(pictureName(*row0.panelPictures()[0]), "user-logo");
        // The button does nothing while no id is known.
        row0.detailButton()->sendActions(ControlEvent::TouchUpInside);
    }
    EXPECT_TRUE(m_delegate->details.empty());
    EXPECT_TRUE(env.toasts.empty());
}
