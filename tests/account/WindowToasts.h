// The texts of the toasts showing on a window, oldest first.
#pragma once

#include "platform/ui/Window.h"
#include "widgets/popups/ToastPopup.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vorlo::test {

// Collects the text of each ToastPopup among the window's direct subviews, in their order; the
// lookup below searches that list, so a popup nested deeper is not seen.
inline std::vector<std::string> toastTexts(const Window& window)
{
    std::vector<std::string> texts;
    for (auto& view : window.subviews()) {
        if (auto popup = std::dynamic_pointer_cast<ToastPopup>(view))
            texts.push_back(popup->text());
    }
    return texts;
}

// Matches a whole text exactly, not a part of it.
inline bool windowToasted(const Window& window, const std::string& text)
{
    auto all = toastTexts(window);
    return std::find(all.begin(), all.end(), text) != all.end();
}

}
