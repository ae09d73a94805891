/*
 * Appends the path to the configured base URL, which must supply the slash between them.
 */
#include "account/login/WelcomePageService.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

void WelcomePageService::getUrl()
{
    sendGetHttp(Settings::value(SettingKey::baseUrl) + "customerSCenter/welcomeUrl", welcomeTag);
}

}
