/*
 * Runs two fixed tables side by side, a tab strip and a list of up to three entries, and fills
 * them from two server requests. A tab tap goes through didSelectRowAtIndexPath to selectKind,
 * which stores the last-opened time and calls updateData; the answer lands in listAnswered or
 * listFailed, which replace the entries and their kind together. Badges take their own path:
 * updateRedState sends the stored times and redAnswered writes the counts into the tab records.
 * m_pager tracks the list request, and while it is loading neither a second load nor a tab tap is
 * accepted.
 */
#include "home/VLDynamicView.h"

#include "home/HomeSectionText.h"

#include "core/StringUtil.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "home/VLDynamicCell.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"

namespace vorlo {

namespace {

// Both tables start at this y, and the constructor adds it to the section's height: 10 + 7 * 60 =
// 430 with 60-point tabs.
constexpr double kDynamicTopStrip = 10;
constexpr const char* kDynamicTabCellIdentifier = "VLDynamicTabCell";

// One kind of class news: its tab and the names of its red-dot request.
struct DynamicKind {
    const char* title;
    const char* icon;
    // Name in the homeRed request that carries the stored last-opened time.
    const char* timeParameter;
    // Name under resultInfo in the homeRed answer that holds the count of new entries.
    const char* countKey;
    // Called at each use, so the key is asked for afresh and not fixed when this table is set up.
    std::string (*lastUpdateKey)();
};

// The position is the kind itself: the tab row, the "type" sent to the server and the dynamicType
// given to the delegate. Reordering the entries would put titles and badges beside the wrong
// lists.
const DynamicKind kKinds[6] = {
    { "相册", "tab-icon-1", "albumTime", "album0", &StringUtil::albumLastUpdateKey },
    { "作业", "tab-icon-2", "homeworkTime", "homework", &StringUtil::homeworkLastUpdateKey },
    { "食谱", "tab-icon-3", "cookbookTime", "food", &StringUtil::recipeLastUpdateKey },
    { "通知", "tab-icon-4", "noticeTime", "notice", &StringUtil::noticeLastUpdateKey },
    { "课程", "tab-icon-5", "courseTime", "course", &StringUtil::courseLastUpdateKey },
    { "出入园", "tab-icon-6", "inOutTime", "inout", &StringUtil::attendanceLastUpdateKey },
};

// A tab row: the icon (with the selected row's picture behind it, a dark round mask and the title
// over it) and the red badge of new entries at its upper right.
class VLDynamicTabCell : public TableViewCell {
public:
    // Views whose place depends on the selection start with empty frames; fill must run before the
    // cell shows anything useful.
    explicit VLDynamicTabCell(double side)
        : TableViewCell(TableViewCellStyle::Default, kDynamicTabCellIdentifier)
        , m_side(side)
    {
        setFrame({ 0, 0, side, side });
        contentView()->setFrame(bounds());
        setSelectionStyle(TableViewCellSelectionStyle::None);
        setBackgroundColor(Color::whiteColor());
        background = std::make_shared<ImageView>(bounds());
        icon = std::make_shared<ImageView>(Rect {});
        icon->setContentMode(ContentMode::ScaleAspectFit);
        mask = std::make_shared<View>(Rect {});
        mask->setBackgroundColor(Color::black().withAlpha(0.5));
        mask->setClipsToBounds(true);
        title = std::make_shared<Label>(Rect {});
        title->setFont(Font::systemFont(11));
        title->setTextColor(Color::whiteColor());
        title->setTextAlignment(TextAlignment::Center);
        badge = std::make_shared<Label>(Rect {});
        badge->setBackgroundColor(Color::rgb(255, 59, 48));
        badge->setFont(Font::systemFont(10));
        badge->setTextColor(Color::whiteColor());
        badge->setTextAlignment(TextAlignment::Center);
        // Half of the badge height of 12 that fill sets, which gives round ends.
        badge->layer()->setCornerRadius(6);
        badge->setClipsToBounds(true);
        // The list order is the drawing order: the mask darkens the icon, while title and badge
        // stay bright above it. The conversions give the braced list a single element type.
        for (std::shared_ptr<View> view : { std::shared_ptr<View>(background), std::shared_ptr<View>(icon), mask,
                 std::shared_ptr<View>(title), std::shared_ptr<View>(badge) })
            contentView()->addSubview(view);
    }

