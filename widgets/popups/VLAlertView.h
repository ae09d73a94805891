// VLAlertView: the two-button alert card with a free row between the message and the buttons
// (y 97 to 117), where the caller adds its own views (a "下次不再显示" check box) before show().
// Otherwise the same card as PopDialogView, 20 points taller.
#pragma once

#include "widgets/popups/PopDialogView.h"

namespace vorlo {

class VLAlertView : public PopDialogView {
public:
    VLAlertView(std::optional<std::string> title, std::string contentText, std::optional<std::string> leftButtonTitle,
        std::optional<std::string> rightButtonTitle);

    static double alertHeight() { return 170; }
};

}
