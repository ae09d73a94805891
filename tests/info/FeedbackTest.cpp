// The feedback form against the fake school server: the submit checks, the multipart body as a
// MIME parser reads it, the reply check and its stored time, and the answers of both requests.
#include "tests/info/InfoFixture.h"
#include "tests/support/MultipartParts.h"

#include "core/network/BaseService.h"
#include "info/feedback/FeedbackService.h"
#include "info/feedback/feedbackViewController.h"
#include "info/feedback/FeekbackTypeItem.h"

#include "core/media/ImageUtils.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/DialogBoxView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <cstdio>
#include <fstream>

namespace vorlo::test {
namespace {

// Drives a feedback form on a navigation stack against scripted answers and judges it by the
// recorded requests, the toasts and the widgets' state. The default answers are in place before a
// form opens, because showing the form sends the reply check at once; a test that wants a
// different check answer sets it before the push. open() lets that check finish, so what follows
// concerns the submission alone. Stalled and dropped answers fix the order in which replies
// arrive, and the tests move the clock by hand where an animation has to run out.
constexpr const char* kSave = "infor.do?saveFeedback";
constexpr const char* kCheck = "infor/isNewFeedBackReplay";

// The info object with its time and count sits inside resultInfo, beside the outer result of 0. A
// test that needs an answer without a time builds the envelope itself and leaves resultInfo out.
Json checkAnswer(const Json& info) { return { { "result", 0 }, { "resultInfo", info } }; }

// What `identify` reads of a picture file: its format and size, e.g. "JPEG 640x480".
std::string identify(const std::filesystem::path& file)
{
    // The path stands between single quotes, so it may hold spaces but no single quote. Error
    // output is thrown away: if the tool is absent the function returns an empty string, and the
    // caller's comparison fails.
    const std::string command = "identify-im6.q16 -format '%m %wx%h' '" + file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        // fgets returns at most 255 characters at a time, so the pieces are joined until the pipe
        // ends. The format string prints no newline, which lets the caller compare the result
        // without trimming.
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

class FeedbackTest : public InfoFixture {
protected:
    FeedbackTest()
    {
        // The page under the form. An accepted submission shows itself by this page being on top
        // again.
        settings = std::make_shared<ViewController>();
        show(settings);
        server.answer("GET", kCheck, Answer::envelope(checkAnswer({ { "time", "2026-05-01 10:00:00" }, { "count", 0 } })));
        server.answer("POST", kSave, Answer::envelope({ { "result", 0 } }));
        // Takes the place of the photo chooser and keeps the delegate, so a test can tap the add
        // button and then hand over a picture through selectOk. The delegate is held weakly and
        // has to be locked before use.
        AppSeams::shared().showSelectPhotoPop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> pop, int, int) {
            photoPop = pop;
        };
    }

    std::shared_ptr<feedbackViewController> open()
    {
        auto form = std::dynamic_pointer_cast<feedbackViewController>(AppSeams::shared().screens.make("feedbackViewController"));
        EXPECT_TRUE(form);
        // The ASSERT macros work only in functions returning void, so EXPECT records the failure
        // here and null goes back to the caller.
        if (!form)
            return nullptr;
        // Counted before the push, so the wait below is for this form's own check even when the
        // server has already recorded earlier ones.
        const std::size_t checks = server.requestsTo("GET", kCheck).size();
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        EXPECT_TRUE(waitForRequests("GET", kCheck, checks + 1));
        // The check's answer taken: no request left out, its completion run.
        EXPECT_TRUE(env.runUntil([] { return BaseService::sharedClient()->inFlightCount() == 0; }, seconds(30)));
        env.runUntilIdle();
        return form;
    }
    void chooseType(feedbackViewController& form, int code)
    {
        // The dialog exists only after this tap. The code doubles as the index into the item's
        // buttons and must lie between 0 and 4. A failing ASSERT leaves this helper but not the
        // test that called it.
        ASSERT_TRUE(fingerTap(*form.typeControl));
        ASSERT_TRUE(form.typeAlert);
        auto item = std::dynamic_pointer_cast<FeekbackTypeItem>(form.typeAlert->containerView());
        ASSERT_TRUE(item);
        ASSERT_TRUE(fingerTap(*item->buttons()[std::size_t(code)]));
        settleDialog();
    }
    // The dialog's closing animation runs out.
    void settleDialog()
    {
        env.advanceBy(seconds(1));
        env.runUntilIdle();
    }
    void type(feedbackViewController& form, const std::string& text)
    {
        // Focus is taken only when the view is not being edited yet, so a second insertion carries
        // on the same editing session, as the row with a 201st character needs.
        if (!form.textViewContent->isEditing())
            form.textViewContent->becomeFirstResponder();
        form.textViewContent->insertText(text);
        env.runUntilIdle();
    }
    static std::string repeated(const std::string& piece, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    }
    // Counts the submissions recorded since the last clearRequests; zero shows that a submit check
    // stopped the feedback before it reached the network.
    std::size_t saves() const { return server.requestsTo("POST", kSave).size(); }

    std::shared_ptr<ViewController> settings;
};

TEST_F(FeedbackTest, TheFormShowsItsPartsAndTheTypeDialogSetsTheType)
{
    auto form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->titleLabel()->text(), "用户反馈");
    EXPECT_EQ(form->rightBtn()->titleForState(ControlState::Normal), "反馈记录");
    EXPECT_EQ(form->contentHint->text(), "请在此输入您的投诉建议……");
    EXPECT_EQ(form->pictureCaption->text(), "上传图片");
    EXPECT_TRUE(form->redPoint->isHidden());
    // Type codes start at 0, so "nothing chosen" needs a value outside them.
    EXPECT_EQ(form->selectType, -1);
    draw("feedback");

