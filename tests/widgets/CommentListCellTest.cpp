/*
 * Fills comment cells from JSON records and checks the texts, frames, hidden flags and height that
 * come out. A cell is loaded from its layout, given a record and a moderation flag through
 * setData, then read back through its subviews. The buttons also depend on the signed-in user in
 * the shared UserInfo, so tests about roles sign in before filling. Expected label heights come
 * from a second label sized by the same rule, which keeps font metrics out of the numbers.
 */
#include "widgets/cells/CommentListCell.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "core/stores/UserInfo.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "widgets/UITool.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

Json comment(std::int64_t accountId, Json replies = Json::array(), int isShare = 1)
{
    // A braced list whose entries are pairs starting with a string becomes a JSON object, so this
    // is one record and not an array of arrays.
    return { { "accountName", "王妈妈" }, { "commentTime", "2016-05-04 10:20:30" }, { "logoUrl", "logo/7.png" },
        { "level", 20 }, { "content", "宝宝今天很开心[微笑]" }, { "isShare", isShare }, { "accountId", accountId },
        { "replyArr", std::move(replies) } };
}

Json twoReplies()
{
    // The second reply starts with an emoji code, so in the joined text a code follows directly
    // after a name and its colon.
    return Json::array({ { { "accountName", "李老师" }, { "content", "谢谢家长" } },
        { { "accountName", "王妈妈" }, { "content", "[大笑]好的" } } });
}

void signIn(int userType, std::int64_t userId)
{
    // This writes to the shared object, so the values stay in force for later fills until
    // something sets them again.
    UserInfo::sharedUserInfo()->userType = userType;
    UserInfo::sharedUserInfo()->userId = userId;
}

// The height that the sizing rule gives a label like the cell's for `text`.
double sizedHeight(const EmojiTextLabel& like, const std::string& text)
{
    // Measuring on a twin leaves the cell's own label untouched. The twin starts from the same
    // frame, font, pattern and emoji list, since a difference in these could change the height.
    auto twin = std::make_shared<EmojiTextLabel>(like.frame());
    twin->setFont(like.font());
    twin->setCustomEmojiRegex(like.customEmojiRegex());
    twin->setCustomEmojiPlistName(like.customEmojiPlistName());
    twin->setEmojiText(text);
    // The emoji count is read after the text is set, because it belongs to that text.
    UITool::resizeLabel(*twin, 0, twin->emojiAmount());
    return twin->frame().height();
}

struct Layout {
    Rect open, reply, separator, replies;
    bool openShown, replyShown, repliesShown;
    std::int32_t height;
    // The comparison is exact, coordinates included, so a fill that moved a view a little further
    // each time would be noticed.
    bool operator==(const Layout&) const = default;
};

Layout layoutOf(const CommentListCell& cell)
{
    // The values must follow the order of the members: four frames, three flags, then the height.
    // Swapping two flags would still compile. The flags are stored as shown, the opposite of
    // isHidden().
    return { cell.openBtn->frame(), cell.replyBtn->frame(), cell.replySepratorLine->frame(), cell.emojiReplyContent->frame(),
        !cell.openBtn->isHidden(), !cell.replyBtn->isHidden(), !cell.emojiReplyContent->isHidden(), cell.cellHeight() };
}

}

TEST(CommentListCell, TheLayoutSetsUpThePictureAndBothEmojiLabels)
{
    ScreenEnvironment env;
    auto cell = CommentListCell::fromNib();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "CommentListCell");
    EXPECT_DOUBLE_EQ(cell->headImage->layer()->cornerRadius(), 20);
    EXPECT_TRUE(cell->headImage->clipsToBounds());
    EXPECT_DOUBLE_EQ(cell->headImage->layer()->borderWidth(), 2);
    EXPECT_EQ(cell->headImage->contentMode(), ContentMode::ScaleAspectFill);
    for (const auto& label : { cell->emojiContent, cell->emojiReplyContent }) {
        // In a raw string the backslashes reach the pattern as written. It needs at least one
        // letter, digit or character of the given range between the brackets, so [微笑] matches and
        // [] does not.
        EXPECT_EQ(label->customEmojiRegex(), R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])");
        EXPECT_TRUE(label->customEmojiDictionary());
    }
}

