// IMAlertView: the system alert that reports the pressed button's index to a completion. The cancel
// title comes first (index 0), then the other titles in order.
//
//     IMAlertView::showAlertWithTitle("提示", "确定删除全部消息？",
//         [](int index, IMAlertView&) { if (index == 1) ... }, "取消", { "确定" });
#pragma once

#include "platform/ui/AlertView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class IMAlertView : public AlertView, public AlertViewDelegate {
public:
    using Completion = std::function<void(int buttonIndex, IMAlertView& alert)>;

    // The shown alert; none when there is neither a cancel title nor another title.
    static std::shared_ptr<IMAlertView> showAlertWithTitle(const std::string& title, const std::string& message,
        Completion completion, const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);
    // The alert, not yet shown.
    static std::shared_ptr<IMAlertView> make(const std::string& title, const std::string& message, Completion completion,
        const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);

    IMAlertView(const std::string& title, const std::string& message, Completion completion,
        const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);

    void clickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

private:
    Completion m_completion;
};

}
