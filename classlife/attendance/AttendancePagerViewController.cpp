/*
 * Shows two attendance pages side by side under two tab buttons, chosen by the user's permissions
 * and class. viewDidLoad builds the buttons, the paging scroll view and one holder per page, then
 * fills the holders with views that start loading at once. A tab tap and a finished swipe both go
 * through pageClick, which keeps tabs and offset in step. The controller is the pages' progress
 * host only while it is on screen.
 */
#include "classlife/attendance/AttendancePagerViewController.h"

#include "classlife/attendance/AttendanceManageView.h"
#include "classlife/attendance/AttendanceSelClassView.h"
#include "classlife/attendance/AttendanceUserListView.h"

#include "core/shell/AppDelegate.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace vorlo {

namespace {

constexpr double kButtonsHeight = 44;

}

// The order of the tests decides: permission for students wins over having a class. Without it, a
// user with a class and teacher permission gets OwnClass and Teachers. The two pages of a pair
// always differ, which matters because addPage keeps one member per kind of page.
AttendancePagerViewController::Pages AttendancePagerViewController::pagesFor(bool students, bool teachers, bool hasClass)
{
    if (students)
        return { Page::ClassChoice, teachers ? Page::Teachers : Page::OwnDays };
    if (hasClass)
        return { Page::OwnClass, teachers ? Page::Teachers : Page::OwnDays };
    if (teachers)
        return { Page::Teachers, Page::OwnDays };
    return { Page::ClassChoice, Page::Teachers };
}

const char* AttendancePagerViewController::titleOf(Page page)
{
    switch (page) {
    case Page::ClassChoice:
    case Page::OwnClass:
        return "学生";
    case Page::Teachers:
        return "老师";
    case Page::OwnDays:
        return "我的";
    }
    return "";
}

void AttendancePagerViewController::viewDidLoad()
{
    AttendanceCountingHost::viewDidLoad();
    titleLabel()->setText(kTitle);
    const double w = Screen::main().bounds().size.width;
    // A class id of 0 counts as having no class.
    const Pages pages = pagesFor(m_haveStudentsPermission, m_haveTeacherPermission,
        json::integerValue(UserInfo::sharedUserInfo()->classId) != 0);
    auto weak = std::weak_ptr<AttendancePagerViewController>(std::static_pointer_cast<AttendancePagerViewController>(shared_from_this()));
    auto makeButton = [&](int tag, Page page, const char* image) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        // The tag is also the page number. At a width of 320 the buttons start at x 0 and 160,
        // each 160 wide.
        button->setFrame({ w / 2 * tag, 0, w / 2, kButtonsHeight });
        button->setTag(tag);
        button->setTitle(titleOf(page), ControlState::Normal);
        button->setTitleColor(Color::rgb(85, 85, 85), ControlState::Normal);
        button->setBackgroundImage(Image::imageNamed(image), ControlState::Normal);
        button->addTarget(
            [weak](Control& sender) {
                if (auto self = weak.lock())
                    self->pageClick(static_cast<const Button&>(sender));
            },
            ControlEvent::TouchUpInside);
        view()->addSubview(button);
        return button;
    };
    m_fistPage = makeButton(0, pages.first, "attendance_tab_selected.jpg");
    m_secondPage = makeButton(1, pages.second, "attendance_tab_normal.jpg");
    m_scroll = std::make_shared<ScrollView>(Rect { 0, kButtonsHeight, w, std::max(0.0, view()->bounds().height() - kButtonsHeight) });
    m_scroll->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(weak.lock()));
    view()->addSubview(m_scroll);
    // Has to come before addPage, whose loads already call startAnim on this controller.
    resetProgress();
    addContentView();
    addPage(pages.first, m_firstView);
    addPage(pages.second, m_secondView);
}

void AttendancePagerViewController::addContentView()
{
    const Size screen = Screen::main().bounds().size;
    const double height = screen.height - 108;
    auto page = [&](double x) {
        auto holder = std::make_shared<ScrollView>(Rect { x, 0, screen.width, height });
        holder->setBackgroundColor(Color::rgb(229, 229, 229));
        // The holder starts with nothing to scroll. An AttendanceManageView sets the content size
        // from its own height in refreshSelfFrame, for which it must be the holder's direct child.
        holder->setContentSize({ 0, 0 });
        holder->setShowsVerticalScrollIndicator(false);
        holder->setBounces(false);
        m_scroll->addSubview(holder);
        return holder;
    };
    m_firstView = page(0);
    // Page n starts at n screen widths. pageClick multiplies by that width and
    // scrollViewDidEndDecelerating divides by it, so the three must agree.
    m_secondView = page(screen.width);
    m_scroll->setPagingEnabled(true);
    m_scroll->setContentSize({ screen.width * 2, 0 });
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setBounces(false);
}