TEST(CommentListCell, FillsTheFieldsFromTheRecord)
{
    ScreenEnvironment env;
    // The base ends in a slash and the record's logo path has none in front, so the two join
    // without a doubled or lost slash.
    UserInfo::sharedUserInfo()->imgBaseUrl = "http://img.test/";
    auto cell = CommentListCell::fromNib();
    cell->setData(comment(9), false);
    EXPECT_EQ(cell->nickName->text(), "王妈妈");
    EXPECT_EQ(cell->sendTime->text(), "2016-05-04 10:20:30");
    EXPECT_EQ(cell->headImage->imageUrl(), "http://img.test/logo/7.png");
    EXPECT_EQ(cell->headImage->layer()->borderColor(), UITool::colorByLevel(20));
    EXPECT_EQ(cell->emojiContent->emojiText(), "宝宝今天很开心[微笑]");
    EXPECT_EQ(cell->emojiContent->emojiAmount(), 1);
    // The comment's text goes to the emoji label, and the plain content label stays empty.
    EXPECT_EQ(cell->content->text(), "");

    // The same cell is filled again with a record that has content only. Name and picture must
    // become empty instead of keeping the previous record's values, and the image base must not be
    // used as an address by itself.
    Json bare = { { "content", "只有内容" } };
    cell->setData(bare, false);
    EXPECT_EQ(cell->nickName->text(), "");
    EXPECT_EQ(cell->headImage->imageUrl(), "");
    EXPECT_TRUE(cell->emojiReplyContent->isHidden());
}

TEST(CommentListCell, HeightsWithoutRepliesAndWithTwo)
{
    ScreenEnvironment env;
    signIn(0, 9);
    auto cell = CommentListCell::fromNib();
    // Read before the first fill, so it is the height the layout gives the button.
    const double toggle = cell->openBtn->frame().height();
    const double content = sizedHeight(*cell->emojiContent, "宝宝今天很开心[微笑]");

    cell->setData(comment(9), false);
    // Truncation happens twice: once for the top of the button row and once for its end. With a
    // content height of 20.4 and a button of 30, the row starts at 70 and ends at 100.
    const std::int32_t buttonsEnd = std::int32_t(std::trunc(toggle + std::trunc(content + 50)));
    EXPECT_DOUBLE_EQ(cell->emojiContent->frame().height(), content);
    EXPECT_EQ(cell->cellHeight(), buttonsEnd);
    EXPECT_TRUE(cell->replySepratorLine->isHidden());
    EXPECT_TRUE(cell->emojiReplyContent->isHidden());

    cell->setData(comment(9, twoReplies()), false);
    // Every reply adds a line break, the name, a colon and the content, and one more line break
    // closes the text.
    const std::string replies = "\n李老师:谢谢家长\n王妈妈:[大笑]好的\n";
    EXPECT_EQ(CommentListCell::createReplyContent(twoReplies()), replies);
    EXPECT_EQ(cell->emojiReplyContent->emojiText(), replies);
    const double replyHeight = sizedHeight(*cell->emojiReplyContent, replies);
    EXPECT_FALSE(cell->replySepratorLine->isHidden());
    EXPECT_FALSE(cell->emojiReplyContent->isHidden());
    EXPECT_DOUBLE_EQ(cell->replySepratorLine->frame().y(), buttonsEnd + 5);
    // The label starts 8 points above the end of the buttons and so 13 above the separator. Its
    // text opens with a line break, which leaves its first line blank.
    EXPECT_DOUBLE_EQ(cell->emojiReplyContent->frame().y(), buttonsEnd - 8);
    EXPECT_DOUBLE_EQ(cell->emojiReplyContent->frame().height(), replyHeight);
    // The height adds the whole label to the buttons' end without taking off the 8 points of
    // overlap, so about 8 points remain free below the replies.
    EXPECT_EQ(cell->cellHeight(), std::int32_t(std::trunc(replyHeight + buttonsEnd)));
    // The reply names are main-red name links.
    ASSERT_EQ(cell->emojiReplyContent->links().size(), 2u);
    // The link carries a marker followed by the matched text, including the line break before the
    // name and the colon after it.
    EXPECT_EQ(cell->emojiReplyContent->links()[1].result.replacementString, "vorloCommentName->\n王妈妈:");
}

TEST(CommentListCell, NoRepliesGiveNoReplyText)
{
    // Null, an empty array and a value that is no array give an empty string, without even the
    // closing line break.
    for (const Json& replies : { Json(), Json::array(), Json("text") })
        EXPECT_EQ(CommentListCell::createReplyContent(replies), "");
}