    // The dialog is opened again for each code, going down to 0 and up again, so a choice has to
    // replace the one before. The last code is 4, which the label and type checks further down
    // rely on.
    for (int code : { 3, 0, 4 }) {
        chooseType(*form, code);
        EXPECT_EQ(form->selectType, code);
        EXPECT_EQ(form->typeLabel->text(), FeekbackTypeItem::typeNames[std::size_t(code)]);
        EXPECT_FALSE(form->typeAlert);
    }
    EXPECT_EQ(form->typeLabel->text(), "操作意见");

    // A touch outside the dialog closes it and keeps the type.
    ASSERT_TRUE(fingerTap(*form->typeControl));
    // Holds its own reference, so the dialog's superview can still be asked after the form has let
    // go of it.
    auto dialog = form->typeAlert;
    ASSERT_TRUE(dialog && dialog->superview());
    draw("feedback-types");
    window->tapAt({ 5, 100 });
    settleDialog();
    EXPECT_FALSE(dialog->superview());
    EXPECT_EQ(form->selectType, 4);
}

TEST_F(FeedbackTest, TheSubmitChecksSendOnlyAValidFeedback)
{
    struct Case {
        const char* name;
        bool chooseType;
        std::vector<std::string> typing;   // each an insertion (a paste when long)
        // Counted in UTF-16 units, not bytes.
        std::size_t length;                // the text's length afterwards
        std::vector<std::string> toasts;   // from typing and then submitting
        bool sent;
    };
    const std::string blank = " ";
    // The type is checked before the text: the first row lacks both and gets the type toast alone.
    // A paste of 201 stays whole and is refused on submit, while one more character typed after
    // 200 is dropped with a toast, so that text still goes out with 200. A paste of 6000 is cut to
    // 5000 with one toast and then refused with the other. Three blanks count as content.
    const std::vector<Case> cases {
        { "no type and no text", false, {}, 0, { "请选择反馈类型" }, false },
        { "a type and no text", true, {}, 0, { "请输入反馈内容" }, false },
        { "201 pasted", true, { repeated("好", 201) }, 201, { "最多输入200字" }, false },
        { "exactly 200", true, { repeated("好", 200) }, 200, {}, true },
        { "a 201st typed", true, { repeated("好", 200), "好" }, 200, { "最多输入200字" }, true },
        { "6000 pasted", true, { repeated("a", 6000) }, 5000, { "反馈内容最多输入5000字", "最多输入200字" }, false },
        { "blanks only", true, { repeated(blank, 3) }, 3, {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The branches below count from zero and read the first recorded POST, so requests of the
        // previous row must be gone.
        server.clearRequests();
        auto form = open();
        ASSERT_TRUE(form);
        if (c.chooseType)
            chooseType(*form, 1);
        // Cleared after opening the form and choosing the type, so the list compared below holds
        // what typing and submitting produced.
        env.toasts.clear();
        for (const auto& text : c.typing)
            type(*form, text);
        // One 好 is a single UTF-16 unit but three UTF-8 bytes: 200 of them measure 200 here, where
        // the string's byte size would be 600.
        EXPECT_EQ(utf16Length(form->textViewContent->text()), c.length);
        ASSERT_TRUE(fingerTap(*form->submitButton));
        if (c.sent) {
            ASSERT_TRUE(waitForRequests("POST", kSave, 1));
            // The form leaves the stack on success, but the local pointer keeps it alive, so its
            // text can still be compared with the sent content.
            ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == settings; }));
            // The thanks come after whatever typing produced: the row with a 201st character
            // expects the limit toast first and the thanks second.
            auto expected = c.toasts;
            expected.push_back("感谢您的反馈和支持，我们会做的更好～");
            EXPECT_EQ(env.toasts, expected);
            const auto request = server.requestsTo("POST", kSave)[0];
            auto parts = parseMultipart(env.root(), request.headers.value("Content-Type"), request.body);
            ASSERT_EQ(parts.size(), 1u) << "only the msg part without a picture";
            EXPECT_EQ(parts[0].name, "msg");
            // Compared with the text exactly as the form holds it, so the row of blanks also shows
            // that its three spaces are sent untrimmed.
            EXPECT_EQ(Json::parse(parts[0].payload).value("content", std::string()), form->textViewContent->text());
        } else {
            // There is no request to wait for here, so the loop runs dry before the absence of a
            // POST is checked. The form is then popped, because the next row opens a new one over
            // the settings page.
            env.runUntilIdle();
            EXPECT_EQ(env.toasts, c.toasts);
            EXPECT_EQ(saves(), 0u);
            navigation->popToRootViewController(false);
            env.runUntilIdle();
        }
    }
}

