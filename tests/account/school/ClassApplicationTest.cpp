// Applying to a class against the fake school server: the class step and its empty list, the form's
// checks and limits, the photo, the chain of the upload address, the photo's PUT and the
// application failing at each step, the state screen's table, and the ends of an application and of
// the state screen's sign-out on the launched app.
#include "tests/account/school/SchoolScreensFixture.h"

#include "account/AccountInstall.h"
#include "account/school/AddSchoolViewController.h"
#include "account/school/ApplyClassViewController.h"
#include "account/school/ApplyInfo.h"
#include "account/school/ApplyInforViewController.h"
#include "account/school/ApplyInfoViewController.h"
#include "account/school/SchoolForm.h"
#include "core/upload/OssService.h"
#include "platform/foundation/Regex.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "tests/account/LoginFixture.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/cells/ListEmptyView.h"

#include <cairo.h>

#include <atomic>
#include <regex>

namespace vorlo::test {
namespace {

// A null nickname leaves the key out of the entry altogether, while an empty text keeps the key
// with an empty value. Tests use both forms.
Json classEntry(int id, const std::string& name, const Json& nick) 
{
    Json entry = { { "id", id }, { "class_name", name } };
    if (!nick.is_null())
        entry["nick_name"] = nick;
    return entry;
}

// A small picture in two colours, as a photo would have pixels.
std::shared_ptr<Image> babyPhoto()
{
    // The first colour fills all 60 by 80 pixels, then the second covers the bottom 30 rows, from
    // y 50 to 80.
    SurfacePtr surface = makeSurface(60, 80);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, 0.95, 0.75, 0.55);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.3, 0.5, 0.9);
    cairo_rectangle(cr, 0, 50, 60, 30);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Cairo may hold drawing back, so the surface is flushed before the image takes it over.
    // Destroying the context above ends only the drawing; the surface lives on through its
    // pointer.
    cairo_surface_flush(surface.get());
    return Image::withSurface(surface, 1);
}

void type(TextField& field, const std::string& text) { typeText(field, text); }

// Opens the class step on a scripted class list and reads the tick from the table's cells, so the
// tests check what a row shows and not just the selected index.
class ClassStepFlow : public SchoolScreensFixture {
protected:
    std::shared_ptr<ApplyClassViewController> open(const Json& classes)
    {
        // The answer is scripted before the screen is shown, because showing it sends the request
        // for the classes.
        answer(classListPath, { { "result", 0 }, { "resultInfo", classes } });
        auto step = ApplyClassViewController::initWithSchoolInfo(schoolEntry(8, "阳光幼儿园"));
        show(step);
        // A GoogleTest ASSERT cannot be used in a function that returns a value, so a missing
        // answer is recorded here and the test goes on with the step.
        EXPECT_TRUE(waitForAnswers(SchoolService::classListTag, 1));
        return step;
    }
    bool ticked(ApplyClassViewController& step, int row)
    {
        // A row without a cell, or a cell without a view under the tick's tag, counts as not
        // ticked.
        auto cell = step.tableView()->cellForRowAtIndexPath({ 0, row });
        auto tick = cell ? cell->contentView()->viewWithTag(ApplyClassViewController::kTickTag) : nullptr;
        return tick && !tick->isHidden();
    }
};

TEST_F(ClassStepFlow, ListsTheClassesWithTheFirstTickedAndHandsTheTickedOneOn)
{
    // The second class has no nickname key, and its row must still be built: the brackets stay and
    // are empty, as in "中二班（）".
    auto step = open(Json::array({ classEntry(31, "小一班", "向日葵"), classEntry(32, "中二班", nullptr) }));
    EXPECT_EQ(step->titleLabel()->text(), "选择班级");
    ASSERT_EQ(bodies(classListPath).size(), 1u);
    EXPECT_EQ(bodies(classListPath)[0], (Json { { "imei", digest() }, { "schoolId", 8 }, { "account", "parent01" } }));
    auto header = step->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().height(), 44);
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(header->subviews().at(0))->text(), "    阳光幼儿园");
    EXPECT_EQ(step->tableView()->cellForRowAtIndexPath({ 0, 0 })->textLabel()->text(), "小一班（向日葵）");
    EXPECT_EQ(step->tableView()->cellForRowAtIndexPath({ 0, 1 })->textLabel()->text(), "中二班（）");
    EXPECT_EQ(step->tableView()->rectForRowAtIndexPath({ 0, 1 }).height(), 50);
    EXPECT_TRUE(ticked(*step, 0));
    EXPECT_FALSE(ticked(*step, 1));
    drawPng("apply-class.png");

    // The choice is single: tapping the second row moves the tick, so both rows are checked again.
    step->tableView()->tapRowAtIndexPath({ 0, 1 });
    EXPECT_EQ(step->selectIndex(), 1);
    EXPECT_FALSE(ticked(*step, 0));
    EXPECT_TRUE(ticked(*step, 1));

    step->btnApply()->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    auto form = std::dynamic_pointer_cast<ApplyInfoViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    // The form receives the plain class name and the nickname as separate fields; the brackets
    // exist only in the row's text. Id 32 shows that the tapped row was handed on and not the one
    // ticked at the start.
    const ApplyInfo& info = *form->applyInfo();
    EXPECT_EQ(info.schoolName, "阳光幼儿园");
    EXPECT_EQ(info.schoolId, 8);
    EXPECT_EQ(info.classId, 32);
    EXPECT_EQ(info.className, "中二班");
    EXPECT_EQ(info.classNickName, "");
    EXPECT_EQ(info.phoneNumber, "13812345678");
}

