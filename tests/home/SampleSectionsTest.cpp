// The five sections stacked as the home page stacks them, against the sample school's answers:
// each shows what the sample holds, and the stack is drawn.
#include "tests/home/HomeSectionFixture.h"

#include "home/VLDynamicCell.h"
#include "home/VLDynamicView.h"
#include "home/VLMainActivityView.h"
#include "home/VLMainGiftView.h"
#include "home/VLMainScoreRankSubview.h"
#include "home/VLMainScoreRankView.h"
#include "home/VLMainServiceSubview.h"
#include "home/VLMainServiceView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/SampleHomeSections.h"

using namespace vorlo;

namespace {

class SampleSections : public test::HomeSectionFixture { };

}

TEST_F(SampleSections, EverySectionShowsTheSampleSchoolsAnswers)
{
    test::SampleHomeSections sample;
    ASSERT_TRUE(sample.load(test::SampleSchool::defaultFolder()));
    sample.install(m_server);

    const double w = Screen::main().size().width;
    auto activity = VLMainActivityView::initWithFrame({});
    auto dynamics = VLDynamicView::initWithFrame({});
    auto gifts = VLMainGiftView::initWithFrame({ 0, 0, w, w * 8 / 9 + 10 });
    auto services = VLMainServiceView::initWithFrame({});
    auto rank = VLMainScoreRankView::initWithFrame({});
    ASSERT_TRUE(settle());

    auto page = std::make_shared<ScrollView>(Screen::main().bounds());
    page->setBackgroundColor(Color::rgb(239, 239, 244));
    double bottom = 0;
    for (const auto& [section, height] : { std::pair<std::shared_ptr<View>, double> { activity, activity->viewHeight() },
             { dynamics, dynamics->viewHeight() }, { gifts, gifts->frame().size.height }, { services, services->viewHeight() },
             { rank, rank->viewHeight() } }) {
        section->setFrame({ 0, bottom, w, height });
        page->addSubview(section);
        bottom += height;
    }
    page->setContentSize({ w, bottom + 120 });
    auto screen = std::make_shared<ViewController>();
    screen->view()->addSubview(page);
    auto window = env.showWindow(screen);

    EXPECT_DOUBLE_EQ(activity->viewHeight(), 10 + 2 * 110);
    EXPECT_EQ(activity->dataArr().size(), 2u);
    EXPECT_EQ(dynamics->shownEntries().size(), 3u);
    auto album = std::dynamic_pointer_cast<VLDynamicCell>(dynamics->contentTable()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(album);
    EXPECT_EQ(album->countLabel->text(), "12张");
    EXPECT_EQ(gifts->carousel()->numberOfItems(), 3);
    EXPECT_EQ(gifts->nameLabel()->text(), "经典绘本礼盒十册装");
    EXPECT_EQ(services->row(0)->mainItemsArr()[0]["id"], 1);
    EXPECT_EQ(rank->list(0)->tableData().size(), 4u);
    EXPECT_EQ(rank->list(1)->tableData().size(), 4u);
    draw(window, "sections-top");
    for (double offset : { 760.0, 1520.0, bottom + 120 - Screen::main().size().height }) {
        page->setContentOffset({ 0, offset });
        draw(window, "sections-" + std::to_string(static_cast<int>(offset)));
    }
}