    // Sets each changing property for both states, since a reused cell may have shown another row
    // or the other selection before.
    void fill(const Json& record, bool selected)
    {
        // The selected icon shrinks so that more of the background shows around it: with a side of
        // 60 it goes from 40 to 34 points.
        const double inset = selected ? 13 : 10;
        const Rect iconFrame { inset, inset, m_side - 2 * inset, m_side - 2 * inset };
        background->setHidden(!selected);
        const std::string bg = json::text(record, "bg");
        background->setImage(selected && !bg.empty() ? Image::imageNamed(bg) : nullptr);
        icon->setFrame(iconFrame);
        icon->setImage(Image::imageNamed(json::text(record, "icon")));
        mask->setHidden(!selected);
        mask->setFrame(iconFrame);
        mask->layer()->setCornerRadius(iconFrame.size.width / 2);
        title->setHidden(!selected);
        title->setFrame(iconFrame);
        title->setText(json::text(record, "title"));
        const long long count = json::integerValue(record, "msgCount");
        badge->setHidden(count < 1);
        badge->setText(count >= 1 ? std::to_string(count) : std::string());
        // The badge follows the icon's upper right corner. With a side of 60 it starts at x 38, y
        // 6 when unselected and at x 35, y 9 when selected, so its right end stays within the
        // cell.
        badge->setFrame({ iconFrame.maxX() - 12, iconFrame.minY() - 4, 20, 12 });
    }

