// The homework detail's rows: where the pictures, the video cover and the text go for 0 to 9
// pictures, the answer buttons' looks and their own restyling on a tap, the parent's "    修改" on
// his own child's answer only, the comments block, and a pending answer's placeholders, then its
// thumbnails.
#include "tests/notices/homework/HomeworkTestSupport.h"
#include "tests/notices/NoticeFixture.h"

#include "notices/homework/VLHomeWorkStudentCell.h"
#include "notices/homework/VLHomeWorkTeacherSendCell.h"

#include "core/background/VLBackgroundTask.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo::test {
namespace {

// Width the expected positions are worked out for: the row's content runs from x 10 to x 365.
constexpr double kWidth = 375;
// Three columns with 10 at both edges and between them take 4 * 10 = 40 off the width, so a grid
// picture is (375 - 40) / 3, about 111.67, wide.
const double kSide = (kWidth - 40) / 3;
// A single picture or a video cover keeps 10 at both sides, so it is 355 wide and 0.7 of that,
// 248.5, high.
const double kImageHeight = (kWidth - 20) * 0.7;

// Builds the comma-separated picture list an answer carries: urls(3) gives "p0.jpg,p1.jpg,p2.jpg",
// and urls(0) gives an empty string.
std::string urls(int count)
{
    std::string joined;
    for (int i = 0; i < count; ++i)
        joined += (i ? "," : "") + std::string("p") + std::to_string(i) + ".jpg";
    return joined;
}

// Stands in as the delegate of both kinds of row, so taps on an answer row and on the post row end
// up in one list, in the order they happened. An entry is the tapped view's tag, then the row of
// the index path.
struct Captured : stuHomeWorkCellDelegate, homeWorkCellDelegate {
    void imageClickAction1(ImageView& view, const IndexPath& path) override { taps.push_back({ view.tag(), path.row }); }
    void imageClickAction(ImageView& view, const IndexPath& path) override { taps.push_back({ view.tag(), path.row }); }
    std::vector<std::pair<int, int>> taps;
};

// The app's picture of that name; every name the rows use ships with the app.
std::shared_ptr<Image> named(const std::string& name)
{
    auto image = Image::imageNamed(name);
    // A missing picture has to fail here: otherwise a button with no picture would equal a null
    // result, and the comparison in the test would pass.
    EXPECT_NE(image, nullptr) << name;
    return image;
}

class HomeworkDetailRowsTest : public NoticeFixture {
protected:
    HomeworkDetailRowsTest()
    {
        // Starts with both rights, the fullest form of the rows. Tests that need a parent or a
        // viewer sign in again before they configure the row.
        signInTeacher("sch:homework:view,sch:homework:edit");
        UserInfo::sharedUserInfo()->babyId = 9;
    }
    // Answers share the same first argument, 71, so two answers given to one cell in turn differ
    // just in the extra fields.
    static Json answer(const Json& extra = Json::object()) { return homeworkAnswer(71, extra); }
};

TEST_F(HomeworkDetailRowsTest, PicturesVideoAndTextAreLaidOutByTheirCount)
{
    struct Case {
        const char* name;
        Json media;
        // Stays 0 for a single picture and for a video, because those are drawn in issuseImgs and
        // not in grid views.
        std::size_t gridViews;
        bool pictureShown;
        bool playMark;
        double textTop;   // under the picture view's top y0
    };
    // One grid row puts the text 5 under the pictures. With two or three rows, 10 is counted after
    // every row and then 5: two rows give 2 * (side + 10) + 5 = 2 * side + 25, three give 3 * side
    // + 35. A video without a cover keeps its picture view shown but takes no height for it, so
    // its text starts at 5.
    std::vector<Case> cases {
        { "no picture", { { "urls", "" } }, 0, false, false, 5 },
        { "one picture", { { "urls", urls(1) } }, 0, true, false, kImageHeight + 5 },
        { "two", { { "urls", urls(2) } }, 2, false, false, kSide + 5 },
        { "three", { { "urls", urls(3) } }, 3, false, false, kSide + 5 },
        { "four", { { "urls", urls(4) } }, 4, false, false, 2 * kSide + 25 },
        { "five", { { "urls", urls(5) } }, 5, false, false, 2 * kSide + 25 },
        { "six", { { "urls", urls(6) } }, 6, false, false, 2 * kSide + 25 },
        { "seven", { { "urls", urls(7) } }, 7, false, false, 3 * kSide + 35 },
        { "nine", { { "urls", urls(9) } }, 9, false, false, 3 * kSide + 35 },
        { "video with cover", { { "photoType", 1 }, { "urls", "v.mp4" }, { "videoLogoUrl", "v.jpg" } }, 0, true, true, kImageHeight + 5 },
        { "video without cover", { { "photoType", 1 }, { "urls", "v.mp4" }, { "videoLogoUrl", "" } }, 0, true, false, 5 },
    };
    // Both cells are reused for all the cases, so a case also proves that the one before left
    // nothing behind: after nine pictures, the video with a cover must be back at no grid views.
    auto student = VLHomeWorkStudentCell::fromNib();
    auto post = VLHomeWorkTeacherSendCell::fromNib();
    // The picture tops are read before the first configuration, so they are the nib's own
    // positions, and the offsets below are measured from them.
    const double studentTop = student->issuseImgs->frame().y();
    const double postTop = post->issuseImgs->frame().y();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        student->setData(answer(c.media), IndexPath::forRow(2, 2), 1);
        const auto& grid = student->media().gridViews();
        // A wrong number of views ends the test here, since the column count and the positions
        // below are chosen by the expected number.
        ASSERT_EQ(grid.size(), c.gridViews);
        EXPECT_EQ(student->issuseImgs->isHidden(), !c.pictureShown);
        EXPECT_EQ(student->iconImage->isHidden(), !c.playMark);
        EXPECT_DOUBLE_EQ(student->content->frame().y(), studentTop + c.textTop);
        for (std::size_t i = 0; i < grid.size(); ++i) {
            // Four pictures go two by two, so index 2 starts the second row at x 10. Other counts
            // fill three columns: in a grid of six, index 4 is column 1 of row 1, at x 10 + 121.67
            // = 131.67 and 121.67 under the top.
            const std::size_t perRow = c.gridViews == 4 ? 2 : 3;
            EXPECT_DOUBLE_EQ(grid[i]->frame().x(), 10 + (kSide + 10) * double(i % perRow));
            EXPECT_DOUBLE_EQ(grid[i]->frame().y(), studentTop + (kSide + 10) * double(i / perRow));
            EXPECT_DOUBLE_EQ(grid[i]->frame().width(), kSide);
            // The tag is the picture's place in the list, and it is what the delegate reads to
            // know which picture was tapped.
            EXPECT_EQ(grid[i]->tag(), int(i));
        }
        if (c.playMark) {
            Rect mark = student->iconImage->frame();
            // The play mark is centred on the cover: its middle is at half the width and 248.5 / 2
            // = 124.25 under the picture's top.
            EXPECT_DOUBLE_EQ(mark.x(), (kWidth - mark.width()) / 2);
            EXPECT_DOUBLE_EQ(mark.y(), studentTop + kImageHeight / 2 - mark.height() / 2);
        }
        // The post row places the same media from its own picture top.
        VLHomeWorkModel model = VLHomeWorkModel::initWithDictionary(answer(c.media));
        post->setmodel(model, IndexPath::forRow(0, 0));
        EXPECT_EQ(post->media().gridViews().size(), c.gridViews);
        EXPECT_DOUBLE_EQ(post->content->frame().y(), postTop + c.textTop);
    }
}