TEST_F(ClassStepFlow, WithNoClassListedTheApplyButtonDoesNothing)
{
    // An empty array and a null resultInfo must both be taken as a list without classes.
    for (const Json& classes : { Json::array(), Json(nullptr) }) {
        auto step = open(classes);
        EXPECT_TRUE(ListEmptyView::current());
        EXPECT_EQ(ListEmptyView::current()->superview(), step->view());
        // With no class to take, makeApplyInfo() returns null, and the tap that follows must leave
        // the step on top.
        EXPECT_EQ(step->makeApplyInfo(), nullptr);
        step->btnApply()->sendActions(ControlEvent::TouchUpInside);
        env.runUntilIdle();
        EXPECT_EQ(navigation->topViewController(), step);
        // The empty view is reached through a static current(), so it is dismissed here; otherwise
        // the next pass could find this one. The requests and log lines are cleared for the same
        // reason, to let the next pass count from zero.
        ListEmptyView::dismiss();
        server.clearRequests();
        env.logLines.clear();
    }
    // Before the answer arrives the button does nothing either.
    server.answer("POST", classListPath, [] {
        auto stalled = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ classEntry(1, "一班", "") }) } });
        // The stalled answer is held until releaseStalls(), which guarantees that the tap below
        // comes before the class list.
        stalled.stall = true;
        return stalled;
    }());
    auto waiting = ApplyClassViewController::initWithSchoolInfo(schoolEntry(8, "阳光幼儿园"));
    show(waiting);
    waiting->btnApply()->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), waiting);
    // Waits until the request has reached the server, so that the release finds an answer being
    // held.
    ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", classListPath).size() == 1; }, seconds(20)));
    server.releaseStalls();
    ASSERT_TRUE(waitForAnswers(SchoolService::classListTag, 1));
    // The early tap must not spoil the screen: the late answer still fills the list with its one
    // class.
    EXPECT_EQ(waiting->classList().size(), 1u);
}

TEST_F(ClassStepFlow, ARefusedClassListShowsTheServersText)
{
    // A result other than 0 carries its reason in failInfo. That text is shown once as it stands,
    // and the list stays empty.
    answer(classListPath, { { "result", 3 }, { "failInfo", "该园暂未开放申请" } });
    auto step = ApplyClassViewController::initWithSchoolInfo(schoolEntry(8, "阳光幼儿园"));
    show(step);
    ASSERT_TRUE(waitForAnswers(SchoolService::classListTag, 1));
    EXPECT_EQ(toastCount("该园暂未开放申请"), 1u);
    EXPECT_TRUE(step->classList().empty());
}

TEST(ApplicationFormChecks, RefusalsInTheOrderTheUserReadsThem)
{
    struct Case {
        const char* baby;
        const char* parent;
        bool photo;
        // No value means the form may be sent.
        std::optional<std::string> refusal;
    };
    // Some rows have two things wrong and so fix the order: "明" with an empty guardian name is
    // refused for the baby's name. Length counts characters, not bytes, since "明" takes three
    // bytes in UTF-8 and is still too short. "Li Na" is long enough but fails on its space, while
    // "LiNa" passes.
    for (const Case& c : {
             Case { "", "王芳", true, "请输入宝宝姓名" },
             Case { "A", "王芳", true, "宝宝姓名至少需要两个字符" },
             Case { "明", "", true, "宝宝姓名至少需要两个字符" },
             Case { "小明", "", true, "请输入监护人姓名" },
             Case { "小明", "芳", true, "监护人姓名至少需要两个字符" },
             Case { "小明2", "王芳", true, "姓名支持2-10位汉字、英文" },
             Case { "小 明", "王芳", true, "姓名支持2-10位汉字、英文" },
             Case { "小明", "王芳。", true, "姓名支持2-10位汉字、英文" },
             Case { "小明", "王芳", false, "请选择一张宝宝照片" },
             Case { "Tom", "Li Na", true, "姓名支持2-10位汉字、英文" },
             Case { "Tom", "LiNa", true, std::nullopt },
             Case { "小明", "王芳", true, std::nullopt },
         }) {
        EXPECT_EQ(ApplyInfoViewController::refusal(c.baby, c.parent, c.photo), c.refusal) << c.baby << "/" << c.parent;
    }
}

