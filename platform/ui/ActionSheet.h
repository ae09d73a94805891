// ActionSheet: the choice sheet that slides up from the bottom: a title and buttons in the
// platform's order (destructive first, then the others, cancel last). Shown sheets are listed in
// visibleSheets(); a test taps a button by its title and the delegate hears the index. While up, it
// shows in the window of the view it was shown in (else the key window) on a dimmed backdrop: at
// the bottom, a rounded group with the grey title and the buttons (the destructive one red), and
// the cancel button apart in its own group under it.
#pragma once

#include "platform/ui/ModalButtons.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class ActionSheet;
class View;

struct ActionSheetDelegate {
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) { }
    virtual void willDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) { }
    virtual void didDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) { }
};

class ActionSheet : public ModalButtons<ActionSheet, ActionSheetDelegate> {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
        std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return m_title; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    void showInView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> shownInView() const { return m_view.lock(); }

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets() { return visible(); }

    // The sheet's margin to the window's sides and bottom, and the gap before the cancel group.
    static constexpr double margin() { return 8; }
    static constexpr double buttonHeight() { return 57; }

private:
    std::shared_ptr<View> makeOverlay(const Rect& bounds);

    std::string m_title;
    int m_destructiveIndex { -1 };
    std::weak_ptr<View> m_view;
};

}
