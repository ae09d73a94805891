/*
 * Runs a paged ranking list from cache to last page. initUiView shows the stored values and
 * records, then asks for page 1; the subclass sends each request, and the answer returns by tag
 * through dataComplete or dataFailed, where m_pager matches it to its ask. pageAnswered replaces
 * or extends m_tableData, and a replacing page also rewrites the cache and fetches the own values.
 * Those end in takeOwnValues, which stores them for the next start. Row 0 is the header, so the
 * record at index n sits in row n + 1.
 */
#include "mall/ranking/RankListController.h"

#include "mall/RankService.h"
#include "widgets/cells/RankingCell.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DataManager.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

// A rank record names no id: the person it ranks is told by what the row shows of them (null for a
// record that shows none of it).
Json personKey(const Json& record)
{
    // The fields go in a fixed order, so two keys compare equal when all five match. Score and
    // rank stay out on purpose: a person whose score changed between two pages must still be
    // recognised as the same.
    Json key = Json::array();
    bool named = false;
    for (const char* field : { "name", "babyName", "relation", "nickName", "logoUrl" }) {
        const Json& value = json::member(record, field);
        named = named || !json::isNull(value);
        key.push_back(value);
    }
    return named ? key : Json();
}

}

RankListController::RankListController(const Kind& kind)
    : m_kind(kind)
{
}

RankListController::~RankListController() = default;

std::weak_ptr<RankListController> RankListController::weakList()
{
    return std::static_pointer_cast<RankListController>(shared_from_this());
}

void RankListController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    initUiView();
}

void RankListController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    if (!std::dynamic_pointer_cast<NavigationController>(parentViewController())) {
        backBtn()->removeFromSuperview();
        rightBtn()->removeFromSuperview();
    }
}

void RankListController::initUiView()
{
    auto self = std::static_pointer_cast<RankListController>(shared_from_this());
    // Must exist before getData at the end, because send dereferences it.
    if (!m_rankService)
        m_rankService = std::make_shared<RankService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    showLoadingAnimation(true);

    const Size screen = Screen::main().size();
    // Inset by 8 on both sides, which makes the rows w − 16 wide; headerCell lays its parts out
    // for that width.
    m_table = std::make_shared<TableView>(Rect { 8, 8, screen.width - 16, screen.height - 44 });
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // The table keeps this closure and the list owns the table; a strong capture would be a cycle
    // that keeps both alive.
    std::weak_ptr<RankListController> weak = self;
    m_table->addFooter([weak] {
        if (auto list = weak.lock())
            list->footerRefreshing();
    });
    view()->addSubview(m_table);

    auto user = UserInfo::sharedUserInfo();
    // Read before the stored values and the cache, since both are looked up by user type and id.
    userType = json::intValue(user->userType);

    auto& defaults = UserDefaults::standard();
    m_userCurRank = static_cast<int>(defaults.integerForKey(ownValueKey(m_kind.rankKey, userType, userId())));
    m_userCurValue = static_cast<int>(defaults.integerForKey(ownValueKey(m_kind.valueKey, userType, userId())));
    // Without usable cached records m_tableData stays the empty array, and only the header row
    // shows until page 1 arrives.
    if (auto cached = DataManager::selectRankData(userId(), userType); cached && cached->is_array() && !cached->empty())
        m_tableData = *cached;
    m_table->reloadData();
    getData();
}

int RankListController::userId() const { return json::intValue(UserInfo::sharedUserInfo()->userId); }

// The format takes the type first, then the id: "userCurGrow%d%d" with 1 and 23 gives
// "userCurGrow123". The call is qualified because the parameter named format hides the function.
std::string RankListController::ownValueKey(const char* format, int userType, int userId) { return vorlo::format(format, userType, userId); }

bool RankListController::isShowing() const
{
    if (hasBeenLeft())
        return false;
    // Inside a container the list counts as left once the container is. A parent of another kind
    // has no such state, and the list then counts as showing.
    auto parent = std::dynamic_pointer_cast<BaseViewController>(parentViewController());
    return !parent || !parent->hasBeenLeft();
}