TEST_F(FeedbackTest, EmptyingTheTextBringsTheHintBack)
{
    auto form = open();
    type(*form, "好的");
    // The hint is blanked, not hidden, so its text is what tells the two states apart.
    EXPECT_EQ(form->contentHint->text(), "");
    // Two characters were typed, so two deletions are needed before the text is empty and the hint
    // returns.
    form->textViewContent->deleteBackward();
    form->textViewContent->deleteBackward();
    env.runUntilIdle();
    EXPECT_EQ(form->textViewContent->text(), "");
    EXPECT_EQ(form->contentHint->text(), "请在此输入您的投诉建议……");
}

TEST_F(FeedbackTest, TheMultipartBodyCarriesTheFieldsAndTheChosenPicture)
{
    auto form = open();
    chooseType(*form, 2);
    // The bracketed face code must arrive in the sent content as this same text, not as a picture
    // or a replacement character.
    type(*form, "界面[微笑]好看");
    ASSERT_TRUE(fingerTap(*form->btnAddPicture));
    auto pop = photoPop.lock();
    ASSERT_TRUE(pop);
    // The sides are 3 to 2, and the height expected of the sent file further down is derived from
    // that ratio.
    pop->selectOk({ ImageUtils::scaleImage(Image::imageWithColor(Color::rgb(250, 80, 116)), Size { 900, 600 }) });
    env.runUntilIdle();
    ASSERT_TRUE(form->uploadImage);
    EXPECT_TRUE(form->pictureCaption->isHidden()) << "the caption goes with the add button";
    EXPECT_LT(form->selectImage->size().width, 900) << "the preview is scaled";
    draw("feedback-picture");
    ASSERT_TRUE(fingerTap(*form->submitButton));
    ASSERT_TRUE(waitForRequests("POST", kSave, 1));
    const auto request = server.requestsTo("POST", kSave)[0];
    auto parts = parseMultipart(env.root(), request.headers.value("Content-Type"), request.body);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "msg");
    const Json msg = Json::parse(parts[0].payload);
    UserInfo& user = *UserInfo::sharedUserInfo();
    // The session's userId and userType are converted to integers for the comparison, because the
    // message carries them as JSON numbers and not as quoted text.
    const Json expected = { { "imei", NoticeRequest::deviceDigest() }, { "userId", json::integerValue(user.userId) },
        { "userType", json::integerValue(user.userType) }, { "type", 2 }, { "content", "界面[微笑]好看" }, { "contentType", 3 } };
    EXPECT_EQ(msg, expected);
    EXPECT_TRUE(msg["userId"].is_number() && msg["userType"].is_number() && msg["type"].is_number());
    EXPECT_EQ(parts[1].name, "image");
    EXPECT_EQ(parts[1].filename, "ios_image_0.jpg");
    const auto file = env.root() / "sent.jpg";
    // The stream is a temporary, so it is closed and its bytes are on disk at the end of this
    // statement, before identify opens the file.
    std::ofstream(file, std::ios::binary) << parts[1].payload;
    // The picture as chosen, not the preview shown at the screen's width.
    const auto& chosen = *form->uploadImage;
    // The height follows from the 3 to 2 sides: a width of 900 pixels gives "JPEG 900x600".
    // Multiplying before dividing matters, since 2 / 3 in integers would be 0.
    EXPECT_EQ(identify(file), "JPEG " + std::to_string(chosen.pixelWidth()) + "x" + std::to_string(chosen.pixelWidth() * 2 / 3));
    EXPECT_GT(chosen.pixelWidth(), form->selectImage->pixelWidth());
}