    std::shared_ptr<ImageView> background;
    std::shared_ptr<ImageView> icon;
    std::shared_ptr<View> mask;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> badge;

private:
    // Width and height of the square row, from which fill derives the icon's frame.
    double m_side;
};

}

// This is the tab row's height as well, so the section's whole height follows from it.
double VLDynamicView::tabWidth()
{
    return Screen::main().size().width <= 375 ? 60 : 66;
}

// Splits the strip's height less 10 points among three rows: (420 - 10) / 3 is about 136.7 with
// 60-point tabs, and (462 - 10) / 3 about 150.7 with 66-point tabs.
double VLDynamicView::contentRowHeight()
{
    return (kTabCount * tabWidth() - 10) / 3;
}

// A row outside 0 to 5, such as the next-batch row, gives an empty string instead of reading past
// the table.
std::string VLDynamicView::lastUpdateKey(int kind)
{
    return kind >= 0 && kind < 6 ? kKinds[kind].lastUpdateKey() : std::string();
}

// The three calls use shared_from_this, which needs an owning shared_ptr, so they run here and not
// in the constructor. build comes first because the answers reload the tables it makes.
std::shared_ptr<VLDynamicView> VLDynamicView::initWithFrame(const Rect& frame)
{
    auto section = std::make_shared<VLDynamicView>(frame);
    section->build();
    section->updateData();
    section->updateRedState();
    return section;
}

VLDynamicView::VLDynamicView(const Rect& frame)
    : View(frame)
    , m_viewHeight(kDynamicTopStrip + kTabCount * tabWidth())
{
    for (int row = 0; row < kTabCount; ++row) {
        // Row 6 has no entry in kKinds, so it gets an empty title and background; its icon still
        // follows the row number, as tab-icon-7.
        const bool kind = row < kNextBatchRow;
        m_tabRecords.push_back({ { "bg", kind ? "tab-icon-1-bg" : "" }, { "title", kind ? kKinds[row].title : "" },
            { "icon", "tab-icon-" + std::to_string(row + 1) }, { "msgCount", 0 } });
    }
}

void VLDynamicView::build()
{
    // Widths come from the screen and not from the view's frame, which may still be empty here and
    // be set by the owner later.
    const double w = Screen::main().size().width;
    const double tab = tabWidth();
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    auto strip = std::make_shared<View>(Rect { 0, 0, w, kDynamicTopStrip });
    strip->setBackgroundColor(UITool::mainGrayColor());
    addSubview(strip);

    // The section owns both tables, so they are given a weak pointer back; an owning one would
    // form a cycle.
    std::weak_ptr<VLDynamicView> weak = std::static_pointer_cast<VLDynamicView>(shared_from_this());
    m_tabTable = std::make_shared<TableView>(Rect { 0, kDynamicTopStrip, tab, kTabCount * tab });
    m_tabTable->setRowHeight(tab);
    m_tabTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tabTable->setScrollEnabled(false);
    m_tabTable->registerClass([tab](const std::string&) { return std::make_shared<VLDynamicTabCell>(tab); }, kDynamicTabCellIdentifier);
    m_tabTable->setDataSource(weak);
    m_tabTable->setDelegate(weak);
    addSubview(m_tabTable);

    auto line = std::make_shared<View>(Rect { tab, kDynamicTopStrip, 1, kTabCount * tab });
    line->setBackgroundColor(UITool::mainGrayColor());
    addSubview(line);

    const double rowHeight = contentRowHeight();
    // Starts one point past the tabs to leave room for the dividing line. With 60-point tabs three
    // rows take 410 of the 420 points, so the list fits without scrolling.
    m_contentTable = std::make_shared<TableView>(Rect { tab + 1, kDynamicTopStrip, w - tab - 1, kTabCount * tab });
    m_contentTable->setRowHeight(rowHeight);
    m_contentTable->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    m_contentTable->setSeparatorColor(UITool::mainGrayColor());
    m_contentTable->setSeparatorInset({ 0, 0, 0, 0 });
    m_contentTable->setScrollEnabled(false);
    // The dequeued identifier reaches the cell's constructor and settles its layout, so a cell is
    // reused just among kinds that share that layout.
    for (const char* identifier : { VLDynamicCell::kAlbumIdentifier, VLDynamicCell::kCommonIdentifier })
        m_contentTable->registerClass([tab, rowHeight](const std::string& id) { return std::make_shared<VLDynamicCell>(id, tab, rowHeight); },
            identifier);
    m_contentTable->setDataSource(weak);
    m_contentTable->setDelegate(weak);
    addSubview(m_contentTable);
}

void VLDynamicView::updateData()
{
    // While a list loads the tab strip waits, and so does a load asked meanwhile.
    if (m_pager.isLoading())
        return;
    // A fresh list begins with its first batch, so the following next-batch tap moves on to
    // entries 3 to 5.
    m_batchPage = 0;
    // The ask carries the kind it was made for, which lets stillChosen compare it with
    // m_dynamicType when the answer arrives.
    const ListPager::Ask ask = m_pager.refresh(Json { { "type", m_dynamicType } });
    HttpRequestData request;
    request.data["type"] = m_dynamicType;
    // The request may outlive the section; the closures then find nothing to lock and do nothing.
    std::weak_ptr<VLDynamicView> weak = std::static_pointer_cast<VLDynamicView>(shared_from_this());
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/dynamicList", request.data,
        [weak, ask](const Json& answer) {
            if (auto self = weak.lock())
                self->listAnswered(ask, answer);
        },
        [weak, ask] {
            if (auto self = weak.lock())
                self->listFailed(ask);
        });
}

bool VLDynamicView::stillChosen(const ListPager::Ask& ask)
{
    // An answer to an ask the pager has moved on from is dropped without touching entries or
    // loading state.
    if (!m_pager.isCurrent(ask))
        return false;
    if (json::integerValue(ask.query, "type") == m_dynamicType)
        return true;
    // cancel has to precede updateData, which would return at once while the pager still counts
    // this load as running.
    m_pager.cancel();
    updateData();
    return false;
}

