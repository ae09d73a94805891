// The course rows' layout: the list row, the detail's content row in both forms and the comment
// row, at the usual screen widths.
#include "tests/classlife/CourseFixture.h"

#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/courses/VLCourseListCell.h"
#include "classlife/courses/VLCourseViewCell.h"

#include "widgets/text/EmojiTextLabel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo::test {
namespace {

// Builds a comma-separated address list as the records carry it: paths(2) gives
// "/p/0.jpg,/p/1.jpg" and paths(0) gives an empty text.
std::string paths(int count)
{
    std::string joined;
    for (int i = 0; i < count; ++i)
        joined += (i ? "," : "") + std::string("/p/") + std::to_string(i) + ".jpg";
    return joined;
}

// One media variant with the layout it should produce, shared by the list row and the detail's
// content row. The two rows differ only in the fixed offsets that their tests add.
struct MediaCase {
    const char* name;
    int photoType;
    Json url;
    Json thumbnailUrl; // null: absent
    Json videoLogoUrl;
    // Counts the small grid pictures. A single picture or a video uses the large area instead and
    // so counts 0.
    int tiles;
    // The text's offset below the media top, as a function of the large picture's height and the grid side.
    double (*below)(double ih, double s);
};

// At width 320 the large height is 210 and the grid side about 93.33. Two pictures then push the
// text down by 93.33, four or five by 2 * 93.33 + 20 = 206.67, and seven or nine by 3 * 93.33 + 30
// = 310. A single grid row adds no gap below itself.
const std::vector<MediaCase>& mediaCases()
{
    static const std::vector<MediaCase> cases {
        { "no picture", 0, "", nullptr, nullptr, 0, [](double, double) { return 0.0; } },
        { "one picture", 0, paths(1), paths(1), nullptr, 0, [](double ih, double) { return ih; } },
        { "two pictures", 0, paths(2), paths(2), nullptr, 2, [](double, double s) { return s; } },
        { "four pictures", 0, paths(4), paths(4), nullptr, 4, [](double, double s) { return 2 * s + 20; } },
        { "five pictures", 0, paths(5), paths(5), nullptr, 5, [](double, double s) { return 2 * s + 20; } },
        { "seven pictures", 0, paths(7), paths(7), nullptr, 7, [](double, double s) { return 3 * s + 30; } },
        { "nine pictures, thumbnails absent", 0, paths(9), nullptr, nullptr, 9, [](double, double s) { return 3 * s + 30; } },
        { "a video with its cover", 1, "/v/a.mp4", nullptr, "/v/a.jpg", 0, [](double ih, double) { return ih; } },
    };
    return cases;
}

class CourseRowsTest : public CourseFixture {
protected:
    // Builds a course record for a case. A null thumbnail entry is left out of the record
    // altogether, because a missing key and an empty one give different layouts. The extra keys
    // are merged last and win over the others.
    Json withMedia(const MediaCase& c, Json extra = Json::object())
    {
        Json record = course(1, { { "photoType", c.photoType }, { "url", c.url }, { "videoLogoUrl", c.videoLogoUrl } });
        if (!c.thumbnailUrl.is_null())
            record["thumbnailUrl"] = c.thumbnailUrl;
        record.update(extra);
        return record;
    }
};

// Checks positions against values worked out from the screen width, so the expected numbers follow
// the width instead of being fixed for one device.
TEST_F(CourseRowsTest, TheListRowPlacesItsMediaAndTextByTheNumberOfEntries)
{
    for (double width : { 320.0, 375.0, 414.0 }) {
        // Set before the cell is made, because the expected sizes below derive from this width.
        Screen::main().setSize({ width, 667 });
        const double ih = (width - 20) * 0.7;
        const double s = (width - 40) / 3;
        // One cell serves all the cases in turn, as it would when a table reuses it. Tiles left
        // from the nine-picture case would show up in the count for the video.
        auto cell = VLCourseViewCell::fromNib();
        for (const MediaCase& c : mediaCases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            CourseModel model = CourseModel::initWithDictionary(withMedia(c));
            const double height = cell->setmodel(&model, IndexPath::forRow(0, 1));
            // The media starts at 80, and so does the text when there is none. At width 320 two
            // pictures put the text at 173.33 and four at 286.67.
            EXPECT_NEAR(cell->content->frame().y(), 80 + c.below(ih, s), 0.01);
            EXPECT_EQ(static_cast<int>(cell->tiles().size()), c.tiles);
            // These rows show the buttons, so the height runs to 10 points below them; a row
            // without buttons ends below its text.
            EXPECT_NEAR(height, cell->revampButton->frame().maxY() + 10, 0.01);
            if (c.tiles == 4) {
                // Four pictures stand two by two, so the fourth is in the second column: a margin
                // of 10, one side and a gap of 10. With three columns it would start the second
                // row at the left.
                EXPECT_NEAR(cell->tiles()[3]->frame().x(), s + 20, 0.01);
            }
            if (c.tiles == 5) {
                // Five pictures use three columns, so the fifth falls in the second row, one side
                // and a gap of 10 down.
                EXPECT_NEAR(cell->tiles()[4]->frame().y(), s + 10, 0.01);
            }
        }
        // A video without its cover keeps the area and shows no play mark.
        CourseModel bare = CourseModel::initWithDictionary(course(2, { { "photoType", 1 }, { "url", "/v/b.mp4" }, { "videoLogoUrl", "" } }));
        cell->setmodel(&bare, IndexPath::forRow(0, 1));
        EXPECT_TRUE(cell->videoIcon->isHidden());
        EXPECT_NEAR(cell->content->frame().y(), 80 + ih, 0.01);
        // An empty "thumbnailUrl" shows no pictures although "url" has some.
        CourseModel none = CourseModel::initWithDictionary(course(3, { { "url", paths(3) }, { "thumbnailUrl", "" } }));
        cell->setmodel(&none, IndexPath::forRow(0, 1));
        // The present but empty value wins over the three addresses in "url", unlike the
        // nine-picture case, where the key is missing and "url" supplies the tiles.
        EXPECT_TRUE(cell->tiles().empty());
        EXPECT_TRUE(cell->imags->isHidden());
        EXPECT_NEAR(cell->content->frame().y(), 80, 0.01);
    }
}

// Passes one cell from the sender's course to another teacher's and back, then changes the
// signed-in user, so any state left over from the previous record or session would show.
TEST_F(CourseRowsTest, TheListRowCutsLongTextToThreeLinesAndShowsButtonsToTheSender)
{
    auto cell = VLCourseViewCell::fromNib();
    std::string longText;
    // The text is far longer than three lines and ends each repeat with an emoji code, so the cut
    // has to cope with both.
    for (int i = 0; i < 40; ++i)
        longText += "今天我们一起学习新的儿歌[微笑]";
    CourseModel own = CourseModel::initWithDictionary(course(1, { { "content", longText } }));
    const double height = cell->setmodel(&own, IndexPath::forRow(0, 1));
    EXPECT_LE(cell->content->frame().height(), VLCourseViewCell::kTextMaxHeight);
    const std::string shown = cell->content->attributedText().value_or(AttributedString()).string();
    // The dots are single-byte characters, so the last six bytes can be compared even in UTF-8
    // text. The size test comes first because the subtraction would wrap around on a shorter text.
    EXPECT_TRUE(shown.size() >= 6 && shown.substr(shown.size() - 6) == "......") << shown;
    EXPECT_FALSE(cell->revampButton->isHidden());
    EXPECT_NEAR(height, cell->revampButton->frame().maxY() + 10, 0.01);

    // Another teacher's course, then the user's own again in the same row view.
    CourseModel other = CourseModel::initWithDictionary(course(2, { { "senderId", 99 }, { "url", paths(3) } }));
    const double otherHeight = cell->setmodel(&other, IndexPath::forRow(1, 1));
    // With no buttons the row ends 10 points below the text, leaving no empty band where they
    // would be.
    EXPECT_NEAR(otherHeight, cell->content->frame().maxY() + 10, 0.01);
    EXPECT_TRUE(cell->revampButton->isHidden());
    // Three pictures go into the grid, so the large picture is hidden.
    EXPECT_TRUE(cell->imags->isHidden());
    CourseModel single = CourseModel::initWithDictionary(course(3, { { "url", paths(1) } }));
    // The same cell must now drop the three tiles and bring back the large picture and the buttons
    // that the previous record hid.
    cell->setmodel(&single, IndexPath::forRow(2, 1));
    EXPECT_FALSE(cell->revampButton->isHidden());
    EXPECT_FALSE(cell->imags->isHidden());
    EXPECT_TRUE(cell->tiles().empty());

    // A parent, and a teacher without the edit right, see no buttons on the same course.
    for (auto who : { std::function<void()>([] { signInParent(); }), std::function<void()>([] { signInTeacher("course:info:view"); }) }) {
        // The session changes while the cell and the record stay the same, so the rights have to
        // be read on each setmodel call, not once when the cell is made.
        who();
        cell->setmodel(&own, IndexPath::forRow(0, 1));
        EXPECT_TRUE(cell->revampButton->isHidden());
        EXPECT_TRUE(cell->deleteButton->isHidden());
    }
    // Without a record the row takes no height.
    EXPECT_EQ(cell->setmodel(nullptr, IndexPath::forRow(0, 1)), 0);
}

// The course form and the recipe form share one cell and alternate on it for each case, so each
// has to undo what the other set.
TEST_F(CourseRowsTest, TheContentRowLaysOutBothFormsBelowTheTimeLine)
{
    for (double width : { 320.0, 375.0, 414.0 }) {
        Screen::main().setSize({ width, 667 });
        const double ih = (width - 20) * 0.7;
        const double s = (width - 40) / 3;
        auto cell = VLCourseDetailCell::fromNib();
        for (const MediaCase& c : mediaCases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            Json record = withMedia(c, { { "title", "儿歌" } });
            CourseDetailModel post = CourseDetailModel::initWithDictionary(record);
            const double height = cell->setmodel(&post, IndexPath::forRow(0, 0));
            // Read after setmodel, because the time line's position is settled by that layout.
            const double coverTop = cell->timeLB->frame().maxY() + 10;
            // The text's own frame is relative to its parent view, so it is converted to the
            // content view before being compared with the time line.
            const Rect text = cell->content->convertRect(cell->content->bounds(), cell->contentView().get());
            // Unlike the list row, this one adds 5 points between media and text. At width 320 a
            // single picture puts the text 215 below the cover's top.
            EXPECT_NEAR(text.y(), coverTop + c.below(ih, s) + 5, 0.01);
            EXPECT_NEAR(height, cell->reviseButton->frame().maxY() + 10, 0.01);
            EXPECT_EQ(static_cast<int>(cell->tiles().size()), c.tiles);
            CookbookModel recipe = CookbookModel::initWithDictionary(record);
            const double recipeHeight = cell->setRepicModel(&recipe, IndexPath::forRow(0, 0));
            // The recipe form ends at the praise button, which stands lower than the text and so
            // decides the height.
            EXPECT_NEAR(recipeHeight, cell->praiseButton->frame().maxY() + 10, 0.01);
        }
        // An empty "thumbnailUrl": the course form shows the first entry of "url" large, the recipe form nothing.
        Json record = course(4, { { "title", "t" }, { "url", paths(2) }, { "thumbnailUrl", "" } });
        CourseDetailModel fallback = CourseDetailModel::initWithDictionary(record);
        cell->setmodel(&fallback, IndexPath::forRow(0, 0));
        EXPECT_FALSE(cell->issuseImgs->isHidden());
        // Entry 0 of the list, passed through the same address builder that the cell's value is
        // compared with.
        EXPECT_EQ(cell->issuseImgs->imageUrl(), UserInfo::getImgUrl(Json("/p/0.jpg")));
        CookbookModel recipe = CookbookModel::initWithDictionary(record);
        cell->setRepicModel(&recipe, IndexPath::forRow(0, 0));
        EXPECT_TRUE(cell->issuseImgs->isHidden());
        // A video without its cover: no cover, no play mark, the text 5 points below the cover's top.
        CourseDetailModel bare = CourseDetailModel::initWithDictionary(course(5, { { "photoType", 1 }, { "url", "/v/a.mp4" }, { "videoLogoUrl", "" } }));
        cell->setmodel(&bare, IndexPath::forRow(0, 0));
        EXPECT_TRUE(cell->iconImage->isHidden());
        // The 15 points are 10 down to the cover's top and 5 more to the text. The list row
        // differs here: it keeps the cover's whole area free.
        EXPECT_NEAR(cell->content->convertRect(cell->content->bounds(), cell->contentView().get()).y(), cell->timeLB->frame().maxY() + 15, 0.01);
    }
}

// Switches between a teacher with the recipe edit right, a parent and a teacher who is not the
// sender, on one cell.
TEST_F(CourseRowsTest, TheContentRowShowsPraiseAndTheButtonsByRole)
{
    auto cell = VLCourseDetailCell::fromNib();
    CookbookModel recipe = CookbookModel::initWithDictionary({ { "title", "菜" }, { "content", "" }, { "praiseNum", 0 }, { "senderId", kTeacherId } });
    signInTeacher("sch:food:edit");
    double height = cell->setRepicModel(&recipe, IndexPath::forRow(0, 0));
    // A count of 0 shows the word for praising in place of a number. The leading spaces belong to
    // the title.
    EXPECT_EQ(cell->praiseButton->currentTitle(), "   点赞");
    EXPECT_FALSE(cell->reviseButton->isHidden());
    EXPECT_NEAR(height, cell->reviseButton->frame().maxY() + 10, 0.01);
    // Counts this large are shown in units of ten thousand with one decimal: 123456 is 12.3456
    // units and reads 12.3.
    recipe.praiseNum = "123456";
    recipe.isPraise = "1";
    // Signed in before the second layout, since the buttons follow the user at that moment.
    signInParent();
    height = cell->setRepicModel(&recipe, IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->praiseButton->currentTitle(), "   12.3万");
    EXPECT_TRUE(cell->reviseButton->isHidden());
    // For the parent the praise button stands where the delete button would be, so no gap is left
    // beside it.
    EXPECT_NEAR(cell->praiseButton->frame().x(), cell->deleteButton->frame().x(), 0.01);
    EXPECT_NEAR(height, cell->praiseButton->frame().maxY() + 10, 0.01);
    // The course form of a teacher who is not the sender ends 10 points below the text.
    signInTeacher(kCourseRights);
    CourseDetailModel other = CourseDetailModel::initWithDictionary({ { "title", "t" }, { "content", "文字" }, { "senderId", 1 } });
    height = cell->setmodel(&other, IndexPath::forRow(0, 0));
    EXPECT_TRUE(cell->deleteButton->isHidden());
    EXPECT_NEAR(height, cell->content->convertRect(cell->content->bounds(), cell->contentView().get()).maxY() + 10, 0.01);
}

// Covers what decides the row's buttons and height: the flag passed to setData, the comment's open
// state, its replies, and whether the signed-in user wrote it.
TEST_F(CourseRowsTest, TheCommentRowFollowsTheViewerAndItsReplies)
{
    auto cell = VLCourseListCell::fromNib();
    VLCommentListModel comment = VLCommentListModel::modelWithDic({ { "id", 1 }, { "nickname", "家长" }, { "content", "好[微笑]" }, { "userId", 3003 },
        { "isOpen", "1" }, { "createTime", "05-12" } });
    cell->setData(&comment, true);
    EXPECT_EQ(cell->openButton->currentTitle(), "隐藏");
    EXPECT_TRUE(cell->lineView->isHidden());
    const int plain = cell->cellHeight();
    // The height is a whole number: the parts are added first and the sum is then cut, so rounding
    // each part separately could differ by a point.
    EXPECT_EQ(plain, static_cast<int>(cell->comment->frame().height() + 50 + cell->openButton->frame().height()));
    // Only "1" counts as open. "0", the empty text from null, and an unknown value such as 7 all
    // make the button offer to open the comment.
    for (const Json& closed : { Json("0"), Json(), Json(7) }) {
        comment.isOpen = json::text(closed);
        cell->setData(&comment, true);
        EXPECT_EQ(cell->openButton->currentTitle(), "公开");
    }
    // An empty reply list is no replies; two replies stand under the separator.
    comment.reply = Json::array();
    EXPECT_EQ(VLCourseListCell::createReplyContent(comment.reply), "");
    comment.reply = Json::array({ Json { { "nickname", "王" }, { "content", "谢谢" } }, Json { { "nickname", "李" }, { "content", "[微笑]" } } });
    // The text starts with a line break, and each reply is a name, a colon, its content and
    // another break. Emoji codes are left as they are at this stage.
    EXPECT_EQ(VLCourseListCell::createReplyContent(comment.reply), "\n王:谢谢\n李:[微笑]\n");
    cell->setData(&comment, false);
    EXPECT_FALSE(cell->lineView->isHidden());
    // The replies make the row taller even though the open button is hidden with the flag off.
    EXPECT_GT(cell->cellHeight(), plain);
    EXPECT_TRUE(cell->openButton->isHidden());
    EXPECT_FALSE(cell->replyButton->isHidden());
    // A user of another type replies to their own comments only.
    signIn(3003, 2, "");
    // The signed-in id 3003 equals the comment's author, which the record keeps as text although
    // the answer gave a number.
    cell->setData(&comment, false);
    EXPECT_FALSE(cell->replyButton->isHidden());
    // Changing only the author takes the reply button away, so the decision rests on that
    // comparison and not on the user's type alone.
    comment.userId = "1";
    cell->setData(&comment, false);
    EXPECT_TRUE(cell->replyButton->isHidden());
}

}
}
