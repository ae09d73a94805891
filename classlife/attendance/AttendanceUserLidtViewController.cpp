/*
 * Hosts the day list and lends it the screen's progress indicators. viewDidLoad builds the list,
 * becomes its delegate and asks for the first page; the list then calls back startAnim and
 * stopAnim around its requests. The delegate link lasts only while the screen is showing:
 * viewWillDisappear drops it and viewWillAppear restores it.
 */
#include "classlife/attendance/AttendanceUserLidtViewController.h"

#include "classlife/attendance/AttendanceRecord.h"
#include "classlife/attendance/AttendanceUserListView.h"

#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace vorlo {

std::shared_ptr<RightProgressDelegate> AttendanceUserLidtViewController::asHost()
{
    // RightProgressDelegate is unrelated to the type shared_from_this returns, so the pointer goes
    // down to this class first and then up to the interface. The controller must already be owned
    // by a shared_ptr.
    return std::static_pointer_cast<RightProgressDelegate>(std::static_pointer_cast<AttendanceUserLidtViewController>(shared_from_this()));
}

void AttendanceUserLidtViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    m_userListView = AttendanceUserListView::create(view()->bounds());
    // The list keeps to the screen's view as the navigation sizes it below its bar, so that its
    // last row and its footer stay within the screen.
    m_userListView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(m_userListView);
    showLoadingAnimation(true);
    // Must come before loadData, which calls startAnim on the delegate as it sends.
    m_userListView->delegate = asHost();
    if (AttendanceRecord::isParent()) {
        m_userListView->data = AttendanceRecord::cachedDays();
        if (!m_userListView->data.empty())
            m_userListView->reloadData();
    }
    m_userListView->loadData();
}

void AttendanceUserLidtViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    m_userListView->delegate = asHost();
}

void AttendanceUserLidtViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // With the link gone, an answer arriving later can't end the animation through this screen, so
    // stopAnim is called here directly.
    m_userListView->delegate.reset();
    stopAnim();
    AnalyticsClient::shared().endLogPageView(kPageName);
}

const ListPager& AttendanceUserLidtViewController::listPager() const
{
    // The result is a reference, so the fallback needs an object that outlives the call.
    static const ListPager none;
    return m_userListView ? m_userListView->listPager() : none;
}

void AttendanceUserLidtViewController::startAnim()
{
    if (rightProgress() && !rightProgress()->isAnimating())
        rightProgress()->startAnimating();
}

void AttendanceUserLidtViewController::stopAnim()
{
    if (rightProgress() && rightProgress()->isAnimating())
        rightProgress()->stopAnimating();
    // Outside the test above, so the loading animation begun in viewDidLoad ends even when there
    // is no right-hand spinner.
    showLoadingAnimation(false);
}

}
