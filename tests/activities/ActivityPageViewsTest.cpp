// The activity card, the page's header and the small activity views: the time badge and its
// coloured number, the cut summary, the geometry by screen width, the header's bars and counters,
// the counters' white captions and the message row's layouts, also in a reused cell.
#include "tests/activities/ActivityFixture.h"

#include "activities/page/ActivityAttentionView.h"
#include "activities/page/ActivityMessageCell.h"
#include "activities/page/ActivityTableViewCell.h"
#include "activities/page/ActivityWorkHeadView.h"
#include "activities/page/SelectActivityWorkCell.h"
#include "widgets/cells/ActivityEmptyCell.h"

#include "tests/widgets/PublishFormTestSupport.h"

#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo::test {
namespace {

Json activityRecord(Json extra = Json::object())
{
    Json record = { { "activityId", 77 }, { "activityTitle", "我的家乡" }, { "activityType", 0 }, { "activityLabel", "亲子绘画" },
        { "activityPicture", "a/77.jpg" }, { "activityStartTime", "2026-05-01" }, { "activityEndTime", "2026-06-30" },
        { "activityResume", "画一画家乡" }, { "leftTime", 90000 }, { "activityPnumber", 12 }, { "attentionNum", 345 }, { "floorNum", 20 },
        { "replyNum", 8 }, { "praiseNum", 123456 }, { "browseNum", 99 }, { "hasRight", 1 } };
    for (const auto& [key, value] : extra.items())
        record[key] = value;
    return record;
}

ActivityMode activity(Json extra = Json::object()) { return ActivityMode::initWithDic(activityRecord(std::move(extra))); }

// The text of `label`'s runs in `color`.
std::vector<std::string> runsIn(const Label& label, const Color& color)
{
    std::vector<std::string> texts;
    if (!label.attributedText())
        return texts;
    for (const auto& run : label.attributedText()->runs())
        if (run.attributes.foregroundColor == color)
            texts.push_back(label.attributedText()->substring(run.range).string());
    return texts;
}

class ActivityPageViewsTest : public ActivityFixture { };

TEST_F(ActivityPageViewsTest, TheBadgeRoundsTheTimeLeftUpAndColoursItsNumber)
{
    const Color gold = Color::rgb(242, 208, 100);
    struct Case {
        Json leftTime;
        const char* text;
        const char* number;
    };
    const Case cases[] = { { 90000, "  剩 2 天", "2" }, { 89999, "  剩 1 天", "1" }, { 86400, "  剩 1 天", "1" },
        { 3660, "  剩 2 小时", "2" }, { 3659, "  剩 1 小时", "1" }, { 3600, "  剩 1 小时", "1" }, { 120, "  剩 2 分钟", "2" },
        { 119, "  剩 2 分钟", "2" }, { 61, "  剩 2 分钟", "2" }, { 60, "  剩 1 分钟", "1" }, { 30, "  剩 1 分钟", "1" },
        { 1, "  剩 1 分钟", "1" }, { 3600 * 24 * 12, "  剩 12 天", "12" } };
    auto card = std::make_shared<ActivityTableViewCell>(TableViewCellStyle::Default, "cell");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftTime.dump());
        card->setModelData(activity({ { "leftTime", c.leftTime } }), std::nullopt);
        ASSERT_TRUE(card->process->attributedText());
        EXPECT_EQ(card->process->attributedText()->string(), c.text);
        EXPECT_EQ(runsIn(*card->process, gold), std::vector<std::string> { c.number });
        EXPECT_EQ(pictureName(card->processBg->image()), "activity-time-bg");
    }
    // Ended whatever the time says; a reused card keeps nothing of the activity before.
    card->setModelData(activity({ { "leftTime", 0 } }), std::nullopt);
    EXPECT_EQ(card->process->attributedText()->string(), "  已结束");
    EXPECT_TRUE(runsIn(*card->process, gold).empty());
    EXPECT_EQ(pictureName(card->processBg->image()), "activity-time-bg-gray");
    card->setModelData(activity({ { "leftTime", 45 } }), std::nullopt);
    EXPECT_EQ(card->process->attributedText()->string(), "  剩 1 分钟");
}

