/*
 * Drives the album editor and the cover choice against a scripted school server, and checks what
 * they show, what they send and what they report to their delegates. The editor fetches its
 * classes after it is pushed and keeps them in classArr, with row 0 for all classes and one row
 * per grade after it; ticks, labels and the ids saved are worked out from there. The cover choice
 * lists an album's pictures, presents the crop screen and hands a shrunk picture with its photo id
 * back through selectComplete. Server answers must be in place before the step that asks for them,
 * and the tests run the event loop until the result arrives.
 */
#include "albums/list/AddAlbumClassCell.h"
#include "albums/list/AddAlbumViewController.h"
#include "albums/photos/PhotoHeadView.h"
#include "albums/photos/SelectFirstPageImageViewController.h"
#include "tests/albums/SchoolPhotoListFixture.h"
#include "tests/albums/UploadQueueTestSupport.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/controls/UICheckBox.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/VorloPopView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using test::photo;

// Takes the place of the photo list as the editor's opener and records what it is told. An edit is
// kept as one tuple, so a single comparison covers the name, the classes and the cover flag.
struct RecordingAddAlbumDelegate : AddAlbumDelegate {
    void addComplete() override { ++adds; }
    void editComplete(const std::string& name, const std::string& classes, bool coverChanged) override { edits.emplace_back(name, classes, coverChanged); }
    int adds { 0 };
    std::vector<std::tuple<std::string, std::string, bool>> edits;
};

// The nickname carries the id, so a title such as 小二班(花5) shows which entry a button was built
// from.
Json classEntry(long long id, const std::string& name) { return { { "id", id }, { "class_name", name }, { "nick_name", "花" + std::to_string(id) } }; }

// 小班 holds 3, 5 and 6; 中班 holds 1, 11 and 35.
Json gradeGroups()
{
    // The ids share digits on purpose for the matching tests: 1 also occurs in 11, and 5 in 35.
    // The answer has two groups and no entry for all classes, so the editor adds row 0 itself.
    return Json::array({ { { "firstWord", "小班" }, { "className", Json::array({ classEntry(3, "小一班"), classEntry(5, "小二班"), classEntry(6, "小三班") }) } },
        { { "firstWord", "中班" }, { "className", Json::array({ classEntry(1, "中一班"), classEntry(11, "中二班"), classEntry(35, "中三班") }) } } });
}

