// ExchangeRuleViewController: the score-exchange rules, one text from the server grown to fit
// and the disclaimer 20 points under it. It asks once per opening.
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class ImageView;
class Label;
class ProductService;
class ScrollView;

// Being the delegate as well as the screen, it must be held by a shared_ptr, because viewDidLoad
// hands itself out through shared_from_this.
class ExchangeRuleViewController : public BaseViewController, public BaseServiceDelegate {
public:
    static constexpr const char* kPageName = "积分兑换规则";

    ExchangeRuleViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    // Null until the rules arrive, and so is the disclaimer.
    const std::shared_ptr<Label>& ruleLabel() const { return m_ruleLabel; }
    const std::shared_ptr<ImageView>& disclaimer() const { return m_disclaimer; }

private:
    // Needs m_scrollView, which viewDidLoad creates before the request goes out.
    void addExchangeRuleText(const std::string& text);

    // Kept as a member so that the service lives on after viewDidLoad returns.
    std::shared_ptr<ProductService> m_productService;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<Label> m_ruleLabel;
    std::shared_ptr<ImageView> m_disclaimer;
};

}
