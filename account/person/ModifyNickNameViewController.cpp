/*
 * Edits a nickname in a text view, checks it on save and sends it through ProfileSend inside a
 * full copy of the session's profile. The length is held in two steps: shouldChangeTextInRange
 * refuses input once the text is past the limit, and textViewDidChange cuts what still got
 * through. A successful answer takes two paths: the closure given to ProfileSend updates the
 * session record and the delegate even if the screen has gone, while dataComplete pops the screen.
 * The save button follows the send ledger, so a profile change sent elsewhere turns it off too.
 */
#include "account/person/ModifyNickNameViewController.h"

#include "account/AccountText.h"
#include "account/person/ProfileSend.h"
#include "core/shell/AppDelegate.h"
#include "core/requests/MemberDetailService.h"
#include "core/network/SendLedger.h"
#include "core/network/ResponseEnvelope.h"
#include "core/StringUtil.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/text/GetRelationString.h"
#include "widgets/UITool.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

std::shared_ptr<ModifyNickNameViewController> ModifyNickNameViewController::initWithNickName(const std::string& nickName)
{
    return std::make_shared<ModifyNickNameViewController>(nickName);
}

ModifyNickNameViewController::ModifyNickNameViewController(std::string nickName)
    : AnalyticsPageScreen(kPageName)
    , m_nickNameStr(std::move(nickName))
{
}

ModifyNickNameViewController::~ModifyNickNameViewController() = default;

void ModifyNickNameViewController::viewDidLoad()
{
    AnalyticsPageScreen::viewDidLoad();
    titleLabel()->setText(localText("kVorloTitleStringNickName"));
    const double w = Screen::main().size().width;
    view()->setBackgroundColor(UITool::mainGrayColor());
    nickName = std::make_shared<TextView>(Rect { 0, 15, w, 44 });
    nickName->setBackgroundColor(Color::whiteColor());
    nickName->setFont(Font::systemFont(16));
    nickName->setTextContainerInset({ 12, 10, 12, 10 });
    nickName->setReturnKeyType(ReturnKeyType::Done);
    nickName->setText(m_nickNameStr);
    // shared_from_this needs an owning shared_ptr, which does not exist yet while the constructor
    // runs, so the delegate is wired here.
    auto self = std::static_pointer_cast<ModifyNickNameViewController>(shared_from_this());
    nickName->setDelegate(std::static_pointer_cast<TextViewDelegate>(self));
    view()->addSubview(nickName);
    saveButton = std::make_shared<Button>(ButtonType::Custom, Rect { 15, 89, w - 30, 44 });
    saveButton->setBackgroundColor(UITool::mainBlueColor());
    saveButton->setTitle("保存", ControlState::Normal);
    saveButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    saveButton->layer()->setCornerRadius(5);
    saveButton->addTarget(this, &ModifyNickNameViewController::modifyNickNameClickAction, ControlEvent::TouchUpInside);
    view()->addSubview(saveButton);
    // The closures below hold the screen weakly: the screen keeps its view and the view keeps the
    // recognizer, so a strong capture would keep the screen alive for good.
    std::weak_ptr<ModifyNickNameViewController> weak = self;
    view()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->tapBegin();
    }));
    m_sendWatch = SendLedger::shared().observe([weak](const std::string&, const Json&) {
        if (auto screen = weak.lock())
            screen->showBusy();
    });
    // Sets the button for a send that was already out before the observer was registered.
    showBusy();
}

void ModifyNickNameViewController::showBusy() { saveButton->setEnabled(!ProfileSend::isBusy()); }

void ModifyNickNameViewController::tapBegin() { view()->endEditing(true); }

bool ModifyNickNameViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // Only a lone newline counts as the Done key and ends editing; pasted text that merely
    // contains line breaks goes on to the length check.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    // The test measures the text before the change, so at exactly 10 units one more insertion is
    // let in, and textViewDidChange then cuts the result back to 10. An empty replacement is a
    // deletion and passes at any length.
    if (utf16Length(textView.text()) <= kMaxLength || text.empty())
        return true;
    ToastChannel::show(kLengthToast);
    return false;
}

void ModifyNickNameViewController::textViewDidChange(TextView& textView)
{
    if (utf16Length(textView.text()) <= kMaxLength)
        return;
    // Keeps the front of the text: pasting 8 units into a text of 5 gives 13, and the last 3 are
    // dropped. A paste at the start therefore pushes out the end of the old text.
    textView.setText(utf16Prefix(textView.text(), kMaxLength));
    ToastChannel::show(kLengthToast);
}

void ModifyNickNameViewController::modifyNickNameClickAction()
{
    const std::string& text = nickName->text();
    // Compared with the session's nickname, not with the text the editor was opened with. This
    // comes before the validity check, so an unchanged name gets the "not changed" toast even if
    // it would fail validation.
    if (text == UserInfo::sharedUserInfo()->userNickName) {
        ToastChannel::show(localText("kVorloToastStringNicknameNotChanged"));
        return;
    }
    if (!StringUtil::validateNickname(text)) {
        ToastChannel::show(localText("kVorloToastStringValideNickname"));
        return;
    }
    updateUserInfo();
}

void ModifyNickNameViewController::updateUserInfo()
{
    // Starts from the session's own values because ProfileSend writes every field of the sent
    // profile back to the session record; a profile holding just the nickname would blank the
    // others there.
    MemberDetailService::Profile profile = MemberDetailService::sessionProfile();
    profile.nickname = nickName->text();
    // The text that was sent is stored, whatever the field holds by then, and the opener hears it
    // though the editor has gone.
    std::weak_ptr<CommonTransferDataBackDelegate> opener = m_delegate;
    const bool sent = ProfileSend::send(profile,
        std::static_pointer_cast<BaseServiceDelegate>(std::static_pointer_cast<ModifyNickNameViewController>(shared_from_this())),
        [opener, text = profile.nickname] {
            if (auto app = AppDelegate::shared())
                app->flags().isUserInfoNeedRefresh = true;
            auto user = UserInfo::sharedUserInfo();
            // With an empty nickname the name on display falls back to userName for type 1 and to
            // the relation text for the other types.
            if (!text.empty())
                user->userNickNameForShow = text;
            else
                user->userNickNameForShow = json::integerValue(user->userType) == 1 ? user->userName : GetRelationString::getRelationString();
            if (auto to = opener.lock())
                to->putTransferData(Json(text), CommonTransferDataBackDelegate::nicknameAction);
        });
    if (sent)
        showBusy();
}

void ModifyNickNameViewController::dataComplete(const Json& result, int tag)
{
    if (tag != MemberDetailService::updateUserInfoTag)
        return;
    ResponseEnvelope envelope(result);
    // A refusal shows its toast and leaves the editor open with the typed text, so the user can
    // change it and save again.
    if (!envelope.isSuccess()) {
        ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
        return;
    }
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void ModifyNickNameViewController::dataFailed(const Json&, int) { ToastChannel::show(networkFailedToast); }

}
