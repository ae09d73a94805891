/*
 * Shows a list of articles in grouped rows, first from the local store and then from the server.
 * Every page the server sends is merged into one flat list, which is sorted by time and cut again
 * into groups, and each group fills one table row. The pager decides which page is asked for and
 * must be told how each ask ended. The flat list and its groups change together, since rows are
 * drawn from the groups while a tap looks its record up in the flat list.
 */
#include "info/articles/VorloInfoViewController.h"

#include "info/articles/InfoListCell.h"
#include "info/articles/InfoRequests.h"
#include "info/articles/VorloInfoDetailViewController.h"

#include "core/network/ResponseEnvelope.h"
#include "core/requests/NoticeRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DataManager.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/GetWeekdayAndCompare.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

VorloInfoViewController::VorloInfoViewController() = default;
VorloInfoViewController::~VorloInfoViewController() = default;

std::weak_ptr<VorloInfoViewController> VorloInfoViewController::weakSelf()
{
    // Needs the screen to be owned by a shared_ptr already, so it can't be called from the
    // constructor.
    return std::static_pointer_cast<VorloInfoViewController>(shared_from_this());
}

void VorloInfoViewController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    auto self = weakSelf().lock();
    m_getInfoList = std::make_shared<GetInfoListService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    showLoadingAnimation(true);
    const Size screen = Screen::main().size();
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 20 - 44 });
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    auto weak = weakSelf();
    // The handler holds the screen weakly: the screen owns the table and the table keeps the
    // handler, so a strong capture would keep all of them alive.
    m_tableView->addHeader([weak] {
        if (auto screen = weak.lock())
            screen->headerRereshing();
    });
    view()->addSubview(m_tableView);

    // Stored articles fill the table before the server answers. Anything but an array becomes an
    // empty one, because the merge and the tap lookup walk this list.
    m_infoListArr = DataManager::selectInformationData().value_or(Json::array());
    if (!m_infoListArr.is_array())
        m_infoListArr = Json::array();
    if (!m_infoListArr.empty()) {
        sortInformationData();
        // Sorting drops entries that are not objects, so a list that held something can still give
        // no groups.
        if (!m_infoGroupedArr.empty())
            m_tableView->reloadData();
    }
    // Comes last, as it uses the service and the table created above.
    getData();
}

void VorloInfoViewController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, false);
    view()->setBackgroundColor(Color::rgb(235, 235, 235));
    titleLabel()->setText(kTitle);
    // Paired with the end call in viewWillDisappear, which must use the same page name.
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void VorloInfoViewController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void VorloInfoViewController::getData()
{
    auto ask = m_pager.loadMore();
    if (!ask) {
        // Without an ask no request goes out and no answer will come to stop the pull-down
        // spinner, so it is stopped here.
        if (m_tableView)
            m_tableView->headerEndRefreshing();
        return;
    }
    auto user = UserInfo::sharedUserInfo();
    // The ask travels with the request, and dataComplete and dataFailed get it back through askOf
    // to tell the pager which page ended.
    m_getInfoList->setParam(ask->carried());
    m_getInfoList->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, std::to_string(ask->page));
}

// The pull-down asks the next page: the older articles stand above the newer.
void VorloInfoViewController::headerRereshing() { getData(); }

Json VorloInfoViewController::sortedRecords(const Json& records)
{
    std::vector<Json> list;
    if (records.is_array())
        for (const Json& record : records)
            if (record.is_object())
                list.push_back(record);
    // Times are compared as text, so the order is chronological only while sendTime keeps one
    // format that sorts as text. The stable sort leaves records of equal time in the order they
    // came.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) { return json::text(a, "sendTime") < json::text(b, "sendTime"); });
    return Json(std::move(list));
}

