// InstructionsController: "优惠券使用说明", the six rules of using coupons, as the chooser's right
// button shows them.
#pragma once

#include "widgets/screens/BaseViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class Label;

class InstructionsController : public BaseViewController {
public:
    static constexpr const char* kTitle = "优惠券使用说明";
    static constexpr const char* kPageName = "优惠券历史";

    // The rules, one a line, each line ending with a line break.
    static std::string rulesText();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<Label>& pageTitle() const { return m_pageTitle; }
    const std::shared_ptr<Label>& rules() const { return m_rules; }

private:
    std::shared_ptr<Label> m_pageTitle;
    std::shared_ptr<Label> m_rules;
};

}
