/*
 * Adds a title and a record-count header to the shared order list. The header does not exist until
 * a first page reports its total; the table's two header callbacks test and return the same
 * pointer, so the height and the view appear together.
 */
#include "orders/records/RecordListScreen.h"

#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

RecordListScreen::RecordListScreen(std::string title, std::string pageName, int listType)
    : OrderListScreen(std::move(pageName))
    , m_title(std::move(title))
{
    setProductType(listType);
}

void RecordListScreen::viewDidLoad()
{
    OrderListScreen::viewDidLoad();
    titleLabel()->setText(m_title);
}

void RecordListScreen::createHeadView()
{
    // Each reported total comes through here, refreshes included; the view is built once and
    // afterwards only the label's text changes.
    if (m_headView)
        return;
    const double w = Screen::main().size().width;
    m_headView = std::make_shared<View>(Rect { 0, 0, w, 40 });
    m_headView->setBackgroundColor(UITool::mainGrayColor());
    m_recordLabel = std::make_shared<Label>(Rect { 10, 0, w - 20, 40 });
    m_recordLabel->setTextColor(OrderRecord::kDarkGray);
    m_recordLabel->setFont(Font::systemFont(15));
    m_headView->addSubview(m_recordLabel);
}

void RecordListScreen::showTotal(long long total)
{
    // Lists without a countdown stop here, before any header is made.
    if (!countsDown())
        return;
    createHeadView();
    m_recordLabel->setText(format("全部记录（%d）", total));
}

std::optional<double> RecordListScreen::heightForHeaderInSection(TableView&, int) { return m_headView ? 40.0 : 0.0; }

std::shared_ptr<View> RecordListScreen::viewForHeaderInSection(TableView&, int) { return m_headView; }

}