// Adds the album editor to the photo list fixture. Tests open it with openCreator or openEditorFor
// and then read its rows through checked and rowChecked.
class AlbumEditTest : public test::SchoolPhotoListFixture {
protected:
    void SetUp() override
    {
        SchoolPhotoListFixture::SetUp();
        // The class list is answered before any screen opens. A test that needs another answer
        // replaces it before opening the editor.
        server.answer("POST", "app/album/chooseAlbumRights", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", gradeGroups() } }));
    }
    void TearDown() override
    {
        // The fixture lets go of the editor before the base takes down what the screen ran in.
        edit.reset();
        SchoolPhotoListFixture::TearDown();
    }
    // The editor through the screen registry, pushed, with its class table built.
    void openEditor(Json args)
    {
        ScreenArgs screenArgs(std::move(args));
        screenArgs.setOpener<AddAlbumDelegate>(opener);
        edit = std::dynamic_pointer_cast<AddAlbumViewController>(AppSeams::shared().screens.make("AddAlbumViewController", screenArgs));
        ASSERT_TRUE(edit);
        navigation->pushViewController(edit, false);
        // The rows come with the server's answer, not with the push. Three means row 0 and the two
        // grades, so a test that expects no rows cannot use this helper.
        ASSERT_TRUE(env.runUntil([&] { return edit->classArr().size() == 3; }, seconds(20)));
    }
    // The same screen serves both uses; without album arguments it comes up for adding an album.
    void openCreator() { openEditor(Json::object()); }
    void openEditorFor(const std::string& classes)
    {
        // The classes are given either as ids joined by commas or as the word "all". The rest of
        // the album stays the same from test to test.
        openEditor({ { "albumId", "44" }, { "albumName", "大一班相册" }, { "firstPageUrl", "album/cover.jpg" }, { "selectClassIds", classes } });
    }
    void typeName(const std::string& text)
    {
        auto field = edit->albumNameField();
        // The editor may open with a name already in the field, so it is emptied first. The text
        // then goes in through insertText, the path on which the length limit is enforced.
        field->setText("");
        field->becomeFirstResponder();
        field->insertText(text);
    }
    // The grade is an index into classArr and so starts at 1 for 小班, while the class index starts
    // at 0. checked(1, 1) is therefore class 5.
    bool checked(int grade, int klass) const { return json::boolValue(edit->classArr()[grade]["classList"][klass], "check"); }
    bool rowChecked(int grade) const { return json::boolValue(edit->classArr()[grade], "check"); }
    // The overlay can be null or exist without being on screen, so both are tested.
    bool saving() const { return edit->progress() && edit->progress()->superview(); }
    std::size_t requestsTo(const std::string& method, const std::string& path) const { return server.requestsTo(method, path).size(); }

    std::shared_ptr<RecordingAddAlbumDelegate> opener = std::make_shared<RecordingAddAlbumDelegate>();
    std::shared_ptr<AddAlbumViewController> edit;
};

TEST_F(AlbumEditTest, CheckRulesRecountToAllAndTheIdsSaved)
{
    openCreator();
    EXPECT_EQ(edit->titleLabel()->text(), "添加相册");
    // A new album has no cover to show yet, so that row is hidden and the foot view takes over its
    // position.
    EXPECT_TRUE(edit->firstPageView()->isHidden());
    EXPECT_EQ(edit->footView()->frame().y(), edit->firstPageView()->frame().y()) << "the foot view moves up";
    EXPECT_EQ(edit->classTable()->frame().y(), edit->headView()->frame().maxY());
    // A new album starts out visible to every class, which is the state the first step below
    // changes.
    EXPECT_TRUE(rowChecked(0) && rowChecked(1) && rowChecked(2) && checked(2, 2));
    EXPECT_EQ(edit->classAmountLabel()->text(), "（全部班级可见）");
    const Json sentRights = server.requestsTo("POST", "app/album/chooseAlbumRights").at(0).json();
    EXPECT_EQ(sentRights["account"], "13900000002");
    EXPECT_EQ(sentRights["schoolId"], 3);

    enum Op { ClassTap, GradeBox };
    struct Step {
        // ClassTap toggles one class through clickClassAtIndexPath; GradeBox sets a whole row
        // through checkedChange, where grade 0 is the row for all classes.
        Op op;
        int grade;
        int klass; // the class index, or the new state of a box
        std::string label;
        // ids is what selectClassIds holds, which in these steps is either "all" or empty.
        // checkedIds is the list put together from the ticks, in table order and not sorted by
        // number.
        std::string ids;
        bool all; // row 0
        std::string checkedIds;
    };
    // The steps run on one editor, so each starts from the ticks the one before left and their
    // order matters. The first takes class 3 away from six, leaving five: the label counts 5, and
    // the list begins with 5,6 and goes on with the second grade.
    const std::vector<Step> steps {
        { ClassTap, 1, 0, "（5个班级可见）", "", false, "5,6,1,11,35" },  // class 3 off: its grade and row 0 go off
        { ClassTap, 1, 0, "（全部班级可见）", "all", true, "3,5,6,1,11,35" }, // on again: the grade and row 0 come back
        { GradeBox, 2, 0, "（3个班级可见）", "", false, "3,5,6" },
        { GradeBox, 2, 1, "（全部班级可见）", "all", true, "3,5,6,1,11,35" },
        { GradeBox, 0, 0, "（0个班级可见）", "", false, "" },
        { ClassTap, 2, 1, "（1个班级可见）", "", false, "11" },
        { ClassTap, 2, 0, "（2个班级可见）", "", false, "1,11" },
        { ClassTap, 2, 2, "（3个班级可见）", "", false, "1,11,35" },      // the grade is now checked
        { GradeBox, 1, 1, "（全部班级可见）", "all", true, "3,5,6,1,11,35" }, // both grades: "all"
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // In the index path the class is the row and the grade is the section. For a grade box
        // klass holds the new state instead, 1 meaning checked.
        if (s.op == ClassTap)
            edit->clickClassAtIndexPath(IndexPath::forRow(s.klass, s.grade));
        else
            edit->checkedChange(s.klass == 1, s.grade);
        EXPECT_EQ(edit->classAmountLabel()->text(), s.label) << "step " << i;
        EXPECT_EQ(edit->selectClassIds(), s.ids) << "step " << i;
        EXPECT_EQ(rowChecked(0), s.all) << "step " << i;
        EXPECT_EQ(edit->selectCheckedClassIds(), s.checkedIds) << "step " << i;
    }
    EXPECT_TRUE(rowChecked(2)) << "all three classes of 中班 checked one by one check the grade";

    // The rows as the table shows them, through the cells' own controls.
    auto cell = std::dynamic_pointer_cast<AddAlbumClassCell>(edit->classTable()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    // The table itself has the grades as rows of section 0, so row 1 here is 小班, the same index as
    // in classArr.
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->className->text(), "小班");
    // The tag carries the row's index in classArr, which tells the boxes of the different rows
    // apart.
    EXPECT_EQ(cell->checkBox->tag(), 1);
    // Clicking the box itself also covers the link from the cell to the editor. All six classes
    // were checked after the last step, so losing the three of 小班 leaves three.
    cell->checkBox->boxClick();
    EXPECT_FALSE(rowChecked(1));
    EXPECT_FALSE(rowChecked(0));
    EXPECT_EQ(edit->classAmountLabel()->text(), "（3个班级可见）");
}

TEST_F(AlbumEditTest, EditModeChecksWholeIdsOnly)
{
    struct Case {
        std::string classes;
        std::vector<std::vector<bool>> marks;
        std::vector<bool> grades;
        std::string label;
    };
    // marks leaves out row 0, hence the grade - 1 below, while grades includes it. "3,5,6" fills
    // 小班 and ticks row 1, but row 0 stays off because 中班 is empty. "1" has to leave class 11
    // alone.
    for (const Case& c : std::vector<Case> {
             { "3,5", { { true, true, false }, { false, false, false } }, { false, false, false }, "（2个班级可见）" },
             { "1", { { false, false, false }, { true, false, false } }, { false, false, false }, "（1个班级可见）" },
             { "3,5,6", { { true, true, true }, { false, false, false } }, { false, true, false }, "（3个班级可见）" },
             { "all", { { true, true, true }, { true, true, true } }, { true, true, true }, "（全部班级可见）" },
         }) {
        openEditorFor(c.classes);
        EXPECT_EQ(edit->titleLabel()->text(), "编辑相册");
        EXPECT_EQ(edit->albumNameField()->text(), "大一班相册");
        for (int grade = 1; grade <= 2; ++grade)
            for (int klass = 0; klass < 3; ++klass)
                EXPECT_EQ(checked(grade, klass), c.marks[grade - 1][klass]) << c.classes << " " << grade << "/" << klass;
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(rowChecked(row), c.grades[row]) << c.classes << " row " << row;
        EXPECT_EQ(edit->classAmountLabel()->text(), c.label) << c.classes;
        // The editor is popped before the next pass pushes another one with different classes.
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    EXPECT_TRUE(AddAlbumViewController::ifClassInTheList(1, "3,1,5"));
    // A plain text search would find the 1 inside 11 and 21; the ids have to be compared whole.
    EXPECT_FALSE(AddAlbumViewController::ifClassInTheList(1, "11,21"));
    EXPECT_FALSE(AddAlbumViewController::ifClassInTheList(5, "35"));
}

TEST_F(AlbumEditTest, RowHeightsAndOpening)
{
    openCreator();
    struct Case {
        int row;
        bool open;
        double height;
        double grid;
    };
    // Measured before anything is opened, so this is the height of a closed row.
    EXPECT_EQ(AddAlbumClassCell::caculateCellHeightWithData(edit->classArr()[1]), 50);
    edit->cellArrowClickAction(0); // row 0 has no classes to open
    EXPECT_FALSE(json::boolValue(edit->classArr()[0], "open"));
    edit->cellArrowClickAction(1);
    // Classes sit two to a line and a line adds 50 to the row. The three of 小班 need two lines, so
    // the open row is 50 + 2 * 50 = 150, and the grid takes 98 of the added 100.
    for (const Case& c : std::vector<Case> { { 0, false, 50, 0 }, { 1, true, 150, 98 }, { 2, false, 50, 0 } }) {
        const Json& row = edit->classArr()[c.row];
        EXPECT_EQ(json::boolValue(row, "open"), c.open) << c.row;
        EXPECT_EQ(AddAlbumClassCell::caculateCellHeightWithData(row), c.height) << c.row;
        EXPECT_EQ(AddAlbumClassCell::gridHeight(row), c.grid) << c.row;
    }
    // Five classes need three lines, so 50 + 3 * 50 = 200. Bare numbers are enough as entries,
    // because the height depends on how many there are and not on what they hold.
    EXPECT_EQ(AddAlbumClassCell::caculateCellHeightWithData(Json { { "open", true }, { "classList", Json::array({ 1, 2, 3, 4, 5 }) } }), 200);
    // Two closed rows and the open one: 50 + 150 + 50.
    EXPECT_EQ(edit->classTable()->frame().height(), 250);
    EXPECT_EQ(edit->scrollView()->contentSize().height, edit->classTable()->frame().maxY() + 50);

    auto cell = std::dynamic_pointer_cast<AddAlbumClassCell>(edit->classTable()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->classList->frame().height(), 98);
    EXPECT_FALSE(cell->arrow->isHidden());
    auto item = cell->classList->cellForItemAtIndexPath(IndexPath::forItem(1, 0));
    ASSERT_TRUE(item);
    // Two items share the width left after 10 is taken off.
    EXPECT_EQ(item->frame().width(), (cell->classList->frame().width() - 10) / 2);
    EXPECT_EQ(item->frame().height(), 35);
    // The button is found as the last subview of the content view, so adding a view after it would
    // break this lookup.
    auto button = std::dynamic_pointer_cast<Button>(item->contentView()->subviews().back());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ControlState::Normal), "小二班(花5)");
    // The colour is read while the class is still checked, before the tap below.
    EXPECT_EQ(button->backgroundColor(), Color::rgb(141, 205, 112));
    // The class button reports its grade and class.
    button->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(checked(1, 1));
    // One class off is enough to clear the tick of its grade.
    EXPECT_FALSE(rowChecked(1));
    cell = std::dynamic_pointer_cast<AddAlbumClassCell>(edit->classTable()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    // Row 0 has no classes to unfold and therefore shows no arrow.
    EXPECT_TRUE(cell->arrow->isHidden());
    window->layoutIfNeeded();
    ViewRenderer::writePng(*window, test::drawingPath("albumedit/add-album-open-grade.png"), 2);

    // The head arrow closes and opens the whole table.
    edit->arrow()->sendActions(ControlEvent::TouchUpInside);
    // The arrow's tag holds the state: 0 for closed, 1 for open.
    EXPECT_EQ(edit->arrow()->tag(), 0);
    EXPECT_EQ(edit->classTable()->frame().height(), 0);
    edit->arrow()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(edit->arrow()->tag(), 1);
    // The height returns to 250 and not to 150, so the grade opened earlier is still open.
    EXPECT_EQ(edit->classTable()->frame().height(), 250);
}

TEST_F(AlbumEditTest, NameLimitAndSaveChecksInOrder)
{
    openCreator();
    typeName("一二三四五六七八九十");
    // Ten characters are allowed without a word. They take 30 bytes in UTF-8, so the limit has to
    // count characters and not bytes.
    EXPECT_TRUE(env.toasts.empty());
    edit->albumNameField()->insertText("多");
    // The eleventh character is refused and the ten before it stay as they were.
    EXPECT_EQ(edit->albumNameField()->text(), "一二三四五六七八九十");
    ASSERT_FALSE(env.toasts.empty());
    EXPECT_EQ(env.toasts.back(), "相册名称最多10个字");

    // With nothing checked and no name both checks would fail, which lets the first case below
    // show which one comes first.
    edit->checkedChange(false, 0);
    edit->albumNameField()->setText("");
    struct Case {
        std::string name;
        const char* toast;
    };
    // With both missing the message is about the name; the classes come up once a name is there.
    for (const Case& c : std::vector<Case> { { "", "请填写相册名称" }, { "春游", "请选择可见班级" } }) {
        edit->albumNameField()->setText(c.name);
        edit->saveBtn()->sendActions(ControlEvent::TouchUpInside);
        EXPECT_EQ(env.toasts.back(), c.toast) << c.name;
        EXPECT_FALSE(edit->isThreadRunning());
    }
    // The condition is never met, so the loop runs for the full 200 ms and gives a request sent by
    // mistake time to arrive before the count.
    env.runUntil([] { return false; }, milliseconds(200));
    EXPECT_EQ(requestsTo("POST", "album.do?save"), 0u);
}

TEST_F(AlbumEditTest, CreatingForTwoClassesSavesTheirIdsOnce)
{
    auto saved = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    // The stalled answer keeps the save open until releaseStalls, so the second tap is certain to
    // fall while it is running.
    saved.stall = true;
    server.answer("POST", "album.do?save", saved);
    openCreator();
    // Everything is unchecked first. The two taps that follow then pick classes 3 and 5 alone.
    edit->checkedChange(false, 0);
    edit->clickClassAtIndexPath(IndexPath::forRow(0, 1));
    edit->clickClassAtIndexPath(IndexPath::forRow(1, 1));
    EXPECT_EQ(edit->classAmountLabel()->text(), "（2个班级可见）");
    typeName("春游");
    window->layoutIfNeeded();
    ViewRenderer::writePng(*window, test::drawingPath("albumedit/add-album-create.png"), 2);
    edit->saveBtn()->sendActions(ControlEvent::TouchUpInside);
    // The overlay is up as soon as the tap returns, before the event loop has run.
    EXPECT_TRUE(saving());
    EXPECT_EQ(edit->progress()->label()->text(), "正在保存");
    // The second tap waits until the first request has reached the server; otherwise the count at
    // the end would prove little.
    ASSERT_TRUE(env.runUntil([&] { return requestsTo("POST", "album.do?save") == 1; }, seconds(20)));
    edit->saveBtn()->sendActions(ControlEvent::TouchUpInside); // while saving: nothing
    server.releaseStalls();
    // The report to the opener and the return to the previous screen are awaited together, so the
    // test does not depend on which comes first.
    ASSERT_TRUE(env.runUntil([&] { return opener->adds == 1 && navigation->topViewController() != edit; }, seconds(20)));
    EXPECT_EQ(requestsTo("POST", "album.do?save"), 1u);
    const Json body = server.requestsTo("POST", "album.do?save").at(0).json();
    // A partial choice is sent as the ids of the checked classes, joined by commas.
    EXPECT_EQ(body["classIds"], "3,5");
    EXPECT_EQ(body["name"], "春游");
    EXPECT_EQ(body["createId"], 7);
    EXPECT_EQ(body["schoolId"], 3);
    EXPECT_FALSE(saving());
}

TEST_F(AlbumEditTest, CreatingUnchangedSendsAllAndARefusalKeepsTheScreen)
{
    // A result other than 0 is a refusal, and its failInfo is the text the user gets to see.
    server.answer("POST", "album.do?save", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "相册名称已存在" } }));
    openCreator();
    typeName("春游");
    edit->saveBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return !edit->isThreadRunning(); }, seconds(20)));
    EXPECT_EQ(env.toasts.back(), "相册名称已存在");
    // An untouched choice goes out as the word "all" and not as the six ids.
    EXPECT_EQ(server.requestsTo("POST", "album.do?save").at(0).json()["classIds"], "all");
    EXPECT_EQ(navigation->topViewController(), edit);
    EXPECT_EQ(opener->adds, 0);
    EXPECT_FALSE(saving());
}