class ApplicationFormFlow : public SchoolScreensFixture {
protected:
    ApplicationFormFlow()
    {
        // The popup and the photo browser are replaced by recorders. Nothing opens; a test plays
        // the user by calling the popup's delegate itself.
        AppSeams::shared().showSelectPhotoPop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                                    int maxSelection, int style) {
            popups.push_back({ maxSelection, style });
            // The delegate is held weakly, so this fixture does not keep a form alive, and callers
            // have to lock it before use.
            popupDelegate = delegate;
        };
        AppSeams::shared().dismissSelectPhotoPop = [this] { ++dismissals; };
        AppSeams::shared().showPhotoBrowser = [this](std::vector<BrowserPhoto> photos, int index, bool bars) {
            browsed = photos;
            browsedIndex = index;
            browsedBars = bars;
        };
        // The upload address points back at the fake server, which lets the tests count the PUT
        // and look at its bytes.
        std::string put = server.baseUrl() + "oss/baby";
        server.respond("POST", OssService::signAction, [this, put](const FakeSchoolServer::Request& request) {
            // The answer maps the requested object name to its upload address: for a name N,
            // resultInfo is { N: ".../oss/baby" }. The name is generated by the form, so the
            // answer has to be built from the request.
            std::string name = json::text(json::at(json::member(request.json(), "keys"), 0), "name");
            // Both switches are read on every request, so a test can change them between two tries
            // without installing a new responder. The broken answer wins when both are set.
            if (signBroken)
                return FakeSchoolServer::Answer::text("<html>busy</html>", "text/html", 502);
            if (signAnswer)
                return FakeSchoolServer::Answer::envelope(signAnswer(name));
            return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { name, put } } } });
        });
        // The upload and the application succeed unless a test says otherwise, so a test scripts
        // just the step it wants to fail.
        server.answer("PUT", "oss/baby", FakeSchoolServer::Answer::text("", "text/plain", 200));
        answer(applyPath, { { "result", 0 } });
    }

    std::shared_ptr<ApplyInfoViewController> open(const std::string& phone = "13812345678")
    {
        auto info = smallClassOne(phone);
        info->classNickName = "向日葵";
        auto form = ApplyInfoViewController::initWithApplyInfo(info);
        show(form);
        return form;
    }
    // Brings the form to the point where it can be sent. The tap on the add button has to come
    // before the pick, because it is what hands the popup's delegate to the recorder.
    void fill(ApplyInfoViewController& form)
    {
        type(*form.babyName(), "小明");
        type(*form.parentName(), "王芳");
        form.btnAddImage()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(popupDelegate.lock());
        popupDelegate.lock()->selectOk({ babyPhoto() });
    }
    // Taps apply and waits for `steps` answers of the chain (address, PUT, application) and the
    // loading view gone; the log lines are cleared first.
    void apply(ApplyInfoViewController& form, std::size_t steps)
    {
        env.logLines.clear();
        form.btnApply()->sendActions(ControlEvent::TouchUpInside);
        // Checked straight after the tap, before the event loop runs again and any answer can hide
        // the loading view.
        EXPECT_FALSE(form.activityView()->isHidden());
        EXPECT_EQ(form.activityView()->label()->text(), "正在提交申请");
        ASSERT_TRUE(env.runUntil([&] {
            // Sums the answers over the three tags, since a chain that fails early never reaches
            // the later ones: a complete run gives 3, a refused address gives 1. The hidden
            // loading view then shows that the form has finished with the last of them.
            std::size_t done = answers(OssService::signTag) + answers(OssService::putTag) + answers(SchoolService::applySchoolTag);
            return done >= steps && form.activityView()->isHidden();
        }, seconds(20)));
        env.runUntilIdle();
    }

    // Each entry is the largest number of photos allowed, then the style.
    std::vector<std::pair<int, int>> popups;
    std::weak_ptr<SelectPhotoPopDelegrate> popupDelegate;
    int dismissals { 0 };
    std::vector<BrowserPhoto> browsed;
    // The index and the bars start at values the browser test does not expect, -1 and true, so its
    // checks for 0 and false cannot pass without a call.
    int browsedIndex { -1 };
    bool browsedBars { true };
    // Left empty, the usual address answer is sent; when set, it builds the whole reply body from
    // the object name.
    std::function<Json(const std::string& name)> signAnswer;
    std::atomic<bool> signBroken { false };
};

