/*
 * Shows a card around a caller's view and reports its closing through callbacks. popViewWithTitle
 * builds the card, measures it, adds the optional bottom view, measures again and shows it.
 * Joining a superview brings up the backdrop, centres the card and starts listening for the
 * keyboard; removal undoes this. A button first removes the card, then the dismiss callback runs,
 * then the button's own. The caller gets no pointer back, so a shown card lives by its superview's
 * reference.
 */
#include "widgets/popups/CustomAlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/popups/PopupHost.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr double kTitleTop = 15;
constexpr double kContentTop = 46;
constexpr double kSideInset = 8;
constexpr double kButtonGap = 12;
constexpr double kButtonHeight = 34;
constexpr double kPairButtonWidth = 107;
constexpr double kPairSpacing = 10;
constexpr double kSingleButtonWidth = 160;
constexpr double kBottomGap = 6;
constexpr double kChromeHeight = 108; // title, gaps, buttons and the margin under them
constexpr double kMaxPartHeight = 150;
constexpr double kFitHeightLimit = 1000;
constexpr double kBackdropAlpha = 0.6;
constexpr double kShortScreenHeight = 480;
constexpr double kRaisedTop = 100;

}

CustomAlertView::CustomAlertView(Block leftBlock, Block rightBlock, Block dismissBlock)
    : m_leftBlock(std::move(leftBlock))
    , m_rightBlock(std::move(rightBlock))
    , m_dismissBlock(std::move(dismissBlock))
{
    layer()->setCornerRadius(5);
    setBackgroundColor(Color::whiteColor());
}

void CustomAlertView::popViewWithTitle(const std::string& title, std::shared_ptr<View> contentText, const Rect& contentFrame,
    std::shared_ptr<View> bottomView, const Rect& bottomFrame, const std::optional<std::string>& leftButtonTitle,
    const std::string& rightButtonTitle, Block leftBlock, Block rightBlock, Block dismissBlock)
{
    auto card = std::make_shared<CustomAlertView>(std::move(leftBlock), std::move(rightBlock), std::move(dismissBlock));
    card->build(title, std::move(contentText), contentFrame, leftButtonTitle, rightButtonTitle);
    // The order counts: the first pass fits the content and so settles the buttons, below which
    // addBottomView places its view; the second pass adds that view's height to the card.
    card->resetFrame();
    card->addBottomView(std::move(bottomView), bottomFrame);
    card->resetFrame();
    card->show();
}

double CustomAlertView::cardWidth()
{
    return Screen::main().size().width * 245 / 320;
}

void CustomAlertView::build(const std::string& title, std::shared_ptr<View> content, const Rect& contentFrame,
    const std::optional<std::string>& leftTitle, const std::string& rightTitle)
{
    double width = cardWidth();
    m_lbTitle = std::make_shared<Label>(Rect { 24, kTitleTop, width - 48, 25 });
    m_lbTitle->setFont(Font::systemFont(17));
    m_lbTitle->setTextColor(Color::rgb(56, 64, 71));
    m_lbTitle->setTextAlignment(TextAlignment::Center);
    m_lbTitle->setBackgroundColor(Color::clear());
    m_lbTitle->setText(title);
    addSubview(m_lbTitle);

    // A null content becomes an empty view, since placeButtons and resetFrame rely on m_tvContent
    // being set.
    m_tvContent = content ? std::move(content) : std::make_shared<View>();
    m_tvContent->setFrame({ kSideInset, kContentTop, contentFrame.width(), contentFrame.height() });
    addSubview(m_tvContent);

    // Only nullopt leaves the left button out; an empty title still makes one.
    if (leftTitle)
        m_leftBtn = makeButton(*leftTitle, Color::rgb(223, 223, 223), Color::white(2.0 / 3), &CustomAlertView::leftBtnClicked);
    m_rightBtn = makeButton(rightTitle, Color::rgb(27, 210, 159), Color::whiteColor(), &CustomAlertView::rightBtnClicked);
    placeButtons();
}

std::shared_ptr<Button> CustomAlertView::makeButton(const std::string& title, const Color& background, const Color& titleColor,
    void (CustomAlertView::*action)())
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setBackgroundColor(background);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(titleColor, ControlState::Normal);
    button->titleLabel()->setFont(Font::boldSystemFont(14));
    button->setClipsToBounds(true);
    button->layer()->setCornerRadius(kButtonHeight / 2);
    // The card is the button's superview; reaching it from there keeps the action from outliving it.
    button->addTarget([action](Control& sender) {
        // The cast succeeds only while the button is a direct subview of the card; inside a
        // wrapper view a tap would do nothing.
        if (auto card = std::dynamic_pointer_cast<CustomAlertView>(sender.superview()))
            ((*card).*action)();
    }, ControlEvent::TouchUpInside);
    addSubview(button);
    return button;
}

void CustomAlertView::placeButtons()
{
    double width = cardWidth();
    double y = m_tvContent->frame().maxY() + kButtonGap;
    if (m_leftBtn) {
        // On a card 245 wide the pair takes 2 * 107 + 10 = 224, so x0 is 10.5 and the right button
        // starts at 127.5. A single button starts at 42.5.
        double x0 = (width - 2 * kPairButtonWidth - kPairSpacing) * 0.5;
        m_leftBtn->setFrame({ x0, y, kPairButtonWidth, kButtonHeight });
        m_rightBtn->setFrame({ x0 + kPairButtonWidth + kPairSpacing, y, kPairButtonWidth, kButtonHeight });
    } else {
        m_rightBtn->setFrame({ (width - kSingleButtonWidth) * 0.5, y, kSingleButtonWidth, kButtonHeight });
    }
}