TEST_F(AlbumEditTest, EditingFromThePhotoListWithANewCover)
{
    test::UploadServerScript script(server);
    server.answer("POST", "app/album/updateAlbum", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    server.answer("GET", "album.do?albumPhotoList",
        FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ photo(9, "2016-05-03"), photo(4, "2016-05-03") }) } }));
    open();
    // Both counts are taken before the edit, so the end of the test can tell new requests from
    // those made while opening the list.
    const std::size_t pagesBefore = pages();
    const std::size_t coversBefore = requestsTo("POST", "app/album/getAlbumCoverInfo");

    // The manage menu's first entry opens the editor by name, with the list as its opener.
    list->rightButtonClickAction();
    // The menu is a subview of the window, not a screen on the navigation stack, so it is searched
    // for there.
    std::shared_ptr<VorloPopView> menu;
    for (const auto& view : window->subviews())
        if (auto found = std::dynamic_pointer_cast<VorloPopView>(view))
            menu = found;
    ASSERT_TRUE(menu);
    menu->clickBlock(0);
    menu->dismiss();
    edit = std::dynamic_pointer_cast<AddAlbumViewController>(navigation->topViewController());
    ASSERT_TRUE(edit);
    ASSERT_TRUE(env.runUntil([&] { return edit->classArr().size() == 3; }, seconds(20)));
    // These values come from the list that opened the editor; the test passes no arguments itself.
    EXPECT_EQ(edit->selectClassIds(), "5,6");
    EXPECT_EQ(edit->imageUrl(), "album/cover.jpg");
    EXPECT_TRUE(checked(1, 1) && checked(1, 2));
    window->layoutIfNeeded();
    ViewRenderer::writePng(*window, test::drawingPath("albumedit/edit-album.png"), 2);

    typeName("大一班春游");
    edit->clickClassAtIndexPath(IndexPath::forRow(2, 1)); // class 6 off: class 5 only

    // The cover choice lists pictures only and hands back the crop, shrunk.
    edit->changeFirstPageGesture();
    auto choice = std::dynamic_pointer_cast<SelectFirstPageImageViewController>(navigation->topViewController());
    ASSERT_TRUE(choice);
    // Both photos have the same date and so fall into one zone, which is why one entry is expected
    // for two records.
    ASSERT_TRUE(env.runUntil([&] { return choice->zoneContentArr().size() == 1 && !choice->photoPager().isLoading(); }, seconds(20)));
    EXPECT_EQ(choice->titleLabel()->text(), "更换封面");
    EXPECT_EQ(server.requestsTo("GET", "album.do?albumPhotoList").at(0).queryValue("type"), "1");
    EXPECT_EQ(server.requestsTo("GET", "album.do?albumPhotoList").at(0).queryValue("subjectId"), "44");
    window->layoutIfNeeded();
    ViewRenderer::writePng(*window, test::drawingPath("albumedit/cover-choice.png"), 2);
    choice->clickCellAtIndexPath(IndexPath::forRow(0, 0), nullptr, 9, "album/p9.jpg");
    // Gives the crop screen half a second to be presented; the condition never ends the wait
    // early.
    env.runUntil([] { return false; }, milliseconds(500));
    auto clips = std::dynamic_pointer_cast<ImageClips>(choice->presentedViewController());
    ASSERT_TRUE(clips);
    EXPECT_EQ(clips->imgUrl(), "album/p9.jpg");
    EXPECT_FLOAT_EQ(clips->clipControl(), 0.5f);
    EXPECT_FALSE(clips->returnImg());
    // The crop is reported straight to the delegate method, as if the user had finished it. 1200
    // by 800 comes back as 360 by 240, in the same proportions.
    choice->imageCropper(*clips, imgtest::testPicture(1200, 800));
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == edit; }, seconds(20)));
    // This flag and the photo id decide what the save sends: with a new picture the file is
    // uploaded before the album is updated.
    EXPECT_TRUE(edit->changedFirstImage());
    EXPECT_EQ(edit->selectPhotoId(), 9);
    ASSERT_TRUE(edit->firstPageImage()->image());
    EXPECT_EQ(edit->firstPageImage()->image()->size(), (Size { 360, 240 }));

    // The server's cover record after the update names the new classes (and, here, no name).
    server.answer("POST", "app/album/getAlbumCoverInfo", FakeSchoolServer::Answer::envelope({ { "result", 0 },
        { "resultInfo", { { "coverUrl", "album/new.jpg" }, { "receiverClass", "5" }, { "photoId", 9 }, { "praiseNumber", 1 } } } }));
    edit->saveBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == list; }, seconds(30)));
    // Signing, the PUT of that name, then the update.
    const auto signs = server.requestsTo("POST", "member.do?ossUrl");
    ASSERT_EQ(signs.size(), 1u);
    const Json keys = signs[0].json()["keys"];
    ASSERT_EQ(keys.size(), 1u);
    // The app picks the name itself and asks for it to be signed. The same name must then turn up
    // in the PUT and as coverUrl in the update, or the album would point at a file that was not
    // stored.
    const std::string name = keys[0]["name"];
    // rfind with position 0 matches at the start alone, so this checks a prefix.
    EXPECT_EQ(name.rfind("/albumv3/image", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
    EXPECT_EQ(keys[0]["contentType"], "image/jpg");
    EXPECT_EQ(script.putNames(), std::vector<std::string> { name });
    const Json update = server.requestsTo("POST", "app/album/updateAlbum").at(0).json();
    EXPECT_EQ(update["albumId"], "44");
    EXPECT_EQ(update["albumName"], "大一班春游");
    EXPECT_EQ(update["classIds"], "5");
    EXPECT_EQ(update["coverUrl"], name);
    EXPECT_EQ(update["coverPhotoId"], 9);
    // The whole list is searched rather than its last entry, because the photo list can add toasts
    // of its own once it is back on top.
    EXPECT_NE(std::find(env.toasts.begin(), env.toasts.end(), "相册信息保存成功"), env.toasts.end());
    ASSERT_EQ(opener->edits.size(), 0u) << "the list, not the test's double, was the opener";

    // The list takes the new name and classes, starts afresh and fetches the new cover.
    EXPECT_EQ(list->titleLabel()->text(), "大一班春游");
    EXPECT_EQ(list->classIds(), std::optional<std::string>("5"));
    EXPECT_EQ(list->photoHeadView()->btnVisible()->titleForState(ControlState::Normal), "        1个班可见");
    // The names and classes are kept per album in the shared user record, under keys that end in
    // the album id.
    const Json& visible = UserInfo::sharedUserInfo()->albumVisibleClassDic();
    EXPECT_EQ(visible["albumName44"], "大一班春游");
    EXPECT_EQ(visible["receiverClass44"], "5");
    // More than coversBefore + 1 asks for at least two further cover requests since the count was
    // taken; a single one is not enough.
    ASSERT_TRUE(env.runUntil([&] { return pages() > pagesBefore && requestsTo("POST", "app/album/getAlbumCoverInfo") > coversBefore + 1; }, seconds(20)));
    EXPECT_EQ(server.requestsTo("POST", "app/album/pageById").back().json()["islast"], 2);
}

TEST_F(AlbumEditTest, EditingWithoutACoverSendsAnEmptyPath)
{
    server.answer("POST", "app/album/updateAlbum", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    openEditorFor("all");
    edit->saveBtn()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return opener->edits.size() == 1; }, seconds(20)));
    const Json update = server.requestsTo("POST", "app/album/updateAlbum").at(0).json();
    // The editor was opened with a cover path, yet an unchanged cover goes out as an empty path
    // with photo id 0. No signing request is made, and the opener is told false for the cover.
    EXPECT_EQ(update["coverUrl"], "");
    EXPECT_EQ(update["coverPhotoId"], 0);
    EXPECT_EQ(update["classIds"], "all");
    EXPECT_EQ(opener->edits[0], std::make_tuple(std::string("大一班相册"), std::string("all"), false));
    EXPECT_EQ(requestsTo("POST", "member.do?ossUrl"), 0u);
}