TEST_F(FeedbackTest, TheReplyCheckSendsTheStoredTimeAndShowsTheDot)
{
    // A time stored earlier would be sent with the first check, so the key is removed before the
    // form opens.
    UserDefaults::standard().removeObjectForKey("firstlogin2");
    server.answer("GET", kCheck, Answer::envelope(checkAnswer({ { "time", "2026-05-01 10:00:00" }, { "count", 2 } })));
    auto form = open();
    auto first = server.requestsTo("GET", kCheck).back();
    // An optional holding an empty string differs from no value: the parameter has to be present
    // although nothing is stored.
    EXPECT_EQ(first.queryValue("time"), std::optional<std::string>(""));
    EXPECT_EQ(first.queryValue("imei"), std::optional<std::string>(NoticeRequest::deviceDigest()));
    EXPECT_EQ(first.queryValue("userId"), std::optional<std::string>(NoticeRequest::text(UserInfo::sharedUserInfo()->userId)));
    EXPECT_FALSE(form->redPoint->isHidden());
    EXPECT_EQ(UserDefaults::standard().stringForKey("firstlogin2"), std::optional<std::string>("2026-05-01 10:00:00"));

    // Shown again: the stored time, once percent-encoded; count 0 hides the dot.
    server.answer("GET", kCheck, Answer::envelope(checkAnswer({ { "time", "2026-05-02 08:00:00" }, { "count", 0 } })));
    // Covering the form and uncovering it again is what makes it send another check.
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    env.runUntilIdle();
    navigation->popViewController(false);
    env.runUntilIdle();
    ASSERT_TRUE(waitForRequests("GET", kCheck, 2));
    ASSERT_TRUE(waitFor([&] { return form->redPoint->isHidden(); }));
    auto second = server.requestsTo("GET", kCheck).back();
    // Looks at the raw query, since a decoded value would hide the encoding. The blank must appear
    // as %20 and a colon as %3A; encoding twice would give %2520 and fail.
    EXPECT_NE(second.query.find("time=2026-05-01%2010%3A00%3A00"), std::string::npos) << second.query;

    // An answer without a time removes the key: the next check sends the empty text again.
    EXPECT_EQ(UserDefaults::standard().stringForKey("firstlogin2"), std::optional<std::string>("2026-05-02 08:00:00"));
    server.answer("GET", kCheck, Answer::envelope({ { "result", 0 } }));
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    env.runUntilIdle();
    navigation->popViewController(false);
    ASSERT_TRUE(waitForRequests("GET", kCheck, 3));
    // The request reaching the server does not mean its answer has been handled, so the wait is
    // for the key itself to disappear.
    ASSERT_TRUE(waitFor([&] { return !UserDefaults::standard().objectForKey("firstlogin2"); }));
    EXPECT_TRUE(form->redPoint->isHidden());
}

TEST_F(FeedbackTest, AStalledCheckIsNotTakenForTheSubmissionsAnswer)
{
    // A count of 1 lets the dot serve as proof, later on, that this delayed answer was handled.
    Answer stalled = Answer::envelope(checkAnswer({ { "time", "t" }, { "count", 1 } }));
    stalled.stall = true;
    server.answer("GET", kCheck, stalled);
    server.answer("POST", kSave, Answer::envelope({ { "result", 1 }, { "failInfo", "内容不合规" } }));
    // Made by hand and not through open(), which waits for the check to finish and would fail on
    // the stalled one.
    auto form = std::dynamic_pointer_cast<feedbackViewController>(AppSeams::shared().screens.make("feedbackViewController"));
    navigation->pushViewController(form, false);
    ASSERT_TRUE(waitForRequests("GET", kCheck, 1));
    chooseType(*form, 0);
    type(*form, "太慢了");
    ASSERT_TRUE(fingerTap(*form->submitButton));
    ASSERT_TRUE(waitForRequests("POST", kSave, 1));
    // Turns false once the submission is answered, even though the check is still out.
    ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
    // The refusal: its failInfo, the form as it was.
    EXPECT_EQ(env.toasts, std::vector<std::string> { "内容不合规" });
    EXPECT_EQ(top<feedbackViewController>(), form);
    EXPECT_EQ(form->selectType, 0);
    EXPECT_EQ(form->textViewContent->text(), "太慢了");
    server.releaseStalls();
    // The dot shows that the late check has now been handled; the two checks below then prove that
    // it added no toast and did not close the form.
    ASSERT_TRUE(waitFor([&] { return !form->redPoint->isHidden(); }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "内容不合规" });
    EXPECT_EQ(top<feedbackViewController>(), form);
}

