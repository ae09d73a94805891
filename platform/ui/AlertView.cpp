/*
 * Builds an alert and lays it out as a card in the middle of the key window. show asks makeOverlay
 * for the views and passes them to markShown. The layout runs downwards with y as the lower edge
 * so far: first the texts, then a cut if they are too tall, then the buttons. The card's own frame
 * comes last, once its height is known.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalButtonsView.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorlo {

namespace {

constexpr double kAlertTextInset = 16;
// Serves both as the space above and below the text and as the least room kept free above and
// below the card.
constexpr double kAlertTextPadding = 20;
constexpr double kAlertMessageGap = 4;
constexpr double kAlertButtonHeight = 44;

}

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
    std::vector<std::string> otherButtonTitles)
    : ModalButtons(std::move(delegate))
    , m_title(std::move(title))
    , m_message(std::move(message))
{
    // The cancel button is added first and so has index 0, with the others from 1. Without a
    // cancel title the others start at 0.
    if (!cancelButtonTitle.empty())
        setCancelButtonIndex(addButton(std::move(cancelButtonTitle)));
    for (auto& other : otherButtonTitles)
        addButton(std::move(other));
}

void AlertView::show()
{
    if (isVisible())
        return;
    auto window = Application::shared().keyWindow();
    // Without a key window the overlay is null, and the alert is only marked as shown.
    markShown(window ? makeOverlay(window->bounds()) : nullptr, window);
}

std::shared_ptr<View> AlertView::makeOverlay(const Rect& bounds)
{
    const double width = cardWidth();
    auto card = std::make_shared<ModalGroupView>(Rect { 0, 0, width, 0 });
    double y = 0;
    auto addText = [&](const std::string& text, const Font& font) {
        if (text.empty())
            return;
        // y is 0 only before the first text, so a message without a title gets the full top
        // padding, not the small gap.
        y += y == 0 ? kAlertTextPadding : kAlertMessageGap;
        auto label = modalText(text, font, Color::black(), width - 2 * kAlertTextInset);
        label->setFrame({ kAlertTextInset, y, label->frame().width(), label->frame().height() });
        card->addSubview(label);
        y = label->frame().maxY();
    };
    addText(m_title, Font::boldSystemFont(17));
    addText(m_message, Font::systemFont(13));
    // Without any text y stays 0, and the buttons begin at the card's top edge.
    if (y > 0)
        y += kAlertTextPadding;

    // Two buttons share a row, cancel first; more go one per row with cancel at the bottom.
    bool sideBySide = numberOfButtons() == 2;
    double buttonsHeight = (sideBySide ? 1 : numberOfButtons()) * kAlertButtonHeight;
    // Text too long for the window is cut so that the buttons stay on the screen.
    double textRoom = std::max(0.0, bounds.height() - 2 * kAlertTextPadding - buttonsHeight);
    // Only the last label gives way. In a window 300 high with three buttons the room is 300 - 40
    // - 132 = 128, so text reaching 150 has its last label cut by 22.
    if (y > textRoom && !card->subviews().empty()) {
        auto& last = card->subviews().back();
        Rect frame = last->frame();
        last->setFrame({ frame.minX(), frame.minY(), frame.width(), std::max(0.0, frame.height() - (y - textRoom)) });
        y = textRoom;
    }
    std::vector<int> order(static_cast<std::size_t>(numberOfButtons()));
    std::iota(order.begin(), order.end(), 0);
    // Moves the cancel index to the end and keeps the others in order: 0, 1, 2 becomes 1, 2, 0.
    // Only positions change; the tap handlers still get the original indexes.
    if (!sideBySide && cancelButtonIndex() >= 0)
        std::rotate(order.begin() + cancelButtonIndex(), order.begin() + cancelButtonIndex() + 1, order.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        int index = order[i];
        double place = static_cast<double>(i);
        // Two buttons are 135 wide each at the same y; otherwise each takes the full width, 44
        // below the one before.
        Rect frame = sideBySide ? Rect { place * width / 2, y, width / 2, kAlertButtonHeight } : Rect { 0, y + place * kAlertButtonHeight, width, kAlertButtonHeight };
        if (frame.minY() > 0)
            card->addHairline({ frame.minX(), frame.minY() }, { frame.maxX(), frame.minY() });
        // Only the right button of a pair starts away from the left edge, so this draws the one
        // line between the two.
        if (frame.minX() > 0)
            card->addHairline({ frame.minX(), frame.minY() }, { frame.minX(), frame.maxY() });
        Font font = index == cancelButtonIndex() ? Font::boldSystemFont(17) : Font::systemFont(17);
        auto button = modalButton(buttonTitleAtIndex(index), font, Drawing::systemBlue(), tapHandler(index));
        button->setFrame(frame);
        card->addSubview(button);
    }
    double height = y + buttonsHeight;

    // Rounding keeps the card on whole coordinates. In a window 320 wide its left edge is at 25.
    card->setFrame({ std::round((bounds.width() - width) / 2), std::round((bounds.height() - height) / 2), width, height });
    // With all four margins flexible, the card keeps its size when the backdrop is resized.
    card->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin | Autoresizing::FlexibleTopMargin
        | Autoresizing::FlexibleBottomMargin);
    auto backdrop = std::make_shared<ModalBackdropView>(bounds);
    backdrop->addSubview(card);
    return backdrop;
}

}