TEST_F(HomeworkDetailRowsTest, PictureAndPlayMarkTapsReachTheDelegateWithTheRow)
{
    auto captured = std::make_shared<Captured>();
    auto student = VLHomeWorkStudentCell::fromNib();
    student->setDelegate(captured);
    student->setData(answer({ { "urls", urls(5) } }), IndexPath::forRow(4, 2), 1);
    // The fourth of five pictures has tag 3, and the row was configured as row 4, hence { 3, 4 }
    // below.
    ASSERT_TRUE(tapView(*student->media().gridViews()[3]));
    // The same cell now becomes row 6, so the next tap must report the new row and not the 4 of
    // the first configuration.
    student->setData(answer({ { "photoType", 1 }, { "urls", "v.mp4" }, { "videoLogoUrl", "v.jpg" } }), IndexPath::forRow(6, 2), 1);
    ASSERT_TRUE(tapView(*student->iconImage));
    auto post = VLHomeWorkTeacherSendCell::fromNib();
    post->setDelegate(captured);
    post->setmodel(VLHomeWorkModel::initWithDictionary(answer({ { "urls", urls(1) } })), IndexPath::forRow(0, 0));
    // A single picture is tapped on the picture view itself, which reports tag 0.
    ASSERT_TRUE(tapView(*post->issuseImgs));
    // Compares the whole list, so a tap delivered twice or in another order fails as well.
    EXPECT_EQ(captured->taps, (std::vector<std::pair<int, int>> { { 3, 4 }, { 0, 6 }, { 0, 0 } }));
}