TEST_F(ActivityPageViewsTest, TheCardFillsItsTagsAndCutsTheSummaryAtFiftyCharacters)
{
    const std::string fifty = std::string(48, 'a') + "家乡";
    auto card = std::make_shared<ActivityTableViewCell>(TableViewCellStyle::Default, "cell");
    card->setModelData(activity({ { "activityResume", fifty } }), std::nullopt);
    EXPECT_EQ(card->content->text(), fifty);
    card->setModelData(activity({ { "activityResume", fifty + "x" } }), std::nullopt);
    EXPECT_EQ(card->content->text(), fifty + "...");
    EXPECT_EQ(card->title->text(), "  我的家乡");
    EXPECT_EQ(card->type2->text(), "亲子绘画");
    EXPECT_EQ(card->timeTitle->text(), "2026-05-01----2026-06-30");
    EXPECT_EQ(card->joinNum->text(), "12");
    EXPECT_EQ(card->attendNum->text(), "345");
    for (const auto& [type, text] : std::vector<std::pair<int, const char*>> { { 0, " 晒图片" }, { 1, " 晒视频" }, { 2, " 话题" }, { 7, " 话题" } }) {
        card->setModelData(activity({ { "activityType", type } }), std::nullopt);
        EXPECT_EQ(card->type1->text(), text);
    }
    // A record without a picture asks for none.
    EXPECT_EQ(card->Image->imageUrl(), "http://img.example/a/77.jpg");
    card->setModelData(activity({ { "activityPicture", "" } }), std::nullopt);
    EXPECT_FALSE(card->Image->isLoadingImage());
    EXPECT_EQ(pictureName(card->Image->image()), "default-dym-image");
    // A missing record changes nothing and measures 0.
    card->setModelData(std::nullopt, std::nullopt);
    EXPECT_EQ(card->type1->text(), " 晒图片");
    EXPECT_EQ(card->caculateCellHeight(std::nullopt, 0), 0);
}

TEST_F(ActivityPageViewsTest, TheCardsGeometryFollowsTheScreenWidth)
{
    struct Case {
        double width;
        double pictureWidth;
        double pictureHeight;
        double firstIcon;
    };
    for (const Case& c : { Case { 320, 300, 168, 30 }, Case { 375, 355, 198.8, 50 }, Case { 414, 394, 220.64, 60 } }) {
        SCOPED_TRACE(c.width);
        Screen::main().setSize({ c.width, 667 });
        auto card = std::make_shared<ActivityTableViewCell>(TableViewCellStyle::Default, "cell");
        const ActivityMode record = activity();
        card->setModelData(record, std::nullopt);
        EXPECT_DOUBLE_EQ(card->Image->frame().width(), c.pictureWidth);
        EXPECT_NEAR(card->Image->frame().height(), c.pictureHeight, 1e-9);
        EXPECT_DOUBLE_EQ(card->bottomBg->subviews()[2]->frame().minX(), c.firstIcon);
        EXPECT_NEAR(card->type1->frame().minY(), card->Image->frame().maxY() + 10, 1e-9);
        // The height is the bottom of the band, the bar just above it.
        const double height = card->caculateCellHeight(record, 0);
        EXPECT_NEAR(height, card->sperateLine->frame().maxY(), 1e-9);
        EXPECT_NEAR(card->bottomBg->frame().maxY(), card->sperateLine->frame().minY(), 1e-9);
    }
    Screen::main().setSize({ 375, 667 });
}

