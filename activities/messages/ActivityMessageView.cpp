/*
 * Shows one paged list of messages and acts as its own table data source, table delegate and
 * network delegate. A refresh or a pull-up gets an ask from m_pager, load sends it through the
 * service, and the answer comes back to dataComplete or dataFailed, which match it to its ask
 * before touching the list. Accepted records go into m_messageArr, from which row count, heights,
 * cells and taps are all served, and reloadData then redraws the table. Objects are made with
 * create, since setUp needs a shared owner.
 */
#include "activities/messages/ActivityMessageView.h"

#include "activities/ActivityMessageService.h"
#include "activities/page/ActivityMessageCell.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/VLLoadingAnimationView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

ActivityMessageView::ActivityMessageView(const Rect& frame)
    : TableView(frame, TableViewStyle::Plain)
{
}

ActivityMessageView::~ActivityMessageView() = default;

std::shared_ptr<ActivityMessageView> ActivityMessageView::create(const Rect& frame)
{
    auto page = std::make_shared<ActivityMessageView>(frame);
    page->setUp();
    return page;
}

void ActivityMessageView::setUp()
{
    auto self = std::static_pointer_cast<ActivityMessageView>(shared_from_this());
    setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    setSeparatorStyle(TableViewCellSeparatorStyle::None);
    setBackgroundColor(UITool::mainGrayColor());
    std::weak_ptr<ActivityMessageView> weak = self;
    // A strong capture held by the page's own header or footer would keep the page alive for good,
    // so both closures lock a weak pointer.
    addHeader([weak] {
        if (auto page = weak.lock())
            page->tableHeaderRefresh();
    });
    addFooter([weak] {
        if (auto page = weak.lock())
            page->tableFooterLoad();
    });
    m_messageService = std::make_shared<ActivityMessageService>(std::static_pointer_cast<BaseServiceDelegate>(self));
}

void ActivityMessageView::startLoadData(int messageType)
{
    if (!m_loadingView) {
        m_loadingView = VLLoadingAnimationView::create();
        addSubview(m_loadingView);
    }
    m_loadingView->show();
    m_messageType = messageType;
    tableHeaderRefresh();
}

void ActivityMessageView::tableHeaderRefresh() { load(m_pager.refresh()); }

void ActivityMessageView::tableFooterLoad()
{
    // With no ask to send, no answer will come to stop the footer, so it is stopped here.
    if (auto ask = m_pager.loadMore())
        load(*ask);
    else
        footerEndRefreshing();
}

void ActivityMessageView::load(const ListPager::Ask& ask)
{
    // The ask's mark is set before the request goes out; askOf later reads it back from the answer
    // or the error.
    m_messageService->setParam(ask.carried());
    if (m_messageType == commentMessages)
        m_messageService->getReplyList(ask.page);
    else
        m_messageService->getPraiseList(ask.page);
}

