// AttendanceManageView: today's attendance of one class's children or of the school's teachers:
// the counts, and two twin sections, the people not yet in and those in and not yet out. A tap on
// a person opens the person's card (mark in or out, the day's events, calls); select-all marks many
// at once under the progress overlay. A marking is a send of the app's ledger for each person it
// names, keyed by the person and the day: the card's button and the confirm of a selection holding
// that person are off while it is out, also on a view made again, and every view of that list type
// loads its lists again once the server has marked. It tells its host of each request through the
// host's RightProgressDelegate, held weakly.
//
//     auto manage = AttendanceManageView::create(page->bounds());
//     page->addSubview(manage);
//     manage->delegate = host;
//     manage->loadStudents(Json(5));   // or loadTeachers()
#pragma once

#include "classlife/attendance/RightProgressDelegate.h"

#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"

#include "classlife/attendance/AttendanceCountHeader.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vorlo {

class ActivityView;
class AttendanceManageItem;
class AttendanceService;
class AttendanceUserInfoPop;
class Button;
class Control;
class DialogBoxView;
class ImageView;
class Label;

class AttendanceManageView : public AttendanceCountedView, public BaseServiceDelegate {
public:
    static constexpr const char* kNibName = "AttendanceManageView";
    static constexpr const char* kLoadingToast = "数据加载中，请稍后...";
    static constexpr const char* kNoneChecked = "未选中任何项";
    static constexpr const char* kDone = "操作成功";
    static constexpr double kHeaderBarHeight = 44;

    // One of the twin sections: the not-in one (direction 1) and the not-out one (direction 0).
    struct Section {
        Json data = Json::array();
        // The built grid items; none until built for this load.
        std::optional<std::vector<std::shared_ptr<AttendanceManageItem>>> views;
        std::vector<bool> checks;
        bool shown { false };
        bool editing { false };
        std::shared_ptr<Control> itemBgView;
        std::shared_ptr<ImageView> itemFlagView;
        std::shared_ptr<Label> itemTitle;
        std::shared_ptr<Button> itemAllBtn;
        std::shared_ptr<Button> itemCancelBtn;
        std::shared_ptr<View> contentView;
        int logoTagBase { 0 };
        const char* emptyText { "" };
        int direct { 0 };
    };

    explicit AttendanceManageView(const Rect& frame = {});

    static std::shared_ptr<AttendanceManageView> create(const Rect& frame);

    // The not-in and the not-out section; outBgView holds the second one's bar and grid.
    Section in;
    Section out;
    std::shared_ptr<View> outBgView;
    int type { 0 };
    Json classId;
    bool isFromManController { false };
    bool loading { false };
    bool isIn { false };
    std::string nowDate;
    std::shared_ptr<DialogBoxView> addView;
    std::shared_ptr<AttendanceUserInfoPop> alertView;
    std::shared_ptr<AttendanceService> service;
    std::shared_ptr<AttendanceService> service2;
    std::shared_ptr<ActivityView> progress;
    std::weak_ptr<RightProgressDelegate> delegate;

    void loadStudents(const Json& classId);
    void loadTeachers();
    void reLoadData();

    // The section's actions: its header bar, select-all, confirm and a tap on a person's avatar.
    void itemClick(Section& section);
    void allSelClick(Section& section);
    void cancelClick(Section& section);
    void userClick(Section& section, int index);
    // Sends the marking of the people `ids` in direction `direct`; nothing while one of them is
    // being marked, from here or another view.
    void opr(const std::vector<std::string>& ids, int direct);

    // The card of the person at `index` of the not-in (`inSection`) or the not-out list.
    void showAlert(bool inSection, std::size_t index);
    // The card's buttons: mark the person it shows; open that person's events of the day.
    void alertOpr();
    void showUserDetail();
    void makeCall(Button& button);

    // BaseServiceDelegate
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    void layoutSubviews() override;

private:
    void setUp();
    void setUpSection(Section& section, int logoTagBase, const char* emptyText, int direct);
    void resetData();
    void showData(Section& section);
    void closeData(Section& section);
    void showGrid(Section& section);
    void showEmpty(Section& section);
    void refreshItems(Section& section);
    void refreshSelfFrame();
    void setEditing(Section& section, bool editing);
    void stopAnim();
    void startAnim();
    // The ledger's key of marking the person `userId` on the lists' day.
    std::string markKey(const Json& userId) const;
    // One of the people `ids` is being marked, from here or another view: the card's button and the
    // confirm buttons are off while a person they would mark is out.
    bool anyMarkBusy(const std::vector<std::string>& ids) const;
    // The people checked in the section.
    std::vector<std::string> checkedIds(const Section& section) const;
    std::weak_ptr<AttendanceManageView> weakSelf();

    // The person the card shows and the section it came from, kept while the card is up.
    Json m_cardPerson;
    int m_cardDirect { 1 };
    std::string m_cardDate;
    SendBusyWatch m_markBusy;
    ObserverToken m_markedWatch;
};

}
