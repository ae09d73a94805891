// UserInfoViewController: the signed-in user's profile: the avatar, the nickname, the name, the
// relation to the child (parents) or the role (teachers), the sex, the birthday and the area. Every
// change goes to the server the moment it is made, with the whole profile; the session record takes
// the new values only when the server stored them. The nickname has its own editor, which reports
// back through putTransferData (action type 4); the area picker answers the same way (any other
// action type). The avatar goes to object storage and then to "app/homePage/photourlUpdate".
//
//     navigation->pushViewController(UserInfoViewController::create(), true);
#pragma once

#include "account/AnalyticsPageScreen.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/upload/VLOssToolDelegate.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActivityView;
class Button;
class Control;
class DatePicker;
class ImageView;
class Label;
class VLOssTool;

class UserInfoViewController : public AnalyticsPageScreen,
                               public BaseServiceDelegate,
                               public CommonTransferDataBackDelegate,
                               public SelectPhotoPopDelegrate,
                               public VLOssToolDelegate {
public:
    static constexpr const char* kNibName = "UserInfoViewController";
    static constexpr const char* kPageName = "完善资料";
    static constexpr const char* kUploadFailedToast = "上传失败，请稍后重试";
    // The relation pop's codes, in the order of its rows (father, mother, other relative).
    static constexpr const char* kRelationCodes[] = { "2", "1", "99" };
    // Posted once the session record has taken a relation or an avatar the server stored.
    inline static const std::string profileStoredNotification = "UserProfileStoredNotification";

    static std::shared_ptr<UserInfoViewController> create();
    UserInfoViewController();
    ~UserInfoViewController() override;

    static void registerLayout();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Row actions.
    void nickNameClickAction();
    void genderClickAction();
    void birthdayClickAction();
    void areaClickAction();
    void roleClickAction();
    void userLogolickAction();
    // Panel actions.
    void genderItemClickAction(Control& sender);
    void sureClickAction();
    void cancelClickAction() { dismissDatePicker(); }
    void dismissClickAction() { dismissDatePicker(); }
    void dismissDatePicker();
    // The relation pop's choice: the row index into kRelationCodes.
    void chooseRelation(int index);

    // Sends the whole profile with the screen's pending values (tag 4028).
    void updateUserInfo();

    void putTransferData(const Json& data, int actionType) override;
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override;
    void uploadSuccess(const std::vector<std::string>& fileNames) override;
    void uploadFailed() override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // The pending values, shown by the labels.
    const std::string& newNickname() const { return m_newNickname; }
    int newGenderType() const { return m_newGenderType; }
    const std::string& newBirthday() const { return m_newBirthday; }
    const std::string& newProvinceName() const { return m_newProvinceName; }
    const std::string& newCityName() const { return m_newCityName; }
    const std::string& newAreaName() const { return m_newAreaName; }
    const std::string& selectArea() const { return m_selectArea; }
    const std::shared_ptr<ActivityView>& checkProgress() const { return m_checkProgress; }

    // From the layout.
    std::shared_ptr<Label> nickname;
    std::shared_ptr<Label> gender;
    std::shared_ptr<Label> area;
    std::shared_ptr<Label> birthday;
    std::shared_ptr<Label> name;
    std::shared_ptr<Label> nameTip;
    std::shared_ptr<Label> roleName;
    std::shared_ptr<ImageView> userLogo;
    std::shared_ptr<ImageView> arrowheadImage;
    std::shared_ptr<Button> avatarRow;
    std::shared_ptr<Button> nickNameRow;
    std::shared_ptr<Button> genderRow;
    std::shared_ptr<Button> birthdayRow;
    std::shared_ptr<Button> areaRow;
    std::shared_ptr<Button> roleRow;
    // The picker overlay: the dimming control, the date panel and the sex panel.
    std::shared_ptr<Control> datePickerView;
    std::shared_ptr<View> datePickerBackView;
    std::shared_ptr<DatePicker> datePicker;
    std::shared_ptr<Button> dateCancelButton;
    std::shared_ptr<Button> dateSureButton;
    std::shared_ptr<View> genderVIew;
    std::vector<std::shared_ptr<Button>> genderButtons;

private:
    void buildPanels();
    void showPanel(const std::shared_ptr<View>& panel);
    void showAvatar();
    void showRole();
    // The rows whose change is out, from this screen or another, are off until its answer.
    void showBusy();
    // Stops the loading box and toasts a failure: `lostToast` when no answer came, else the
    // refusal's "failInfo" (`lostToast` again when that says nothing).
    bool requestSucceeded(const Json* answer, const char* lostToast);
    // Ends the avatar's send at a failed or late upload step; true when it was this screen's.
    bool endAvatarUpload();
    void avatarPathAnswered(const Json* answer);
    void roleAnswered(const Json* answer);

    std::string m_newNickname;
    int m_newGenderType { 0 };
    std::string m_newBirthday;
    std::string m_newProvinceName;
    std::string m_newCityName;
    std::string m_newAreaName;
    std::string m_selectArea;
    std::shared_ptr<ActivityView> m_checkProgress;
    std::shared_ptr<VLOssTool> m_ossTool;
    // The avatar's send, held from the pick over the upload until its path is posted.
    HeldSend m_avatarSend;
    ObserverToken m_sendWatch;
    ObserverToken m_storedWatch;
};

}
