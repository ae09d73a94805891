// The publish screen's editing half: the content array, the limits, the picture records and their
// uploads, one case per row.
#include "tests/notices/NoticeFixture.h"

#include "notices/notice/VLPublishNoticeViewController.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo::test {
namespace {

// Drives the publish form through its own controls and checks the content array, the picture
// records and the upload names that result. The constructor shows a form, and the helpers type,
// place the caret and choose pictures through the photo popup, so a test reads as a run of user
// steps. Picture items in the content array are the same shared objects as the form's records,
// which lets order in the text be told apart from order of insertion. Tests that depend on upload
// answers script the storage before choosing a picture, because choosing one is enough to start
// its PUT.
class NoticeEditorTest : public NoticeFixture {
public:
    NoticeEditorTest()
    {
        form = std::make_shared<VLPublishNoticeViewController>();
        show(form);
    }
    void typeContent(const std::string& text)
    {
        // The tap starts editing and is skipped while editing is on, so successive calls go on
        // from the caret the last step left.
        if (!form->contentView()->isEditing())
            form->contentView()->tap();
        form->contentView()->insertText(text);
    }
    void insertPictures(int count)
    {
        form->selectPictureBtn()->sendActions(ControlEvent::TouchUpInside);
        auto pop = photoPop.lock();
        // The popup is held weakly and may be gone. A failed ASSERT leaves this helper but not the
        // calling test, which then runs on without its pictures.
        ASSERT_TRUE(pop);
        std::vector<std::shared_ptr<Image>> images;
        for (int i = 0; i < count; ++i)
            images.push_back(picture(40 + i, 30));
        pop->selectOk(images);
    }
    void caretAt(std::size_t location)
    {
        if (!form->contentView()->isEditing())
            form->contentView()->tap();
        // A range of length 0 is a bare caret. An inserted picture takes up one position in these
        // locations.
        form->contentView()->setSelectedRange({ location, 0 });
    }
    // The content array as (type, text or record index) pairs.
    std::vector<std::pair<long, std::string>> items()
    {
        std::vector<std::pair<long, std::string>> out;
        for (const auto& item : form->createTextAndImageListFromContent()) {
            if (item->dataType == 0) {
                out.emplace_back(0, item->content);
                continue;
            }
            const auto& records = form->selectPictures();
            // Matched by pointer, so the newer of two records gives "#1" wherever it stands in the
            // text. An item absent from the records would give their count, "#2" here, and fail
            // the comparison.
            auto at = std::find(records.begin(), records.end(), item);
            out.emplace_back(1, "#" + std::to_string(at - records.begin()));
        }
        return out;
    }
    bool toastShown(const std::string& text) const { return std::find(env.toasts.begin(), env.toasts.end(), text) != env.toasts.end(); }