TEST(CommentListCell, ButtonsByRoleAndModeration)
{
    ScreenEnvironment env;
    // A null title means that the open button is hidden in that case, so its title and frame are
    // not compared.
    struct Case {
        const char* who;
        int userType;
        std::int64_t userId;
        bool showEdit;
        int isShare;
        bool openShown;
        bool replyShown;
        bool shifted;
        const char* title;
    };
    // The record belongs to account 9, so user 5 is someone else and user 9 the author. A parent
    // may reply only under an own comment, while a teacher may reply under another's too. The flag
    // showEdit brings the open button, whose title follows isShare.
    for (const Case& c : {
             Case { "parent, someone else's", 0, 5, false, 1, false, false, true, nullptr },
             Case { "parent, own", 0, 9, false, 1, false, true, true, nullptr },
             Case { "teacher without moderation", 1, 5, false, 1, false, true, true, nullptr },
             Case { "moderator, public", 1, 5, true, 1, true, true, false, "公开" },
             Case { "moderator, hidden", 1, 5, true, 0, true, true, false, "隐藏" },
         }) {
        SCOPED_TRACE(c.who);
        signIn(c.userType, c.userId);
        auto cell = CommentListCell::fromNib();
        // Taken before the fill, since setData moves both buttons. A new cell per case keeps one
        // case's positions out of the next.
        const Rect openAtLoad = cell->openBtn->frame(), replyAtLoad = cell->replyBtn->frame();
        cell->setData(comment(9, Json::array(), c.isShare), c.showEdit);
        const double row = std::trunc(cell->emojiContent->frame().height() + 50);
        EXPECT_EQ(!cell->openBtn->isHidden(), c.openShown);
        EXPECT_EQ(!cell->replyBtn->isHidden(), c.replyShown);
        // Without the open button the reply button moves right by its own height, not its width.
        // At x 200 with a height of 30 it would go to 230.
        double replyX = replyAtLoad.x() + (c.shifted ? replyAtLoad.height() : 0);
        EXPECT_EQ(cell->replyBtn->frame(), (Rect { replyX, row, replyAtLoad.width(), replyAtLoad.height() }));
        if (c.title) {
            EXPECT_EQ(cell->openBtn->titleForState(ControlState::Normal), c.title);
            EXPECT_EQ(cell->openBtn->frame(), (Rect { openAtLoad.x(), row, openAtLoad.width(), openAtLoad.height() }));
        }
        // The button row counts towards the height even when both buttons are hidden, as for a
        // parent looking at someone else's comment.
        EXPECT_EQ(cell->cellHeight(), std::int32_t(row + openAtLoad.height()));
    }
}

TEST(CommentListCell, FillingTwiceGivesTheSameLayoutAndANullRecordChangesNothing)
{
    ScreenEnvironment env;
    signIn(1, 5);
    auto cell = CommentListCell::fromNib();
    cell->setData(comment(9, twoReplies()), false);
    Layout first = layoutOf(*cell);
    cell->setData(comment(9, twoReplies()), false);
    EXPECT_EQ(layoutOf(*cell), first);
    cell->setData(Json(), false);
    // The moderation flag is true here, yet the open button must not appear, because a record that
    // is no object leaves the cell alone.
    cell->setData(Json::array(), true);
    EXPECT_EQ(layoutOf(*cell), first);
    // Moderation after a plain fill puts the reply button back at its layout place.
    cell->setData(comment(9, twoReplies()), true);
    // The shift must start from the layout's position. Added to the current one, it would depend
    // on which fills came before.
    cell->setData(comment(9, twoReplies()), false);
    Layout again = layoutOf(*cell);
    EXPECT_FALSE(again.openShown);
    again.open = first.open; // hidden, it stays where the moderated fill put it
    EXPECT_EQ(again, first);
}

TEST(CommentListCell, ATableMakesItFromTheLayoutByItsReuseName)
{
    ScreenEnvironment env;
    // The layout is registered under its name before the table is told to use that name.
    CommentListCell::registerLayout();
    auto table = std::make_shared<TableView>(Rect { 0, 0, 375, 600 });
    table->registerNib("CommentListCell", "CommentListCell");
    // The cast gives null if the table made some other kind of cell, and the assertion then stops
    // the test before the cell is used.
    auto cell = std::dynamic_pointer_cast<CommentListCell>(table->dequeueReusableCellWithIdentifier("CommentListCell", IndexPath {}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->emojiContent->customEmojiDictionary());
}
