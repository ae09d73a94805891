// PushManageViewController: the push settings: one switch per feature whose push messages the user
// can turn on or off. A change goes to the server at once; the session record takes the new state
// only when the server accepts it, otherwise the switch springs back. Teachers see the task switch
// and not the rows only parents need; everybody else the other way round.
//
//     navigation->pushViewController(PushManageViewController::create(), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityView;
class ChangePushStatusService;
class Switch;

class PushManageViewController : public BaseViewController, public BaseServiceDelegate {
public:
    static constexpr const char* kNibName = "PushManageViewController";
    static constexpr const char* kPageName = "推送管理";
    static constexpr const char* kFailureToast = "操作失败";
    static constexpr double kRowHeight = 45;
    static constexpr double kTeacherPanelHeight = 189;

    static std::shared_ptr<PushManageViewController> create();
    PushManageViewController();
    ~PushManageViewController() override;

    static void registerLayout();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initSwitchs();
    void switchChange(Switch& sender);
    // The accepted status (0 on, 1 off) into the session record's field of push type `tag`.
    void setSwitch(int tag, int status);
    // The switch of push type `tag` back to the opposite of `flag`.
    void resetSwitch(int tag, bool flag);

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // The switch of a push type, or none for a type outside the table.
    std::shared_ptr<Switch> switchForType(int pushType) const;
    // The push types of the table, in the order of their rows.
    static const std::vector<int>& pushTypes();

    // From the screen's layout; each switch's tag is its push type.
    std::shared_ptr<Switch> infoPushSwitch;
    std::shared_ptr<Switch> newsPushSwitch;
    std::shared_ptr<Switch> attendancePushSwitch;
    std::shared_ptr<Switch> homeworkPushSwitch;
    std::shared_ptr<Switch> photoPushSwitch;
    std::shared_ptr<Switch> foodPushSwitch;
    std::shared_ptr<Switch> coursePushSwitch;
    std::shared_ptr<Switch> taskPushSwitch;
    std::shared_ptr<View> bgView;
    std::shared_ptr<View> othersBg;
    std::shared_ptr<View> taskView;

    const std::shared_ptr<ChangePushStatusService>& service() const { return m_service; }
    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }
    // The push type and new state (on) of the switch changed last.
    int selectTag() const { return m_selectTag; }
    bool selectFlag() const { return m_selectFlag; }

private:
    // An answer of the change made to `tag` with state `flag`.
    void changeAnswered(int tag, bool flag, bool accepted, const std::string& failure);
    void stopProgressWhenIdle();

    std::shared_ptr<ChangePushStatusService> m_service;
    std::shared_ptr<ActivityView> m_progress;
    int m_selectTag { 0 };
    bool m_selectFlag { false };
    int m_pending { 0 };
};

}