TEST_F(ApplicationFormFlow, ShowsTheChoiceWithTheMaskedPhone)
{
    struct Case {
        const char* phone;
        const char* shown;
    };
    // The mask covers the fourth to seventh digits. Eleven digits keep three in front and four
    // behind, seven digits give "123****" with nothing behind, and six digits or an empty number
    // are shown unchanged.
    for (const Case& c : { Case { "13812345678", "138****5678" }, Case { "123456", "123456" }, Case { "1234567", "123****" }, Case { "", "" } }) {
        auto form = open(c.phone);
        EXPECT_EQ(form->phoneNumber()->text(), c.shown) << c.phone;
        EXPECT_EQ(form->schoolName()->text(), "阳光幼儿园");
        EXPECT_EQ(form->className()->text(), "小一班（向日葵）");
    }
    auto form = open();
    EXPECT_EQ(form->titleLabel()->text(), "申请信息");
    EXPECT_EQ(form->babyName()->placeholder(), "请输入宝宝姓名");
    EXPECT_EQ(form->parentName()->placeholder(), "请输入监护人姓名");
    EXPECT_EQ(form->babyName()->placeholderColor(), Color::rgb(250, 80, 116));
    EXPECT_EQ(form->btnApply()->layer()->cornerRadius(), 17);
    EXPECT_EQ(form->scrollView()->contentSize().height, form->btnAddImage()->frame().maxY() + 100);
    drawPng("apply-info.png");
}

TEST_F(ApplicationFormFlow, NamesAreCutAtTenCountingSurrogatePairsWhole)
{
    auto form = open();
    // Exactly ten characters are within the limit, so neither field may bring up the message yet.
    for (auto* field : { form->babyName().get(), form->parentName().get() }) {
        type(*field, "一二三四五六七八九十");
        EXPECT_EQ(toastCount("姓名最多输入10位"), 0u);
    }
    // The eleventh character is dropped and the message appears. The toasts are not cleared in
    // this test, so the count goes from 1 here to 2 after the guardian's field.
    type(*form->babyName(), "多");
    EXPECT_EQ(form->babyName()->text(), "一二三四五六七八九十");
    EXPECT_EQ(toastCount("姓名最多输入10位"), 1u);
    // Nine units and a pair make eleven: the pair goes whole.
    form->parentName()->setText("一二三四五六七八九");
    // The emoji takes two UTF-16 units, so the text would grow from 9 to 11. A plain cut at ten
    // units would leave half a pair behind; the field must go back to nine.
    type(*form->parentName(), "😀");
    EXPECT_EQ(form->parentName()->text(), "一二三四五六七八九");
    EXPECT_EQ(toastCount("姓名最多输入10位"), 2u);
}

TEST_F(ApplicationFormFlow, ThePhotoComesFromThePopupAndOpensTheBrowser)
{
    auto form = open();
    form->btnAddImage()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], (std::pair<int, int> { 1, 1 }));
    auto delegate = popupDelegate.lock();
    ASSERT_TRUE(delegate);
    // Neither a cancel nor a confirmation with an empty selection may change the form: the picture
    // stays hidden and the add button stays available.
    delegate->selectCancel();
    EXPECT_TRUE(form->babyLogo()->isHidden());
    delegate->selectOk({});
    EXPECT_TRUE(form->babyLogo()->isHidden());
    EXPECT_FALSE(form->btnAddImage()->isHidden());

    auto photo = babyPhoto();
    delegate->selectOk({ photo });
    // The counter has been running since the fixture was built, so 2 covers the cancel, the empty
    // pick and this pick together.
    EXPECT_EQ(dismissals, 2);
    EXPECT_EQ(form->babyLogo()->image(), photo);
    EXPECT_FALSE(form->babyLogo()->isHidden());
    EXPECT_EQ(form->babyLogo()->contentMode(), ContentMode::ScaleAspectFill);
    EXPECT_TRUE(form->babyLogo()->clipsToBounds());
    EXPECT_TRUE(form->btnAddImage()->isHidden());
    EXPECT_FALSE(form->btnDel()->isHidden());
    drawPng("apply-info-photo.png");

    tap(*form->babyLogo());
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_EQ(browsed[0].image, photo);
    // The browser is given the image view along with the picture, and it must be the very view
    // that was tapped.
    EXPECT_EQ(browsed[0].srcImageView.lock(), form->babyLogo());
    EXPECT_EQ(browsedIndex, 0);
    EXPECT_FALSE(browsedBars);

    // Deleting must restore the state before the pick, and the image itself has to go as well as
    // its view: the apply below is refused for want of a photo.
    form->btnDel()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(form->babyLogo()->isHidden());
    EXPECT_EQ(form->babyLogo()->image(), nullptr);
    EXPECT_FALSE(form->btnAddImage()->isHidden());
    EXPECT_TRUE(form->btnDel()->isHidden());
    type(*form->babyName(), "小明");
    type(*form->parentName(), "王芳");
    form->btnApply()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(toastCount("请选择一张宝宝照片"), 1u);
    // Runs the loop first, so that a request sent in spite of the refusal would have the chance to
    // show up.
    env.runUntilIdle();
    EXPECT_TRUE(server.requestsTo("POST", OssService::signAction).empty());
}

