/*
 * Builds a grid of buttons once, at creation, and reports a choice or a tap beside them to a
 * weakly held delegate. create makes the menu and lays it out, and showInView puts it into a
 * parent. A button's tap goes to choose and a tap on the menu itself to tapBeside; both close the
 * menu before they tell the delegate.
 */
#include "platform/ui/PopMenuView.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr double kTitleHeight = 20;
constexpr double kTitleGap = 6;

}

std::shared_ptr<PopMenuView> PopMenuView::create(const Rect& frame, std::vector<PopMenuItem> items)
{
    auto menu = std::shared_ptr<PopMenuView>(new PopMenuView(frame, std::move(items)));
    // Done after the shared_ptr exists: build calls shared_from_this, which would throw inside the
    // constructor.
    menu->build();
    return menu;
}

PopMenuView::PopMenuView(const Rect& frame, std::vector<PopMenuItem> items)
    : m_items(std::move(items))
{
    setFrame(frame);
    setBackgroundColor(Color::whiteColor());
}

void PopMenuView::build()
{
    // At least one row, so that an empty list leaves cellHeight finite; 7 items in 3 columns give
    // ceil(2.33) = 3 rows.
    const int rows = std::max(1, int(std::ceil(double(m_items.size()) / columns)));
    const double cellWidth = bounds().width() / columns;
    const double cellHeight = bounds().height() / rows;
    std::weak_ptr<PopMenuView> weak = std::static_pointer_cast<PopMenuView>(shared_from_this());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const PopMenuItem& item = m_items[i];
        const double x = double(i % columns) * cellWidth;
        const double y = double(i / columns) * cellHeight;
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({ x, y, cellWidth, cellHeight });
        // Centres icon, gap and title as one block: a cell 110 high gives (110 - 50 - 6 - 20) / 2
        // = 17. A cell lower than 76 makes this negative, and the icon starts above the cell.
        const double top = (cellHeight - iconSize - kTitleGap - kTitleHeight) / 2;
        auto icon = std::make_shared<ImageView>(Rect { (cellWidth - iconSize) / 2, top, iconSize, iconSize });
        icon->setImage(Image::imageNamed(item.iconName));
        icon->setUserInteractionEnabled(false);
        button->addSubview(icon);
        auto title = std::make_shared<Label>(Rect { 0, top + iconSize + kTitleGap, cellWidth, kTitleHeight });
        title->setText(item.title);
        title->setTextColor(item.titleColor);
        title->setFont(Font::systemFont(14));
        title->setTextAlignment(TextAlignment::Center);
        title->setUserInteractionEnabled(false);
        button->addSubview(title);
        const int index = int(i);
        // Captures the menu weakly, because the menu owns its buttons and a strong pointer here
        // would keep both alive for good.
        button->addTarget([weak, index](Control&) {
            if (auto menu = weak.lock())
                menu->choose(index);
        }, ControlEvent::TouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
    }
    addTarget([weak](Control&) {
        if (auto menu = weak.lock())
            menu->tapBeside();
    }, ControlEvent::TouchUpInside);
}

void PopMenuView::showInView(View& parent)
{
    parent.addSubview(shared_from_this());
    m_showing = true;
}

void PopMenuView::dismiss()
{
    if (!m_showing)
        return;
    m_showing = false;
    removeFromSuperview();
}

void PopMenuView::choose(int index)
{
    // The delegate may let the menu go; it stays alive until the call returns.
    auto keep = shared_from_this();
    // Closed before the delegate hears of it, so that a delegate which shows the menu again isn't
    // undone by this call.
    dismiss();
    if (auto delegate = m_delegate.lock())
        delegate->popMenuViewSelectIndex(index);
}

void PopMenuView::tapBeside()
{
    auto keep = shared_from_this();
    dismiss();
    if (auto delegate = m_delegate.lock())
        delegate->popMenuViewTap();
}

}