void ActivityMessageView::dataComplete(const Json& result, int tag)
{
    if (tag != ActivityMessageService::replyListTag && tag != ActivityMessageService::praiseListTag)
        return;
    // The answer of a page superseded since counts for nothing.
    auto ask = m_pager.askOf(result);
    if (!ask)
        return;
    // A dropped answer returns before this point, which leaves the animation running for the ask
    // that replaced it.
    if (m_loadingView)
        m_loadingView->dismiss();
    footerEndRefreshing();
    headerEndRefreshing();
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(*ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    const Json& page = json::member(result, "resultInfo");
    // Anything but an array counts as an empty page, and entries that aren't objects are dropped,
    // so the rows can be read by field name.
    Json records = Json::array();
    if (page.is_array())
        for (const auto& message : page)
            if (message.is_object())
                records.push_back(message);
    // The pager gets the count before repeated ids are dropped: 10 records of which 2 are already
    // listed count as 10, though the list grows by 8.
    m_pager.received(*ask, records.size());
    if (!records.empty()) {
        removeEmptyState();
        ListEmptyView::dismiss();
        if (ask->replaces)
            m_messageArr = Json::array();
        // A message that shifted from the page before comes again: the list shows it once.
        ListPager::appendNew(m_messageArr, records, "id");
    } else if (ask->replaces) {
        // An empty first page clears the old rows; an empty later page leaves them and shows no
        // empty state.
        m_messageArr = Json::array();
        showEmptyState();
    }
    reloadData();
}

void ActivityMessageView::dataFailed(const Json& error, int)
{
    auto ask = m_pager.askOf(error);
    if (!ask)
        return;
    m_pager.failed(*ask);
    if (m_loadingView)
        m_loadingView->dismiss();
    footerEndRefreshing();
    headerEndRefreshing();
    ToastChannel::show(kNetworkFailure);
}

void ActivityMessageView::showEmptyState()
{
    if (m_img && m_img->superview())
        return;
    // The picture keeps 50 points free at each side: in a 320 by 400 view it is 220 by 137.5 at x
    // 50, y 91.25, and the title starts 6 points under it at y 234.75.
    const double viewWidth = bounds().width();
    const double w = viewWidth - 100;
    const double h = w / 1.6;
    if (!m_img) {
        m_img = std::make_shared<ImageView>(Rect { (viewWidth - w) / 2, bounds().height() / 2 - h / 2 - 40, w, h });
        m_img->setImage(Image::imageNamed("zone-no-data-tip"));
        m_title = std::make_shared<Label>(Rect { (viewWidth - 200) / 2, m_img->frame().maxY() + 6, 200, 50 });
        m_title->setText(kEmptyText);
        m_title->setFont(Font::systemFont(16));
        m_title->setTextColor(Color::rgb(172, 157, 131));
        m_title->setTextAlignment(TextAlignment::Center);
    }
    addSubview(m_img);
    addSubview(m_title);
}

void ActivityMessageView::removeEmptyState()
{
    if (m_img)
        m_img->removeFromSuperview();
    if (m_title)
        m_title->removeFromSuperview();
}

const Json* ActivityMessageView::record(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_messageArr.size())
        return nullptr;
    // The pointer leads into m_messageArr, so it must not be kept across a change of the list.
    return &m_messageArr[static_cast<std::size_t>(row)];
}

int ActivityMessageView::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_messageArr.size()); }

std::optional<double> ActivityMessageView::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json* message = record(indexPath.row);
    if (!message)
        return 0.0;
    // One cell is kept just for measuring and is never handed to the table.
    if (!m_modeCell)
        m_modeCell = ActivityMessageCell::fromNib();
    return m_modeCell->caculateCellHeight(*message, m_messageType);
}

std::shared_ptr<TableViewCell> ActivityMessageView::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ActivityMessageCell>(tableView.dequeueReusableCellWithIdentifier(ActivityMessageCell::kNibName));
    if (!cell)
        cell = ActivityMessageCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const Json* message = record(indexPath.row);
    if (!message)
        return cell;
    cell->setData(*message, m_messageType);
    View& work = *cell->replyView;
    work.setUserInteractionEnabled(true);
    // Cells are reused, so the row is stored anew in the tag, and the recogniser, added once per
    // view, reads it at the tap: a cell moved from row 2 to row 9 reports 9.
    work.setTag(indexPath.row);
    if (work.gestureRecognizers().empty()) {
        std::weak_ptr<ActivityMessageView> weak = std::static_pointer_cast<ActivityMessageView>(shared_from_this());
        std::weak_ptr<View> tapped = cell->replyView;
        work.addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, tapped](GestureRecognizer&) {
            auto page = weak.lock();
            auto view = tapped.lock();
            if (page && view)
                page->workTapped(view->tag());
        }));
    }
    return cell;
}

void ActivityMessageView::workTapped(int row)
{
    const Json* message = record(row);
    if (auto delegate = cellClickDelegate(); message && delegate)
        delegate->workDetailClickAction(*message);
}

void ActivityMessageView::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json* message = record(indexPath.row);
    // Praise rows have nothing to answer, so their row taps end here; their work part still goes
    // through workTapped.
    if (m_messageType != commentMessages || !message)
        return;
    if (auto delegate = cellClickDelegate())
        delegate->itemClickAction(*message);
}

}
