/*
 * Opens with an empty scroll view, requests the rules text and fills the view when the answer
 * arrives. The screen is itself the service's delegate, so success and failure both come back to
 * it with the request's tag. Answers with another tag, or after the screen has been left, are
 * dropped. The label and the picture under it exist only after a successful answer that carries
 * rules.
 */
#include "mall/result/ExchangeRuleViewController.h"

#include "mall/result/ProductService.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace vorlo {

ExchangeRuleViewController::ExchangeRuleViewController() = default;

void ExchangeRuleViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const Size screen = Screen::main().size();
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringExchangeRule", ""));
    view()->setBackgroundColor(Color::whiteColor());
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, screen.width, screen.height - 64 });
    view()->addSubview(m_scrollView);
    auto self = std::static_pointer_cast<ExchangeRuleViewController>(shared_from_this());
    // The scroll view is already in place here, since the answer adds its label to it.
    m_productService = std::make_shared<ProductService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    m_productService->exchangeRule(MD5::md5(DeviceIdTool::UDID16()), UserInfo::sharedUserInfo()->account);
}

void ExchangeRuleViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void ExchangeRuleViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void ExchangeRuleViewController::dataComplete(const Json& result, int tag)
{
    if (tag != ProductService::kExchangeRuleTag || hasBeenLeft())
        return;
    if (ResponseEnvelope::hasSuccessResult(result)) {
        const Json& rules = json::member(result, "resultInfo");
        // A success without rules leaves the page blank and shows no message.
        if (!StringUtil::checkIfNull(rules))
            addExchangeRuleText(json::text(rules));
    } else if (auto failInfo = json::text(result, "failInfo"); !failInfo.empty()) {
        // A failure without failInfo passes silently, because an empty text never reaches this
        // branch.
        ToastChannel::show(failInfo);
    }
}

void ExchangeRuleViewController::dataFailed(const Json&, int tag)
{
    if (tag == ProductService::kExchangeRuleTag && !hasBeenLeft())
        ToastChannel::show("数据获取失败，请检查网络连接");
}

void ExchangeRuleViewController::addExchangeRuleText(const std::string& text)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    m_ruleLabel = std::make_shared<Label>(Rect { 10, 100, w - 20, screen.height });
    m_ruleLabel->setFont(Font::systemFont(15));
    m_ruleLabel->setTextColor(Color::rgb(51, 51, 51));
    m_ruleLabel->setBackgroundColor(Color::clear());
    m_ruleLabel->setText(text);
    // Resizing needs the font and text in place, and the bottom below is read only after it,
    // because the starting height is the whole screen's.
    UITool::resizeLabel(*m_ruleLabel);
    m_scrollView->addSubview(m_ruleLabel);
    const double bottom = m_ruleLabel->frame().origin.y + m_ruleLabel->frame().size.height;
    m_disclaimer = std::make_shared<ImageView>(Image::imageNamed("disclaimer"));
    // With a label 400 high, bottom is 500, the picture spans 520 to 560 and the content height of
    // 560 ends exactly at its lower edge.
    m_disclaimer->setFrame({ 10, bottom + 20, w - 20, 40 });
    m_scrollView->addSubview(m_disclaimer);
    m_scrollView->setContentSize({ w, bottom + 60 });
}

}
