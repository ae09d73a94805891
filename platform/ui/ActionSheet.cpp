/*
 * Builds a choice sheet and lays it out over a window. The constructor fixes the button indexes,
 * which the layout and the tap handlers then share. showInView picks the window, has makeOverlay
 * build the views for its bounds and passes both to markShown. The layout works from the bottom
 * edge upwards, so the cancel group is placed before the main one.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalButtonsView.h"
#include "platform/ui/View.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr double kSheetTitleInset = 16;
constexpr double kSheetTitlePadding = 14;
constexpr double kSheetButtonFontSize = 20;

Color sheetDestructiveRed() { return Color::rgb(255, 59, 48); }
Color sheetTitleGrey() { return Color::rgb(143, 143, 143); }

}

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
    std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ModalButtons(std::move(delegate))
    , m_title(std::move(title))
{
    // The order of adding sets the indexes: with a destructive title, two others and a cancel
    // title they are 0, 1 and 2, and 3. An empty title adds no button, and the destructive index
    // then stays -1.
    if (!destructiveButtonTitle.empty())
        m_destructiveIndex = addButton(std::move(destructiveButtonTitle));
    for (auto& other : otherButtonTitles)
        addButton(std::move(other));
    if (!cancelButtonTitle.empty())
        setCancelButtonIndex(addButton(std::move(cancelButtonTitle)));
}

void ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    // A sheet that is already up keeps its first view and overlay.
    if (isVisible())
        return;
    m_view = view;
    auto window = view ? view->window() : nullptr;
    if (!window)
        window = Application::shared().keyWindow();
    // With no window at all the sheet is still marked as shown, only without an overlay.
    markShown(window ? makeOverlay(window->bounds()) : nullptr, window);
}

std::shared_ptr<View> ActionSheet::makeOverlay(const Rect& bounds)
{
    const double width = bounds.width() - 2 * margin();
    auto backdrop = std::make_shared<ModalBackdropView>(bounds);
    // The index passed on to tapHandler is the button's own, not its position on screen.
    auto button = [this](int index, const Rect& frame) {
        bool cancel = index == cancelButtonIndex();
        Font font = cancel ? Font::boldSystemFont(kSheetButtonFontSize) : Font::systemFont(kSheetButtonFontSize);
        Color color = index == m_destructiveIndex ? sheetDestructiveRed() : Drawing::systemBlue();
        auto b = modalButton(buttonTitleAtIndex(index), font, color, tapHandler(index));
        b->setFrame(frame);
        return b;
    };
    // Groups are stacked upwards from the bottom margin.
    double bottom = bounds.height() - margin();
    // Places a group on the current bottom edge and moves that edge up past it and a margin. In a
    // window 568 high, the cancel group takes 503 to 560 and the edge moves to 495; a main group
    // of two buttons without a title, 114 high, then starts at 381.
    auto place = [&](const std::shared_ptr<ModalGroupView>& group) {
        double height = group->frame().height();
        group->setFrame({ margin(), bottom - height, width, height });
        // The flexible top margin keeps the group at the bottom when the backdrop changes height.
        group->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
        backdrop->addSubview(group);
        bottom -= height + margin();
    };

    if (cancelButtonIndex() >= 0) {
        auto cancel = std::make_shared<ModalGroupView>(Rect { 0, 0, width, buttonHeight() });
        cancel->addSubview(button(cancelButtonIndex(), { 0, 0, width, buttonHeight() }));
        place(cancel);
    }

    // The height is unknown until the title and buttons are in; y adds it up.
    auto main = std::make_shared<ModalGroupView>(Rect { 0, 0, width, 0 });
    double y = 0;
    if (!m_title.empty()) {
        auto label = modalText(m_title, Font::systemFont(13), sheetTitleGrey(), width - 2 * kSheetTitleInset);
        label->setFrame({ kSheetTitleInset, kSheetTitlePadding, label->frame().width(), label->frame().height() });
        main->addSubview(label);
        y = label->frame().maxY() + kSheetTitlePadding;
    }
    for (int index = 0; index < numberOfButtons(); ++index) {
        if (index == cancelButtonIndex())
            continue;
        // No line is drawn at the top edge, when the first button has no title above it.
        if (y > 0)
            main->addHairline({ 0, y }, { width, y });
        main->addSubview(button(index, { 0, y, width, buttonHeight() }));
        y += buttonHeight();
    }
    // The frame must be set before place, which reads the group's height. A sheet with neither
    // title nor other buttons gets no main group.
    if (y > 0) {
        main->setFrame({ 0, 0, width, y });
        place(main);
    }
    return backdrop;
}

}
