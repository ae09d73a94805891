// The bank-card screens of a teacher. BindBankCardViewController shows the bound card (its number
// only by the last four characters) and deletes it after an SMS code; ChangeBankCardViewController
// binds a new card after an SMS code. Each hands over to the other when the card state changes, so
// that the other stands directly above the settings screen on the person-centre tab.
//
//     navigation->pushViewController(UserInfo::sharedUserInfo()->hasBindBankCard
//         ? BindBankCardViewController::create() : ChangeBankCardViewController::create(), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "account/AnalyticsPageScreen.h"

#include <memory>
#include <string>

namespace vorlo {

class BankCardService;
class Button;
class Label;
class VerificationCode;

class BindBankCardViewController : public AnalyticsPageScreen, public BaseServiceDelegate, public TextFieldDelegate {
public:
    static std::shared_ptr<BindBankCardViewController> create();
    BindBankCardViewController();
    ~BindBankCardViewController() override;

    void viewDidLoad() override;

    // The change-card button (non-zero tag) or the delete-card button (tag 0).
    void buttonClickAction(int tag);
    void getCodeClickAction();
    // The dialog's confirm (non-zero tag) or cancel (tag 0).
    void deleteButtonClickAction(int tag);
    void deleteUserBankCard();
    // A tap on the screen: the keyboard goes down, or else the dialog closes.
    void backgroundTapped();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;

    const std::shared_ptr<VerificationCode>& code() const { return m_code; }
    bool keyboardIsShow() const { return m_keyboardIsShow; }
    bool isDialogShown() const;
    // The card's delete is out, from this screen or another.
    bool isDeleting() const;

    std::shared_ptr<Label> name;
    std::shared_ptr<Label> bankCard;
    std::shared_ptr<Label> bankName;
    std::shared_ptr<Label> phone;
    std::shared_ptr<Button> buttonChangeCard;
    std::shared_ptr<Button> buttonDeleteCard;
    std::shared_ptr<View> deleteCheckView;
    std::shared_ptr<Label> phoneLabel;
    std::shared_ptr<TextField> codeField;
    std::shared_ptr<Button> codeButton;
    std::shared_ptr<Label> codeLabel;
    std::shared_ptr<Button> cancelButton;
    std::shared_ptr<Button> sureButton;
    std::shared_ptr<View> backView;

private:
    void initUiView();
    void buildDialog();
    void closeDialog();
    void showCard(const Json& card);
    void showBusy();

    std::shared_ptr<BankCardService> m_bankCardService;
    std::shared_ptr<VerificationCode> m_code;
    bool m_keyboardIsShow { false };
    ObserverToken m_sendWatch;
    ObserverToken m_keyboardShown;
    ObserverToken m_keyboardHidden;
};

class ChangeBankCardViewController : public AnalyticsPageScreen, public BaseServiceDelegate, public TextFieldDelegate {
public:
    static constexpr int nameTag = 0;
    static constexpr int codeTag = 1;
    static constexpr int cardTag = 2;
    static constexpr int bankTag = 3;

    static std::shared_ptr<ChangeBankCardViewController> create();
    ChangeBankCardViewController();
    ~ChangeBankCardViewController() override;

    void viewDidLoad() override;
    void backClick() override;

    void codeButtonClickAction();
    void buttonClickAction();

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;
    void textFieldDidBeginEditing(TextField& field) override;
    void textFieldDidEndEditing(TextField& field) override;

    const std::shared_ptr<VerificationCode>& code() const { return m_code; }
    // A card's bind is out, from this screen or another.
    bool isBinding() const;
    const Rect& oldFrame() const { return m_oldFrame; }

    std::shared_ptr<TextField> nameTextView;
    std::shared_ptr<TextField> phoneTextView;
    std::shared_ptr<TextField> bankCardTextView;
    std::shared_ptr<TextField> bankNameTextView;
    std::shared_ptr<Label> phone;
    std::shared_ptr<Button> codeButton;
    std::shared_ptr<Label> codeLabel;
    std::shared_ptr<Button> buttonChangeCard;

private:
    void initUiView();
    void showBusy();

    std::shared_ptr<BankCardService> m_bankCardService;
    std::shared_ptr<VerificationCode> m_code;
    Rect m_oldFrame;
    ObserverToken m_sendWatch;
    ObserverToken m_nameWatch;
    ObserverToken m_bankWatch;
};

}
