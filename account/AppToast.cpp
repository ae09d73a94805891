/*
 * Hands the text to the application delegate, and drops it silently when there is none.
 */
#include "account/AppToast.h"

#include "core/AppDelegate.h"

namespace vorlo {

void showAppToast(const std::string& text)
{
    if (auto app = AppDelegate::shared())
        app->showCustomAlert(text);
}

}