void VLDynamicView::listAnswered(const ListPager::Ask& ask, const Json& answer)
{
    if (!stillChosen(ask))
        return;
    const int kind = json::intValue(ask.query, "type");
    // Set before the reload below, because cellForRowAtIndexPath picks the cell layout by it.
    m_entriesKind = kind;
    const Json& list = json::member(answer, "resultInfo");
    const bool ok = ResponseEnvelope::hasSuccessResult(answer);
    // The pager is told the outcome in either case, as the tab strip stays shut while it is
    // loading. A success whose result is no array counts as zero entries.
    if (ok)
        m_pager.received(ask, list.is_array() ? list.size() : 0);
    else
        m_pager.failed(ask);
    // An empty success and a refusal both end with the placeholder; a refusal also shows the
    // server's text if it sent one.
    if (ok && list.is_array() && !list.empty()) {
        hideEmptyList();
        m_allEntries = list;
        m_shownEntries = Json::array();
        // With five entries this shows 0 to 2; entries 3 and 4 wait in m_allEntries for nextBatch.
        for (std::size_t i = 0; i < list.size() && i < kShownRows; ++i)
            m_shownEntries.push_back(list[i]);
    } else {
        m_allEntries = Json::array();
        m_shownEntries = Json::array();
        showEmptyList();
        if (!ok) {
            if (const std::string failInfo = json::text(answer, "failInfo"); !failInfo.empty())
                ToastChannel::show(failInfo);
        }
    }
    m_contentTable->reloadData();
}

// Ends a request that brought no answer. The old entries are cleared too, so a list of the former
// kind is not left beside the newly selected tab.
void VLDynamicView::listFailed(const ListPager::Ask& ask)
{
    if (!stillChosen(ask))
        return;
    m_pager.failed(ask);
    m_entriesKind = json::intValue(ask.query, "type");
    m_allEntries = Json::array();
    m_shownEntries = Json::array();
    m_contentTable->reloadData();
    showEmptyList();
    ToastChannel::show(homesection::kNetworkFailure);
}

void VLDynamicView::showEmptyList()
{
    // Removing the earlier placeholder first keeps repeated empty answers from stacking them.
    hideEmptyList();
    // The table's frame is in this view's coordinates, so the placeholder lies over the list and
    // leaves the tabs free.
    ListEmptyView::show(m_contentTable->frame(), shared_from_this());
}

void VLDynamicView::hideEmptyList()
{
    ListEmptyView::dismissFromSuperView(shared_from_this());
}

void VLDynamicView::updateRedState()
{
    HttpRequestData request;
    auto& defaults = UserDefaults::standard();
    // A kind without a stored time sends an empty text, so the request carries all six names.
    for (const DynamicKind& kind : kKinds)
        request.data[kind.timeParameter] = defaults.objectForKey(kind.lastUpdateKey()).value_or(Json(""));
    std::weak_ptr<VLDynamicView> weak = std::static_pointer_cast<VLDynamicView>(shared_from_this());
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/homeRed", request.data,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->redAnswered(answer);
        },
        [] { ToastChannel::show(homesection::kNetworkFailure); });
}

void VLDynamicView::redAnswered(const Json& answer)
{
    // A refusal leaves the counts and the time already held as they are, without a toast.
    if (!ResponseEnvelope::hasSuccessResult(answer))
        return;
    const Json& info = json::member(answer, "resultInfo");
    // selectKind later stores this as the last-opened time. Being the server's time, it does not
    // depend on how the device clock is set.
    m_currentTime = json::isNull(json::member(info, "currentTime")) ? Json("") : json::member(info, "currentTime");
    for (int kind = 0; kind < 6; ++kind)
        m_tabRecords[static_cast<std::size_t>(kind)]["msgCount"] = json::integerValue(info, kKinds[kind].countKey);
    m_tabTable->reloadData();
}