TEST_F(ActivityPageViewsTest, TheHeaderShowsTheCardLessFiftyAndItsBars)
{
    for (const auto& [leftTime, third] : std::vector<std::pair<int, const char*>> { { 0, "获奖作品" }, { 600, "热门推荐" } }) {
        ActivityWorkHeadView head(activity({ { "leftTime", leftTime } }));
        EXPECT_EQ(head.tab3Button->titleForState(ControlState::Normal), third);
    }
    const ActivityMode record = activity();
    auto head = std::make_shared<ActivityWorkHeadView>(record);
    ActivityTableViewCell card(TableViewCellStyle::Default, "cell");
    const double cardHeight = card.caculateCellHeight(record, 0);
    EXPECT_DOUBLE_EQ(head->height(), cardHeight - 50);
    EXPECT_DOUBLE_EQ(head->tabBg->frame().minY(), cardHeight - 50);
    EXPECT_DOUBLE_EQ(head->typeBg->frame().minY(), cardHeight);
    EXPECT_DOUBLE_EQ(head->frame().height(), cardHeight + 50);
    EXPECT_EQ(head->attendNum->text(), "关注度345");
    EXPECT_EQ(head->tab2Button->titleColorForState(ControlState::Normal), UITool::mainRedColor());
    EXPECT_EQ(head->type1Button->titleColorForState(ControlState::Normal), Color::whiteColor());

    // The attention line shows the counters and hides them again, the header keeping its height.
    EXPECT_TRUE(head->attentionView->isHidden());
    head->attendButton->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(head->attentionView->isHidden());
    EXPECT_DOUBLE_EQ(head->frame().height(), cardHeight + 50);
    head->attendButton->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(head->attentionView->isHidden());

    head->updateTypeButtonBackground(2);
    head->hideTypeButtonView(true);
    EXPECT_DOUBLE_EQ(head->frame().height(), cardHeight);
    EXPECT_TRUE(head->typeBg->isHidden());
    head->hideTypeButtonView(false);
    EXPECT_DOUBLE_EQ(head->frame().height(), cardHeight + 50);
    EXPECT_EQ(pictureName(head->type3Button->backgroundImageForState(ControlState::Normal)), "tab3_select");
    EXPECT_EQ(pictureName(head->type1Button->backgroundImageForState(ControlState::Normal)), "tab1");
    EXPECT_EQ(head->type3Button->titleColorForState(ControlState::Normal), Color::whiteColor());

    head->updateTabButtonBackground(0);
    EXPECT_EQ(head->tab1Button->titleColorForState(ControlState::Normal), Color::rgb(250, 80, 116));
    EXPECT_EQ(head->tab2Button->titleColorForState(ControlState::Normal), Color::black());

    // A record with a longer summary moves both bars down to the new card; the frame stays.
    const ActivityMode longer = activity({ { "activityResume", std::string(50, 'w') }, { "attentionNum", 7 } });
    const double longerHeight = card.caculateCellHeight(longer, 0);
    ASSERT_GT(longerHeight, cardHeight);
    head->updateActivityInfo(longer);
    EXPECT_DOUBLE_EQ(head->tabBg->frame().minY(), longerHeight - 50);
    EXPECT_DOUBLE_EQ(head->typeBg->frame().minY(), longerHeight);
    EXPECT_DOUBLE_EQ(head->frame().height(), cardHeight + 50);
    EXPECT_EQ(head->attendNum->text(), "关注度7");
}

TEST_F(ActivityPageViewsTest, TheCountersPaintTheirCaptionsWhite)
{
    for (const auto& [width, name] : std::vector<std::pair<double, const char*>> {
             { 320, "ActivityAttentionView" }, { 375, "ActivityAttentionView_6" }, { 414, "ActivityAttentionView_6p" } })
        EXPECT_EQ(ActivityAttentionView::nibNameForWidth(width), name);
    auto counters = ActivityAttentionView::fromNib(375);
    ASSERT_TRUE(counters);
    EXPECT_DOUBLE_EQ(counters->layer()->cornerRadius(), 6);
    counters->initData(activity());
    const Color own = counters->joinNum->textColor();
    struct Case {
        std::shared_ptr<Label> label;
        const char* caption;
        const char* count;
    };
    for (const Case& c : { Case { counters->joinNum, "参与数", "12" }, Case { counters->floorNum, "楼层数", "20" },
             Case { counters->replyNum, "评论数", "8" }, Case { counters->praiseNum, "总点赞数", "12.3万" },
             Case { counters->attendNum, "关注度", "345" }, Case { counters->browseNum, "浏览数", "99" } }) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(runsIn(*c.label, Color::whiteColor()), std::vector<std::string> { c.caption });
        EXPECT_EQ(runsIn(*c.label, own), std::vector<std::string> { c.count });
    }
}

