// ActionSheet: the choice sheet that slides up from the bottom: a title and buttons in the
// platform's order (destructive first, then the others, cancel last). Shown sheets are listed in
// visibleSheets(); a test taps a button by its title and the delegate hears the index.
#pragma once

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

class ActionSheet : public std::enable_shared_from_this<ActionSheet> {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
        std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles = {});
    ActionSheet(const ActionSheet&) = delete;
    ActionSheet& operator=(const ActionSheet&) = delete;

    const std::string& title() const { return m_title; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }

    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    void showInView(const std::shared_ptr<View>& view);
    bool isVisible() const;
    std::shared_ptr<View> shownInView() const { return m_view.lock(); }
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    bool tapButtonAtIndex(int index);
    bool tapButton(const std::string& title);

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    static void dismissAll();

private:
    std::string m_title;
    std::weak_ptr<ActionSheetDelegate> m_delegate;
    std::vector<std::string> m_buttons;
    int m_cancelIndex { -1 };
    int m_destructiveIndex { -1 };
    int m_tag { 0 };
    std::weak_ptr<View> m_view;
};

}