TEST_F(ApplicationFormFlow, TheApplicationCarriesTheObjectNameNotTheSignedAddress)
{
    auto form = open();
    fill(*form);
    // Three answers make a complete run: the address, the PUT and the application.
    apply(*form, 3);
    auto signs = server.requestsTo("POST", OssService::signAction);
    ASSERT_EQ(signs.size(), 1u);
    Json keys = json::member(signs[0].json(), "keys");
    ASSERT_EQ(keys.size(), 1u);
    std::string name = json::text(keys[0], "name");
    // The name must have fourteen digits and then at least two more before ".jpg". The form keeps
    // the same name in babyLogoPath(), and the application sends it.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(/test/babyLogo\d{14}\d{2,}\.jpg)"))) << name;
    EXPECT_EQ(json::text(keys[0], "contentType"), "image/jpg");
    EXPECT_EQ(form->babyLogoPath(), name);

    auto puts = server.requestsTo("PUT", "oss/baby");
    ASSERT_EQ(puts.size(), 1u);
    ASSERT_GE(puts[0].body.size(), 3u);
    // A JPEG begins with the bytes FF D8. The cast is needed because plain char may be signed, and
    // then FF would compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(puts[0].body[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(puts[0].body[1]), 0xD8);

    auto sent = bodies(applyPath);
    ASSERT_EQ(sent.size(), 1u);
    // The class name goes out without the nickname that the screen shows in brackets, and the
    // phone goes out in full although the screen masks it. The photo is given by the object name
    // from the signing request.
    EXPECT_EQ(sent[0], (Json { { "imei", digest() }, { "schoolId", 8 }, { "account", "parent01" }, { "userId", 77 }, { "schoolName", "阳光幼儿园" },
                           { "className", "小一班" }, { "classId", 31 }, { "babyName", "小明" }, { "guardian", "王芳" },
                           { "guardianPhone", "13812345678" }, { "babyPhotoUrl", name } }));
    // Off the login navigation the screen goes back to the first screen.
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_EQ(toastCount("申请成功，您的信息已经发送到幼儿园，请等待幼儿园审核通过！"), 1u);
}

TEST_F(ApplicationFormFlow, AFailureAtAnyStepStopsThereAndKeepsTheForm)
{
    // The script sets the server up for one failure; the two counts say how many uploads and
    // applications must still have been sent before the chain stopped.
    struct Case {
        const char* what;
        std::function<void()> script;
        std::string toast;
        std::size_t puts;
        std::size_t applications;
    };
    // The rows build on each other and must keep their order. The third breaks the signing, the
    // fourth repairs it and makes the PUT fail, and the sixth restores the PUT. Just the refused
    // application shows the server's own text; a refused address shows the general message even
    // though it carries a failInfo.
    std::vector<Case> cases {
        { "the address refused", [&] { signAnswer = [](const std::string&) { return Json { { "result", 1 }, { "failInfo", "签名失败" } }; }; }, "提交失败", 0, 0 },
        { "no address for the name", [&] { signAnswer = [](const std::string&) { return Json { { "result", 0 }, { "resultInfo", { { "other", "x" } } } }; }; }, "提交失败", 0, 0 },
        { "the address request unanswered", [&] { signAnswer = nullptr; signBroken = true; }, BaseService::networkFailureToast, 0, 0 },
        { "the PUT refused", [&] { signBroken = false; server.answer("PUT", "oss/baby", FakeSchoolServer::Answer::text("", "text/plain", 403)); }, "提交失败", 1, 0 },
        { "the PUT cut off", [&] {
              // The status is 200 but the connection is dropped, so this counts as a network
              // failure and brings a different message from the 403 above.
              auto cut = FakeSchoolServer::Answer::text("partial body", "text/plain", 200);
              cut.dropConnection = true;
              server.answer("PUT", "oss/baby", cut);
          }, BaseService::networkFailureToast, 1, 0 },
        { "the application refused", [&] {
              server.answer("PUT", "oss/baby", FakeSchoolServer::Answer::text("", "text/plain", 200));
              answer(applyPath, { { "result", 4 }, { "failInfo", "班级已满" } });
          }, "班级已满", 1, 1 },
    };
    auto form = open();
    // The form is filled once for all six tries, so each failure must leave the names and the
    // photo in place for the next one.
    fill(*form);
    std::vector<std::string> names;
    for (auto& c : cases) {
        server.clearRequests();
        env.toasts.clear();
        c.script();
        // The address request is answered or fails in every row, hence the 1. A refused PUT makes
        // 1 + 1 + 0 = 2 answers, a refused application 1 + 1 + 1 = 3.
        apply(*form, 1 + c.puts + c.applications);
        EXPECT_EQ(toastCount(c.toast), 1u) << c.what;
        EXPECT_EQ(server.requestsTo("PUT", "oss/baby").size(), c.puts) << c.what;
        EXPECT_EQ(bodies(applyPath).size(), c.applications) << c.what;
        EXPECT_TRUE(form->activityView()->isHidden()) << c.what;
        EXPECT_EQ(navigation->topViewController(), form) << c.what;
        EXPECT_EQ(form->babyName()->text(), "小明") << c.what;
        EXPECT_EQ(form->parentName()->text(), "王芳") << c.what;
        EXPECT_FALSE(form->babyLogo()->isHidden()) << c.what;
        EXPECT_FALSE(form->backBtn()->isHidden()) << c.what;
        names.push_back(form->babyLogoPath());
        env.advanceBy(seconds(1));
    }
    // Each try uploads under a new name.
    std::sort(names.begin(), names.end());
    // unique() drops only equal neighbours, which is why the names are sorted first. Getting end()
    // back means that nothing was dropped.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());

    // After six failures the same form must still go through. The signing and the PUT were already
    // repaired by the fourth and sixth rows, so only the application's answer has to change.
    answer(applyPath, { { "result", 0 } });
    server.clearRequests();
    apply(*form, 3);
    EXPECT_EQ(stackSize(), 1u);
}