// Expects sorted input and joins only neighbours with the same window_id, up to groupLimit. With a
// limit of two or more, windows 7, 7, 8, 7 give three groups: two records, one and one. No group
// is ever empty, which lets the cell code read the first record unchecked.
Json VorloInfoViewController::groupRecords(const Json& sorted)
{
    Json groups = Json::array();
    std::size_t i = 0;
    while (i < sorted.size()) {
        const long long window = json::integerValue(sorted[i], "window_id");
        Json group = Json::array();
        while (i < sorted.size() && group.size() < groupLimit && json::integerValue(sorted[i], "window_id") == window)
            group.push_back(sorted[i++]);
        auto headline = std::find_if(group.begin(), group.end(), [](const Json& r) { return json::integerValue(r, "isFirst") == 1; });
        if (headline != group.end() && headline != group.begin()) {
            // The first record marked isFirst moves to the front and the others keep their order:
            // a, b, c with c marked becomes c, a, b. It is copied before the erase, which would
            // destroy it.
            Json lead = *headline;
            group.erase(headline);
            group.insert(group.begin(), std::move(lead));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

void VorloInfoViewController::sortInformationData()
{
    m_infoListArr = sortedRecords(m_infoListArr);
    m_infoGroupedArr = groupRecords(m_infoListArr);
}

void VorloInfoViewController::showNoDataTipImage() { ListEmptyView::show(Screen::main().bounds(), view()); }

void VorloInfoViewController::endLoading()
{
    showLoadingAnimation(false);
    if (m_tableView)
        m_tableView->headerEndRefreshing();
}

void VorloInfoViewController::dataComplete(const Json& result, int tag)
{
    auto ask = tag == GetInfoListService::tag ? m_pager.askOf(result) : std::nullopt;
    if (!ask)
        return;
    // The pager is settled before the check for a left screen, so the ask is closed even when
    // nothing is drawn any more. A success without an array counts as zero records.
    if (!ResponseEnvelope::hasSuccessResult(result))
        m_pager.failed(*ask);
    else
        m_pager.received(*ask, json::member(result, "resultInfo").is_array() ? json::member(result, "resultInfo").size() : 0);
    if (hasBeenLeft())
        return;
    endLoading();
    pageAnswered(*ask, result);
}

void VorloInfoViewController::pageAnswered(const ListPager::Ask& ask, const Json& result)
{
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        if (json::integerValue(result, "result") == 5)
            ToastChannel::show(kSignedElsewhere);
        else if (m_infoGroupedArr.empty())
            showNoDataTipImage();
        return;
    }
    const Json& records = json::member(result, "resultInfo");
    if (!records.is_array())
        return;
    if (records.empty()) {
        if (!m_infoGroupedArr.empty())
            ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", "没有更多数据啦"));
        else
            showNoDataTipImage();
        return;
    }
    removeNoDataTipImage();
    // Reached only with a non-empty page, so a failed or empty answer never wipes the stored
    // articles already on show.
    if (ask.replaces && !m_infoListArr.empty()) {
        m_infoListArr = Json::array();
        m_infoGroupedArr = Json::array();
    }
    Json page = Json::array();
    for (const Json& record : records)
        if (record.is_object())
            page.push_back(record);
    // An article that shifted from the page before comes again: the list shows it once, wherever
    // the sort by time puts the page.
    ListPager::appendNew(m_infoListArr, page, "id");
    sortInformationData();
    DataManager::clearInformationData();
    if (ask.replaces && m_infoGroupedArr.size() >= 2) {
        DataManager::insertInformationData(Json::array({ m_infoGroupedArr[0], m_infoGroupedArr[1] }));
        const double rows = double(m_infoListArr.size());
        m_tableView->setContentOffset({ 0, std::floor(rows * InfoListCell::rowHeight(4) / 4) - view()->frame().height() });
    } else {
        DataManager::insertInformationData(m_infoGroupedArr);
    }
    // The reload must precede the reading of contentSize, so that the height includes the new
    // rows.
    m_tableView->reloadData();
    const double contentHeight = m_tableView->contentSize().height;
    const double tableHeight = m_tableView->frame().height();
    // A replacing page opens at its end, where the newest articles are: content of 1500 in a table
    // of 600 scrolls to 900. Shorter content is left out because the difference would be negative.
    if (ask.replaces && contentHeight > tableHeight)
        m_tableView->setContentOffset({ 0, contentHeight - tableHeight });
}

void VorloInfoViewController::dataFailed(const Json& error, int)
{
    // The tag is not looked at here; an error that carries no ask of this pager is ignored.
    auto ask = m_pager.askOf(error);
    if (!ask)
        return;
    m_pager.failed(*ask);
    if (hasBeenLeft())
        return;
    endLoading();
    ToastChannel::show(kNetworkFailure);
}

int VorloInfoViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_infoGroupedArr.size()); }

