// The work cell's three layouts: picture area, counts, praise button, badges, pop-out, reply lines
// and heights, at the usual screen widths, with the cache's marks read before the record's.
#include "tests/activities/ActivityFixture.h"

#include "activities/works/ActivityWorkCell.h"
#include "tests/widgets/PublishFormTestSupport.h"

#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo::test {
namespace {

// Builds work cells from sample records and checks the frames, texts and pictures they end up
// with. setData serves the list row and the detail, chosen by its third argument, while
// setMyWorkCellData serves the user's own works with an optional title bar. The height methods are
// asked separately and must agree with the laid-out cell. Sizes follow from the screen width, and
// marks come from the shared cache before the record, so screen and cache have to be set before a
// cell is filled.
class ActivityWorkCellTest : public ActivityFixture {
protected:
    std::shared_ptr<ActivityWorkCell> cell()
    {
        // An expectation is used because the fatal assertions of GoogleTest return without a value
        // and cannot stand in a function that returns one.
        auto made = ActivityWorkCell::fromNib();
        EXPECT_TRUE(made);
        return made;
    }
    static std::string picture(const std::shared_ptr<Image>& image) { return pictureName(image); }
    // Collects position and length of the runs drawn in the main red, in text order. A label
    // without attributed text gives an empty list, so "nothing is red" can be compared like any
    // other case.
    static std::vector<TextRange> redRanges(const Label& label)
    {
        std::vector<TextRange> ranges;
        if (!label.attributedText())
            return ranges;
        for (const auto& run : label.attributedText()->runs())
            if (run.attributes.foregroundColor == UITool::mainRedColor())
                ranges.push_back(run.range);
        return ranges;
    }
};

TEST_F(ActivityWorkCellTest, PicturesByLayoutAtTheUsualWidths)
{
    for (double width : { 320.0, 375.0, 414.0 }) {
        SCOPED_TRACE(width);
        // Set before the cells are made and filled, since their picture sizes depend on the screen
        // width.
        Screen::main().setSize({ width, 667 });
        // The single picture's height is 0.7 of the width left after 20 points: 210 at 320 points,
        // 248.5 at 375.
        const double single = (width - 20) * 0.7;
        // Three squares share the width less 10 points at either edge and two gaps of 5. At 375
        // points that is 345 / 3 = 115.
        const double side = (width - 30) / 3;
        auto one = cell();
        one->setData(sampleWork(1, { { "imageUrlArray", Json::array({ "w/1.jpg" }) } }), std::nullopt, true, false);
        EXPECT_DOUBLE_EQ(one->image->frame().height(), single);
        EXPECT_FALSE(one->image->isHidden());
        EXPECT_TRUE(one->gridImages().empty());

        auto grid = cell();
        grid->setData(sampleWork(2), std::nullopt, true, false);
        ASSERT_EQ(grid->gridImages().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const Rect frame = grid->gridImages()[i]->frame();
            // One step is a side plus the gap of 5, so at 375 points the pictures start 120 apart
            // and the last one ends at 365, 10 from the edge.
            EXPECT_DOUBLE_EQ(frame.minX(), 10 + static_cast<double>(i) * (side + 5));
            EXPECT_DOUBLE_EQ(frame.width(), side);
            EXPECT_DOUBLE_EQ(frame.height(), side);
            // The tag is the picture's index, so it has to follow the order of the array.
            EXPECT_EQ(grid->gridImages()[i]->tag(), static_cast<int>(i));
        }
        // The grid takes the place of the single picture; the badge for further pictures is not
        // needed when they are on show.
        EXPECT_TRUE(grid->image->isHidden());
        EXPECT_TRUE(grid->moreImageIcon->isHidden());

        // The list row shows the first picture alone, with the three-picture badge at its foot.
        auto row = cell();
        row->setData(sampleWork(2), IndexPath::forRow(0, 0), false, false);
        EXPECT_TRUE(row->gridImages().empty());
        EXPECT_DOUBLE_EQ(row->image->frame().height(), single);
        EXPECT_FALSE(row->moreImageIcon->isHidden());
        EXPECT_EQ(picture(row->moreImageIcon->image()), "point3");
        EXPECT_DOUBLE_EQ(row->moreImageIcon->frame().maxY(), row->image->frame().maxY());
    }
    // At 375 points, worked out by hand: a single picture 248.5 high, the grid at 10, 130 and 250.
    Screen::main().setSize({ 375, 667 });
    auto single = cell();
    single->setData(sampleWork(1, { { "imageUrlArray", Json::array({ "w/1.jpg" }) } }), std::nullopt, false, false);
    EXPECT_DOUBLE_EQ(single->image->frame().height(), 248.5);
    EXPECT_DOUBLE_EQ(single->imageHeight(), 248.5);
    auto grid = cell();
    grid->setData(sampleWork(2), std::nullopt, true, false);
    std::vector<double> xs;
    for (const auto& view : grid->gridImages())
        xs.push_back(view->frame().minX());
    EXPECT_EQ(xs, (std::vector<double> { 10, 130, 250 }));
}

TEST_F(ActivityWorkCellTest, CountLabelAndPraiseTitle)
{
    struct Case {
        long long comments;
        long long praises;
        bool detail;
        const char* text;
        std::vector<TextRange> red;
    };
    // Ranges are start and length in characters, not bytes. In "共3条评论 99999个赞" the 3 stands at 1
    // and the praises start at 6 with 5 digits. The list shortens 123456 to 12.3万, whose 5 red
    // characters include the unit; the detail writes out its 6 digits. A count of 0 gets no red at
    // all.
    const std::vector<Case> cases {
        { 3, 99999, true, "共3条评论 99999个赞", { { 1, 1 }, { 6, 5 } } },
        { 3, 99998, true, "共3条评论", { { 1, 1 } } },
        { 3, 99999, false, "共3条评论", { { 1, 1 } } },
        { 123456, 5, false, "共12.3万条评论", { { 1, 5 } } },
        { 123456, 5, true, "共123456条评论", { { 1, 6 } } },
        { 0, 100000, true, "共0条评论", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto shown = cell();
        shown->setData(sampleWork(3, { { "replyCount", c.comments }, { "activityPraiseNum", c.praises } }), std::nullopt, c.detail, false);
        EXPECT_EQ(shown->commentAmount->text(), c.text);
        EXPECT_EQ(redRanges(*shown->commentAmount), c.red);
    }
    auto praise = cell();
    // With no praises the button shows the word instead of a 0. The same cell is filled again
    // afterwards, so the new title must replace the old one; 100000 becomes 10万, without a
    // decimal.
    praise->setData(sampleWork(4, { { "activityPraiseNum", 0 } }), std::nullopt, false, false);
    EXPECT_EQ(praise->praiseButton->titleForState(ControlState::Normal), "   点赞");
    praise->setData(sampleWork(4, { { "activityPraiseNum", 100000 } }), std::nullopt, false, false);
    EXPECT_EQ(praise->praiseButton->titleForState(ControlState::Normal), "   10万");
    // Own works show the praises beside the comments like the detail, the comments abbreviated.
    praise->setMyWorkCellData(sampleWork(4, { { "activityPraiseNum", 100000 }, { "replyCount", 123456 } }), IndexPath::forRow(0, 0), true);
    EXPECT_EQ(praise->commentAmount->text(), "共12.3万条评论 100000个赞");
}

TEST_F(ActivityWorkCellTest, BadgesAndPopOut)
{
    // A null awardName means that the award label must be hidden, not that it is empty.
    struct Case {
        Json extra;
        const char* badge;
        const char* awardName;
        bool shownInOwnWorks;
    };
    // An award without a name falls back to "获奖". The editor's badge and the normal badge appear
    // in the list but stay hidden in own works, where only the award and the activityRecommand
    // badge are shown.
    const std::vector<Case> cases {
        { { { "activityAward", 1 }, { "activityAwardName", "一等奖" } }, "work-award-icon", "一等奖", true },
        { { { "activityAward", 1 } }, "work-award-icon", "获奖", true },
        { { { "activityRecommand", 1 } }, "work-meng-icon", nullptr, true },
        { { { "isEditorRecommand", "YES" } }, "work-recommand-icon", nullptr, false },
        { Json::object(), "work-normal-icon", nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badge);
        auto shown = cell();
        shown->setData(sampleWork(5, c.extra), std::nullopt, false, false);
        EXPECT_EQ(picture(shown->headIcon->image()), c.badge);
        EXPECT_FALSE(shown->headIcon->isHidden());
        EXPECT_EQ(shown->awarName->isHidden(), c.awardName == nullptr);
        if (c.awardName) {
            EXPECT_EQ(shown->awarName->text(), c.awardName);
        }
        auto own = cell();
        own->setMyWorkCellData(sampleWork(5, c.extra), IndexPath::forRow(0, 0), false);
        EXPECT_EQ(!own->headIcon->isHidden(), c.shownInOwnWorks);
    }
    // On the user's own work the user button is hidden and the pop-out is 90 points narrower, 155
    // instead of 245. Its right edge stays 2 points left of the more button, so a change of width
    // moves the left edge.
    for (bool mine : { true, false }) {
        auto shown = cell();
        shown->setData(sampleWork(6), std::nullopt, false, mine);
        EXPECT_EQ(shown->userButton->isHidden(), mine);
        const double width = mine ? 155 : 245;
        EXPECT_DOUBLE_EQ(shown->moreView->frame().width(), width);
        EXPECT_DOUBLE_EQ(shown->moreView->frame().minX(), shown->moreButton->frame().minX() - 2 - width);
        // The more button opens and closes the pop-out.
        EXPECT_TRUE(shown->moreView->isHidden());
        shown->moreButton->sendActions(ControlEvent::TouchUpInside);
        EXPECT_FALSE(shown->moreView->isHidden());
        shown->moreButton->sendActions(ControlEvent::TouchUpInside);
        EXPECT_TRUE(shown->moreView->isHidden());
    }
}

TEST_F(ActivityWorkCellTest, RepliesTextWorksAndHeights)
{
    auto row = cell();
    // A reply line is a space, the nickname, a colon with a space, and the text. The first reply
    // has no nickname, which leaves " : " in front. The emoji code stays readable in emojiText.
    row->setData(sampleWork(7, { { "reply", Json::array({ { { "content", "真好看" } }, { { "replyNickName", "豆豆" }, { "content", "[微笑]" } } }) } }),
        IndexPath::forRow(0, 0), false, false);
    EXPECT_EQ(row->replyLabel1->emojiText(), " : 真好看\n 豆豆: [微笑]");
    EXPECT_FALSE(row->angleIcon->isHidden());
    // The reply area ends exactly where its label ends.
    EXPECT_DOUBLE_EQ(row->commentBg->frame().height(), row->replyLabel1->frame().maxY());

    // A text work without text: no picture, no text, the tool row, an empty reply area.
    auto text = cell();
    const Json bare = sampleWork(8, { { "activityType", 2 }, { "activityProductDes", "" }, { "reply", Json::array() } });
    // Measured before the cell is filled, so the result cannot lean on a layout left by setData.
    const double height = text->caculateCellHeight(bare, false, false);
    text->setData(bare, IndexPath::forRow(0, 0), false, false);
    EXPECT_DOUBLE_EQ(text->image->frame().height(), 0);
    EXPECT_DOUBLE_EQ(text->content->frame().height(), 0);
    EXPECT_TRUE(text->angleIcon->isHidden());
    // The sum adds the top of the picture area, 5, the tool row, the reply area's lower edge and
    // 10. Picture and text are 0 high here and add nothing.
    EXPECT_DOUBLE_EQ(height, text->image->frame().minY() + 5 + text->toolButtonView->frame().height() + text->commentBg->frame().maxY() + 10);
    // A null record measures 0 instead of failing.
    EXPECT_DOUBLE_EQ(text->caculateCellHeight(nullptr, false, false), 0);

    // The measured height is the laid-out one, and the title bar adds 50 in own works.
    auto own = cell();
    const Json work = sampleWork(9);
    // Serves as the base for the comparisons below: with the title bar 50 is added, without a
    // picture list the picture's height is taken off.
    const double measured = own->caculateMyWorkCellHeight(work, IndexPath::forRow(0, 0), false);
    own->setMyWorkCellData(work, IndexPath::forRow(0, 0), false);
    EXPECT_DOUBLE_EQ(own->workContentView->frame().minY(), 0);
    EXPECT_TRUE(own->workHeadView->isHidden());
    EXPECT_DOUBLE_EQ(own->caculateMyWorkCellHeight(work, IndexPath::forRow(0, 0), true), measured + 50);
    own->setMyWorkCellData(work, IndexPath::forRow(0, 0), true);
    EXPECT_FALSE(own->workHeadView->isHidden());
    EXPECT_EQ(own->activityTitle->text(), "我的家乡");
    // Own works show a picture only for a work with its picture list.
    EXPECT_DOUBLE_EQ(own->caculateMyWorkCellHeight(sampleWork(9, { { "imageUrlArray", nullptr } }), std::nullopt, false),
        measured - own->imageHeight());
}

TEST_F(ActivityWorkCellTest, ACachedMarkBeatsTheRecord)
{
    const Json work = sampleWork(10, { { "isPraise", 1 }, { "isCollection", 1 }, { "replyCount", 2 }, { "activityPraiseNum", 8 } });
    auto& cache = ActivityCacheInfo::sharedInstance();
    // Keys are the work's id followed by the field's name. The stores take effect because a
    // dictionary is already installed here; without one they would be dropped. They contradict the
    // record on purpose: praised and collected are 0, meaning done, where the record says 1.
    cache.store("10isPraise", 0);
    cache.store("10activityPraiseNum", 9);
    cache.store("10isCollection", 0);
    cache.store("10replyCount", 5);
    // The cached list stands in for the record's replies as a whole, so one line is expected
    // below.
    cache.store("10reply", Json::array({ { { "replyNickName", "我" }, { "content", "新评论" } } }));
    auto row = cell();
    row->setData(work, IndexPath::forRow(0, 0), false, false);
    EXPECT_EQ(picture(row->praiseButton->backgroundImageForState(ControlState::Normal)), "praise-red");
    EXPECT_EQ(row->praiseButton->titleForState(ControlState::Normal), "   9");
    EXPECT_EQ(picture(row->collectIcon->image()), "activity_collected");
    EXPECT_EQ(row->commentAmount->text(), "共5条评论");
    EXPECT_EQ(row->replyLabel1->emojiText(), " 我: 新评论");
    // An empty dictionary takes the marks away and the record counts again. The same cell is
    // refilled, so the pictures for done have to be switched back.
    cache.setCacheInfo(Json::object());
    row->setData(work, IndexPath::forRow(0, 0), false, false);
    EXPECT_EQ(picture(row->praiseButton->backgroundImageForState(ControlState::Normal)), "praise");
    EXPECT_EQ(picture(row->collectIcon->image()), "activity_collect");
}

TEST_F(ActivityWorkCellTest, TheLayoutsAsAUserSeesThem)
{
    auto holder = std::make_shared<ViewController>();
    show(holder);
    double y = 0;
    // Stacks the cells from the top by their measured heights. If a measured height were too
    // small, the tool row would stick out of its cell or lie under the next one, which the checks
    // below would notice.
    auto place = [&](const std::shared_ptr<ActivityWorkCell>& shown, double height) {
        shown->setFrame({ 0, y, 375, height });
        holder->view()->addSubview(shown);
        y += height;
    };
    auto detail = cell();
    const Json work = sampleWork(11, { { "activityAward", 1 }, { "replyCount", 3 }, { "activityPraiseNum", 99999 } });
    // The height is measured with the same flags as the layout that follows; other flags would
    // measure another layout.
    place(detail, detail->caculateCellHeight(work, true, false));
    detail->setData(work, std::nullopt, true, false);
    auto own = cell();
    const Json text = sampleWork(12, { { "activityType", 2 }, { "activityProductDes", "今天我们去了公园[微笑][大笑]，看到了很多花。" } });
    place(own, own->caculateMyWorkCellHeight(text, IndexPath::forRow(0, 0), true));
    own->setMyWorkCellData(text, IndexPath::forRow(0, 0), true);
    draw("work-cells");
    // What a user sees: each cell's tool row lies inside its cell, below its text, and a finger on
    // each cell's praise button reaches that button, not the other cell.
    for (const auto& shown : { detail, own }) {
        // Tool row and text may sit in different parent views, so both are converted to the cell's
        // coordinates before they are compared.
        const Rect bar = shown->toolButtonView->convertRect(shown->toolButtonView->bounds(), shown.get());
        const Rect text = shown->content->convertRect(shown->content->bounds(), shown.get());
        // The small margin absorbs rounding in the floating-point sums.
        EXPECT_LE(bar.maxY(), shown->bounds().height() + 1e-9);
        EXPECT_GE(bar.minY(), text.maxY() - 1e-9);
        // Converted to the window's coordinates, which is where the tap is aimed; the middle of
        // the button is used so that its edges play no part.
        const Rect praise = shown->praiseButton->convertRect(shown->praiseButton->bounds(), nullptr);
        EXPECT_EQ(window->tapAt({ praise.midX(), praise.midY() }), shown->praiseButton);
    }
    // The detail shows its award badge and its three pictures in a row; the text work of the own
    // works shows its activity's title bar and no picture.
    EXPECT_FALSE(detail->headIcon->isHidden());
    EXPECT_EQ(detail->gridImages().size(), 3u);
    EXPECT_FALSE(own->workHeadView->isHidden());
    EXPECT_DOUBLE_EQ(own->image->frame().height(), 0);
    // Both heights are for the same text, so its own height cancels out and just the title bar
    // remains.
    EXPECT_DOUBLE_EQ(own->caculateMyWorkCellHeight(text, IndexPath::forRow(0, 0), true)
            - own->caculateMyWorkCellHeight(text, IndexPath::forRow(0, 0), false),
        ActivityWorkCell::titleBarHeight);
    own->setMyWorkCellData(text, IndexPath::forRow(0, 0), true);
}

}
}
