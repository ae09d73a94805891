// PopupHost: where the shared pop-ups go. The top-most screen is the key window's root view
// controller followed through the controllers it presents to the last one. While the work of a
// screen that has been left runs (see ScreenScope), there is no host: its pop-ups show nowhere.
//
//     if (auto top = PopupHost::topView())
//         top->addSubview(card);
#pragma once

#include <memory>

namespace vorlo {

class View;
class ViewController;
class Window;

class PopupHost {
public:
    PopupHost() = delete;

    static std::shared_ptr<ViewController> appRootViewController();
    // The top-most screen's view; none without a key window or root controller.
    static std::shared_ptr<View> topView();
    // The application's main window (the key window, where the application delegate keeps it).
    static std::shared_ptr<Window> appWindow();
    // The first window the application showed.
    static std::shared_ptr<Window> firstWindow();
};

}
