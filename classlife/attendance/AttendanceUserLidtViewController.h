// AttendanceUserLidtViewController: "出园入园", the signed-in user's attendance days (a parent's
// child's, a teacher's own) in one day list over the whole screen. A parent sees the cached first
// page at once, until page 1 answers.
#pragma once

#include "classlife/attendance/RightProgressDelegate.h"

#include "core/network/ListPager.h"
#include "widgets/screens/BaseViewController.h"

namespace vorlo {

class AttendanceUserListView;

class AttendanceUserLidtViewController : public BaseViewController, public RightProgressDelegate, public ListPagerOwner {
public:
    static constexpr const char* kTitle = "出园入园";
    static constexpr const char* kPageName = "出园入园数据列表";

    const std::shared_ptr<AttendanceUserListView>& userListView() const { return m_userListView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // RightProgressDelegate
    void startAnim() override;
    void stopAnim() override;
    // The day list's pager.
    const ListPager& listPager() const override;

private:
    std::shared_ptr<RightProgressDelegate> asHost();

    std::shared_ptr<AttendanceUserListView> m_userListView;
};

}