class ApplicationStateScreen : public SchoolScreensFixture {
protected:
    std::shared_ptr<ApplyInforViewController> open(const Json& record)
    {
        auto state = ApplyInforViewController::create();
        // The record is set before the screen is shown, so that its first display already has the
        // data.
        state->setApplyAttendModelData(record);
        show(state);
        return state;
    }
    // A null argument leaves the key out, so the tests can ask what the screen does when type or
    // is_pass is absent.
    static Json record(const Json& type, const Json& isPass)
    {
        Json made = { { "school_name", "阳光幼儿园" }, { "class_name", "小一班" }, { "baby_name", "小明" }, { "gaurdian_name", "王芳" },
            { "gaurdian_phone", "13812345678" }, { "id", "55" } };
        if (!type.is_null())
            made["type"] = type;
        if (!isPass.is_null())
            made["is_pass"] = isPass;
        return made;
    }
};

TEST_F(ApplicationStateScreen, TitleMessageAndButtonFollowTheRecord)
{
    struct Case {
        Json type;
        Json isPass;
        const char* title;
        const char* message;
        const char* button; // null: the bar is hidden
    };
    // The type decides first: 1 and 3 give the leaving message whatever is_pass says. With type 0
    // or no type the record is an application, and is_pass picks the message: 0 or absent offers a
    // new application, 1 offers the sign-out, 2 has no button. Texts such as "0" and "1" must act
    // like the numbers.
    for (const Case& c : {
             Case { 1, 0, "离园消息", "您已离开该幼儿园", nullptr },
             Case { 1, 1, "离园消息", "您已离开该幼儿园", nullptr },
             Case { 3, nullptr, "离园消息", "您已离开该幼儿园", nullptr },
             Case { 0, 0, "幼儿园申请", "您的申请信息未被幼儿园处理，请重新提交申请", "加入幼儿园" },
             Case { nullptr, nullptr, "幼儿园申请", "您的申请信息未被幼儿园处理，请重新提交申请", "加入幼儿园" },
             Case { 0, 1, "幼儿园申请", "该申请已通过，请退出后重新登录就可以进入幼儿园了", "退出当前账号" },
             Case { "0", "1", "幼儿园申请", "该申请已通过，请退出后重新登录就可以进入幼儿园了", "退出当前账号" },
             Case { 0, 2, "幼儿园申请", "该申请已被拒绝", nullptr },
         }) {
        auto state = open(record(c.type, c.isPass));
        std::string label = c.type.dump() + "/" + c.isPass.dump();
        EXPECT_EQ(state->titleLabel()->text(), c.title) << label;
        EXPECT_EQ(state->messageLabel()->text(), c.message) << label;
        EXPECT_EQ(state->bottomBar()->isHidden(), c.button == nullptr) << label;
        // The title is compared only when one is expected, since a null pointer cannot be turned
        // into a string.
        if (c.button) {
            EXPECT_EQ(state->bottomButton()->currentTitle(), c.button) << label;
        }
        // The row with the texts "0" and "1" does not match these numbers, so the drawing is made
        // once.
        if (c.type == 0 && c.isPass == 1)
            drawPng("apply-state-accepted.png");
    }
}

TEST_F(ApplicationStateScreen, RowsShowTheRecordWithTheGuardianPhoneMasked)
{
    auto state = open(record(0, 2));
    std::vector<std::pair<std::string, std::string>> rows { { "幼儿园", "阳光幼儿园" }, { "班级", "小一班" }, { "宝宝姓名", "小明" },
        { "监护人姓名", "王芳" }, { "监护人电话", "138****5678" } };
    // The loop below indexes five expected rows, so a table of another length ends the test here.
    ASSERT_EQ(state->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_FALSE(state->tableView()->isUserInteractionEnabled());
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(ApplyInforViewController::rowTitle(row), rows[row].first);
        EXPECT_EQ(ApplyInforViewController::rowValue(state->applyAttendModelData(), row), rows[row].second);
        EXPECT_EQ(state->tableView()->cellForRowAtIndexPath({ 0, row })->textLabel()->text(), rows[row].first);
        EXPECT_EQ(state->tableView()->rectForRowAtIndexPath({ 0, row }).height(), 40);
    }
    // Six digits are too few to mask and come back whole, as on the form. A record without the key
    // gives an empty text.
    EXPECT_EQ(ApplyInforViewController::rowValue(Json { { "gaurdian_phone", "123456" } }, 4), "123456");
    EXPECT_EQ(ApplyInforViewController::rowValue(Json::object(), 0), "");
    drawPng("apply-state-refused.png");
}