TEST_F(HomeworkDetailRowsTest, AnswerButtonsShowTheRecordAndRestyleThemselvesOnATap)
{
    struct Case {
        const char* name;
        Json state;
        const char* share;
        const char* shareImage;
        bool badge;
        bool screenShown;
        const char* open;
        const char* praise;
        const char* praiseImage;
    };
    // isShare 0 means recommended: the button then offers to take it back, the badge shows and the
    // visibility button is hidden, though its title is still set. The praise button shows the
    // number as soon as there is one, whoever praised, while its picture tells whether the user
    // did: " 3" with dianz2 against " 2" with dianz1.
    std::vector<Case> cases {
        { "recommended", { { "isShare", 0 }, { "isOpen", 1 } }, "    撤销", "btn-remove", true, false, "    屏蔽", "    点赞", "dianz1" },
        { "plain, hidden", { { "isShare", 1 }, { "isOpen", 0 } }, "    推荐", "btn-recommend", false, true, "    公开", "    点赞", "dianz1" },
        { "praised by the user", { { "isPraise", 1 }, { "praiseNum", 3 } }, "    推荐", "btn-recommend", false, true, "    屏蔽", " 3", "dianz2" },
        { "praised by others", { { "isPraise", 0 }, { "praiseNum", 2 } }, "    推荐", "btn-recommend", false, true, "    屏蔽", " 2", "dianz1" },
    };
    auto cell = VLHomeWorkStudentCell::fromNib();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->setData(answer(c.state), IndexPath::forRow(0, 2), 1);
        EXPECT_EQ(cell->recommendButton->titleForState(ControlState::Normal), c.share);
        EXPECT_EQ(cell->recommendButton->backgroundImageForState(ControlState::Normal), named(c.shareImage));
        EXPECT_EQ(cell->shareIcon->isHidden(), !c.badge);
        EXPECT_EQ(cell->screenButton->isHidden(), !c.screenShown);
        EXPECT_EQ(cell->screenButton->titleForState(ControlState::Normal), c.open);
        EXPECT_EQ(cell->praiseButton->titleForState(ControlState::Normal), c.praise);
        EXPECT_EQ(cell->praiseButton->backgroundImageForState(ControlState::Normal), named(c.praiseImage));
        EXPECT_EQ(cell->commentButton->titleForState(ControlState::Normal), "    评论");
    }
    // A tap flips the recommendation and the visibility at once, however often the row is configured.
    cell->setData(answer({ { "isShare", 0 }, { "isOpen", 1 } }), IndexPath::forRow(0, 2), 1);
    // Configured twice on purpose. If every configuration added one more tap action, a single tap
    // would flip the state two times and leave the button as it was.
    cell->setData(answer({ { "isShare", 0 }, { "isOpen", 1 } }), IndexPath::forRow(0, 2), 1);
    cell->recommendButton->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(cell->recommendButton->titleForState(ControlState::Normal), "    推荐");
    // Taking the recommendation back hides the badge and brings out the visibility button, which
    // the next step needs for its own tap.
    EXPECT_TRUE(cell->shareIcon->isHidden());
    EXPECT_FALSE(cell->screenButton->isHidden());
    cell->screenButton->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(cell->screenButton->titleForState(ControlState::Normal), "    公开");
    EXPECT_EQ(cell->screenButton->backgroundImageForState(ControlState::Normal), named("btn-reopen"));
}