void AttendancePagerViewController::addPage(Page page, const std::shared_ptr<ScrollView>& holder)
{
    const Rect frame = holder->bounds();
    switch (page) {
    case Page::ClassChoice:
        m_selClassView = AttendanceSelClassView::create(frame);
        holder->addSubview(m_selClassView);
        m_selClassView->delegate = asHost();
        m_selClassView->loadData();
        break;
    case Page::OwnClass:
        m_studentManageView = AttendanceManageView::create(frame);
        holder->addSubview(m_studentManageView);
        // Set before loading, because loadStudents calls startAnim straight away; with no host yet
        // those starts would be lost while the later stops still arrived.
        m_studentManageView->delegate = asHost();
        m_studentManageView->loadStudents(UserInfo::sharedUserInfo()->classId);
        break;
    case Page::Teachers:
        m_teacherManageView = AttendanceManageView::create(frame);
        holder->addSubview(m_teacherManageView);
        m_teacherManageView->delegate = asHost();
        m_teacherManageView->loadTeachers();
        break;
    case Page::OwnDays:
        m_teacherUserView = AttendanceUserListView::create(frame);
        holder->addSubview(m_teacherUserView);
        m_teacherUserView->delegate = asHost();
        m_teacherUserView->loadData();
        break;
    }
}

void AttendancePagerViewController::setHosts(bool present)
{
    // A null host empties the weak delegates, and the manage views then skip their progress calls.
    // Just the views of the chosen pages exist, hence the tests.
    std::shared_ptr<RightProgressDelegate> host = present ? asHost() : nullptr;
    if (m_selClassView)
        m_selClassView->delegate = host;
    if (m_studentManageView)
        m_studentManageView->delegate = host;
    if (m_teacherManageView)
        m_teacherManageView->delegate = host;
    if (m_teacherUserView)
        m_teacherUserView->delegate = host;
}

void AttendancePagerViewController::viewWillAppear(bool animated)
{
    AttendanceCountingHost::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // The hosts are back before the reload below, which would otherwise begin without one.
    setHosts(true);
    auto& flags = AppDelegate::shared()->flags();
    if (flags.isStuNeedRefresh) {
        // Lowered before loading and also when there is no class choice page, so one marking
        // causes at most one reload here.
        flags.isStuNeedRefresh = false;
        if (m_selClassView)
            m_selClassView->loadData();
    }
}

void AttendancePagerViewController::viewWillDisappear(bool animated)
{
    AttendanceCountingHost::viewWillDisappear(animated);
    // The hosts go first, so a late answer from a manage view cannot reach the progress after it
    // has been reset.
    setHosts(false);
    resetProgress();
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void AttendancePagerViewController::pageClick(const Button& sender)
{
    const int tag = sender.tag();
    const char* selected = "attendance_tab_selected.jpg";
    const char* normal = "attendance_tab_normal.jpg";
    // Both states get the same image, so a tab keeps its look while it is pressed.
    for (auto state : { ControlState::Normal, ControlState::Highlighted }) {
        m_fistPage->setBackgroundImage(Image::imageNamed(tag == 0 ? selected : normal), state);
        m_secondPage->setBackgroundImage(Image::imageNamed(tag == 0 ? normal : selected), state);
    }
    m_scroll->setContentOffset({ Screen::main().bounds().size.width * tag, 0 }, true);
    m_currentTag = tag;
}

void AttendancePagerViewController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    const double w = Screen::main().bounds().size.width;
    // The cast cuts off the fraction: at a width of 320, offset 320 gives page 1 and 319 still
    // gives page 0.
    const auto page = static_cast<int>(scrollView.contentOffset().x / w);
    if (page == 0)
        pageClick(*m_fistPage);
    else if (page == 1)
        pageClick(*m_secondPage);
}

}
