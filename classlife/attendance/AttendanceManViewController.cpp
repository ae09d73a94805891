/*
 * Hosts one class's attendance view in a scroll view and lends it the navigation-bar spinner while
 * the screen is showing. The view is created and starts loading in viewDidLoad, and the appear and
 * disappear calls attach and detach this screen as its delegate.
 */
#include "classlife/attendance/AttendanceManViewController.h"

#include "classlife/attendance/AttendanceManageView.h"

#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace vorlo {

AttendanceManViewController::AttendanceManViewController(Json classId)
    : m_classId(std::move(classId))
{
}

void AttendanceManViewController::viewDidLoad()
{
    AttendanceCountingHost::viewDidLoad();
    titleLabel()->setText(kTitle);
    m_scroll = std::make_shared<ScrollView>(view()->bounds());
    m_scroll->setBackgroundColor(Color::rgb(229, 229, 229));
    m_scroll->setContentSize({ 0, 0 });
    view()->addSubview(m_scroll);
    m_studentManageView = AttendanceManageView::create(m_scroll->frame());
    m_studentManageView->isFromManController = true;
    m_scroll->addSubview(m_studentManageView);
    // Set before loadStudents so that the first load already has a host for its progress.
    m_studentManageView->delegate = asHost();
    m_studentManageView->loadStudents(m_classId);
}

void AttendanceManViewController::viewWillAppear(bool animated)
{
    AttendanceCountingHost::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Needed on a return to the screen, since viewWillDisappear dropped the delegate.
    m_studentManageView->delegate = asHost();
}

void AttendanceManViewController::viewWillDisappear(bool animated)
{
    AttendanceCountingHost::viewWillDisappear(animated);
    // Detached before the reset, so that the view no longer reaches the count through its delegate
    // once it is cleared.
    m_studentManageView->delegate.reset();
    resetProgress();
    AnalyticsClient::shared().endLogPageView(kPageName);
}

}
