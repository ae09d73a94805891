// AddAndEditAddressViewController: the delivery-address form. It adds an address (from the list,
// or the user's first one from the order confirmation) or edits and deletes the record it is given;
// the province, city and county come from the area picker. Each change the server accepts is
// handed to the opener (added: the new record, 1; modified: nothing, 3; deleted: nothing, 2) and
// the form closes; a refusal keeps every field. Each change goes through the app's ledger of sends
// ("addressAdd", "addressModify:<id>", "addressDelete:<id>"): while one of the form's record is out,
// its buttons are off in this form and in any form of the record opened meanwhile, and the opener
// hears the server's answer even when the form has gone.
//
//     auto form = std::make_shared<AddAndEditAddressViewController>(AddAndEditAddressViewController::editAction, record);
//     form->setDelegate(weak_from_this());
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/RequestTag.h"
#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TextView.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class AddressManageService;
class Button;
class ImageView;
class Label;

class AddAndEditAddressViewController : public BaseViewController,
                                        public BaseServiceDelegate,
                                        public CommonTransferDataBackDelegate,
                                        public TextViewDelegate {
public:
    static constexpr const char* kNibName = "AddAndEditAddressViewController";
    static constexpr const char* kPageName = "新增和编辑地址";
    static constexpr const char* kStreetCaption = "详细地址";
    static constexpr const char* kStreetHint = "请填写街道、门牌号等";
    static constexpr int addAction = 0;
    static constexpr int firstAddressAction = 1;
    static constexpr int editAction = 2;
    // The check box's tag, sent as "isDefault": 0 ticked (the default address), 1 empty.
    static constexpr int tickedTag = 0;
    static constexpr int emptyTag = 1;

    struct FieldLimit {
        std::size_t limit;
        const char* toast;
    };
    // By the text view's tag: the detailed address, the receiver's name, the phone number.
    static const std::array<FieldLimit, 3>& fieldLimits();

    AddAndEditAddressViewController(int actionType, Json extraData);
    ~AddAndEditAddressViewController() override;

    std::shared_ptr<CommonTransferDataBackDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CommonTransferDataBackDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void selectAreaClickAction();
    void saveButtonClickAction();
    void deleteButtonClickAction();
    void setDefaultButtonClickAction();
    void tapBegin();

    // The first failed check of an add, as the key of its toast; none when all pass.
    std::optional<std::string> addCheckFailure() const;
    // Province, city and county of a "#"-joined area text: three empty texts unless it has exactly three parts.
    static std::array<std::string, 3> splitArea(const std::string& area);

    void putTransferData(const Json& data, int actionType) override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;

    int actionType() const { return m_actionType; }
    const Json& addrData() const { return m_addrData; }
    const std::optional<std::string>& selectArea() const { return m_selectArea; }
    // A change of the form's record (or, adding, an add) is out, from this form or another.
    bool isThreadRunning() const;
    // The ledger's key of the form's request of `tag` (an AddressManageService tag).
    std::string sendKey(RequestTagValue tag) const;

    // The nib's outlets.
    std::shared_ptr<Button> areaRow;
    std::shared_ptr<Label> areaLabel;
    std::shared_ptr<Label> defaultTip;
    std::shared_ptr<TextView> addrTextView;
    std::shared_ptr<Label> addrHint;
    std::shared_ptr<TextView> nameTextView;
    std::shared_ptr<TextView> phoneTextView;
    std::shared_ptr<View> addButtonView;
    std::shared_ptr<View> editButtonView;
    std::shared_ptr<Button> defaultButton;
    std::shared_ptr<Button> saveButton;
    std::shared_ptr<Button> editSaveButton;
    std::shared_ptr<Button> deleteButton;

private:
    void initAddressInfo();
    // The street box's hint shows while the box is empty.
    void showStreetHint();
    void addAddress();
    void modifyAddress();
    void deleteAddress();
    // Starts the ledger's send of `tag`, `request` asking it of the service and answering the
    // record it sent; false when refused.
    bool send(RequestTagValue tag, const std::function<Json(AddressManageService&)>& request);
    void showBusy();
    void setBox(int tag);
    void placeAtFoot(const std::shared_ptr<View>& bar);

    int m_actionType { addAction };
    Json m_addrData;
    std::optional<std::string> m_selectArea;
    std::weak_ptr<CommonTransferDataBackDelegate> m_delegate;
    ObserverToken m_sendWatch;
};

}
