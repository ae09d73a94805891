/*
 * Implements the functions of core/shell/AppViews.h with the concrete widgets, so callers need
 * only that header.
 */
#include "core/shell/AppViews.h"

#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/ToastPopup.h"
#include "widgets/screens/BaseUINavigationController.h"

namespace vorlo {

std::shared_ptr<NavigationController> makeStackNavigation(std::shared_ptr<ViewController> root)
{
    return std::make_shared<BaseUINavigationController>(std::move(root));
}

// The view must not be null: its centre is read here, ahead of showInView's own check.
void showToastCard(const std::string& text, const std::shared_ptr<View>& view, double duration)
{
    auto popup = ToastPopup::popupWithText(text);
    popup->setAlpha(1);
    popup->showInView(view, view->center(), duration, nullptr);
}

void showConfirmCard(const AppSeams::ConfirmDialog& dialog) { PopDialogView::showConfirmDialog(dialog); }

}