void CustomAlertView::addBottomView(std::shared_ptr<View> bottomView, const Rect& bottomFrame)
{
    if (!bottomView)
        return;
    m_tvBottom = std::move(bottomView);
    // The origin comes from the button as it stands, so the buttons must have their final place by
    // now.
    m_tvBottom->setFrame({ kSideInset, m_rightBtn->frame().maxY() + kBottomGap, bottomFrame.width(), bottomFrame.height() });
    addSubview(m_tvBottom);
}

double CustomAlertView::fittedHeight(const View& view) const
{
    // The view is asked for its height at the width between the side insets, 229 on a card 245
    // wide. An answer above 150 is cut to 150.
    double asked = view.sizeThatFits({ cardWidth() - 2 * kSideInset, kFitHeightLimit }).height;
    return std::min(asked, kMaxPartHeight);
}

void CustomAlertView::resetFrame()
{
    // The height set in build gives way to the one the view asks for; position and width stay.
    Rect content = m_tvContent->frame();
    content.size.height = fittedHeight(*m_tvContent);
    m_tvContent->setFrame(content);

    double bottomHeight = 0;
    if (m_tvBottom) {
        Rect bottom = m_tvBottom->frame();
        bottom.size.height = bottomHeight = fittedHeight(*m_tvBottom);
        m_tvBottom->setFrame(bottom);
    }
    placeButtons();
    Rect card = frame();
    // Content 40 high ends at 86 and the buttons span 98 to 132; the card is 40 + 108 = 148 high,
    // which leaves 16 below them. A bottom view 30 high starts at 138 and the card grows to 178,
    // leaving 10.
    setFrame({ card.x(), card.y(), cardWidth(), content.height() + kChromeHeight + bottomHeight });
}

void CustomAlertView::show()
{
    // Without a top view nothing is added: the card then goes with popViewWithTitle's local
    // pointer and no callback runs.
    if (auto top = PopupHost::topView())
        top->addSubview(shared_from_this());
}

void CustomAlertView::willMoveToSuperview(View* newSuperview)
{
    if (!newSuperview) {
        m_keyboardObserver.reset();
        return;
    }
    auto top = PopupHost::topView();
    View& host = top ? *top : *newSuperview;
    // This comes before the card itself is inserted, so the backdrop ends up beneath it.
    makeBackdrop(host);
    Size area = host.bounds().size;
    ViewAnimation::performWithoutAnimation([&] {
        setFrame({ (area.width - cardWidth()) * 0.5, (area.height - frame().height()) * 0.5, cardWidth(), frame().height() });
    });
    std::weak_ptr<View> weak = weak_from_this();
    m_keyboardObserver = NotificationCenter::defaultCenter().addObserver(Keyboard::WillShowNotification, [weak](const Notification& n) {
        if (auto card = std::static_pointer_cast<CustomAlertView>(weak.lock()))
            card->keyboardWillShow(n);
    });
}

void CustomAlertView::makeBackdrop(View& host)
{
    if (!m_backImageView) {
        m_backImageView = std::make_shared<View>(host.bounds());
        m_backImageView->setBackgroundColor(Color::black());
        m_backImageView->setAlpha(kBackdropAlpha);
        m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        // The card owns the backdrop and, through it, the recognizer; a strong pointer in the
        // lambda would close a ring that is never freed.
        std::weak_ptr<View> weak = weak_from_this();
        m_backImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& g) {
            if (auto card = std::static_pointer_cast<CustomAlertView>(weak.lock()))
                card->handleTapPress(g);
        }));
    }
    host.addSubview(m_backImageView);
}

void CustomAlertView::keyboardWillShow(const Notification& notification)
{
    auto parent = superview();
    if (!parent)
        return;
    double areaHeight = parent->bounds().height();
    View::animate(Keyboard::animationDuration(notification), [this, areaHeight] {
        Rect card = frame();
        // Only a screen exactly 480 high puts the card at 100. A card 188 high centred in a
        // 480-point area sits at 146, so there it moves up by 46; on other screens it is centred
        // in its superview.
        bool shortScreen = Screen::main().size().height == kShortScreenHeight;
        card.origin.y = shortScreen ? kRaisedTop : (areaHeight - card.height()) * 0.5;
        setFrame(card);
    });
}

void CustomAlertView::handleTapPress(GestureRecognizer&)
{
    if (auto parent = superview())
        parent->endEditing(true);
}

void CustomAlertView::removeFromSuperview()
{
    // The superview may hold the last reference, so keep lets the body finish. Resetting the
    // backdrop pointer makes a later showing build a new one.
    auto keep = shared_from_this();
    if (m_backImageView) {
        m_backImageView->removeFromSuperview();
        m_backImageView.reset();
    }
    View::removeFromSuperview();
}

void CustomAlertView::dismissAlert()
{
    auto keep = shared_from_this();
    // The card is off the screen before a callback runs, so a callback can open another popup.
    // keep holds the blocks, which are members, until they return.
    removeFromSuperview();
    if (m_dismissBlock)
        m_dismissBlock();
}

void CustomAlertView::leftBtnClicked()
{
    auto keep = shared_from_this();
    dismissAlert();
    // An empty block is skipped, as calling an empty std::function throws.
    if (m_leftBlock)
        m_leftBlock();
}

void CustomAlertView::rightBtnClicked()
{
    auto keep = shared_from_this();
    dismissAlert();
    if (m_rightBlock)
        m_rightBlock();
}

}
