/*
 * Fixes the layout numbers, a card 170 points tall with its buttons from y 126, and leaves the
 * rest to PopDialogView.
 */
#include "widgets/popups/VLAlertView.h"

namespace vorlo {

VLAlertView::VLAlertView(std::optional<std::string> title, std::string contentText, std::optional<std::string> leftButtonTitle,
    std::optional<std::string> rightButtonTitle)
    : PopDialogView({ .height = alertHeight(), .buttonTop = 126 }, std::move(title), std::move(contentText),
          std::move(leftButtonTitle), std::move(rightButtonTitle))
{
}

}