std::optional<double> VorloInfoViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Must use the same group size as the frame set in cellForRowAtIndexPath, or the cell and its
    // row would differ in height.
    return row < m_infoGroupedArr.size() ? InfoListCell::rowHeight(m_infoGroupedArr[row].size()) : 0;
}

std::shared_ptr<TableViewCell> VorloInfoViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<InfoListCell>(tableView.dequeueReusableCellWithIdentifier(InfoListCell::kNibName));
    if (!cell)
        cell = InfoListCell::fromNib();
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_infoGroupedArr.size())
        return cell;
    const Json& group = m_infoGroupedArr[row];
    const Json& first = group[0];
    // A ready-made infoSendTime string wins; otherwise the label is worked out from sendTime of
    // the group's lead record.
    cell->sendTimeLabel->setText(json::member(first, "infoSendTime").is_string() ? json::text(first, "infoSendTime")
                                                                                  : GetWeekdayAndCompare::specialTimeForShow(json::text(first, "sendTime")));
    cell->setFrame({ 0, 0, tableView.frame().width(), InfoListCell::rowHeight(group.size()) });
    builderItem(*cell, group);
    return cell;
}

void VorloInfoViewController::builderItem(InfoListCell& cell, const Json& group)
{
    // A reused cell may still have items hidden from a smaller group, so all are shown before the
    // surplus is hidden again.
    cell.showAllItems();
    auto weak = weakSelf();
    const std::size_t n = std::min(group.size(), groupLimit);
    for (std::size_t i = 0; i < n; ++i) {
        const Json& record = group[i];
        auto button = cell.itemButton(i);
        // The tag carries the article's id to btnClick.
        button->setTag(json::integerValue(record, "id"));
        // Old handlers go first; on a reused cell they would pile up and one tap would open the
        // article several times.
        button->removeTarget(nullptr);
        button->addTarget(
            [weak](Control& sender) {
                if (auto screen = weak.lock())
                    screen->btnClick(static_cast<Button&>(sender));
            },
            ControlEvent::TouchUpInside);
        if (auto image = std::dynamic_pointer_cast<ImageView>(cell.viewWithTag(InfoListCell::imageTagBase + int(i))))
            image->setImageWithURL(UserInfo::getImgUrl(json::member(record, "logoUrl")), Image::imageNamed(i == 0 ? "default-dym-image" : "default-image-small"));
        if (auto label = std::dynamic_pointer_cast<Label>(cell.viewWithTag(InfoListCell::labelTagBase + int(i))))
            label->setText(json::text(record, "title"));
    }
    // The checks add up: a group of two skips this one and hides the third and fourth items.
    if (n <= 1)
        cell.hideSecondItem();
    if (n <= 2)
        cell.hideThirdItem();
    if (n <= 3)
        cell.hideFourthItem();
}

void VorloInfoViewController::btnClick(Button& sender)
{
    // If no record has the id, the article still opens, with an empty logo address.
    std::optional<std::string> logoUrl;
    for (const Json& record : m_infoListArr)
        if (json::integerValue(record, "id") == sender.tag())
            logoUrl = json::text(record, "logoUrl");
    auto detail = std::make_shared<VorloInfoDetailViewController>(sender.tag(), logoUrl.value_or(""));
    if (navigationController())
        navigationController()->pushViewController(detail, true);
}

}