class ActivityMessageCellTest : public ActivityFixture {
protected:
    static Json comment(Json extra = Json::object())
    {
        Json message = { { "replyNickName", "豆豆妈妈" }, { "replyLogoUrl", "logo/1.jpg" }, { "level", 2 }, { "create_time", "05-04 10:00" },
            { "content", "画得真好[微笑]" }, { "activityType", 0 }, { "productUrl", "w/1.jpg" }, { "productNickName", "小明妈妈" },
            { "activityProductDes", "我们的家乡" } };
        for (const auto& [key, value] : extra.items())
            message[key] = value;
        return message;
    }
    static std::vector<std::string> links(const EmojiTextLabel& label)
    {
        std::vector<std::string> ranges;
        for (const auto& link : label.links())
            ranges.push_back(link.result.range.toString());
        return ranges;
    }
    // The highlighted name ranges, beside what the label finds by itself.
    static bool highlights(const EmojiTextLabel& label, const std::vector<TextRange>& wanted)
    {
        const auto found = links(label);
        for (const auto& range : wanted)
            if (std::find(found.begin(), found.end(), range.toString()) == found.end())
                return false;
        return true;
    }
};

TEST_F(ActivityMessageCellTest, ACommentShowsItsAnswerAndQuoteWithTheNamesHighlighted)
{
    auto cell = ActivityMessageCell::fromNib();
    ASSERT_TRUE(cell);
    const Json plain = comment();
    const double height = cell->caculateCellHeight(plain, ActivityMessageCell::commentMessage);
    cell->setData(plain, ActivityMessageCell::commentMessage);
    EXPECT_EQ(cell->nickname->text(), "豆豆妈妈");
    EXPECT_EQ(cell->time->text(), "05-04 10:00");
    EXPECT_EQ(cell->firstContent->emojiText(), "画得真好[微笑]");
    EXPECT_TRUE(links(*cell->firstContent).empty());
    EXPECT_TRUE(cell->praiseIcon->isHidden());
    // No quote: it takes no room and the work follows the first line.
    EXPECT_DOUBLE_EQ(cell->secondContent->frame().height(), 0);
    EXPECT_DOUBLE_EQ(cell->workView->frame().minY(), cell->secondContent->frame().maxY());
    EXPECT_DOUBLE_EQ(cell->replyView->frame().minY(), cell->firstContent->frame().maxY());
    EXPECT_DOUBLE_EQ(height, cell->replyView->frame().maxY() + 10);

    const Json answer = comment({ { "parent_id", 9 }, { "toReplyNickName", "乐乐" }, { "parentContent", "谢谢" },
        { "parentReplyName", "小明妈妈" }, { "parentToReplyName", "乐乐爸爸" } });
    const double answered = cell->caculateCellHeight(answer, ActivityMessageCell::commentMessage);
    EXPECT_EQ(cell->firstContent->emojiText(), "回复 乐乐: 画得真好[微笑]");
    EXPECT_TRUE(highlights(*cell->firstContent, { { 2, 2 } }));
    EXPECT_EQ(cell->secondContent->emojiText(), "小明妈妈回复乐乐爸爸：谢谢");
    EXPECT_TRUE(highlights(*cell->secondContent, { { 0, 4 }, { 6, 4 } }));
    EXPECT_GT(cell->secondContent->frame().height(), 0);
    EXPECT_GT(answered, height);

    cell->caculateCellHeight(comment({ { "parentContent", "谢谢" }, { "parentReplyName", "小明妈妈" } }), ActivityMessageCell::commentMessage);
    EXPECT_EQ(cell->secondContent->emojiText(), " 小明妈妈: 谢谢");
    EXPECT_TRUE(highlights(*cell->secondContent, { { 0, 4 } }));
}