TEST_F(AlbumEditTest, ACoverThatCannotBeStoredLetsSaveWorkAgain)
{
    struct Case {
        const char* what;
        std::function<void(test::UploadServerScript&)> script;
        const char* toast;
    };
    // The cases break the save at different points: signing leaves out the name, the PUT fails,
    // signing is refused, or the update is refused after the picture has been stored.
    const std::vector<Case> cases {
        { "unsigned name", [](test::UploadServerScript& s) { s.dropImageNames(1); }, "上传失败" },
        { "failed PUT", [](test::UploadServerScript& s) { s.failPut(1); }, "上传失败" },
        { "signed out", [&](test::UploadServerScript&) {
             server.answer("POST", "member.do?ossUrl", FakeSchoolServer::Answer::envelope({ { "result", 5 }, { "failInfo", "x" } }));
         }, "此账号已在其他手机登录，请退出重新登录！" },
        { "refused update", [&](test::UploadServerScript&) {
             server.answer("POST", "app/album/updateAlbum", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "保存失败" } }));
         }, "保存失败" },
    };
    for (const Case& c : cases) {
        opener->edits.clear();
        server.clearRequests();
        test::UploadServerScript script(server);
        // The good answer is set before the case's own script runs, so that the last case can
        // replace it. The other way round the refusal would be lost.
        server.answer("POST", "app/album/updateAlbum", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        c.script(script);
        openEditorFor("5,6");
        // Hands the editor a cover directly, as the cover choice would, so that the save has a
        // picture to upload.
        edit->selectComplete(imgtest::testPicture(360, 240), 9);
        // Cleared after opening, so the last toast checked below belongs to this save.
        env.toasts.clear();
        edit->saveBtn()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(env.runUntil([&] { return !edit->isThreadRunning(); }, seconds(20))) << c.what;
        EXPECT_FALSE(saving()) << c.what << ": the overlay is down";
        ASSERT_FALSE(env.toasts.empty()) << c.what;
        EXPECT_EQ(env.toasts.back(), c.toast) << c.what;
        EXPECT_EQ(navigation->topViewController(), edit) << c.what;
        EXPECT_TRUE(opener->edits.empty()) << c.what;
        // Save works again.
        const std::size_t signs = requestsTo("POST", "member.do?ossUrl");
        // The second save has to ask for a signature again, even where the first one had already
        // stored its picture.
        edit->saveBtn()->sendActions(ControlEvent::TouchUpInside);
        EXPECT_TRUE(edit->isThreadRunning()) << c.what;
        ASSERT_TRUE(env.runUntil([&] { return requestsTo("POST", "member.do?ossUrl") > signs; }, seconds(20))) << c.what;
        // The second save is allowed to finish before the screen goes and the scripts are cleared,
        // so none of its requests run into the next case.
        ASSERT_TRUE(env.runUntil([&] { return !edit->isThreadRunning(); }, seconds(20))) << c.what;
        navigation->popToRootViewController(false);
        env.runUntilIdle();
        server.clearScripts();
        // clearScripts also removes the class list answered in SetUp, and openEditorFor would wait
        // in vain for its rows without it.
        server.answer("POST", "app/album/chooseAlbumRights", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", gradeGroups() } }));
    }
}

TEST_F(AlbumEditTest, ARefusedClassListLeavesOnlyAllSavable)
{
    server.answer("POST", "app/album/chooseAlbumRights", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "没有班级" } }));
    server.answer("POST", "app/album/updateAlbum", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    struct Case {
        std::string classes;
        const char* toast;
        std::size_t updates;
    };
    // Without rows there is nothing to check, so the ids "3,5" cannot be confirmed and the save
    // stops before any request. "all" does not depend on the rows and still goes through.
    for (const Case& c : std::vector<Case> { { "3,5", "请选择可见班级", 0 }, { "all", "相册信息保存成功", 1 } }) {
        server.clearRequests();
        ScreenArgs args(Json { { "albumId", "44" }, { "albumName", "大一班相册" }, { "firstPageUrl", "" }, { "selectClassIds", c.classes } });
        // openEditor is not used here because it waits for three rows, which a refused list does
        // not bring.
        edit = std::dynamic_pointer_cast<AddAlbumViewController>(AppSeams::shared().screens.make("AddAlbumViewController", args));
        ASSERT_TRUE(edit);
        navigation->pushViewController(edit, false);
        ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && env.toasts.back() == "没有班级"; }, seconds(20))) << c.classes;
        EXPECT_TRUE(edit->classArr().empty());
        edit->saveBtn()->sendActions(ControlEvent::TouchUpInside);
        // The refusal for missing classes appears during the tap itself, so the loop has to run
        // just for the case that sends an update.
        if (c.updates) {
            ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty() && env.toasts.back() == c.toast; }, seconds(20))) << c.classes;
        }
        EXPECT_EQ(env.toasts.back(), c.toast) << c.classes;
        EXPECT_EQ(server.requestsTo("POST", "app/album/updateAlbum").size(), c.updates) << c.classes;
        navigation->popToRootViewController(false);
        env.runUntilIdle();
        // The next pass waits for the class list message again and must not find one left from
        // this pass.
        env.toasts.clear();
    }
}