TEST_F(HomeworkDetailRowsTest, AParentSeesModifyOnlyOnHisChildsAnswerAndThePraiseOnTheRecommendButton)
{
    signInParent();
    // The child's id is text here while the answer's memberId is a number, so the row has to match
    // "9" with 9.
    UserInfo::sharedUserInfo()->babyId = "9";
    auto cell = VLHomeWorkStudentCell::fromNib();
    // isPraise 2 must give the same dianz2 picture as the 1 in the teacher's cases.
    cell->setData(answer({ { "memberId", 9 }, { "isPraise", 2 }, { "praiseNum", 4 } }), IndexPath::forRow(0, 2), 0);
    EXPECT_FALSE(cell->commentButton->isHidden());
    EXPECT_EQ(cell->commentButton->titleForState(ControlState::Normal), "    修改");
    EXPECT_EQ(cell->commentButton->backgroundImageForState(ControlState::Normal), named("btn-motify"));
    // For a parent the praise moves to the recommend button, with the number as its title, and the
    // praise button of its own is hidden.
    EXPECT_EQ(cell->recommendButton->titleForState(ControlState::Normal), " 4");
    EXPECT_EQ(cell->recommendButton->backgroundImageForState(ControlState::Normal), named("dianz2"));
    EXPECT_TRUE(cell->praiseButton->isHidden());
    // Without the view right the row ends under the comment button.
    EXPECT_DOUBLE_EQ(cell->cellHeight(), cell->commentButton->frame().maxY() + 10);
    // Another child's answer in the same cell: the comment button shown a moment ago has to be
    // hidden again.
    cell->setData(answer({ { "memberId", 8 } }), IndexPath::forRow(1, 2), 0);
    EXPECT_TRUE(cell->commentButton->isHidden());
    // A parent's recommend button is not the row's own restyling.
    cell->recommendButton->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(cell->recommendButton->titleForState(ControlState::Normal), "    点赞");
}

TEST_F(HomeworkDetailRowsTest, CommentsAddTheirBlockUnderTheButtons)
{
    auto cell = VLHomeWorkStudentCell::fromNib();
    // setData returns the row's height. The height without comments is kept as the base that the
    // comment block is measured against.
    const double plain = cell->setData(answer(), IndexPath::forRow(0, 2), 1);
    EXPECT_TRUE(cell->replySepratorLine->isHidden());
    EXPECT_TRUE(cell->emojiReplyContent->isHidden());
    EXPECT_DOUBLE_EQ(plain, cell->praiseButton->frame().maxY() + 10);
    Json comments = Json::array({ { { "accountName", "王老师" }, { "content", "[心]" } }, { { "accountName", "小红的妈妈" }, { "content", "真棒" } } });
    const double withComments = cell->setData(answer({ { "commentList", comments } }), IndexPath::forRow(0, 2), 1);
    EXPECT_FALSE(cell->emojiReplyContent->isHidden());
    // The text opens with a line break, and every comment is "name:content" followed by another
    // break. The emoticon stays in its bracket form in emojiText.
    EXPECT_EQ(cell->emojiReplyContent->emojiText(), "\n王老师:[心]\n小红的妈妈:真棒\n");
    EXPECT_DOUBLE_EQ(cell->replySepratorLine->frame().y(), cell->recommendButton->frame().maxY() + 10);
    // The comments start 8 above the plain row's end, which is 2 under the buttons. As the row
    // grows by the full height of the text, those 8 are left free beneath it.
    EXPECT_DOUBLE_EQ(cell->emojiReplyContent->frame().y(), plain - 8);
    EXPECT_DOUBLE_EQ(withComments, plain + cell->emojiReplyContent->frame().height());
    // Without this, a comment label of height 0 would satisfy the equation above.
    EXPECT_GT(withComments, plain);
}

TEST_F(HomeworkDetailRowsTest, ThePostRowShowsModifyOnlyToAnEditorAndMovesTheNameForAShortTime)
{
    VLHomeWorkModel model = VLHomeWorkModel::initWithDictionary(
        { { "title", "画一只小猫" }, { "formatTime", "05-12 10:30" }, { "name", "王老师" }, { "photoType", 0 }, { "urls", "" }, { "content", "用彩笔" } });
    auto cell = VLHomeWorkTeacherSendCell::fromNib();
    // Read before the row is configured, because a short time moves the name and the old place is
    // needed at the end.
    const double nameX = cell->teacherName->frame().x();
    cell->setmodel(model, IndexPath::forRow(0, 0));
    EXPECT_FALSE(cell->modifyBtn->isHidden());
    EXPECT_DOUBLE_EQ(cell->cellHeight(), cell->modifyBtn->frame().maxY() + 10);
    EXPECT_DOUBLE_EQ(cell->modifyBtn->frame().y(), cell->content->frame().maxY() + 10);
    // The time without a year and seconds is shorter, so the name moves to x 85.
    EXPECT_DOUBLE_EQ(cell->teacherName->frame().x(), 85);
    model.formatTime = "2015-05-12 10:30:00";
    // The rights are changed under an existing cell, so the modify button must follow the user who
    // is signed in when the row is configured.
    signInTeacher("sch:homework:view");
    cell->setmodel(model, IndexPath::forRow(0, 0));
    EXPECT_TRUE(cell->modifyBtn->isHidden());
    EXPECT_DOUBLE_EQ(cell->cellHeight(), cell->content->frame().maxY() + 10);
    // The long time brings the name back to where the nib put it, so the earlier move to 85 must
    // not stick to a reused cell.
    EXPECT_DOUBLE_EQ(cell->teacherName->frame().x(), nameX);
    // A row without a model takes no height.
    EXPECT_DOUBLE_EQ(cell->returnCellHeight(nullptr, IndexPath::forRow(0, 0)), 0);
}

