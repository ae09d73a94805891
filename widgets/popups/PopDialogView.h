// PopDialogView: the app's two-button alert card. A white rounded card with a bold title, a
// separator, a centred message and one or two pill buttons drops in turning onto a dimmed backdrop
// over the top-most screen, and falls out below the bottom edge when closed, turning the way of the
// button that closed it. Callers keep no reference: the view tree holds the card while it shows.
//
//     auto card = std::make_shared<PopDialogView>("提示", "确定删除吗？", "取消", "确定");
//     card->rightBlock = [weakScreen] { ... };
//     card->show();
#pragma once

#include "core/shell/AppSeams.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class Label;
class ViewController;

class PopDialogView : public View {
public:
    using Block = std::function<void()>;

    // A missing left title gives the one-button layout (leftBtn() is then null); a missing title
    // leaves the title line empty and draws no separator.
    PopDialogView(std::optional<std::string> title, std::string contentText, std::optional<std::string> leftButtonTitle,
        std::optional<std::string> rightButtonTitle);

    static double alertWidth() { return 245; }
    static double alertHeight() { return 150; }

    const std::shared_ptr<Label>& alertTitleLabel() const { return m_alertTitleLabel; }
    const std::shared_ptr<Label>& alertContentLabel() const { return m_alertContentLabel; }
    const std::shared_ptr<Button>& leftBtn() const { return m_leftBtn; }
    const std::shared_ptr<Button>& rightBtn() const { return m_rightBtn; }
    // The dim backdrop: there from the card's arrival until it starts to close.
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }

    // Run after the left button, after the right (or single) button, and whenever the card closes.
    Block leftBlock;
    Block rightBlock;
    Block dismissBlock;

    // Puts the card on the top-most screen with the appear animation.
    void show();
    // Closes the card (animated) and runs dismissBlock at once.
    void dismissAlert();
    void leftBtnClicked();
    void rightBtnClicked();
    // The app's confirm card: through the card seam when one is set (tests), else a card shown on the
    // top-most screen; an empty left title gives the one-button card.
    static void showConfirmDialog(const AppSeams::ConfirmDialog& dialog);
    // The key window's root screen, followed through what it presents.
    static std::shared_ptr<ViewController> appRootViewController();

    // Runs the closing animation; the card leaves its superview when it ends, or is interrupted.
    void removeFromSuperview() override;

protected:
    struct Layout {
        double height;
        double buttonTop;
    };
    PopDialogView(const Layout& layout, std::optional<std::string> title, std::string contentText,
        std::optional<std::string> leftButtonTitle, std::optional<std::string> rightButtonTitle);

    void willMoveToSuperview(View* newSuperview) override;
    void didMoveToSuperview() override;

private:
    void build(const std::optional<std::string>& title, const std::string& contentText,
        const std::optional<std::string>& leftTitle, const std::optional<std::string>& rightTitle);
    std::shared_ptr<Button> makeButton(const Rect& frame, const Color& color, const std::string& title, const Color& titleColor);
    void layDownBackdrop(View& parent);
    void finishClosing();
    double startTop() const { return -(m_layout.height + 30); }

    Layout m_layout;
    std::shared_ptr<Label> m_alertTitleLabel;
    std::shared_ptr<Label> m_alertContentLabel;
    std::shared_ptr<Button> m_leftBtn;
    std::shared_ptr<Button> m_rightBtn;
    std::shared_ptr<View> m_backImageView;
    bool m_leftLeave { false };
    bool m_closing { false };
};

}