// The cover choice on its own ---------------------------------------------------------------------

class CoverChoiceTest : public test::SchoolPhotoListFixture {
protected:
    // Keeps what the cover choice hands over; an empty list means that no picture was chosen.
    struct Chooser : SelectFirstPageImageDelegate {
        void selectComplete(const std::shared_ptr<Image>& image, const Json& photoId) override { chosen.emplace_back(image, photoId); }
        std::vector<std::pair<std::shared_ptr<Image>, Json>> chosen;
    };
    void TearDown() override
    {
        choice.reset();
        SchoolPhotoListFixture::TearDown();
    }
    void answerPhotos(const Json& records, int result = 0)
    {
        // failInfo is in the answer whatever the result, so a test can also see that it is not
        // shown when the result is 0.
        server.answer("GET", "album.do?albumPhotoList", FakeSchoolServer::Answer::envelope({ { "result", result }, { "resultInfo", records }, { "failInfo", "相册不存在" } }));
    }
    void openChoice()
    {
        choice = std::make_shared<SelectFirstPageImageViewController>("44", "大一班相册");
        choice->setDelegate(chooser);
        navigation->pushViewController(choice, false);
        // An idle pager alone does not show that a load took place, so a request must have been
        // sent as well.
        ASSERT_TRUE(env.runUntil([&] { return !server.requestsTo("GET", "album.do?albumPhotoList").empty() && !choice->photoPager().isLoading(); }, seconds(20)));
    }
    bool shownEmpty() const
    {
        // The empty view is reached through a shared accessor, so its superview is checked to make
        // sure it lies on this screen.
        auto empty = ListEmptyView::current();
        return empty && empty->superview() == choice->view();
    }
    std::shared_ptr<Chooser> chooser = std::make_shared<Chooser>();
    std::shared_ptr<SelectFirstPageImageViewController> choice;
};

