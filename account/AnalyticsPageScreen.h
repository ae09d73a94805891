// AnalyticsPageScreen: a base screen that reports its page to the usage analytics: the page begins
// when the screen will appear and ends when it will disappear.
#pragma once

#include "widgets/screens/BaseViewController.h"

#include <string>

namespace vorlo {

class AnalyticsPageScreen : public BaseViewController {
public:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::string& pageName() const { return m_pageName; }

protected:
    explicit AnalyticsPageScreen(std::string pageName, std::string nibName = {});

private:
    std::string m_pageName;
};

}