void RankListController::getData() { send(m_pager.refresh()); }

void RankListController::footerRefreshing()
{
    // The footer's spinner ends at once, whether or not a request follows; the pager may have
    // nothing to ask for.
    m_table->footerEndRefreshing();
    if (auto ask = m_pager.loadMore())
        send(*ask);
}

void RankListController::send(const ListPager::Ask& ask)
{
    // The ask travels with the request, so askOf can find it again in the answer. It has to be set
    // before requestPage sends.
    m_rankService->setParam(ask.carried());
    requestPage(*m_rankService, ask.page);
}

void RankListController::dataComplete(const Json& result, int tag)
{
    if (tag == pageTag()) {
        // An answer the pager does not match to an ask is dropped, so it cannot overwrite newer
        // records.
        if (auto ask = m_pager.askOf(result))
            pageAnswered(*ask, result);
        return;
    }
    if (tag != RankService::kUserRankTag || !isShowing())
        return;
    if (ResponseEnvelope::hasSuccessResult(result)) {
        if (const Json& info = json::member(result, "resultInfo"); info.is_object())
            takeOwnValues(json::intValue(info, "currentRank"), json::intValue(info, "scoreNum"));
    } else if (json::integerValue(result, "result") == 5) {
        // The only refusal of the own values the user is told about; with others the header
        // silently keeps what it had.
        ToastChannel::show(kSignedElsewhere);
    }
}

void RankListController::dataFailed(const Json& error, int tag)
{
    // Stays empty for a failed own-rank request, which is why the toast condition below also tests
    // that tag.
    std::optional<ListPager::Ask> ask;
    if (tag == pageTag()) {
        ask = m_pager.askOf(error);
        if (!ask)
            return;
        // The page stays where it was: the next load-more asks for the same page again.
        m_pager.failed(*ask);
        // Ends the animation even for a list that was left; only the toast depends on isShowing.
        showLoadingAnimation(false);
    }
    if ((ask || tag == RankService::kUserRankTag) && isShowing())
        ToastChannel::show(kNetworkFailure);
}

// Each way out reports the ask to the pager as failed or received. A new early return must do so
// too, or the pager is never told how the page ended.
void RankListController::pageAnswered(const ListPager::Ask& ask, const Json& result)
{
    showLoadingAnimation(false);
    if (!isShowing()) {
        m_pager.failed(ask);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(ask);
        ToastChannel::show(ResponseEnvelope::refusalText(result, kNetworkFailure));
        return;
    }
    // Entries that are not objects are dropped before counting: two records and a null count as 2
    // for the pager, and a page of nulls alone is treated as empty.
    Json records = Json::array();
    if (const Json& list = json::member(result, "resultInfo"); list.is_array())
        for (const Json& record : list)
            if (record.is_object())
                records.push_back(record);
    m_pager.received(ask, records.size());
    if (records.empty()) {
        if (!m_tableData.empty())
            ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", ""));
        else
            ListEmptyView::show({ 0, 0, Screen::main().size().width, Screen::main().size().height }, view());
        // An empty page ends the list: without the footer there is no further load-more.
        m_table->removeFooter();
        return;
    }
    ListEmptyView::dismissFromSuperView(view());
    Json kept = keptRecords(records);
    // A replacing page takes the place of the cached or older records, and the own values are
    // asked for again so that the header keeps up with the rows.
    if (ask.replaces) {
        getUserRankData();
        m_tableData = kept;
        // Cleared before the insert, so the cache holds this page alone; the other way round the
        // new records would go too. Later pages are not cached.
        DataManager::clearRankData(userId(), userType);
        DataManager::insertRankData(kept, userId(), userType);
    } else {
        // A score changed meanwhile shifts the pages: the people held come again.
        ListPager::appendNew(m_tableData, kept, personKey);
    }
    m_table->reloadData();
    // With user type 1 the footer goes after page 10, with any other after page 5, even if the
    // server has more.
    if (ask.page >= lastPage(userType))
        m_table->removeFooter();
}

