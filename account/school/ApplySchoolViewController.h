// ApplySchoolViewController: the request for a kindergarten that the school search does not list:
// its name (at most 16 characters), a contact phone (at most 11) and its area from the area picker.
// The request changes nothing in the app; after it the parent goes on searching.
//
//     navigation->pushViewController(ApplySchoolViewController::create(), true);
#pragma once

#include "account/AnalyticsPageScreen.h"
#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ActivityView;
class Button;
class Label;

class ApplySchoolViewController : public AnalyticsPageScreen,
                                  public BaseServiceDelegate,
                                  public CommonTransferDataBackDelegate,
                                  public TextFieldDelegate {
public:
    static constexpr const char* kPageName = "幼儿园申请";
    static constexpr std::size_t kNameLimit = 16;
    static constexpr std::size_t kPhoneLimit = 11;
    static constexpr int kAreaActionType = 5;

    static std::shared_ptr<ApplySchoolViewController> create();
    ApplySchoolViewController();
    ~ApplySchoolViewController() override;

    // The first failing check of the request, or none when it may go.
    static std::optional<std::string> refusal(const std::string& name, const std::string& phone, const std::string& area);

    void viewDidLoad() override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    // The area picker's answer: province, city and county joined by "#".
    void putTransferData(const Json& data, int actionType) override;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;

    void btnAreaClickAction();
    void btnSubmitClickAction();

    const std::string& chooseArea() const { return m_chooseArea; }
    const std::string& provinceName() const { return m_provinceName; }
    const std::string& cityName() const { return m_cityName; }
    const std::string& countyName() const { return m_countyName; }
    const std::shared_ptr<TextField>& name() const { return m_name; }
    const std::shared_ptr<TextField>& phone() const { return m_phone; }
    const std::shared_ptr<Button>& btnArea() const { return m_btnArea; }
    // The chosen area on the area button, or the invitation to choose one.
    const std::shared_ptr<Label>& areaLabel() const { return m_areaLabel; }
    const std::shared_ptr<Button>& btnSubmit() const { return m_btnSubmit; }
    const std::shared_ptr<ActivityView>& activityView() const { return m_activity; }

private:
    // The ledger's key of the signed-in person's request for an unlisted school.
    static std::string sendKey();
    void buildForm();
    void showArea();

    std::string m_chooseArea;
    std::string m_provinceName;
    std::string m_cityName;
    std::string m_countyName;
    std::shared_ptr<TextField> m_name;
    std::shared_ptr<TextField> m_phone;
    std::shared_ptr<Button> m_btnArea;
    std::shared_ptr<Label> m_areaLabel;
    std::shared_ptr<Button> m_btnSubmit;
    std::shared_ptr<ActivityView> m_activity;
    ObserverToken m_nameWatch;
    SendBusyWatch m_sendBusy;
};

}