TEST_F(ActivityMessageCellTest, TheWorkPreviewByKindAlsoInAReusedCell)
{
    auto cell = ActivityMessageCell::fromNib();
    ASSERT_TRUE(cell);
    const Rect besidePicture = cell->thirdContent->frame();
    struct Case {
        Json extra;
        bool picture;
        bool videoMark;
        const char* text;
    };
    const Case cases[] = {
        { { { "activityType", 2 }, { "productUrl", "" } }, false, false, " 小明妈妈: 我们的家乡" },
        { Json::object(), true, false, " 小明妈妈: 我们的家乡" },
        { { { "activityType", 1 }, { "activityProductDes", "" } }, true, true, " 小明妈妈: 发表视频" },
        { { { "productUrl", "" }, { "activityProductDes", nullptr } }, false, false, " 小明妈妈: 发表图片" },
        { { { "activityType", 0 } }, true, false, " 小明妈妈: 我们的家乡" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cell->setData(comment(c.extra), ActivityMessageCell::commentMessage);
        EXPECT_EQ(cell->workLogo->isHidden(), !c.picture);
        EXPECT_EQ(cell->videoIcon->isHidden(), !c.videoMark);
        EXPECT_EQ(cell->thirdContent->emojiText(), c.text);
        if (c.picture) {
            EXPECT_EQ(cell->thirdContent->frame(), besidePicture);
            EXPECT_DOUBLE_EQ(cell->workView->frame().height(), cell->workLogo->frame().maxY() + 10);
        } else {
            EXPECT_DOUBLE_EQ(cell->thirdContent->frame().minX(), cell->workLogo->frame().minX());
            EXPECT_DOUBLE_EQ(cell->thirdContent->frame().width(), besidePicture.width() + cell->workLogo->frame().width());
            EXPECT_DOUBLE_EQ(cell->workView->frame().height(), cell->thirdContent->frame().maxY());
        }
    }
}

TEST_F(ActivityMessageCellTest, APraiseTakesTheQuotesPlaceAndNoRecordMeasuresNothing)
{
    auto cell = ActivityMessageCell::fromNib();
    ASSERT_TRUE(cell);
    // Reused after a long answered comment.
    cell->setData(comment({ { "content", std::string(200, 'x') }, { "parentContent", "很长" }, { "parentReplyName", "甲" } }),
        ActivityMessageCell::commentMessage);
    const double height = cell->caculateCellHeight(comment(), ActivityMessageCell::praiseMessage);
    EXPECT_FALSE(cell->praiseIcon->isHidden());
    EXPECT_TRUE(cell->secondContent->isHidden());
    EXPECT_EQ(cell->firstContent->emojiText(), "送给我一个");
    EXPECT_DOUBLE_EQ(cell->workView->frame().minY(), cell->secondContent->frame().minY());
    EXPECT_DOUBLE_EQ(cell->replyView->frame().height(), cell->workLogo->frame().minY() + cell->workView->frame().height() + 10);
    EXPECT_DOUBLE_EQ(height, cell->replyView->frame().maxY() + 10);
    auto fresh = ActivityMessageCell::fromNib();
    EXPECT_DOUBLE_EQ(fresh->caculateCellHeight(comment(), ActivityMessageCell::praiseMessage), height);
    EXPECT_EQ(fresh->caculateCellHeight(Json(), ActivityMessageCell::commentMessage), 0);
}

TEST_F(ActivityMessageCellTest, TheSmallCellsComeFromTheirLayouts)
{
    auto empty = ActivityEmptyCell::fromNib();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->reuseIdentifier(), "ActivityEmptyCell");
    auto select = SelectActivityWorkCell::fromNib();
    ASSERT_TRUE(select);
    for (const std::shared_ptr<View>& outlet : { std::shared_ptr<View>(select->workLogo), std::shared_ptr<View>(select->workTitle),
             std::shared_ptr<View>(select->workContent), std::shared_ptr<View>(select->selectIcon) })
        EXPECT_EQ(outlet->superview(), select->contentView());
}

}
}
