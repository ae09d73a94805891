// NetworkActivityIndicator: the status bar's network-activity indicator, shown while a request is
// under way. A plain flag, as the platform's is: the first request to end hides it.
#pragma once

namespace vorlo {

class NetworkActivityIndicator {
public:
    NetworkActivityIndicator() = delete;

    static void setVisible(bool visible);
    static bool isVisible();
};

}
