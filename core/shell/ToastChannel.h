// ToastChannel: where the request layers and the screens send a message for the user. The
// application delegate installs its showCustomAlert here at launch; tests install a recorder.
// Without a handler a message is only dropped. A message sent while the work of a screen that has
// been left runs (see ScreenScope: a late answer, its timer) is dropped too, so no screen needs a
// check of its own before it toasts.
//
//     ToastChannel::setHandler([delegate](const std::string& text) { delegate->showCustomAlert(text); });
//     ToastChannel::show("数据获取失败，请检查网络连接！");
#pragma once

#include <cstdint>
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
    // How many messages have been shown (passed to the handler) so far: a caller that gives the
    // user a message of its own only when nobody else did compares it before and after.
    static std::uint64_t shownCount();
};

}
