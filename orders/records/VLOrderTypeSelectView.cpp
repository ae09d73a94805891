/*
 * Shows a table of order kinds over the whole screen and reports the tapped kind to typeDelegate.
 * Two buttons fill the space around the table and close the view without reporting anything. Call
 * create first, since it builds the table and buttons the other methods use, then show. m_selected
 * carries the choice from one opening to the next, and the cells read it when they are drawn.
 */
#include "orders/records/VLOrderTypeSelectView.h"

#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/ui/Button.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

std::shared_ptr<VLOrderTypeSelectView> VLOrderTypeSelectView::create(const Rect& tableFrame)
{
    // build calls shared_from_this, which works only once a shared_ptr owns the object, so it runs
    // here and not in a constructor.
    auto made = std::make_shared<VLOrderTypeSelectView>();
    made->build(tableFrame);
    return made;
}

void VLOrderTypeSelectView::build(const Rect& tableFrame)
{
    const Size screen = Screen::main().size();
    setFrame({ 0, 0, screen.width, screen.height });
    std::weak_ptr<VLOrderTypeSelectView> weak = std::static_pointer_cast<VLOrderTypeSelectView>(shared_from_this());
    // The buttons belong to this view, so capturing it strongly would make a cycle that keeps it
    // alive; the weak pointer avoids that.
    auto close = [weak](Control&) {
        if (auto self = weak.lock())
            self->dissmiss();
    };
    m_headBtn = std::make_shared<Button>();
    m_headBtn->setBackgroundColor(Color::clear());
    m_headBtn->addTarget(close, ControlEvent::TouchUpInside);
    m_footBtn = std::make_shared<Button>();
    m_footBtn->setBackgroundColor(Color::rgb(128, 128, 128, 0.45));
    m_footBtn->addTarget(close, ControlEvent::TouchUpInside);
    m_table = std::make_shared<TableView>(tableFrame);
    m_table->setRowHeight(kRowHeight);
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(std::static_pointer_cast<VLOrderTypeSelectView>(shared_from_this())));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(std::static_pointer_cast<VLOrderTypeSelectView>(shared_from_this())));
    addSubview(m_headBtn);
    addSubview(m_footBtn);
    addSubview(m_table);
    updateFrame(tableFrame);
    selectFirst();
}

void VLOrderTypeSelectView::updateFrame(const Rect& tableFrame)
{
    const Size screen = Screen::main().size();
    m_table->setFrame(tableFrame);
    m_headBtn->setFrame({ 0, 0, screen.width, tableFrame.y() });
    // The grey area starts at the table's top, not its bottom, and so lies behind the table, which
    // build adds last. With a table at y 100 on a screen 667 high, the clear area is 100 high and
    // the grey one 567.
    m_footBtn->setFrame({ 0, tableFrame.y(), screen.width, screen.height - tableFrame.y() });
}

void VLOrderTypeSelectView::selectFirst()
{
    // The row is reset before the reload because the cells compare their index with it.
    m_selected = 0;
    m_table->reloadData();
    m_table->selectRowAtIndexPath({ 0, 0 }, false, TableViewScrollPosition::None);
}

void VLOrderTypeSelectView::show()
{
    if (auto root = PopDialogView::appRootViewController())
        root->view()->addSubview(shared_from_this());
    m_isShowing = true;
}

void VLOrderTypeSelectView::dissmiss()
{
    removeFromSuperview();
    m_isShowing = false;
}

int VLOrderTypeSelectView::numberOfRowsInSection(TableView&, int) { return static_cast<int>(dataSourceArr.size()); }

std::shared_ptr<TableViewCell> VLOrderTypeSelectView::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
        cell->layer()->setBorderWidth(0.5);
        cell->layer()->setBorderColor(UITool::mainGrayColor());
        cell->setSelectedBackgroundView(std::make_shared<ImageView>(Image::imageNamed("type-bg")));
        cell->textLabel()->setFont(Font::systemFont(14));
    }
    // A reused cell still holds another row's text and selection, so both are set on every pass,
    // while border, font and background are set once at creation.
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->textLabel()->setText(row < dataSourceArr.size() ? dataSourceArr[row] : std::string());
    cell->setSelected(indexPath.row == m_selected, false);
    return cell;
}

void VLOrderTypeSelectView::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dataSourceArr.size())
        return;
    // dataSourceArr and typeArr are matched by index, so they must keep the same order and length:
    // row 2 reports type 4 with "定制相册". The delegate is told before the view closes.
    m_selected = indexPath.row;
    if (auto delegate = typeDelegate.lock())
        delegate->typeDidSelected(typeArr[row], dataSourceArr[row]);
    dissmiss();
}

}
