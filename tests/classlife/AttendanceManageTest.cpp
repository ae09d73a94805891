// Attendance management on the class screen: the twin sections and their grids, selection and
// marking under the progress overlay, and the person card with its buttons.
#include "core/network/BaseService.h"
#include "tests/classlife/AttendanceFixture.h"
#include "tests/support/Drawings.h"

#include "classlife/attendance/AttendanceManageItem.h"
#include "classlife/attendance/AttendanceManageView.h"
#include "classlife/attendance/AttendanceManViewController.h"
#include "classlife/attendance/AttendanceUserDetailViewController.h"
#include "widgets/popups/AttendanceUserInfoPop.h"

#include "widgets/controls/UICheckBox.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/DialogBoxView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"

namespace vorlo::test {
namespace {

// Each test fills the stub school with setList before openClass, because opening the screen
// already sends the first list request. The section view.in holds the people of the "notIn" list,
// those who can still be marked in, and view.out those of "notOut".
class AttendanceManageTest : public AttendanceFixture {
protected:
    AttendanceManageTest()
    {
        // Application is shared by the whole process, so its list may still hold addresses from
        // earlier tests. The count taken in the next line marks where this test's own begin.
        signInTeacher("sch:attendance:student");
        m_urlsBefore = Application::shared().openedURLs().size();
    }
    // What the app opened since the test began.
    std::vector<std::string> dialled() const
    {
        // The min keeps the start inside the list if it has become shorter than the remembered
        // count: with 3 remembered and 0 left, the start is 0 and the result is empty instead of a
        // range that begins past the end.
        const auto& all = Application::shared().openedURLs();
        return { all.begin() + static_cast<std::ptrdiff_t>(std::min(m_urlsBefore, all.size())), all.end() };
    }
    std::size_t m_urlsBefore { 0 };
    // Returns only after the first load has settled, so a test can read the grids at once. The
    // class number 5 comes back as the classId the requests are checked for.
    std::shared_ptr<AttendanceManViewController> openClass()
    {
        auto screen = openOnHomeTab<AttendanceManViewController>(std::make_shared<AttendanceManViewController>(Json(5)));
        waitForLists(*screen->studentManageView(), 1);
        return screen;
    }
    // The number of loads is the total since the test began, not the number still to come: after
    // openClass has used up 1, a test that reloads once passes 2.
    void waitForLists(AttendanceManageView& view, std::size_t loads)
    {
        // The request is awaited first. Right after a reload is triggered the view may still look
        // finished from the load before, and the next wait would pass on that old state.
        EXPECT_TRUE(waitForRequests("GET", "entrance.do?babyKaoqin", loads));
        EXPECT_TRUE(waitFor([&] { return !view.loading && view.in.shown; })) << view.loading << view.in.shown << view.in.data.dump();
        // The counts come by a request of their own.
        EXPECT_TRUE(waitFor([] { return BaseService::sharedClient()->inFlightCount() == 0; }));
        env.runUntilIdle();
    }
    // Whatever in the content view is not a person: the separators of a filled grid, or the single
    // text label of an empty section.
    static std::vector<std::shared_ptr<View>> lines(const AttendanceManageView::Section& section)
    {
        std::vector<std::shared_ptr<View>> found;
        for (const auto& child : section.contentView->subviews())
            if (!std::dynamic_pointer_cast<AttendanceManageItem>(child))
                found.push_back(child);
        return found;
    }
    // The effect depends on the section's mode: while it is editing, the tap flips that person's
    // check; otherwise it opens the card. A failed assertion leaves only this helper, and the
    // calling test runs on.
    void tapPerson(AttendanceManageView::Section& section, std::size_t index)
    {
        ASSERT_TRUE(section.views && index < section.views->size());
        tapOn(*(*section.views)[index]->logo);
    }
    // The view can keep its pointer to a dialog that has left the screen, so only one that still
    // has a superview counts as shown.
    std::shared_ptr<DialogBoxView> shownDialog(const AttendanceManageView& view) const
    {
        return view.addView && view.addView->superview() ? view.addView : nullptr;
    }
};

TEST_F(AttendanceManageTest, SevenPeopleMakeThreeRowsAndEmptySectionsSayWhy)
{
    // The first argument is the user type, 0 for children and 1 for teachers. The ids run on from
    // the given one, here 601 to 607.
    setList(0, "notIn", people(601, 7));
    auto screen = openClass();
    auto& view = *screen->studentManageView();
    // Three people fit in a row, so seven make rows of 3, 3 and 1, each 100 high.
    EXPECT_EQ(view.in.contentView->frame().height(), 300);
    ASSERT_TRUE(view.in.views);
    ASSERT_EQ(view.in.views->size(), 7u);
    // Three cells of 80 take 240 of the width, and the rest is split into four equal gaps: two at
    // the edges and two between the cells. A width of 360 would give gaps of 30.
    const double w = view.in.contentView->bounds().width(), gap = (w - 240) / 4;
    // Index 4 is the second cell of the second row: one gap, then one cell with its gap, and 100
    // down. With a gap of 30 its x would be 140.
    EXPECT_EQ((*view.in.views)[4]->frame(), (Rect { gap + (gap + 80), 100, 80, 100 }));
    // The logo's tag is 1000 plus the index in the list.
    EXPECT_EQ((*view.in.views)[6]->logo->tag(), 1006);
    auto separators = lines(view.in);
    // Lines stand only between rows, so three rows have two, each on the last point of the row
    // above it: 100 - 1 and 200 - 1.
    ASSERT_EQ(separators.size(), 2u);
    EXPECT_EQ(separators[0]->frame(), (Rect { 0, 99, w, 1 }));
    EXPECT_EQ(separators[1]->frame(), (Rect { 0, 199, w, 1 }));
    EXPECT_EQ(separators[0]->backgroundColor(), Color::rgb(237, 237, 237));
    // The empty section: its text, 30 high, and no select-all.
    auto empty = lines(view.out);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(empty[0])->text(), "暂无已入园数据");
    EXPECT_EQ(view.out.contentView->frame().height(), 30);
    EXPECT_TRUE(view.out.itemAllBtn->isHidden());
    EXPECT_FALSE(view.in.itemAllBtn->isHidden());
    // The second block sits under the first; the class screen scrolls the height less 48.
    EXPECT_EQ(view.outBgView->frame().y(), view.in.contentView->frame().maxY() + 9);
    EXPECT_EQ(screen->scroll()->contentSize().height, view.frame().height() - 48);
    // The seven who are not in count as out, so the labels run opposite to the section names:
    // view.in has seven people while the number in reads 0.
    EXPECT_EQ(view.inNumLabel->text(), "0人");
    EXPECT_EQ(view.outNumLabel->text(), "7人");
    EXPECT_EQ(sent("kaoqinCount", "classId"), std::vector<std::string> { "5" });
    // A closed section keeps its grid and shows it again.
    tapOn(*view.in.itemBgView);
    EXPECT_TRUE(view.in.contentView->isHidden());
    // A closed section is hidden and shrinks to a height of 1, not 0.
    EXPECT_EQ(view.in.contentView->frame().height(), 1);
    // Holding the old item keeps it alive, so a rebuilt one could not turn up at the same address
    // and pass the comparison after reopening.
    auto kept = (*view.in.views)[0];
    tapOn(*view.in.itemBgView);
    EXPECT_EQ((*view.in.views)[0], kept);
    EXPECT_EQ(view.in.contentView->frame().height(), 300);
    ASSERT_TRUE(ViewRenderer::writePng(*window, drawingPath("attendance/class.png"), 2));
}

TEST_F(AttendanceManageTest, SelectAllLessOneMarksTheRestInListOrderAndReloads)
{
    setList(0, "notIn", people(601, 4));
    auto screen = openClass();
    auto& view = *screen->studentManageView();
    // This tap checks everyone and starts selection mode. From then on the button names mislead:
    // itemAllBtn reads "取消" and leaves the mode, while itemCancelBtn is the one that sends the
    // marking.
    tapOn(*view.in.itemAllBtn);
    EXPECT_TRUE(view.in.editing);
    EXPECT_EQ(view.in.itemAllBtn->currentTitle(), "取消");
    EXPECT_FALSE(view.in.itemCancelBtn->isHidden());
    // Index 1 is person 602. In selection mode the tap takes the check away and must not open the
    // card as well.
    tapPerson(view.in, 1);
    EXPECT_FALSE((*view.in.views)[1]->check->check());
    EXPECT_TRUE((*view.in.views)[2]->check->check());
    EXPECT_TRUE(shownDialog(view) == nullptr);
    tapOn(*view.in.itemCancelBtn);
    ASSERT_TRUE(waitFor([&] { return toasted("操作成功"); }));
    // One request carries all the checked ids joined by commas, in list order and without 602.
    EXPECT_EQ(sent("update", "ids"), std::vector<std::string> { "601,603,604" });
    // The direction is 1 for marking in and 0 for marking out; the type below is 0 for children.
    EXPECT_EQ(sent("update", "direct"), std::vector<std::string> { "1" });
    EXPECT_EQ(sent("update", "type"), std::vector<std::string> { "0" });
    // The test does not call reLoadData here: the second load is started by the successful marking
    // itself.
    waitForLists(view, 2);
    // Of the four, only 602 stays in this section; the three marked people now stand in the other
    // one.
    EXPECT_EQ(view.in.data.size(), 1u);
    EXPECT_EQ(view.out.data.size(), 3u);
    EXPECT_FALSE(view.in.editing);
    EXPECT_TRUE(view.progress->isHidden());
    // The flag tells the class choice, one screen back, that its numbers are out of date.
    EXPECT_TRUE(AppDelegate::shared()->flags().isStuNeedRefresh);
}

TEST_F(AttendanceManageTest, ConfirmWithNoneCheckedSendsNothing)
{
    // With a single person, one tap after select-all is enough to leave nothing checked.
    setList(0, "notIn", people(601, 1));
    auto screen = openClass();
    auto& view = *screen->studentManageView();
    tapOn(*view.in.itemAllBtn);
    tapPerson(view.in, 0);
    tapOn(*view.in.itemCancelBtn);
    EXPECT_TRUE(toasted("未选中任何项"));
    EXPECT_TRUE(sent("update", "ids").empty());
    // Select-all again leaves selection mode with the checks cleared.
    tapOn(*view.in.itemAllBtn);
    EXPECT_FALSE(view.in.editing);
    EXPECT_TRUE((*view.in.views)[0]->check->isHidden());
}

TEST_F(AttendanceManageTest, AHeaderTapWhileLoadingOnlyAsksToWait)
{
    setList(0, "notIn", people(601, 2));
    auto screen = openClass();
    auto& view = *screen->studentManageView();
    // With its list answers held back, the server keeps the view loading for as long as the test
    // needs.
    school->holdLists = true;
    view.reLoadData();
    EXPECT_TRUE(view.loading);
    EXPECT_FALSE(view.in.shown);
    tapOn(*view.in.itemBgView);
    EXPECT_TRUE(toasted("数据加载中，请稍后..."));
    // The tap must not open the section, since there is no fresh grid to show yet. It opens by
    // itself once the lists have arrived.
    EXPECT_FALSE(view.in.shown);
    EXPECT_TRUE(view.in.contentView->isHidden());
    // The flag goes down before the release, so that a request arriving in between is not held
    // with nothing left to free it.
    school->holdLists = false;
    server.releaseStalls();
    waitForLists(view, 2);
    EXPECT_TRUE(view.in.shown);
    EXPECT_TRUE(waitFor([&] { return !screen->rightProgress()->isAnimating(); }));
}

TEST_F(AttendanceManageTest, TheCardActsOnThePersonItShowsThroughAReload)
{
    setList(0, "notIn", people(601, 3));
    // The spaces in the guardian's number are there on purpose: they have to be gone from the
    // address that is dialled.
    setList(0, "notOut", Json::array({ person(611, "乐乐", { { "guardianPhone", "138 0013 8000" } }) }));
    auto screen = openClass();
    auto& view = *screen->studentManageView();

    // The not-out card: "出园", tag 0, and the day's events of that child.
    tapPerson(view.out, 0);
    ASSERT_TRUE(shownDialog(view));
    auto card = view.alertView;
    EXPECT_EQ(card->leftBtn->currentTitle(), "出园");
    // The button's tag carries the direction of the marking, 0 for out here and 1 for in on the
    // card further down.
    EXPECT_EQ(card->leftBtn->tag(), 0);
    EXPECT_EQ(card->firstLinkmanlabel->text(), "监护人");
    EXPECT_EQ(card->firstLinkmanValueLabel->text(), "乐乐家长");
    EXPECT_EQ(card->thirdLinkmanPhoneLabel->text(), "无号码");
    EXPECT_EQ(card->thirdLinkmanPhoneLabel->textColor(), Color::rgb(197, 197, 197));
    // Two call buttons are tapped but one address is expected: the third contact has no number, so
    // its button must open nothing.
    tapOn(*card->firstLinkmanCallBtn);
    tapOn(*card->thirdLinkmanCallBtn);
    EXPECT_EQ(dialled(), std::vector<std::string> { "tel://13800138000" });
    ASSERT_TRUE(ViewRenderer::writePng(*window, drawingPath("attendance/card.png"), 2));
    tapOn(*card->rightBtn);
    ASSERT_TRUE(waitFor([&] { return top<AttendanceUserDetailViewController>() != nullptr; }));
    EXPECT_EQ(json::integerValue(top<AttendanceUserDetailViewController>()->userId()), 611);
    EXPECT_EQ(top<AttendanceUserDetailViewController>()->date(), "2026-03-20");
    EXPECT_EQ(json::integerValue(top<AttendanceUserDetailViewController>()->userType()), 0);
    // Going to the events also takes the card away, so it is not found again on the way back.
    EXPECT_TRUE(waitFor([&] { return shownDialog(view) == nullptr; }));
    navigation->popViewController(false);
    // The extra second on the test clock lets running animations end before the next tap is aimed
    // at a grid cell.
    env.advanceBy(seconds(1));
    env.runUntilIdle();

    // The not-in card; the lists reload with other people before the tap.
    tapPerson(view.in, 2);
    ASSERT_TRUE(shownDialog(view));
    EXPECT_EQ(view.alertView->leftBtn->tag(), 1);
    // While the card of 603 is open, the list behind it is replaced by one other person, 701.
    setList(0, "notIn", people(701, 1));
    view.reLoadData();
    waitForLists(view, 2);
    ASSERT_TRUE(shownDialog(view));
    tapOn(*view.alertView->leftBtn);
    ASSERT_TRUE(waitFor([&] { return toasted("操作成功"); }));
    // Index 2 no longer exists in the reloaded list. The card has to act on the person it was
    // opened for; looking up the old position again would miss 603.
    EXPECT_EQ(sent("update", "ids"), std::vector<std::string> { "603" });
    EXPECT_EQ(sent("update", "direct"), std::vector<std::string> { "1" });
}

TEST_F(AttendanceManageTest, ATouchOutsideTheCardClosesItWithoutAction)
{
    setList(0, "notIn", people(601, 1));
    auto screen = openClass();
    auto& view = *screen->studentManageView();
    tapPerson(view.in, 0);
    ASSERT_TRUE(shownDialog(view));
    // The point lies close to the left edge of the window, beside the card and not on it.
    window->tapAt({ 5, 600 });
    ASSERT_TRUE(waitFor([&] { return shownDialog(view) == nullptr; }));
    // Pending work runs out first, so a request sent late by the closing card would still be seen
    // by the next check.
    env.runUntilIdle();
    EXPECT_TRUE(sent("update", "ids").empty());
    EXPECT_EQ(navigation->topViewController(), screen);
}

// Three endings are tried in turn: a refusal by the server, a broken connection and a timeout. The
// same selection serves all three, since none of them may clear it.
TEST_F(AttendanceManageTest, AFailedMarkingKeepsTheSelectionAndEveryEndClosesTheOverlay)
{
    setList(0, "notIn", people(601, 2));
    auto screen = openClass();
    auto& view = *screen->studentManageView();
    tapOn(*view.in.itemAllBtn);
    // A result other than 0 is a refusal: the request is answered, but nobody is marked.
    school->updateResult = 1;
    // The refusal is held until the overlay has been seen.
    school->holdUpdate = true;
    const std::size_t updates = countOf("GET", "entrance.do?update");
    tapOn(*view.in.itemCancelBtn);
    EXPECT_FALSE(view.progress->isHidden());
    // The request must have reached the server before the release, or there would be no held
    // answer to free.
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?update", updates + 1));
    school->holdUpdate = false;
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return toasted("考勤修改失败"); }));
    env.runUntilIdle();
    EXPECT_TRUE(view.in.editing);
    // Both checks survive, so the same marking can be sent again. The two later taps on
    // itemCancelBtn depend on this.
    EXPECT_EQ(view.in.checks, (std::vector<bool> { true, true }));
    EXPECT_TRUE(view.progress->isHidden());
    EXPECT_FALSE(AppDelegate::shared()->flags().isStuNeedRefresh);

    school->updateResult = 0;
    // Now no answer comes at all, which leads to the network message instead of the refusal's
    // text.
    school->dropUpdate = true;
    tapOn(*view.in.itemCancelBtn);
    ASSERT_TRUE(waitFor([&] { return toasted("数据获取失败，请检查网络连接"); }));
    env.runUntilIdle();
    EXPECT_TRUE(view.progress->isHidden());
    EXPECT_FALSE(view.loading);

    school->dropUpdate = false;
    school->holdUpdate = true;
    tapOn(*view.in.itemCancelBtn);
    // The third update in total: one was refused, one dropped, and this one is held.
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?update", 3));
    EXPECT_FALSE(view.progress->isHidden());
    // Only the test clock moves by 200 seconds, enough for the request to time out without a real
    // wait.
    env.advanceBy(seconds(200));
    EXPECT_TRUE(toasted("网络连接超时!"));
    EXPECT_TRUE(view.progress->isHidden());
    school->holdUpdate = false;
    server.releaseStalls();
}

