// The class choosers against the fake school server: the class list's requests and answers, the
// one-tap chooser's routes by type, and the receivers chooser's buttons, layout and answer.
#include "tests/account/SignedInScreenFixture.h"

#include "account/AccountInstall.h"
#include "account/school/ClassListViewController.h"
#include "account/school/SelectClassViewController.h"
#include "core/protocols/ReleaseNoticeDelegate.h"
#include "core/requests/GetClassListService.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace vorlo::test {
namespace {

// The shape of one class as the server lists it; chooserEntry builds on it.
Json classEntry(int id, const std::string& name) { return { { "id", id }, { "className", name } }; }

// A class as the receivers chooser takes it. The state reads backwards: selectState 0 means chosen
// and 1 means not chosen, and the tags of the two "all" buttons follow the same convention.
Json chooserEntry(int id, const std::string& name, int state)
{
    Json entry = classEntry(id, name);
    entry["selectState"] = state;
    return entry;
}

class ClassListFlow : public SignedInScreenFixture {
protected:
    // The key holds the query's first word as well as the path, so later lookups with requestsTo
    // must use the same text, although the recorded query itself starts with "class&".
    void answerClasses(const Json& envelope) { server.answer("GET", "entrance.do?class", FakeSchoolServer::Answer::envelope(envelope)); }
    // Waits until the class list's answer (or failure) has reached the screen.
    bool waitForClassAnswer()
    {
        // Needed where the answer leaves the table empty, since there is no row count to wait for.
        // It searches all log lines collected so far, so an earlier answer satisfies it at once; a
        // test that opens several lists must clear env.logLines before each. Success is matched
        // exactly, failure by its beginning because the rest of that line may vary.
        return env.runUntil([&] {
            return std::any_of(env.logLines.begin(), env.logLines.end(), [](const std::string& line) {
                return line == "answer 3024" || line.rfind("request 3024 failed", 0) == 0;
            });
        });
    }
    // Returns without waiting for the class request; the caller waits for rows or for the logged
    // answer.
    std::shared_ptr<ClassListViewController> openList(int type)
    {
        auto list = ClassListViewController::initWithType(type);
        show(list);
        return list;
    }
    std::string rowText(ClassListViewController& list, int row)
    {
        // A missing cell becomes a text of its own, so a lost row fails as a readable mismatch and
        // not as a null dereference.
        auto cell = list.tableView->cellForRowAtIndexPath({ 0, row });
        return cell ? cell->textLabel()->text() : std::string("(none)");
    }
};

TEST_F(ClassListFlow, TheServiceSendsBothClassRequestsWithTheSessionValues)
{
    // Notes only completed answers. A request that never completes leaves the list short, and the
    // wait for two tags fails.
    struct Recorder : BaseServiceDelegate {
        std::vector<int> tags;
        void dataComplete(const Json&, int tag) override { tags.push_back(tag); }
    };
    auto recorder = std::make_shared<Recorder>();
    auto service = std::make_shared<GetClassListService>(recorder);
    answerClasses({ { "result", 0 }, { "resultInfo", Json::array() } });
    server.answer("POST", "app/album/chooseAlbumRights", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    // A number, a field the record lacks, and a text.
    service->getService("d1 gest", 21, nullptr, "4");
    service->getClassByGradeGroup("digest", "staff01", 21, 1, 4);
    ASSERT_TRUE(env.runUntil([&] { return recorder->tags.size() == 2; }));

    auto list = server.requestsTo("GET", "entrance.do?class");
    ASSERT_EQ(list.size(), 1u);
    // The space in "d1 gest" must arrive as %20, and the null user type stays in the query as an
    // empty value instead of dropping its key. The number 21 and the text "4" are written alike.
    EXPECT_EQ(list[0].query, "class&imei=d1%20gest&userId=21&userType=&schoolId=4");
    auto groups = server.requestsTo("POST", "app/album/chooseAlbumRights");
    ASSERT_EQ(groups.size(), 1u);
    // In the JSON body the ids stay numbers. The outer parentheses are needed because the
    // preprocessor would split the braced list into macro arguments at its commas.
    EXPECT_EQ(groups[0].json(), (Json { { "imei", "digest" }, { "account", "staff01" }, { "userId", 21 }, { "userType", 1 }, { "schoolId", 4 } }));
    EXPECT_EQ(groups[0].headers.value("Content-Type"), "application/json");
    // The two requests are under way together and may be answered in either order, so the tags are
    // sorted before comparing.
    std::sort(recorder->tags.begin(), recorder->tags.end());
    EXPECT_EQ(recorder->tags, (std::vector<int> { 3024, 4125 }));
}

TEST_F(ClassListFlow, TheListShowsTheSchoolsClassesUnderItsHeaderAndLoadsOnce)
{
    // The ids are deliberately not ascending: 12 before 7 shows that the rows keep the server's
    // order.
    answerClasses({ { "result", 0 }, { "resultInfo", Json::array({ classEntry(12, "大一班"), classEntry(7, "中二班") }) } });
    auto list = openList(0);
    ASSERT_TRUE(env.runUntil([&] { return list->tableData().size() == 2; }));
    auto requests = server.requestsTo("GET", "entrance.do?class");
    ASSERT_EQ(requests.size(), 1u);
    // The digest is worked out here from the device id, so the check does not depend on a fixed
    // id; the user and school values come from the signed-in session.
    EXPECT_EQ(requests[0].query, "class&imei=" + MD5::md5(DeviceIdTool::UDID16()) + "&userId=21&userType=1&schoolId=4");

    EXPECT_EQ(list->titleLabel()->text(), "选择班级");
    EXPECT_EQ(rowText(*list, 0), "大一班");
    EXPECT_EQ(rowText(*list, 1), "中二班");
    EXPECT_EQ(list->tableView->rectForRowAtIndexPath({ 0, 1 }).height(), ClassListViewController::kRowHeight);
    EXPECT_EQ(list->tableView->rectForHeaderInSection(0).height(), ClassListViewController::kHeaderHeight);
    auto header = list->tableView->headerViewForSection(0);
    ASSERT_TRUE(header);
    // The label is expected as the header's first subview; a view placed before it would fail the
    // cast.
    auto label = std::dynamic_pointer_cast<Label>(header->subviews().at(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "请选择您要查看的班级");
    writePng("class-list.png");

    // Back to the chooser from a feature screen: no second request.
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    // Popping makes the list appear again, the moment at which a careless reload would happen.
    // Running until idle afterwards gives such a request time to reach the server before the count
    // is taken.
    navigation->popViewController(false);
    env.runUntilIdle();
    EXPECT_EQ(server.requestsTo("GET", "entrance.do?class").size(), 1u);
    EXPECT_EQ(list->tableData().size(), 2u);
}

TEST_F(ClassListFlow, AnswersOtherThanAListLeaveItEmptyAndOnlyASecondLoginIsToasted)
{
    struct Case {
        const char* name;
        FakeSchoolServer::Answer answer;
        // Compared as a whole, so an extra toast fails too. Result 5 brings a fixed text and not
        // the server's "x", result 1 stays silent despite its failInfo, and a dropped connection
        // has its own text.
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        { "signed in elsewhere", FakeSchoolServer::Answer::envelope({ { "result", 5 }, { "failInfo", "x" } }),
            { "此账号已在其他手机登录，请退出重新登录！" } },
        { "refused", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "失败了" } }), {} },
        { "empty list", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }), {} },
        { "no list", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", nullptr } }), {} },
        { "transport failure", [] {
             // The body would be a valid list of one class, so an empty table shows that the
             // failed transfer decided the outcome and not the content.
             auto broken = FakeSchoolServer::Answer::text("{\"result\":0,\"resultInfo\":[{\"id\":1}]}", "application/json");
             broken.dropConnection = true;
             return broken;
         }(),
            { "数据获取失败，请检查网络连接！" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records carry over from case to case. Old toasts would spoil the exact comparison,
        // and an old log line would end waitForClassAnswer before this case's answer is in.
        env.toasts.clear();
        env.logLines.clear();
        server.answer("GET", "entrance.do?class", c.answer);
        auto list = openList(1);
        ASSERT_TRUE(waitForClassAnswer());
        env.runUntilIdle();
        EXPECT_TRUE(list->tableData().empty());
        EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 0);
        EXPECT_EQ(env.toasts, c.toasts);
    }
}