    std::shared_ptr<VLPublishNoticeViewController> form;
};

TEST_F(NoticeEditorTest, TheContentArrayFollowsTheText)
{
    using Items = std::vector<std::pair<long, std::string>>;
    struct Case {
        const char* name;
        std::function<void(NoticeEditorTest&)> write;
        Items expected;
        // Compared with firstText, where a missing value counts as empty. Text that follows a
        // leading picture gives no preview.
        std::string preview;
    };
    std::vector<Case> cases {
        { "text, picture, text",
            [](NoticeEditorTest& t) {
                t.typeContent("abc");
                t.insertPictures(1);
                t.typeContent("def");
            },
            { { 0, "abc" }, { 1, "#0" }, { 0, "def" } }, "abc" },
        { "picture, then text",
            [](NoticeEditorTest& t) {
                t.insertPictures(1);
                t.typeContent("def");
            },
            { { 1, "#0" }, { 0, "def" } }, "" },
        { "a picture put before another",
            [](NoticeEditorTest& t) {
                t.insertPictures(1);
                // With the caret at 0 the second picture lands ahead of the first, while its
                // record is still appended. The text order is therefore #1, #0.
                t.caretAt(0);
                t.insertPictures(1);
            },
            { { 1, "#1" }, { 1, "#0" } }, "" },
        { "text only",
            [](NoticeEditorTest& t) { t.typeContent("只有文字[微笑]"); },
            { { 0, "只有文字[微笑]" } }, "只有文字[微笑]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so no text, pictures or records carry over from the one
        // before.
        form = std::make_shared<VLPublishNoticeViewController>();
        show(form);
        c.write(*this);
        EXPECT_EQ(items(), c.expected);
        EXPECT_EQ(form->firstText().value_or(""), c.preview);
    }
}

TEST_F(NoticeEditorTest, LimitsCutWhatPassesThemWithTheirToasts)
{
    // The picture does not count towards the limit: 4999 letters leave room for one more
    // character, so of the ten digits just "0" is kept and the length stops at 5000.
    typeContent(std::string(4999, 'a'));
    insertPictures(1);
    typeContent("0123456789");
    EXPECT_EQ(form->pureContentLength(), 5000u);
    EXPECT_TRUE(hasSuffix(form->contentView()->text(), "0"));
    EXPECT_TRUE(toastShown("内容最多5000个字"));
    EXPECT_FALSE(form->contentView()->insertText("x"));

    form->titleView()->tap();
    form->titleView()->insertText(std::string(40, 't'));
    EXPECT_EQ(form->titleView()->text(), std::string(30, 't'));
    EXPECT_TRUE(toastShown("通知标题最多输入30字"));
    EXPECT_FALSE(form->titleView()->insertText("\n"));

    form->sourceView()->tap();
    // Sixteen characters of one UTF-16 unit each, so the cut to 15 drops the last one.
    form->sourceView()->insertText("一二三四五六七八九十一二三四五六");
    EXPECT_EQ(utf16Length(form->sourceView()->text()), 15u);
    EXPECT_TRUE(toastShown("通知来源最多输入15字"));
}

TEST_F(NoticeEditorTest, NinePicturesAtMostAndThePickerCountsThoseHeld)
{
    insertPictures(6);
    form->selectPictureBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(popCalls.size(), 2u);
    // The popup is told how many pictures the form holds already: 6 here, which leaves room for
    // the 3 chosen next.
    EXPECT_EQ(popCalls[1].third, 6);
    photoPop.lock()->selectOk({ picture(10, 10), picture(10, 10), picture(10, 10) });
    EXPECT_EQ(form->caculateContentPictureAmount(), 9u);
    form->selectPictureBtn()->sendActions(ControlEvent::TouchUpInside);
    // The count stays at 2 because, with nine held, the button shows its toast and does not open
    // the popup.
    EXPECT_EQ(popCalls.size(), 2u);
    EXPECT_EQ(env.toasts.back(), "最多只能插入9张图哦");
}

TEST_F(NoticeEditorTest, DeletingPicturesDropsTheirOwnRecords)
{
    // Holding the storage answers keeps the uploads unfinished while records are deleted around
    // them.
    scriptStorage([](int) {
        Answer held = Answer::text("", "text/plain", 200);
        held.stall = true;
        return held;
    });
    insertPictures(3);
    auto second = form->selectPictures().at(1);
    auto third = form->selectPictures().at(2);
    // Backspace right after the second picture.
    auto attachments = form->contentView()->attachments();
    // One past the picture's own position, so the backspace removes that picture. The third record
    // then moves from index 1 + 1 to index 1.
    caretAt(attachments.at(1).location + 1);
    form->contentView()->deleteBackward();
    ASSERT_EQ(form->selectPictures().size(), 2u);
    EXPECT_EQ(form->selectPictures().at(1), third);
    EXPECT_EQ(std::find(form->selectPictures().begin(), form->selectPictures().end(), second), form->selectPictures().end());

    // The first picture's upload runs (held); deleting it by its card moves on to the next.
    ASSERT_TRUE(waitForRequests("PUT", "oss", 1));
    // This pointer keeps the record readable after the form has dropped it.
    auto first = form->selectPictures().at(0);
    std::static_pointer_cast<TapGestureRecognizer>(first->picture->gestureRecognizers().front())->tap({ 1, 1 });
    auto card = dialog();
    ASSERT_TRUE(card);
    card->rightBtnClicked();
    env.runUntilIdle();
    ASSERT_EQ(form->selectPictures().size(), 1u);
    EXPECT_EQ(form->contentView()->attachmentViews().size(), 1u);
    // The remaining record has moved down to index 0, so the upload index must point there and not
    // at 1. Its PUT goes out while the first answer is still held.
    EXPECT_EQ(form->curUploadIndex(), 0);
    ASSERT_TRUE(waitForRequests("PUT", "oss", 2));
    server.releaseStalls();
    EXPECT_FALSE(first->uploadSuccess);
}

TEST_F(NoticeEditorTest, AFailedPutIsRetriedAtOnceUnderANewName)
{
    // PUTs are numbered from 1, so the first fails and its repeat succeeds.
    scriptStorage([](int put) { return Answer::text("", "text/plain", put == 1 ? 500 : 200); });
    insertPictures(1);
    ASSERT_TRUE(waitFor([&] { return form->caculateUploadPictureAmount() == 1; }));
    auto names = putNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    // The record must keep the name that was stored, not the one whose PUT failed.
    EXPECT_EQ(form->selectPictures().at(0)->content, names[1]);
    EXPECT_TRUE(hasPrefix(names[1], "/noticev3/image") && hasSuffix(names[1], ".jpg")) << names[1];
}

TEST_F(NoticeEditorTest, ACoverReplacedDuringItsUploadIsUploadedNext)
{
    scriptStorage([](int put) {
        Answer answer = Answer::text("", "text/plain", 200);
        // Holding just the first PUT leaves time to choose the second cover while the first is
        // still uploading.
        answer.stall = put == 1;
        return answer;
    });
    form->homeButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(form->isHomeOn());
    form->selectCover();
    photoPop.lock()->selectOk({ picture(60, 30) });
    ASSERT_TRUE(waitForRequests("PUT", "oss", 1));
    form->selectCover();
    photoPop.lock()->selectOk({ picture(30, 60) });
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return form->firstPageCoverImagePath().has_value(); }));
    auto names = putNames();
    ASSERT_EQ(names.size(), 2u);
    // The path must belong to the second cover, although the first one's PUT is answered too.
    EXPECT_EQ(*form->firstPageCoverImagePath(), names[1]);
    EXPECT_TRUE(hasPrefix(names[1], "/inforv3/image"));
}

}
}
