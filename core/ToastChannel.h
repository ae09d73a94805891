// ToastChannel: where the request layers send a message for the user. The application delegate
// installs its showCustomAlert here at launch; tests install a recorder. Without a handler a
// message is only dropped.
//
//     ToastChannel::setHandler([delegate](const std::string& text) { delegate->showCustomAlert(text); });
//     ToastChannel::show("数据获取失败，请检查网络连接！");
#pragma once

#include <functional>
#include <string>

namespace vorlo {

class ToastChannel {
public:
    using Handler = std::function<void(const std::string&)>;

    ToastChannel() = delete;

    static void setHandler(Handler handler);
    // The handler installed now (a recorder that forwards to it keeps the toasts showing).
    static Handler handler();
    static void show(const std::string& text);
};

}
