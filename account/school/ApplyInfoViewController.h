// ApplyInfoViewController: the application form of joining a class. It shows the chosen school and
// class and the masked phone number, takes the child's and the guardian's names and a photo of the
// child, and submits in three steps: a signed upload address for the photo's object name, the photo
// PUT there, then the application with that object name. Any failure keeps the names and the photo;
// a new try uploads the photo again under a new name.
//
//     navigation->pushViewController(ApplyInfoViewController::initWithApplyInfo(info), true);
#pragma once

#include "account/AnalyticsPageScreen.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/network/SendBusyWatch.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ActivityView;
class Button;
class Image;
class ImageView;
class Label;
class OssService;
class SchoolService;
class ScrollView;
class TextField;
class UploadService;
struct ApplyInfo;

class ApplyInfoViewController : public AnalyticsPageScreen, public BaseServiceDelegate, public SelectPhotoPopDelegrate {
public:
    static constexpr const char* kPageName = "提交加入幼儿园申请";
    static constexpr std::size_t kNameLimit = 10;
    static constexpr const char* kPhotoFolder = "/test";

    static std::shared_ptr<ApplyInfoViewController> initWithApplyInfo(std::shared_ptr<ApplyInfo> info);
    explicit ApplyInfoViewController(std::shared_ptr<ApplyInfo> info);
    ~ApplyInfoViewController() override;

    // The first failing check of the form, in the order the user reads them; none when it may go.
    static std::optional<std::string> refusal(const std::string& babyName, const std::string& parentName, bool hasPhoto);

    void viewDidLoad() override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override;
    void selectCancel() override { }

    void btnAddImageClickAction();
    void btnDelClickAction();
    void babyLogoTapped();
    void btnApplyClickAction();

    const std::shared_ptr<ApplyInfo>& applyInfo() const { return m_applyInfo; }
    const std::shared_ptr<TextField>& babyName() const { return m_babyName; }
    const std::shared_ptr<TextField>& parentName() const { return m_parentName; }
    const std::shared_ptr<Label>& schoolName() const { return m_schoolName; }
    const std::shared_ptr<Label>& className() const { return m_className; }
    const std::shared_ptr<Label>& phoneNumber() const { return m_phoneNumber; }
    const std::shared_ptr<ImageView>& babyLogo() const { return m_babyLogo; }
    const std::shared_ptr<Button>& btnAddImage() const { return m_btnAddImage; }
    const std::shared_ptr<Button>& btnDel() const { return m_btnDel; }
    const std::shared_ptr<Button>& btnApply() const { return m_btnApply; }
    const std::shared_ptr<Label>& labelTip() const { return m_labelTip; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ActivityView>& activityView() const { return m_activity; }
    const std::string& babyLogoPath() const { return m_babyLogoPath; }
    // This class's application is under way, from its signing to its answer, from this screen or
    // another; the submit button is off meanwhile.
    bool isApplying() const;

private:
    void buildForm();
    std::shared_ptr<TextField> addRow(double y, const std::string& title, std::shared_ptr<Label>* value);
    void submit();
    void uploadPhoto(const Json& result);
    void sendApplication();
    void applied();
    void stopWith(const std::string& toast);
    bool isStrayStep(int tag) const;

    std::shared_ptr<ApplyInfo> m_applyInfo;
    std::shared_ptr<TextField> m_babyName;
    std::shared_ptr<TextField> m_parentName;
    std::shared_ptr<Label> m_schoolName;
    std::shared_ptr<Label> m_className;
    std::shared_ptr<Label> m_phoneNumber;
    std::shared_ptr<ImageView> m_babyLogo;
    std::shared_ptr<Button> m_btnAddImage;
    std::shared_ptr<Button> m_btnDel;
    std::shared_ptr<Button> m_btnApply;
    std::shared_ptr<Label> m_labelTip;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<ActivityView> m_activity;
    std::shared_ptr<Image> m_photo;
    std::string m_babyLogoPath;
    std::shared_ptr<OssService> m_ossService;
    std::shared_ptr<UploadService> m_uploadService;
    HeldSend m_application;
    SendBusyWatch m_sendBusy;
    ObserverToken m_babyNameWatch;
    ObserverToken m_parentNameWatch;
};

}