// Steps through batches 0, 1, 2 and back to 0 within the loaded entries, without a request. With
// five entries the first tap shows 3 and 4; the second finds nothing from index 6 on and keeps
// them; the third returns to 0 to 2.
void VLDynamicView::nextBatch()
{
    m_tabRecords[kNextBatchRow]["msgCount"] = 0;
    m_tabTable->reloadData();
    if (m_allEntries.empty())
        return;
    const int next = (m_batchPage + 1) % 3;
    const std::size_t first = static_cast<std::size_t>(3 * next);
    const std::size_t count = m_allEntries.size();
    if (count > first) {
        m_shownEntries = Json::array();
        for (std::size_t i = first; i < count && i < first + kShownRows; ++i)
            m_shownEntries.push_back(m_allEntries[i]);
    }
    // Advances even when the batch was empty, which is what lets a short list come round to its
    // start.
    m_batchPage = next;
    m_contentTable->reloadData();
}

// Expects a row from 0 to 5, which didSelectRowAtIndexPath ensures. Choosing the selected kind
// again simply loads its list anew.
void VLDynamicView::selectKind(int row)
{
    m_tabRecords[static_cast<std::size_t>(row)]["msgCount"] = 0;
    m_tabTable->reloadData();
    auto& defaults = UserDefaults::standard();
    // The next homeRed request sends this time back for the kind.
    defaults.setObject(m_currentTime, lastUpdateKey(row));
    defaults.synchronize();
    // Both are set before the calls below: tabCell compares rows with m_selectedRow, and
    // updateData sends m_dynamicType.
    m_selectedRow = row;
    m_dynamicType = row;
    m_tabTable->reloadData();
    updateData();
}

int VLDynamicView::numberOfRowsInSection(TableView& tableView, int)
{
    // One object serves both tables, so the callbacks tell them apart by address.
    return &tableView == m_tabTable.get() ? kTabCount : static_cast<int>(m_shownEntries.size());
}

std::shared_ptr<TableViewCell> VLDynamicView::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (&tableView == m_tabTable.get())
        return tabCell(tableView, indexPath.row);
    // Goes by the kind of the entries held, not the chosen tab: after a switch from albums to
    // notices, the old rows keep the album layout until the new list arrives.
    const char* identifier = m_entriesKind == 0 ? VLDynamicCell::kAlbumIdentifier : VLDynamicCell::kCommonIdentifier;
    auto cell = std::dynamic_pointer_cast<VLDynamicCell>(tableView.dequeueReusableCellWithIdentifier(identifier, indexPath));
    if (cell) {
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setData(json::at(m_shownEntries, static_cast<std::size_t>(indexPath.row)), m_entriesKind);
    }
    return cell;
}

std::shared_ptr<TableViewCell> VLDynamicView::tabCell(TableView& tableView, int row)
{
    auto cell = std::dynamic_pointer_cast<VLDynamicTabCell>(tableView.dequeueReusableCellWithIdentifier(kDynamicTabCellIdentifier, IndexPath::forRow(row, 0)));
    if (cell)
        cell->fill(m_tabRecords[static_cast<std::size_t>(row)], row == m_selectedRow);
    return cell;
}

std::optional<double> VLDynamicView::heightForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    // Taken from the same functions as in build, so the rows keep fitting the table frames.
    return &tableView == m_tabTable.get() ? tabWidth() : contentRowHeight();
}

void VLDynamicView::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (&tableView == m_contentTable.get()) {
        // Entry taps work during a load as well, and are ignored if the delegate is gone.
        if (auto delegate = m_delegate.lock())
            delegate->dynamicItemClickAction(json::at(m_shownEntries, static_cast<std::size_t>(indexPath.row)), m_entriesKind);
        return;
    }
    // While a list loads the whole tab strip waits.
    if (m_pager.isLoading())
        return;
    if (indexPath.row == kNextBatchRow)
        nextBatch();
    else if (indexPath.row >= 0 && indexPath.row < kNextBatchRow)
        selectKind(indexPath.row);
}

}