TEST_F(ClassListFlow, ATapOpensTheScreenOfTheTypeWithTheClassId)
{
    std::vector<std::pair<std::string, Json>> opened;
    for (const char* name : { "HomeworkViewController", "VLCourseController", "ContactsViewController", "VLSubmitHomeworkViewController",
             "VLSubmitCourseViewController" }) {
        // The name is captured by value because the loop variable changes with each pass; the
        // vector is captured by reference so that all five factories record into one place.
        AppSeams::shared().screens.registerScreen(name, [&opened, name](const ScreenArgs& args) {
            opened.emplace_back(name, args.values);
            return std::make_shared<ViewController>();
        });
    }
    struct Case {
        int type;
        // Null means that a tap must open nothing, as for the types 2 and -1.
        const char* screen;
        // Types 0, 1 and 7 hand over the class as "id"; the submitting screens of types 8 and 9
        // take "classId" together with a null title.
        Json values;
    };
    const Case cases[] = {
        { 0, "HomeworkViewController", { { "id", 30 } } },
        { 1, "VLCourseController", { { "id", 30 } } },
        { 7, "ContactsViewController", { { "id", 30 } } },
        { 8, "VLSubmitHomeworkViewController", { { "title", nullptr }, { "classId", 30 } } },
        { 9, "VLSubmitCourseViewController", { { "title", nullptr }, { "classId", 30 } } },
        { 2, nullptr, nullptr },
        { -1, nullptr, nullptr },
    };
    answerClasses({ { "result", 0 }, { "resultInfo", Json::array({ classEntry(12, "大一班"), classEntry(30, "大三班") }) } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        opened.clear();
        auto list = openList(c.type);
        ASSERT_TRUE(env.runUntil([&] { return list->tableData().size() == 2; }));
        // Row 1 holds class 30. Tapping the second row tells the tapped class's id apart from that
        // of the first, 12.
        list->tableView->tapRowAtIndexPath({ 0, 1 });
        env.runUntilIdle();
        if (!c.screen) {
            EXPECT_TRUE(opened.empty());
            // Two is the list above the base screen, and an opened screen makes three. The same
            // counts hold in each pass, which relies on show() starting from a fresh stack.
            EXPECT_EQ(stackSize(), 2u);
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.screen);
        EXPECT_EQ(opened[0].second, c.values);
        EXPECT_EQ(stackSize(), 3u);
    }
}

// The publishing screen's side of the receivers chooser.
struct ReceiversDouble : ReleaseNoticeDelegate {
    // Keeps each answer in order, so a test can check how often the chooser answered as well as
    // what it said.
    std::vector<Json> answers;
    void returnSelectClassInfo(const Json& info) override { answers.push_back(info); }
};

class SelectClassFlow : public SignedInScreenFixture {
protected:
    // Must run before a chooser is made by name, because it registers the account screens with the
    // shared seams that openChooser asks.
    SelectClassFlow() { installAccountFeature(AppSeams::shared()); }

    // Opens the chooser by name, as the publishing screens do.
    std::shared_ptr<SelectClassViewController> openChooser(const Json& entries, Json selectTeacher = 1)
    {
        // The default selectTeacher of 1 leaves the teachers unchosen, so a test starts with no
        // receiver unless its entries or this flag say otherwise.
        ScreenArgs args(Json { { "data", entries }, { "selectData", "" }, { "selectTeacher", selectTeacher } });
        // Sets the receiver that the chooser will answer; without an opener its delegate is empty.
        args.setOpener<ReleaseNoticeDelegate>(receivers);
        auto chooser = std::dynamic_pointer_cast<SelectClassViewController>(AppSeams::shared().screens.make("SelectClassViewController", args));
        // An ASSERT cannot be used in a function that returns a value, so a failed cast is
        // reported here and null is returned. Callers must assert on the result before using it.
        EXPECT_TRUE(chooser);
        if (chooser)
            show(chooser);
        return chooser;
    }
    void confirm(SelectClassViewController& chooser)
    {
        tap(*chooser.rightBtn());
        env.runUntilIdle();
    }
    static std::string backgroundOf(const Button& button)
    {
        // The image name shows the state: "select-class-bg" is a chosen button,
        // "select-class-bg-2" one that is not chosen.
        auto image = button.backgroundImageForState(ControlState::Normal);
        return image ? ImageResources::nameOf(*image) : std::string("(none)");
    }

    // Shared by the choosers a test opens one after another, so the answers add up across them.
    std::shared_ptr<ReceiversDouble> receivers = std::make_shared<ReceiversDouble>();
    // Nothing is chosen, and the ids are out of numeric order so that list order can be told from
    // sorted order.
    const Json threeClasses = Json::array({ chooserEntry(12, "大一班", 1), chooserEntry(7, "中二班", 1), chooserEntry(30, "大三班", 1) });
};

TEST_F(SelectClassFlow, TappedClassesAnswerTheirIdsInListOrder)
{
    auto chooser = openChooser(threeClasses);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->titleLabel()->text(), "选择发布对象");
    ASSERT_EQ(chooser->classButtons().size(), 3u);
    // Tapped last to first on purpose: the answer must still read "12,30", by position in the list
    // and not by order of tapping.
    tap(*chooser->classButtons()[2]);
    tap(*chooser->classButtons()[0]);
    EXPECT_EQ(backgroundOf(*chooser->classButtons()[0]), "select-class-bg");
    EXPECT_EQ(chooser->classButtons()[0]->currentTitleColor(), Color::whiteColor());
    EXPECT_EQ(backgroundOf(*chooser->classButtons()[1]), "select-class-bg-2");
    EXPECT_EQ(chooser->classButtons()[1]->currentTitleColor(), Color::black());
    // The middle class is still unchosen, so the all-classes button stays at 1.
    EXPECT_EQ(chooser->btnAllClass->tag(), 1);
    writePng("select-class.png");
    confirm(*chooser);

    ASSERT_EQ(receivers->answers.size(), 1u);
    const Json& info = receivers->answers[0];
    EXPECT_EQ(info["selectCount"], 2);
    EXPECT_EQ(info["selectClassId"], "12,30");
    // 1 says that not every class is chosen; 0 would say that all are.
    EXPECT_EQ(info["isAllMember"], 1);
    EXPECT_EQ(info["selectTeacher"], 1);
    Json expected = threeClasses;
    // The answer returns the whole list, the unchosen class 7 included, with only the tapped
    // entries' states changed from 1 to 0.
    expected[0]["selectState"] = 0;
    expected[2]["selectState"] = 0;
    EXPECT_EQ(info["selectClassData"], expected);
    EXPECT_EQ(stackSize(), 1u) << "the chooser pops itself";
}

