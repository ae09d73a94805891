/*
 * Lays a full-screen view over the current screen, with the list and two buttons around it that
 * close it. `create` sets up the parts once; `show` and `dissmiss` then attach and detach the same
 * object, so the chosen row stays marked until `reset`. A tap on a row reads kind and title at the
 * same index from two parallel arrays, which must therefore keep the same order and length.
 */
#include "activities/zone/ZoneTypeSelectView.h"

#include "widgets/UITool.h"

#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace vorlo {

std::shared_ptr<ZoneTypeSelectView> ZoneTypeSelectView::create(const Rect& listFrame)
{
    // The constructor is private, so `make_shared` cannot reach it. `build` is a separate step
    // because `shared_from_this` works only once a shared pointer owns the view.
    auto view = std::shared_ptr<ZoneTypeSelectView>(new ZoneTypeSelectView());
    view->build(listFrame);
    return view;
}

void ZoneTypeSelectView::build(const Rect& listFrame)
{
    setFrame(Screen::main().bounds());
    m_table = std::make_shared<TableView>(listFrame, TableViewStyle::Plain);
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_table->setRowHeight(rowHeight);
    auto self = std::static_pointer_cast<ZoneTypeSelectView>(shared_from_this());
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // Row 0 stands for all kinds, so the filter starts with nothing filtered out.
    m_table->selectRowAtIndexPath(IndexPath::forRow(0, 0), false, TableViewScrollPosition::None);
    // The view owns the buttons and the buttons own this closure; a strong pointer in it would
    // form a cycle and keep the view alive for good.
    std::weak_ptr<ZoneTypeSelectView> weak = self;
    auto close = [weak](Control&) {
        if (auto view = weak.lock())
            view->dissmiss();
    };
    m_headBtn = std::make_shared<Button>(ButtonType::Custom);
    m_headBtn->setBackgroundColor(Color::clear());
    m_headBtn->addTarget(close, ControlEvent::TouchUpInside);
    m_footBtn = std::make_shared<Button>(ButtonType::Custom);
    m_footBtn->setBackgroundColor(Color::white(0.5, 0.45));
    m_footBtn->addTarget(close, ControlEvent::TouchUpInside);
    // The table is added last so that it lies above the lower button, which also covers the list's
    // area.
    addSubview(m_headBtn);
    addSubview(m_footBtn);
    addSubview(m_table);
    updateFrame(listFrame);
}

void ZoneTypeSelectView::updateFrame(const Rect& listFrame)
{
    const Size screen = Screen::main().bounds().size;
    // The two buttons meet at the list's top edge and fill the screen. With a list top of 100 on a
    // screen 568 high, the upper one is 100 high and the lower one 468.
    m_headBtn->setFrame({ 0, 0, screen.width, listFrame.minY() });
    m_footBtn->setFrame({ 0, listFrame.minY(), screen.width, screen.height - listFrame.minY() });
    m_table->setFrame(listFrame);
}

void ZoneTypeSelectView::show()
{
    auto window = Application::shared().keyWindow();
    // Without a key window or root controller nothing is attached and the showing flag stays as it
    // was.
    auto root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    root->view()->addSubview(shared_from_this());
    m_isShowing = true;
}

void ZoneTypeSelectView::dissmiss()
{
    removeFromSuperview();
    m_isShowing = false;
}

void ZoneTypeSelectView::reset() { m_table->selectRowAtIndexPath(IndexPath::forRow(0, 0), false, TableViewScrollPosition::None); }

int ZoneTypeSelectView::numberOfRowsInSection(TableView&, int) { return int(m_dataSourceArr.size()); }

std::shared_ptr<TableViewCell> ZoneTypeSelectView::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // The fixed looks are set once, when a cell is made; the title is set on every pass, because a
    // reused cell still carries another row's text.
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->layer()->setBorderWidth(0.5);
        cell->layer()->setBorderColor(UITool::mainGrayColor());
        cell->setSelectedBackgroundView(std::make_shared<ImageView>(Image::imageNamed("type-bg")));
        cell->textLabel()->setFont(Font::systemFont(14));
    }
    if (indexPath.row >= 0 && std::size_t(indexPath.row) < m_dataSourceArr.size())
        cell->textLabel()->setText(m_dataSourceArr[std::size_t(indexPath.row)]);
    return cell;
}

void ZoneTypeSelectView::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= m_dataSourceArr.size())
        return;
    // The delegate may drop its last pointer to this view during the call; this one keeps the view
    // alive until `dissmiss` has run.
    auto keep = shared_from_this();
    // Row 1, for example, reports 6 with "资讯". The list is still attached during the call, and it
    // closes even when the delegate is gone.
    if (auto delegate = m_typeDelegate.lock())
        delegate->typeDidSelected(m_typeArr[std::size_t(indexPath.row)], m_dataSourceArr[std::size_t(indexPath.row)]);
    dissmiss();
}

}