TEST_F(HomeworkDetailRowsTest, APendingAnswerShowsPlaceholdersThenItsThumbnailsAndItsState)
{
    signInParent();
    auto task = VLBackgroundTask::create();
    task->taskType = VLBackgroundTask::Feedback;
    task->senderName = "小明的妈妈";
    task->firstTextShowInList = "我的作业";
    auto text = std::make_shared<VLBackgroundTaskData>();
    text->content = "我的作业";
    task->contentArr.push_back(text);
    // Three pictures without thumbnails: the row knows how many there will be, but has nothing to
    // show for them yet.
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_shared<VLBackgroundTaskData>();
        item->dataType = VLBackgroundTaskData::Picture;
        task->contentArr.push_back(item);
    }
    auto cell = VLHomeWorkStudentCell::fromNib();
    cell->setData(*task, IndexPath::forRow(0, 2), 0);
    // One placeholder stands for every picture item. The text item at the front of contentArr gets
    // none.
    EXPECT_EQ(shownPictures(*cell->bgImageView), std::vector<std::shared_ptr<Image>>(3, named("user-logo")));
    EXPECT_EQ(cell->timeLB->text(), "发送中");
    EXPECT_TRUE(cell->retryButton->isHidden());
    // Pending pictures sit in bgImageView but follow the same spacing as an answer's: three make
    // one row, with the text 5 under it.
    EXPECT_DOUBLE_EQ(cell->content->frame().y(), cell->bgImageView->frame().y() + kSide + 5);
    EXPECT_EQ(cell->commentButton->titleForState(ControlState::Normal), "    修改");

    task->localThumbnailArr = { picture(30, 30), picture(40, 40), picture(50, 50) };
    // Failure changes the time label to the retry wording and brings out the retry button, both
    // hidden from a task that is still being sent.
    task->isFailed = true;
    cell->setData(*task, IndexPath::forRow(0, 2), 0);
    EXPECT_EQ(shownPictures(*cell->bgImageView), task->localThumbnailArr);
    EXPECT_EQ(cell->timeLB->text(), "发送失败，重发");
    EXPECT_FALSE(cell->retryButton->isHidden());

    // One picture fills the width; four go two by two.
    task->localThumbnailArr = { picture(30, 30) };
    cell->setData(*task, IndexPath::forRow(0, 2), 0);
    EXPECT_DOUBLE_EQ(cell->content->frame().y(), cell->bgImageView->frame().y() + kImageHeight + 5);
    // contentArr still holds three pictures, so it is the number of thumbnails that decides the
    // layout once there are some.
    task->localThumbnailArr = { picture(30, 30), picture(30, 30), picture(30, 30), picture(30, 30) };
    cell->setData(*task, IndexPath::forRow(0, 2), 0);
    EXPECT_DOUBLE_EQ(cell->content->frame().y(), cell->bgImageView->frame().y() + 2 * kSide + 25);
    // The fourth picture stands in the second column, at 10 + side + 10. In three columns it would
    // have started a new row at x 10.
    EXPECT_DOUBLE_EQ(cell->bgImageView->subviews().back()->frame().x(), kSide + 20);

    // Configured again as an answer, the row shows none of the pending pictures.
    cell->setData(answer({ { "urls", "" } }), IndexPath::forRow(0, 3), 0);
    // Old picture views may stay in the container, so a view counts as gone when either it or the
    // container is hidden.
    for (const auto& view : cell->bgImageView->subviews())
        EXPECT_TRUE(view->isHidden() || cell->bgImageView->isHidden());
    EXPECT_TRUE(cell->bgImageView->isHidden());
}

}
}
