// ExchangeResultViewController: the page after an exchange or a payment: a title, an icon, a text
// and one button by result code. The button is the only way out (back is hidden, swipe-back off):
// it leads, by code and by the tab the user is on, to where the user goes on: a fresh score mall, my
// services, the time-album product again, or one screen back. When its target is not in the stack it
// goes to the current tab's root, so the page never traps the user.
//
//     auto page = std::make_shared<ExchangeResultViewController>(ExchangeResultCodeMallPaySuccess, "支付成功");
//     auto page = std::make_shared<ExchangeResultViewController>(ExchangeResultCodeTimeAlbumPaySuccess, text, order);
#pragma once

#include "mall/result/ExchangeResultCode.h"

#include "widgets/screens/BaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;
class NavigationController;
class VLTimeAlbumOrder;

class ExchangeResultViewController : public BaseViewController {
public:
    static constexpr const char* kPageName = "兑换结果";

    ExchangeResultViewController(std::int32_t resultCode, std::string resultInfo, std::shared_ptr<VLTimeAlbumOrder> data = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backClick() override;
    void buttonClickAction() { backClick(); }

    std::int32_t resultType() const { return m_resultType; }
    const std::shared_ptr<View>& buttonView() const { return m_buttonView; }
    const std::shared_ptr<ImageView>& resultIcon() const { return m_resultIcon; }
    const std::shared_ptr<Label>& resultText() const { return m_resultText; }
    const std::shared_ptr<Button>& resultButton() const { return m_resultButton; }

private:
    void initUiView();
    void loadLayout();
    // Pops the stack to its first screen with the role; to the root when it holds none.
    template<typename Role>
    static void popToRoleOrRoot(NavigationController& navigation);

    std::int32_t m_resultType { 0 };
    std::string m_resultInfo;
    std::shared_ptr<VLTimeAlbumOrder> m_data;
    std::shared_ptr<View> m_buttonView;
    std::shared_ptr<ImageView> m_resultIcon;
    std::shared_ptr<Label> m_resultText;
    std::shared_ptr<Button> m_resultButton;
};

}