TEST_F(SelectClassFlow, TheAnswerTable)
{
    struct Case {
        const char* name;
        Json entries;
        int teacherTag;
        Json expected; // selectCount, selectClassId, selectTeacher, isAllMember
    };
    const Json allThree = Json::array({ chooserEntry(12, "a", 0), chooserEntry(7, "b", 0), chooserEntry(30, "c", 0) });
    // isAllMember is 0 when no entry is left unchosen, which is also true of an empty list. In the
    // last case the id "7" and the state "0" are texts, yet they count like numbers and give 2 and
    // "12,7".
    const Case cases[] = {
        { "all three", allThree, 1, { 3, "12,7,30", 1, 0 } },
        { "teachers only", threeClasses, 0, { 0, "", 0, 1 } },
        { "empty list, teachers", Json::array(), 0, { 0, "", 0, 0 } },
        { "ids as text", Json::array({ chooserEntry(12, "a", 0), { { "id", "7" }, { "className", "b" }, { "selectState", "0" } } }), 1,
            { 2, "12,7", 1, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called without a screen, as the answer depends only on the entries and the teachers
        // button's tag, which comes back as selectTeacher.
        Json info = SelectClassViewController::selectClassInfo(c.entries, c.teacherTag);
        EXPECT_EQ((Json::array({ info["selectCount"], info["selectClassId"], info["selectTeacher"], info["isAllMember"] })), c.expected);
    }
}

TEST_F(SelectClassFlow, NothingChosenIsRefusedAndGoingBackAnswersNothing)
{
    auto chooser = openChooser(threeClasses);
    ASSERT_TRUE(chooser);
    confirm(*chooser);
    EXPECT_TRUE(toasted("您还未选择任何发送对象"));
    EXPECT_TRUE(receivers->answers.empty());
    // The refused chooser stays on the stack, so the user can still choose.
    EXPECT_EQ(stackSize(), 2u);

    // The teachers alone may be sent to.
    tap(*chooser->btnAllTeacher);
    EXPECT_EQ(chooser->btnAllTeacher->tag(), 0);
    EXPECT_EQ(backgroundOf(*chooser->btnAllTeacher), "select-class-bg");
    confirm(*chooser);
    // Exactly one answer: the refused attempt before it must not have sent any.
    ASSERT_EQ(receivers->answers.size(), 1u);
    EXPECT_EQ(receivers->answers[0]["selectTeacher"], 0);
    EXPECT_EQ(receivers->answers[0]["selectCount"], 0);
    EXPECT_EQ(receivers->answers[0]["selectClassId"], "");

    // A change and back: no answer.
    auto again = openChooser(threeClasses);
    ASSERT_TRUE(again);
    tap(*again->classButtons()[1]);
    again->backClick();
    env.runUntilIdle();
    // Still the one answer from the teachers-only confirmation; the class tapped in this second
    // chooser is dropped on going back.
    EXPECT_EQ(receivers->answers.size(), 1u);
    EXPECT_EQ(stackSize(), 1u);
}

TEST_F(SelectClassFlow, TheAllClassesButtonFollowsAndSetsEveryClass)
{
    // The teachers flag null counts as chosen.
    auto chooser = openChooser(Json::array({ chooserEntry(12, "a", 0), chooserEntry(7, "b", 1) }), nullptr);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->btnAllTeacher->tag(), 0);
    // One of the two classes is unchosen, which is enough to keep the button at 1.
    EXPECT_EQ(chooser->btnAllClass->tag(), 1);
    EXPECT_EQ(backgroundOf(*chooser->btnAllClass), "select-class-bg-2");
    tap(*chooser->classButtons()[1]);
    EXPECT_EQ(chooser->btnAllClass->tag(), 0) << "every class chosen by hand";
    EXPECT_EQ(backgroundOf(*chooser->btnAllClass), "select-class-bg");

    // The button stands at 0 after the tap by hand, so this tap clears both classes to 1. The next
    // tap starts from 1 and sets both to 0.
    tap(*chooser->btnAllClass);
    for (const Json& entry : chooser->dataArray())
        EXPECT_EQ(entry["selectState"], 1);
    EXPECT_EQ(backgroundOf(*chooser->classButtons()[0]), "select-class-bg-2");
    EXPECT_EQ(chooser->btnAllClass->tag(), 1);
    tap(*chooser->btnAllClass);
    for (const Json& entry : chooser->dataArray())
        EXPECT_EQ(entry["selectState"], 0);
    EXPECT_EQ(backgroundOf(*chooser->classButtons()[1]), "select-class-bg");
    confirm(*chooser);
    ASSERT_EQ(receivers->answers.size(), 1u);
    EXPECT_EQ(receivers->answers[0]["isAllMember"], 0);
    EXPECT_EQ(receivers->answers[0]["selectClassId"], "12,7");

    // An empty list: only the two buttons, the all-classes one standing chosen.
    auto empty = openChooser(Json::array(), 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->classButtons().empty());
    // With no class left unchosen the button counts as chosen, in line with isAllMember 0 for an
    // empty list.
    EXPECT_EQ(empty->btnAllClass->tag(), 0);
    // The same height as for one row of classes, so an empty list does not shrink the content.
    EXPECT_EQ(empty->scrollView->contentSize().height, 125);
    writePng("select-class-empty.png");
}

TEST_F(SelectClassFlow, NineClassesMakeThreeRowsOfFourPerRow)
{
    // Nine fills two rows of four and leaves one class in a third, which covers a full row, a row
    // change and a partly filled row.
    Json nine = Json::array();
    for (int i = 0; i < 9; ++i)
        nine.push_back(chooserEntry(100 + i, "班级" + std::to_string(i + 1), 1));
    auto chooser = openChooser(nine);
    ASSERT_TRUE(chooser);
    const auto& buttons = chooser->classButtons();
    ASSERT_EQ(buttons.size(), 9u);
    struct Case {
        std::size_t index;
        // With 10-point gaps, x is 10 + column * 91 and y is 90 + row * 45. Index 3 is column 3 of
        // row 0, so x is 10 + 273 = 283; index 8 is column 0 of row 2, so y is 90 + 90 = 180.
        Rect frame;
    };
    // On a 375-point screen each button is floor((375 - 50) / 4) = 81 wide.
    const Case cases[] = {
        { 0, { 10, 90, 81, 35 } }, { 3, { 283, 90, 81, 35 } }, { 4, { 10, 135, 81, 35 } }, { 8, { 10, 180, 81, 35 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buttons[c.index]->frame(), c.frame) << c.index;
        // The tag is the class's position in the list, not its id, which here would be 100 and up.
        EXPECT_EQ(buttons[c.index]->tag(), static_cast<int>(c.index));
    }
    EXPECT_EQ(buttons[8]->currentTitle(), "班级9");
    // 125 is the bottom of the first row, 90 + 35. Each further row adds 45, a button and its gap,
    // so three rows give 215.
    EXPECT_EQ(chooser->scrollView->contentSize().height, 125 + 2 * 45);
    // At 320 points a button is floor(270 / 4) = 67 wide. Index 5 is column 1 of row 1, so x is 10
    // + 77 = 87 and y is 90 + 45 = 135.
    EXPECT_EQ(SelectClassViewController::classButtonFrame(5, 320), (Rect { 87, 135, 67, 35 }));
    // Four classes still fit in one row; the fifth opens a second and adds 45.
    EXPECT_EQ(SelectClassViewController::contentHeight(4), 125);
    EXPECT_EQ(SelectClassViewController::contentHeight(5), 170);
    writePng("select-class-nine.png");
}

TEST_F(SelectClassFlow, BothChoosersOpenByNameAndWorkWithoutAnOpener)
{
    auto list = std::dynamic_pointer_cast<ClassListViewController>(
        AppSeams::shared().screens.make("ClassListViewController", Json { { "type", 8 } }));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->detailType(), 8);

    // The teachers flag is 0, so there is a receiver and the confirmation is not refused although
    // no class is chosen.
    auto chooser = std::dynamic_pointer_cast<SelectClassViewController>(
        AppSeams::shared().screens.make("SelectClassViewController", Json { { "data", threeClasses }, { "selectTeacher", 0 } }));
    ASSERT_TRUE(chooser);
    show(chooser);
    EXPECT_FALSE(chooser->delegate());
    confirm(*chooser);
    // The chooser closes itself even when there is nobody to answer.
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_TRUE(receivers->answers.empty());
}

}
}
