// NetWork: asks, before an action that needs the network, whether the internet can be reached, and
// tells the user when it cannot.
//
//     if (!NetWork::isAvailable()) return;   // the toast has been shown
#pragma once

namespace vorlo {

class NetWork {
public:
    static constexpr const char* unreachableToast = "网络异常，请检查您的网络连接";

    NetWork() = delete;

    // Yes through Wi-Fi or the mobile network; no (with the toast) when not reachable.
    static bool isAvailable();
};

}