// A feedback is sent once per tap: taps while it is out send nothing more; once it is answered a new
// tap sends it again.
TEST_F(FeedbackTest, AFeedbackGoesOncePerTapWhileItIsOut)
{
    auto form = open();
    chooseType(*form, 1);
    type(*form, "建议");
    // A refusal keeps the form on the stack, so the same button can be tapped again after the
    // answer.
    Answer held = Answer::envelope({ { "result", 1 }, { "failInfo", "内容不合规" } });
    held.stall = true;
    server.answer("POST", kSave, held);
    ASSERT_TRUE(fingerTap(*form->submitButton));
    ASSERT_TRUE(waitForRequests("POST", kSave, 1));
    // Where the button shows (the progress panel over it may take the touch).
    const Rect button = form->submitButton->convertRect(form->submitButton->bounds(), nullptr);
    for (int again = 0; again < 2; ++again) {
        // Taps the window at the button's place, so whichever view lies on top gets the touch.
        // Neither tap may lead to a second request.
        window->tapAt(button.center());
        env.runUntilIdle();
    }
    EXPECT_TRUE(form->isThreadRunning());
    EXPECT_EQ(server.requestsTo("POST", kSave).size(), 1u);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
    EXPECT_EQ(top<feedbackViewController>(), form);
    ASSERT_TRUE(fingerTap(*form->submitButton));
    ASSERT_TRUE(waitForRequests("POST", kSave, 2));
    // The scripted answer still stalls, so the second submission needs its own release before the
    // form comes to rest.
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
}

TEST_F(FeedbackTest, ATransportFailureKeepsTheForm)
{
    auto form = open();
    chooseType(*form, 1);
    type(*form, "建议");
    ASSERT_TRUE(fingerTap(*form->btnAddPicture));
    photoPop.lock()->selectOk({ picture(200, 100) });
    // The result of 0 has no effect, because the connection is dropped: the form must report a
    // failure and keep the text, type and picture for another try.
    Answer dropped = Answer::envelope({ { "result", 0 } });
    dropped.dropConnection = true;
    server.answer("POST", kSave, dropped);
    env.toasts.clear();
    ASSERT_TRUE(fingerTap(*form->submitButton));
    ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "操作失败" });
    EXPECT_EQ(top<feedbackViewController>(), form);
    EXPECT_TRUE(form->uploadImage);
    EXPECT_EQ(form->textViewContent->text(), "建议");
    EXPECT_FALSE(form->progress->superview());
}

TEST_F(FeedbackTest, AnEmptyTypeNibGivesNoItem)
{
    // Replaces the layout with a builder that yields no objects, and the item must then come back
    // as null.
    Nib::registerBuilder(FeekbackTypeItem::kNibName, [](Responder*) { return Nib::Objects {}; });
    EXPECT_FALSE(FeekbackTypeItem::initWithFrame({ 0, 0, 250, 200 }));
    Nib::unregisterBuilder(FeekbackTypeItem::kNibName);
    // Puts the real layout back after the empty builder is removed; the rest of this test needs
    // it.
    FeekbackTypeItem::registerLayout();
    auto item = FeekbackTypeItem::initWithFrame({ 0, 0, 10, 10 });
    ASSERT_TRUE(item);
    // The item keeps its own 250 by 200 and ignores the 10 by 10 it was given.
    EXPECT_EQ(item->frame().size, (Size { 250, 200 }));
    for (int code = 0; code < 5; ++code) {
        // Tag, position and name share one numbering, which is why chooseType can use a type code
        // as a button index.
        EXPECT_EQ(item->buttons()[std::size_t(code)]->tag(), code);
        EXPECT_EQ(item->buttons()[std::size_t(code)]->titleForState(ControlState::Normal), FeekbackTypeItem::typeNames[std::size_t(code)]);
    }
}

}
}