// The members are set before the reload because headerCell builds its text from them. The keys are
// those initUiView reads, so the next start shows these values before any answer.
void RankListController::takeOwnValues(int rank, int value)
{
    m_userCurRank = rank;
    m_userCurValue = value;
    auto& defaults = UserDefaults::standard();
    defaults.setInteger(rank, ownValueKey(m_kind.rankKey, userType, userId()));
    defaults.setInteger(value, ownValueKey(m_kind.valueKey, userType, userId()));
    defaults.synchronize();
    m_table->reloadData();
}

std::string RankListController::headerText(const char* format, int rank, int value) { return vorlo::format(format, rank, value); }

// The extra row is the header, so an empty list still has one row.
int RankListController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_tableData.size()) + 1; }

std::optional<double> RankListController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return indexPath.row == 0 ? kHeaderRowHeight : kRecordRowHeight;
}

std::shared_ptr<TableViewCell> RankListController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (indexPath.row == 0)
        return headerCell();
    auto cell = std::dynamic_pointer_cast<RankingCell>(tableView.dequeueReusableCellWithIdentifier(RankingCell::kNibName));
    if (!cell)
        cell = RankingCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // Row 1 shows record 0. A row beyond the records comes back unfilled instead of reading past
    // the array.
    const auto position = static_cast<std::size_t>(indexPath.row - 1);
    if (position < m_tableData.size())
        fillRow(*cell, m_tableData[position], static_cast<int>(position));
    return cell;
}

// Built anew on each call instead of being reused, so a reload is enough to show new own values.
// The panel from 20 to 100 and the rule at 99 fill kHeaderRowHeight exactly; change them together.
std::shared_ptr<TableViewCell> RankListController::headerCell() const
{
    const double w = Screen::main().size().width;
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::clear());
    cell->contentView()->setBackgroundColor(Color::clear());

    auto panel = std::make_shared<View>(Rect { 0, 20, w - 16, 80 });
    panel->setBackgroundColor(Color::whiteColor());
    auto picture = std::make_shared<ImageView>(Rect { -1, 0, w - 14, 60 });
    picture->setImage(Image::imageNamed(m_kind.headerPicture));
    auto dotted = std::make_shared<ImageView>(Rect { 0, 64, w - 16, 5 });
    dotted->setImage(Image::imageNamed("virtul-line"));

    auto label = std::make_shared<Label>(Rect { 0, 59, w - 16, 50 });
    label->setNumberOfLines(2);
    label->setFont(Font::systemFont(13));
    label->setTextColor(Color::white(0.5));
    label->setTextAlignment(TextAlignment::Center);
    const std::string text = headerText(m_kind.headerFormat, m_userCurRank, m_userCurValue);
    AttributedString shown(text);
    // The digits are ASCII: one UTF-16 unit each.
    const std::size_t rankDigits = std::to_string(m_userCurRank).size();
    const std::size_t valueDigits = std::to_string(m_userCurValue).size();
    // The format must start with five characters before the rank and end in the value. For
    // "我的排名：12    我的成长值：340", 20 units long, the red ranges are 5 to 6 and 17 to 19.
    shown.addForegroundColor({ 5, rankDigits }, Color::rgb(255, 0, 0));
    // Both sizes are unsigned, so without the check a shorter text would wrap the start to a huge
    // number.
    if (shown.length() >= valueDigits)
        shown.addForegroundColor({ shown.length() - valueDigits, valueDigits }, Color::rgb(255, 0, 0));
    label->setAttributedText(shown);

    auto rule = std::make_shared<View>(Rect { 0, 99, w - 16, 1 });
    rule->setBackgroundColor(UITool::mainGrayColor());

    // Added from back to front: the label overlaps the picture's lower edge and the dotted line,
    // and has to lie over both.
    for (const std::shared_ptr<View>& part : { panel, std::shared_ptr<View>(picture), std::shared_ptr<View>(dotted), std::shared_ptr<View>(label), rule })
        cell->contentView()->addSubview(part);
    return cell;
}

}