TEST_F(ApplicationStateScreen, ANotHandledApplicationOffersTheSchoolSearchFromATab)
{
    // The search screen asks for its lists as soon as it is opened, so their answers are scripted
    // before the tap.
    answerCounties(Json::array());
    answerSchools(Json::array());
    auto state = open(record(0, 0));
    state->bottomButton()->sendActions(ControlEvent::TouchUpInside);
    env.runUntilIdle();
    auto search = std::dynamic_pointer_cast<AddSchoolViewController>(navigation->topViewController());
    ASSERT_TRUE(search);
    // Opened from here the search is not part of a registration; the skip test further down covers
    // the other flag.
    EXPECT_FALSE(search->fromRegister());
    ASSERT_TRUE(waitForAnswers(SchoolService::schoolListTag, 1));
}

TEST_F(ApplicationStateScreen, TheRegistryOpensItWithTheRecordsDictionary)
{
    // Fills the registry that screens are made from by name. The string below has to match the
    // registered name, and the cast checks that it gives this class with the record passed through
    // unchanged.
    installAccountFeature(AppSeams::shared());
    auto state = std::dynamic_pointer_cast<ApplyInforViewController>(
        AppSeams::shared().screens.make("ApplyInforViewController", ScreenArgs(record(0, 1))));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->applyAttendModelData(), record(0, 1));
}

// The ends of the way on the launched app: the tab bar after a registration, the home tab from a
// tab, and the state screen's sign-out.
class SchoolMembershipApp : public LoginFixture {
protected:
    void SetUp() override
    {
        answerSideRequests();
        launchAndWelcome();
        m_env.advanceBy(seconds(3));
        // The account is written straight into the shared user without signing in, which leaves
        // the app as it is right after a registration: no tab bar yet. Tests that start from a tab
        // call signIn(0) themselves.
        auto user = UserInfo::sharedUserInfo();
        user->account = "parent01";
        user->userId = 77;
        user->userType = 0;
        user->isVirtualSchoolAccount = true;
        user->phoneNumber = "13812345678";
        std::string put = m_server.baseUrl() + "oss/baby";
        m_server.respond("POST", OssService::signAction, [put](const FakeSchoolServer::Request& request) {
            std::string name = json::text(json::at(json::member(request.json(), "keys"), 0), "name");
            return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { name, put } } } });
        });
        m_server.answer("PUT", "oss/baby", FakeSchoolServer::Answer::text("", "text/plain", 200));
        m_server.answer("POST", applyPath, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        m_server.answer("POST", schoolListPath, FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "school", Json::array() } } } }));
        m_server.answer("POST", countyListPath, FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "county", Json::array() } } } }));
        // Nothing opens here; the delegate is kept so that applyOn() can make the pick.
        AppSeams::shared().showSelectPhotoPop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate, int, int) {
            m_popup = delegate;
        };
    }
    std::shared_ptr<ApplyInfoViewController> form() { return ApplyInfoViewController::initWithApplyInfo(smallClassOne()); }
    // Pushes the form onto the given navigation and goes through a whole successful application.
    // It waits for exactly one application on the server, so it fits one use per test unless the
    // requests are cleared.
    void applyOn(const std::shared_ptr<NavigationController>& navigation, const std::shared_ptr<ApplyInfoViewController>& screen)
    {
        navigation->pushViewController(screen, false);
        m_env.runUntilIdle();
        type(*screen->babyName(), "小明");
        type(*screen->parentName(), "王芳");
        screen->btnAddImage()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(m_popup.lock());
        m_popup.lock()->selectOk({ babyPhoto() });
        screen->btnApply()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(waitFor([&] { return m_server.requestsTo("POST", applyPath).size() == 1 && screen->activityView()->isHidden(); }));
        m_env.advanceBy(seconds(1));
    }

    std::weak_ptr<SelectPhotoPopDelegrate> m_popup;
};

TEST_F(SchoolMembershipApp, ApplyingRightAfterRegistrationEndsOnTheNewTabBar)
{
    // Without this check the tab bar found afterwards might have been there all along, and the
    // test would not show that the application built it.
    ASSERT_FALSE(tabBarShows());
    auto screen = form();
    applyOn(m_delegate->Nav1(), screen);
    EXPECT_TRUE(tabBarShows());
    EXPECT_TRUE(screen->backBtn()->isHidden());
    EXPECT_TRUE(toasted("申请成功，您的信息已经发送到幼儿园，请等待幼儿园审核通过！"));
}

