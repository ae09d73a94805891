// ModifyNickNameViewController: the nickname editor. It shows the current nickname in a text view,
// keeps it to 10 UTF-16 units, and on save sends the profile with the new nickname and the session
// record's other fields; once the server stored it, it updates the session record, tells its
// delegate (action type 4) and pops itself.
//
//     auto editor = ModifyNickNameViewController::initWithNickName(user->userNickName);
//     editor->setDelegate(profileScreen);
//     navigation->pushViewController(editor, true);
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include "account/AnalyticsPageScreen.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;

class ModifyNickNameViewController : public AnalyticsPageScreen, public BaseServiceDelegate, public TextViewDelegate {
public:
    static constexpr const char* kPageName = "账户昵称";
    static constexpr const char* kLengthToast = "昵称最多输入10个字符";
    static constexpr std::size_t kMaxLength = 10;

    static std::shared_ptr<ModifyNickNameViewController> initWithNickName(const std::string& nickName);
    explicit ModifyNickNameViewController(std::string nickName);
    ~ModifyNickNameViewController() override;

    // Held strongly, so that the answer reaches the screen that asked.
    const std::shared_ptr<CommonTransferDataBackDelegate>& delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<CommonTransferDataBackDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;

    // Save.
    void modifyNickNameClickAction();
    // A tap on the background ends editing.
    void tapBegin();
    void updateUserInfo();

    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const std::string& nickNameStr() const { return m_nickNameStr; }
    std::shared_ptr<TextView> nickName;
    std::shared_ptr<Button> saveButton;

private:
    std::string m_nickNameStr;
    // Save is off while a change of the profile is out, from here or the profile.
    void showBusy();

    std::shared_ptr<CommonTransferDataBackDelegate> m_delegate;
    ObserverToken m_sendWatch;
};

}
