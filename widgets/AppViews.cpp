/*
 * Builds the app's stack navigation, toast and confirm dialog from the concrete widget classes, so
 * callers of these functions need not know them.
 */
#include "core/AppViews.h"

#include "widgets/BaseUINavigationController.h"
#include "widgets/PopDialogView.h"
#include "widgets/ToastPopup.h"

namespace vorlo {

std::shared_ptr<NavigationController> makeStackNavigation(std::shared_ptr<ViewController> root)
{
    return std::make_shared<BaseUINavigationController>(std::move(root));
}

void showToastCard(const std::string& text, const std::shared_ptr<View>& view, double duration)
{
    auto popup = ToastPopup::popupWithText(text);
    popup->setAlpha(1);
    // The view is dereferenced for its centre, so it must not be null.
    popup->showInView(view, view->center(), duration, nullptr);
}

void showConfirmCard(const AppSeams::ConfirmDialog& dialog) { PopDialogView::showConfirmDialog(dialog); }

}