TEST_F(SchoolMembershipApp, ApplyingFromATabEndsOnTheHomeTabWithTheBarShown)
{
    signIn(0);
    auto tabs = m_delegate->tabBarController();
    auto person = m_delegate->Nav4();
    // Looks the tab's position up in the controller instead of fixing a number, so the test holds
    // if the tabs change their order.
    auto index = std::find(tabs->viewControllers().begin(), tabs->viewControllers().end(), person) - tabs->viewControllers().begin();
    tabs->setSelectedIndex(static_cast<std::size_t>(index));
    m_env.runUntilIdle();
    auto screen = form();
    applyOn(person, screen);
    // The form has been popped from the tab it was pushed on, and the selection has moved to the
    // first tab. Both are needed, or a return to this tab would still show the form.
    EXPECT_EQ(person->viewControllers().size(), 1u);
    EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(0));
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_TRUE(toasted("申请成功，您的信息已经发送到幼儿园，请等待幼儿园审核通过！"));
}

TEST_F(SchoolMembershipApp, SkipAfterRegistrationBuildsTheTabBar)
{
    auto search = AddSchoolViewController::initWithFlag(true);
    m_delegate->Nav1()->pushViewController(search, false);
    m_env.runUntilIdle();
    // During a registration there is no way back, so the back button is hidden and the right
    // button offers to skip the step.
    EXPECT_TRUE(search->backBtn()->isHidden());
    EXPECT_EQ(search->rightBtn()->currentTitle(), "跳过");
    EXPECT_EQ(search->rightBtn()->titleLabel()->font().pointSize(), 15);
    search->rightBtn()->sendActions(ControlEvent::TouchUpInside);
    m_env.runUntilIdle();
    EXPECT_TRUE(tabBarShows());
}

// Reports two tasks as if uploads were still running and counts how often they are removed, so the
// sign-out test needs no real upload.
struct RecordingUploads : ImageUploadList {
    int removed { 0 };
    int taskCount() const override { return 2; }
    void removeAllTask() override { ++removed; }
    void removeFromSuperview() override { }
};

TEST_F(SchoolMembershipApp, SigningOutFromTheAcceptedStateUsesTheAppsOwnSignOut)
{
    signIn(0);
    // Set to true beforehand, so that the false at the end can come only from the sign-out. The
    // upload list is put in place for the same reason.
    UserDefaults::standard().setBool(true, "NeedAutoLogin");
    auto uploads = std::make_shared<RecordingUploads>();
    m_delegate->setImageUploadManager(uploads);
    std::vector<AppSeams::ConfirmDialog> cards;
    // Stores the dialog instead of showing it. The test can then read its texts and run the action
    // of either button itself.
    AppSeams::shared().showPopDialog = [&](const AppSeams::ConfirmDialog& dialog) { cards.push_back(dialog); };

    auto tabs = m_delegate->tabBarController();
    auto person = m_delegate->Nav4();
    auto index = std::find(tabs->viewControllers().begin(), tabs->viewControllers().end(), person) - tabs->viewControllers().begin();
    tabs->setSelectedIndex(static_cast<std::size_t>(index));
    auto state = ApplyInforViewController::create();
    // Type 0 with is_pass 1 is the accepted application, the state whose bottom button offers the
    // sign-out.
    state->setApplyAttendModelData({ { "type", 0 }, { "is_pass", 1 }, { "school_name", "阳光幼儿园" } });
    person->pushViewController(state, false);
    m_env.runUntilIdle();

    state->bottomButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].title, "提示");
    EXPECT_EQ(cards[0].message, "您已通过幼儿园申请，请退出后重新登录");
    EXPECT_EQ(cards[0].leftTitle, "暂不退出");
    EXPECT_EQ(cards[0].rightTitle, "确认退出");
    // Tapping the button must do no more than ask: the account stays until the right action has
    // run.
    EXPECT_TRUE(UserInfo::sharedUserInfo()->account == "parent01") << "the card alone signs nobody out";

    // Plays the tap on the confirming button; the whole sign-out hangs on this action.
    cards[0].rightAction();
    m_env.runUntilIdle();
    EXPECT_FALSE(UserDefaults::standard().boolForKey("NeedAutoLogin")) << "the next launch must not sign the account in again";
    EXPECT_EQ(uploads->removed, 1) << "the old user's album uploads stop";
    EXPECT_EQ(m_delegate->imageUploadManager(), nullptr);
    EXPECT_EQ(m_delegate->flags().isUserLogin, "no");
    EXPECT_EQ(UserInfo::sharedUserInfo()->account, "");
    // The window goes back to the login navigation. The tab controller is still held by this test,
    // so it can be seen that it was also reset: first tab selected, and the state screen gone from
    // its stack.
    EXPECT_EQ(m_delegate->window()->rootViewController(), m_delegate->Nav1());
    EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(0));
    EXPECT_EQ(person->viewControllers().size(), 1u);
    EXPECT_TRUE(state->backBtn()->isHidden());
}

}
}