TEST_F(CoverChoiceTest, EmptyAlbumsLastPagesAndFailures)
{
    // All the steps below run on one screen, and each goes on from the pages the step before
    // loaded.
    answerPhotos(Json::array());
    openChoice();
    EXPECT_EQ(env.toasts.back(), "没有合适的封面哦");
    EXPECT_TRUE(shownEmpty());

    // The old answer is cleared before the new one is set. The requests stay recorded, which is
    // why later checks read the last one with back().
    server.clearScripts();
    answerPhotos(Json::array({ photo(9, "2016-05-03") }));
    choice->tableHeaderRefresh();
    ASSERT_TRUE(env.runUntil([&] { return choice->zoneContentArr().size() == 1 && !choice->photoPager().isLoading(); }, seconds(20)));
    EXPECT_FALSE(shownEmpty());
    // One page with content moves the pager on to page 2, which the footer load below asks for.
    EXPECT_EQ(choice->photoPager().nextPage(), 2);

    server.clearScripts();
    answerPhotos(Json::array());
    choice->tableFooterLoad();
    ASSERT_TRUE(env.runUntil([&] { return !choice->photoPager().isLoading(); }, seconds(20)));
    EXPECT_EQ(server.requestsTo("GET", "album.do?albumPhotoList").back().queryValue("page"), "2");
    // An empty page after the first means the end of the album. It brings another message than an
    // empty album does, and leaves the photos in place.
    EXPECT_EQ(env.toasts.back(), Bundle::localizedString("TOAST_NO_MORE_DATA", ""));
    EXPECT_EQ(choice->zoneContentTempArr().size(), 1u) << "the list stays";

    server.clearScripts();
    answerPhotos(Json::array(), 3);
    choice->tableFooterLoad();
    ASSERT_TRUE(env.runUntil([&] { return !choice->photoPager().isLoading(); }, seconds(20)));
    EXPECT_EQ(env.toasts.back(), "相册不存在");
    // A failed load must leave the pager ready, so a further pull has to raise the number of
    // requests.
    const std::size_t sent = server.requestsTo("GET", "album.do?albumPhotoList").size();
    choice->tableFooterLoad();
    EXPECT_TRUE(env.runUntil([&] { return server.requestsTo("GET", "album.do?albumPhotoList").size() > sent; }, seconds(20))) << "it can be pulled again";
}