TEST_F(AttendanceManageTest, ATeachersCardShowsTheEmergencyContact)
{
    // The view is tried on a bare screen, without the class screen around it, to show that it
    // sizes the scroll view it is put into.
    show(std::make_shared<ViewController>());
    auto page = std::make_shared<ScrollView>(Rect { 0, 0, 375, 559 });
    navigation->topViewController()->view()->addSubview(page);
    // The type 1 makes this the teachers' list. Only one emergency contact is given, so the second
    // must fall back to an empty name and "无号码".
    setList(1, "notIn", Json::array({ Json { { "userId", 701 }, { "name", "王老师" }, { "emergencyContactPerson", "王先生" },
                                 { "emergencyContactPhone", "+86 137-0013-7000" } } }));
    auto view = AttendanceManageView::create(page->bounds());
    page->addSubview(view);
    view->loadTeachers();
    // waitForLists would not do here: it waits for the babyKaoqin request, which belongs to a
    // class and not to the teachers.
    ASSERT_TRUE(waitFor([&] { return !view->loading && view->in.shown; }));
    env.runUntilIdle();
    EXPECT_EQ(page->contentSize().height, view->frame().height());
    EXPECT_EQ(sent("kaoqinCount", "classId"), std::vector<std::string> { "<none>" });
    EXPECT_EQ(sent("kaoqinCount", "type"), std::vector<std::string> { "1" });
    tapPerson(view->in, 0);
    auto card = view->alertView;
    ASSERT_TRUE(card);
    EXPECT_EQ(card->firstLinkmanlabel->text(), "紧急联系人");
    EXPECT_EQ(card->firstLinkmanValueLabel->text(), "王先生");
    EXPECT_EQ(card->secondLinkmanValueLabel->text(), "");
    EXPECT_EQ(card->secondLinkmanPhoneLabel->text(), "无号码");
    EXPECT_EQ(card->name->text(), "王老师");
    EXPECT_EQ(card->secondValueLabel->text(), "");
    tapOn(*card->firstLinkmanCallBtn);
    // The dashes are dropped from the number, but the leading plus stays.
    EXPECT_EQ(dialled(), std::vector<std::string> { "tel://+8613700137000" });
    tapOn(*card->leftBtn);
    ASSERT_TRUE(waitForRequests("GET", "entrance.do?update", 1));
    EXPECT_EQ(sent("update", "type"), std::vector<std::string> { "1" });
    ASSERT_TRUE(waitFor([&] { return toasted("操作成功"); }));
    // The flag concerns the children's numbers only, so a successful marking of a teacher leaves
    // it down.
    EXPECT_FALSE(AppDelegate::shared()->flags().isStuNeedRefresh);
}

}
}
