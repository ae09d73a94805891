// AttendancePagerViewController: "出园入园" of teachers: two pages side by side in a horizontal
// pager under two page buttons. Which pages it shows follows the two attendance rights and the
// class: the class choice or the own class's children ("学生"), the teachers' management ("老师")
// and the own day list ("我的"). The class choice loads again when the screen reappears after a
// marking on the class screen.
//
//     auto pager = std::make_shared<AttendancePagerViewController>();
//     pager->setHaveStudentsPermission(true);   // before the view loads
#pragma once

#include "classlife/attendance/AttendanceCountingHost.h"

#include "platform/ui/ScrollViewDelegate.h"


namespace vorlo {

class AttendanceManageView;
class AttendanceSelClassView;
class AttendanceUserListView;
class Button;
class ScrollView;

class AttendancePagerViewController : public AttendanceCountingHost, public ScrollViewDelegate {
public:
    static constexpr const char* kTitle = "出园入园";
    static constexpr const char* kPageName = "老师出园入园列表";

    enum class Page { ClassChoice, OwnClass, Teachers, OwnDays };
    struct Pages {
        Page first;
        Page second;
    };
    // The two pages for the rights and whether the user has a class.
    static Pages pagesFor(bool students, bool teachers, bool hasClass);
    static const char* titleOf(Page page);

    bool haveStudentsPermission() const { return m_haveStudentsPermission; }
    void setHaveStudentsPermission(bool have) { m_haveStudentsPermission = have; }
    bool haveTeacherPermission() const { return m_haveTeacherPermission; }
    void setHaveTeacherPermission(bool have) { m_haveTeacherPermission = have; }

    const std::shared_ptr<Button>& fistPage() const { return m_fistPage; }
    const std::shared_ptr<Button>& secondPage() const { return m_secondPage; }
    const std::shared_ptr<ScrollView>& scroll() const { return m_scroll; }
    const std::shared_ptr<ScrollView>& firstView() const { return m_firstView; }
    const std::shared_ptr<ScrollView>& secondView() const { return m_secondView; }
    const std::shared_ptr<AttendanceSelClassView>& selClassView() const { return m_selClassView; }
    const std::shared_ptr<AttendanceManageView>& studentManageView() const { return m_studentManageView; }
    const std::shared_ptr<AttendanceManageView>& teacherManageView() const { return m_teacherManageView; }
    const std::shared_ptr<AttendanceUserListView>& teacherUserView() const { return m_teacherUserView; }
    int currentTag() const { return m_currentTag; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void pageClick(const Button& sender);
    // ScrollViewDelegate
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

private:
    void addContentView();
    void addPage(Page page, const std::shared_ptr<ScrollView>& holder);
    void setHosts(bool present);

    bool m_haveStudentsPermission { false };
    bool m_haveTeacherPermission { false };
    std::shared_ptr<Button> m_fistPage;
    std::shared_ptr<Button> m_secondPage;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<ScrollView> m_firstView;
    std::shared_ptr<ScrollView> m_secondView;
    std::shared_ptr<AttendanceSelClassView> m_selClassView;
    std::shared_ptr<AttendanceManageView> m_studentManageView;
    std::shared_ptr<AttendanceManageView> m_teacherManageView;
    std::shared_ptr<AttendanceUserListView> m_teacherUserView;
    int m_currentTag { 0 };
};

}
