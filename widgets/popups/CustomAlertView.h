// CustomAlertView: a white card around a view the calling screen builds (an input field, a form),
// with a title, one or two pill buttons and an optional second view under them, over a dark
// backdrop on the top-most screen. One call builds and shows it; its buttons close it.
//
//     CustomAlertView::popViewWithTitle("填写邀请码", field, { 0, 0, 229, 40 }, nullptr, {},
//         "取消", "确定", [] {}, [field] { send(field->text()); }, [] {});
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class Control;
class GestureRecognizer;
class Label;

class CustomAlertView : public View {
public:
    using Block = std::function<void()>;

    CustomAlertView(Block leftBlock, Block rightBlock, Block dismissBlock);

    // Builds the card, lays it out and shows it on the top-most screen. Only the sizes of the two
    // frames count; positions are computed. Without a left title the card has one centred button.
    static void popViewWithTitle(const std::string& title, std::shared_ptr<View> contentText, const Rect& contentFrame,
        std::shared_ptr<View> bottomView, const Rect& bottomFrame, const std::optional<std::string>& leftButtonTitle,
        const std::string& rightButtonTitle, Block leftBlock, Block rightBlock, Block dismissBlock);

    // The card's width on the main screen: 245 points on a 320-point screen, in proportion on others.
    static double cardWidth();

    const std::shared_ptr<Label>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<View>& tvContent() const { return m_tvContent; }
    const std::shared_ptr<View>& tvBottom() const { return m_tvBottom; }
    const std::shared_ptr<Button>& leftBtn() const { return m_leftBtn; }
    const std::shared_ptr<Button>& rightBtn() const { return m_rightBtn; }
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }

    // Sizes content and bottom view, places the buttons and sets the card's height.
    void resetFrame();
    void show();
    // Removes the card and its backdrop at once, then runs the dismiss callback.
    void dismissAlert();
    void leftBtnClicked();
    void rightBtnClicked();
    // The backdrop's tap: the keyboard goes, the card stays.
    void handleTapPress(GestureRecognizer& recognizer);

    void removeFromSuperview() override;

protected:
    void willMoveToSuperview(View* newSuperview) override;

private:
    void build(const std::string& title, std::shared_ptr<View> content, const Rect& contentFrame,
        const std::optional<std::string>& leftTitle, const std::string& rightTitle);
    std::shared_ptr<Button> makeButton(const std::string& title, const Color& background, const Color& titleColor,
        void (CustomAlertView::*action)());
    void placeButtons();
    void addBottomView(std::shared_ptr<View> bottomView, const Rect& bottomFrame);
    void makeBackdrop(View& host);
    void keyboardWillShow(const Notification& notification);
    double fittedHeight(const View& view) const;

    std::shared_ptr<Label> m_lbTitle;
    std::shared_ptr<View> m_tvContent;
    std::shared_ptr<View> m_tvBottom;
    std::shared_ptr<Button> m_leftBtn;
    std::shared_ptr<Button> m_rightBtn;
    std::shared_ptr<View> m_backImageView;
    Block m_leftBlock;
    Block m_rightBlock;
    Block m_dismissBlock;
    ObserverToken m_keyboardObserver;
};

}
