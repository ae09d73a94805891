/*
 * Loads one ranking from the server once and shows its leading entries in a fixed-height table.
 * The factory builds the view, connects it to its table and then posts the request; the answer
 * fills m_tableData, from which the row count and the cells are read. The view type picks both the
 * request path and the way a row is drawn. Until a usable answer arrives the table has no rows.
 */
#include "home/VLMainScoreRankSubview.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "widgets/cells/RankingCell.h"

namespace vorlo {

// Connecting and loading happen here and not in the constructor, because both need a shared
// pointer to the list, and shared_from_this works only once make_shared has finished.
std::shared_ptr<VLMainScoreRankSubview> VLMainScoreRankSubview::initWithFrame(const Rect& frame, int viewType)
{
    auto list = std::make_shared<VLMainScoreRankSubview>(frame, viewType);
    list->m_tableView->setDataSource(list);
    list->m_tableView->setDelegate(list);
    list->requestData();
    return list;
}

VLMainScoreRankSubview::VLMainScoreRankSubview(const Rect& frame, int viewType)
    : View(frame)
    , m_viewType(viewType)
{
    setBackgroundColor(Color::whiteColor());
    // Four rows of 72 fill the 288 exactly, which is why kMaxRows, kRowHeight and kListHeight have
    // to change together.
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, frame.size.width, kListHeight });
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBounces(false);
    m_tableView->setBackgroundColor(Color::whiteColor());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth);
    RankingCell::registerLayout();
    m_tableView->registerNib(RankingCell::kNibName, RankingCell::kNibName);
    addSubview(m_tableView);
}

void VLMainScoreRankSubview::requestData()
{
    HttpRequestData request;
    request.data["pageNum"] = 1;
    const char* path = m_viewType == 0 ? "app/homePage/scoreRank" : "app/homePage/growRank";
    // The callback holds the list weakly, so an answer that arrives after the list is gone is
    // dropped.
    std::weak_ptr<VLMainScoreRankSubview> weak = std::static_pointer_cast<VLMainScoreRankSubview>(shared_from_this());
    VLBaseRequest::requestDictionaryWithPostURL(path, request.data,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->readAnswer(answer);
        },
        [path] { Log::info("VLMainScoreRankSubview", std::string("failed: ") + path); });
}

void VLMainScoreRankSubview::readAnswer(const Json& answer)
{
    if (!ResponseEnvelope::hasSuccessResult(answer))
        return;
    const Json& list = json::member(answer, "resultInfo");
    // An empty or missing list leaves the earlier rows in place; a filled one replaces them, cut
    // to kMaxRows, so ten entries give rows 0 to 3.
    if (list.is_array() && !list.empty()) {
        m_tableData = Json::array();
        for (std::size_t i = 0; i < list.size() && i < kMaxRows; ++i)
            m_tableData.push_back(list[i]);
    }
    m_tableView->reloadData();
}

int VLMainScoreRankSubview::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(m_tableData.size());
}

std::shared_ptr<TableViewCell> VLMainScoreRankSubview::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<RankingCell>(tableView.dequeueReusableCellWithIdentifier(RankingCell::kNibName, indexPath));
    if (!cell)
        cell = RankingCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setData(json::at(m_tableData, static_cast<std::size_t>(indexPath.row)), indexPath.row, m_viewType);
    return cell;
}

}