TEST_F(CoverChoiceTest, CancellingTheCropKeepsTheList)
{
    answerPhotos(Json::array({ photo(9, "2016-05-03") }));
    openChoice();
    choice->clickCellAtIndexPath(IndexPath::forRow(0, 0), nullptr, 9, "album/p9.jpg");
    env.runUntil([] { return false; }, milliseconds(500));
    auto clips = std::dynamic_pointer_cast<ImageClips>(choice->presentedViewController());
    ASSERT_TRUE(clips);
    // Cancelling closes the crop screen alone: the cover choice stays on top and its delegate
    // hears nothing.
    choice->imageCropperDidCancel(*clips);
    env.runUntil([] { return false; }, milliseconds(500));
    EXPECT_FALSE(choice->presentedViewController());
    EXPECT_EQ(navigation->topViewController(), choice);
    EXPECT_TRUE(chooser->chosen.empty());
}

TEST_F(CoverChoiceTest, TheCropIsShrunkToTheUploadBound)
{
    struct Case {
        double width;
        Size crop;
        Size shrunk;
    };
    // The bound depends on the screen but does not grow with it: 1200 by 800 becomes 360 by 240 at
    // a width of 375 and 240 by 160 at 414. The proportions stay, and a crop of 300 by 200 is
    // already small enough and is left as it is.
    for (const Case& c : std::vector<Case> { { 375, { 1200, 800 }, { 360, 240 } }, { 320, { 800, 1200 }, { 320, 480 } },
             { 414, { 1200, 800 }, { 240, 160 } }, { 375, { 300, 200 }, { 300, 200 } } }) {
        // The screen size is set before the crop is handed over, since the bound is taken from it.
        Screen::main().setSize({ c.width, 667 });
        auto screen = std::make_shared<SelectFirstPageImageViewController>("44", "a");
        auto chosen = std::make_shared<Chooser>();
        screen->setDelegate(chosen);
        ImageClips clips;
        screen->imageCropper(clips, imgtest::testPicture(static_cast<int>(c.crop.width), static_cast<int>(c.crop.height)));
        // The delegate has been called by the time imageCropper returns, so no event loop is
        // needed here.
        ASSERT_EQ(chosen->chosen.size(), 1u) << c.width;
        EXPECT_EQ(chosen->chosen[0].first->size(), c.shrunk) << c.width << " " << c.crop.width;
        // No picture was clicked in this test, so the photo id is still 0.
        EXPECT_EQ(chosen->chosen[0].second, 0);
    }
}

}
}
