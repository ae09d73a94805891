/*
 * Brackets a screen's time in view between a begin and an end call that carry the one page name
 * stored at construction, so the two calls pair up.
 */
#include "account/AnalyticsPageScreen.h"

#include "platform/sdk/analytics/AnalyticsClient.h"

namespace vorlo {

AnalyticsPageScreen::AnalyticsPageScreen(std::string pageName, std::string nibName)
    : BaseViewController(std::move(nibName))
    , m_pageName(std::move(pageName))
{
}

void AnalyticsPageScreen::viewWillAppear(bool animated)
{
    // The base class runs first here and in viewWillDisappear; a subclass that overrides either
    // must call it, or its page goes unreported.
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_pageName);
}

void AnalyticsPageScreen::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_pageName);
}

}
