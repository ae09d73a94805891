/*
 * Turns pages of album records into a table of day sections and keeps a selection for deletion on
 * top of it. A pull asks the pager for a page, the request carries that ask along, and the answer
 * is matched against the pager before it changes anything. Accepted records go into the flat list
 * m_zoneContentTempArr, from which m_zoneContentArr, the sections the table reads, is rebuilt
 * whole. Check marks live in the sections, while m_selectPhotoIds holds the chosen ids, so a
 * rebuild loses the marks until resetSelectState puts them back. The remaining code slides the
 * delete bar and works with the shared upload panel to lend this screen a button.
 */
#include "albums/photos/SchoolPhotoBaseViewController.h"

#include "albums/browser/PhotoBrowser.h"
#include "albums/PhotoDelPop.h"
#include "albums/requests/PhotoService.h"
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/UploadPanel.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/StringUtil.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace vorlo {

namespace {

// Length of a "yyyy-MM-dd" date: "2015-12-31 08:30:00" cut to ten characters leaves "2015-12-31".
constexpr std::size_t dayLength = 10;
constexpr double delBarSlide = 0.5;
constexpr double delBarHeight = 55;

}

SchoolPhotoBaseViewController::SchoolPhotoBaseViewController(std::string albumId, std::string albumName)
    : m_selectId(std::move(albumId))
    , m_selectName(std::move(albumName))
{
}

SchoolPhotoBaseViewController::~SchoolPhotoBaseViewController() = default;

// The returned pointer shares ownership with the screen but points at its BaseServiceDelegate
// part. It relies on shared_from_this, so the screen must already be held by a shared_ptr; a call
// from the constructor would fail.
std::shared_ptr<BaseServiceDelegate> SchoolPhotoBaseViewController::serviceDelegate()
{
    return std::shared_ptr<BaseServiceDelegate>(shared_from_this(), static_cast<BaseServiceDelegate*>(this));
}

void SchoolPhotoBaseViewController::loadView()
{
    BaseViewController::loadView();
    const Size screen = Screen::main().size();
    view()->setBackgroundColor(Color::whiteColor());
    m_photoTable = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_photoTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_photoTable->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(m_photoTable);
    // The bar starts hidden with its top edge at the bottom of the screen, the position showDelPop
    // slides it from. It is added after the table so that it lies above the rows.
    m_delPop = PhotoDelPop::initWithCoder({ 0, screen.height, screen.width, 55 });
    m_delPop->setHidden(true);
    view()->addSubview(m_delPop);
}

void SchoolPhotoBaseViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initBaseView();
}

// Needs the table made by loadView. The data source, delegate and photo service are in place
// before the closing refresh, because that refresh sends the first request through them.
void SchoolPhotoBaseViewController::initBaseView()
{
    m_deleteMode = false;
    titleLabel()->setText(m_selectName);
    // The pointer is brought to this class first, since the table's two interfaces are separate
    // bases that a static cast cannot reach from the view controller base.
    std::shared_ptr<SchoolPhotoBaseViewController> self = std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this());
    m_photoTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_photoTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_photoTable->setSectionHeaderHeight(SchoolPhotoCellHeader::height);
    // The screen owns the table and the table keeps these callbacks, so a strong pointer inside
    // them would form a cycle and the screen would never be freed.
    std::weak_ptr<SchoolPhotoBaseViewController> weak = self;
    m_photoTable->addHeader([weak] {
        if (auto screen = weak.lock())
            screen->tableHeaderRefresh();
    });
    m_photoTable->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->tableFooterLoad();
    });
    // A photo service that is already set is kept, so running this again does not replace it.
    if (!m_photoService)
        m_photoService = std::make_shared<PhotoService>(serviceDelegate());
    tableHeaderRefresh();
}

void SchoolPhotoBaseViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    if (m_uploadPhotoButton && !m_uploadPhotoButton->isHidden())
        m_uploadPhotoButton->setHidden(true);
}

void SchoolPhotoBaseViewController::tableHeaderRefresh() { loadPhotoData(m_photoPager.refresh()); }

// When the pager gives no ask, no request is sent and no answer will come to stop the footer, so
// it is stopped here.
void SchoolPhotoBaseViewController::tableFooterLoad()
{
    if (auto ask = m_photoPager.loadMore())
        loadPhotoData(*ask);
    else
        m_photoTable->footerEndRefreshing(); // a refresh under way keeps its header spinning
}

void SchoolPhotoBaseViewController::loadPhotoData(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    // Set before the request goes out: the ask travels with it, and photoPageAnswered and
    // photoPageFailed read it back through askOf to tell which page they are handling.
    m_photoService->setParam(ask.carried());
    m_photoService->getPhoto(PhotoService::deviceDigest(), user->userId, user->userType, ask.page, Json(m_selectId), user->schoolId,
        user->classId, m_dataType);
}

void SchoolPhotoBaseViewController::endRefreshing()
{
    m_photoTable->footerEndRefreshing();
    m_photoTable->headerEndRefreshing();
}

void SchoolPhotoBaseViewController::photoPageAnswered(const Json& result, const std::function<void()>& emptyFirstPage)
{
    // An answer the pager does not recognise as its current page is dropped before anything else,
    // so it neither ends the refresh animation of a newer request nor mixes old records into the
    // list.
    auto ask = m_photoPager.askOf(result);
    if (!ask)
        return;
    endRefreshing();
    // A refused request leaves the loaded records alone, even for a first page: the lists are
    // emptied only further down, once success is known.
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_photoPager.failed(*ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    const Json& page = json::member(result, "resultInfo");
    // The pager is told the number of entries as received, before non-objects and known ids are
    // filtered out. A result that is not an array counts as 0.
    m_photoPager.received(*ask, page.is_array() ? page.size() : 0);
    // Emptying both lists here makes the append below serve both cases: a first page lands in an
    // empty list, a later one behind what is there.
    if (ask->replaces) {
        m_zoneContentArr = Json::array();
        m_zoneContentTempArr = Json::array();
    }
    if (page.is_array() && !page.empty()) {
        ListEmptyView::dismiss();
        sortZoneContentData(page, false);
        m_photoTable->reloadData();
    } else if (ask->replaces) {
        // The table is reloaded before the callback so that the rows of the replaced list are gone
        // when the subclass shows its empty state.
        m_photoTable->reloadData();
        emptyFirstPage();
    } else {
        ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", ""));
    }
}

// Leaves the records in place and shows no message. As with answers, a failure belonging to a
// superseded request changes nothing.
void SchoolPhotoBaseViewController::photoPageFailed(const Json& error)
{
    auto ask = m_photoPager.askOf(error);
    if (!ask)
        return;
    m_photoPager.failed(*ask);
    endRefreshing();
}

std::string SchoolPhotoBaseViewController::dayKey(const Json& record)
{
    return utf16Prefix(json::text(record, "createTime"), dayLength);
}

// Only neighbouring records are compared and nothing is sorted, so the order of the input decides
// the sections. Days A, A, B, A give three sections with itemCount 2, 1 and 1, the last A apart
// from the first. An empty list gives an empty array.
Json SchoolPhotoBaseViewController::daySections(const Json& records)
{
    Json sections = Json::array();
    std::string day;
    Json items = Json::array();
    // Each run of one day becomes a section once the run has ended.
    auto closeRun = [&] {
        if (items.empty())
            return;
        // The count is read before the items are moved into the section, because the move leaves
        // them without their contents.
        const std::size_t count = items.size();
        sections.push_back({ { "time", day }, { "contentList", std::move(items) }, { "itemCount", count } });
        items = Json::array();
    };
    for (const Json& record : records) {
        std::string key = dayKey(record);
        // The test for no items makes the first record open a run even when its day is empty text
        // and so equals the initial value of day.
        if (items.empty() || key != day) {
            closeRun();
            day = std::move(key);
            items.push_back(record);
            items.back()["check"] = false;
            continue;
        }
        items.push_back(record);
    }
    // The loop closes a run only when a different day follows, so the last one has to be closed
    // here or its photos would be missing.
    closeRun();
    return sections;
}

// The merge goes into the flat list and the sections are then rebuilt from all of it, not only
// from the page. If one page ends within 2015-12-31 and the next begins with that day, both parts
// end up in one section.
void SchoolPhotoBaseViewController::sortZoneContentData(const Json& page, bool insertToFirst)
{
    if (!m_zoneContentTempArr.is_array())
        m_zoneContentTempArr = Json::array();
    if (page.is_array()) {
        // Only records are kept: each is marked and read by key.
        Json records = Json::array();
        std::copy_if(page.begin(), page.end(), std::back_inserter(records), [](const Json& each) { return each.is_object(); });
        if (insertToFirst)
            ListPager::prependNew(m_zoneContentTempArr, records, "id");
        else
            ListPager::appendNew(m_zoneContentTempArr, records, "id");
    }
    m_zoneContentArr = sections(m_zoneContentTempArr);
}

// The order of the tests matters, from nearest to farthest. With today "2015-06-01", "2015-05-31"
// gives 昨天 and "2015-05-03" gives "5月3日"; with today "2016-01-10" the latter becomes "2015年5月3日".
// Text without three parts split by "-" is returned unchanged.
std::string SchoolPhotoBaseViewController::dayText(const std::string& day, const std::string& today)
{
    if (day == today)
        return "今天";
    if (StringUtil::numberOfDaysFromDate(day, today) == 1)
        return "昨天";
    const auto parts = split(day, "-");
    if (parts.size() < 3)
        return day;
    const long long month = json::integerValue(Json(parts[1]));
    const long long date = json::integerValue(Json(parts[2]));
    if (utf16Prefix(day, 4) == utf16Prefix(today, 4))
        return format("%d月%d日", month, date);
    return format("%@年%d月%d日", parts[0], month, date);
}

// The pointer leads into m_zoneContentArr and is valid only until the sections are rebuilt, so it
// should be used at once and not stored.
const Json* SchoolPhotoBaseViewController::section(int index) const
{
    if (index < 0 || !m_zoneContentArr.is_array() || static_cast<std::size_t>(index) >= m_zoneContentArr.size())
        return nullptr;
    return &m_zoneContentArr[static_cast<std::size_t>(index)];
}

int SchoolPhotoBaseViewController::numberOfSectionsInTableView(TableView&)
{
    return m_zoneContentArr.is_array() ? static_cast<int>(m_zoneContentArr.size()) : 0;
}

// A section has a single table row, and that one cell draws the whole day's photos. An index
// without a section yields a cell with an empty list instead of an access out of range.
std::shared_ptr<TableViewCell> SchoolPhotoBaseViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SchoolPhotoCell>(tableView.dequeueReusableCellWithIdentifier(SchoolPhotoCell::reuseIdentifier));
    if (!cell)
        cell = SchoolPhotoCell::create();
    const Json* day = section(indexPath.section);
    cell->initWithData(day ? json::member(*day, "contentList") : Json::array(), indexPath, m_deleteMode);
    cell->setDelegate(std::static_pointer_cast<SchoolPhotoCellClickDelegate>(std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this())));
    return cell;
}

// Measures the same contentList that the cell is filled with, so that height and content agree.
std::optional<double> SchoolPhotoBaseViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json* day = section(indexPath.section);
    return SchoolPhotoCell::caculateCellHeightWithData(day ? json::member(*day, "contentList") : Json());
}

std::optional<double> SchoolPhotoBaseViewController::heightForHeaderInSection(TableView& tableView, int)
{
    return tableView.sectionHeaderHeight();
}

std::shared_ptr<View> SchoolPhotoBaseViewController::viewForHeaderInSection(TableView&, int index)
{
    auto header = SchoolPhotoCellHeader::create(Screen::main().size().width);
    const Json* day = section(index);
    if (!day)
        return header;
    const std::string text = dayText(utf16Prefix(json::description(*day, "time"), dayLength), StringUtil::formatNowDate("yyyy-MM-dd"));
    if (m_deleteMode) {
        header->timeLabel->setText("        " + text);
        // The tag stores the section index, the number checkDay expects to find the day again.
        // Headers are created anew for each request, so a reload also renews the tags.
        header->checkBox->setTag(index);
        header->checkBox->setDelegrate(std::static_pointer_cast<UICheckBoxDelegate>(std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this())));
        header->checkBox->setHidden(false);
        // Sections fresh from daySections have no "check" entry, which is why a missing or
        // non-boolean value is shown as unchecked.
        const Json& check = json::member(*day, "check");
        header->checkBox->setCheck(check.is_boolean() && check.get<bool>());
    } else {
        header->timeLabel->setText(text);
        header->checkBox->setHidden(true);
    }
    return header;
}

// Ids are compared by their text form, so the number 12 and the string "12" can match. An id that
// is not found gives the list's length, which openBrowser refuses as an index.
std::size_t SchoolPhotoBaseViewController::getClickCellRealIndex(const Json& photoId, const Json& records)
{
    if (!records.is_array())
        return 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (json::description(records[i], "id") == json::description(photoId))
            return i;
    return records.size();
}

// Takes the whole dictionary, changes one entry and stores it back, so the marks of other albums
// survive. Album "44" is kept under "album44", and a later call overwrites its time.
void SchoolPhotoBaseViewController::markAlbumSeen(const std::string& albumId, const Json& createTime)
{
    auto user = UserInfo::sharedUserInfo();
    Json albums = user->albumDic();
    albums[format("album%@", albumId)] = createTime;
    user->setAlbumDic(albums);
}

void SchoolPhotoBaseViewController::openBrowser(const Json& records, std::size_t index, const std::shared_ptr<ImageView>& scrView)
{
    openBrowser(records, index, scrView, PhotoBrowser::create());
}

// The photos are built one for each record in the same order, so index means the same place in
// both lists. An empty list or an index past the end opens nothing.
void SchoolPhotoBaseViewController::openBrowser(const Json& records, std::size_t index, const std::shared_ptr<ImageView>& scrView,
    const std::shared_ptr<PhotoBrowser>& browser)
{
    if (!records.is_array() || index >= records.size())
        return;
    std::vector<BrowserPhoto> photos;
    for (const Json& record : records) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(json::member(record, json::integerValue(record, "type") != 0 ? "logoUrl" : "url"));
        photo.placeholder = Image::imageNamed(SchoolPhotoCell::placeholderImage);
        // Each photo gets the same source view, the one passed in, not a view of its own.
        photo.srcImageView = scrView;
        photos.push_back(std::move(photo));
    }
    browser->setPhotoData(records);
    browser->setCurrentPhotoIndex(static_cast<int>(index));
    browser->setPhotos(std::move(photos));
    browser->setIsShowBars(true);
    browser->setSelectId(m_selectId);
    browser->show();
}

// Delete mode ------------------------------------------------------------------------------------

void SchoolPhotoBaseViewController::toggleSelection(const IndexPath& indexPath)
{
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= m_zoneContentArr.size())
        return;
    Json& day = m_zoneContentArr[static_cast<std::size_t>(indexPath.section)];
    Json& items = day["contentList"];
    if (!items.is_array() || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= items.size())
        return;
    Json& item = items[static_cast<std::size_t>(indexPath.row)];
    const bool wasChecked = json::boolValue(item, "check");
    item["check"] = !wasChecked;
    const Json id = json::member(item, "id");
    // One unchecked photo is enough to clear the day's mark, whereas checking one requires looking
    // at the whole day: with two of three marked, tapping the third also checks the day.
    if (wasChecked) {
        day["check"] = false;
        std::erase(m_selectPhotoIds, id);
    } else {
        if (std::find(m_selectPhotoIds.begin(), m_selectPhotoIds.end(), id) == m_selectPhotoIds.end())
            m_selectPhotoIds.push_back(id);
        day["check"] = std::all_of(items.begin(), items.end(), [](const Json& each) { return json::boolValue(each, "check"); });
    }
    // The whole table is reloaded because the tap can change the day's box in the header as well
    // as the photo's mark.
    m_photoTable->reloadData();
    updateDelPop();
}

void SchoolPhotoBaseViewController::checkDay(bool checked, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_zoneContentArr.size())
        return;
    Json& day = m_zoneContentArr[static_cast<std::size_t>(index)];
    day["check"] = checked;
    for (Json& item : day["contentList"]) {
        item["check"] = checked;
        const Json id = json::member(item, "id");
        // Removing the id before adding it prevents duplicates when some photos of the day were
        // already chosen. With 7 and 9 selected, checking a day of 7 and 8 gives 9, 7, 8.
        std::erase(m_selectPhotoIds, id);
        if (checked)
            m_selectPhotoIds.push_back(id);
    }
    m_photoTable->reloadRowsAtIndexPaths({ IndexPath::forRow(0, index) }, TableViewRowAnimation::None);
    updateDelPop();
}

// Changes the data only; the caller has to reload the table and hide the bar for it to be seen.
void SchoolPhotoBaseViewController::clearSelectState()
{
    for (Json& day : m_zoneContentArr) {
        day["check"] = false;
        for (Json& item : day["contentList"])
            item["check"] = false;
    }
    m_selectPhotoIds.clear();
}

// Ids are compared as integers here. The photo is removed from the flat list, since removing it
// from a section alone would let the next rebuild bring it back. A photo that is selected but no
// longer listed still counts as held.
bool SchoolPhotoBaseViewController::dropPhoto(const Json& photoId)
{
    const long long id = json::integerValue(photoId);
    const auto same = [id](const Json& each) { return json::integerValue(each) == id; };
    const auto selected = std::erase_if(m_selectPhotoIds, same);
    if (!m_zoneContentTempArr.is_array())
        return selected > 0;
    const auto kept = std::remove_if(m_zoneContentTempArr.begin(), m_zoneContentTempArr.end(),
        [id](const Json& item) { return json::integerValue(item, "id") == id; });
    if (kept == m_zoneContentTempArr.end())
        return selected > 0;
    m_zoneContentTempArr.erase(kept, m_zoneContentTempArr.end());
    m_zoneContentArr = sections(m_zoneContentTempArr);
    // The rebuilt sections come from unmarked records, so the remaining selection has to be marked
    // on them again.
    resetSelectState();
    return true;
}

bool SchoolPhotoBaseViewController::photoGone(const Json& photoId, const std::function<void()>& endDeleteMode)
{
    if (!dropPhoto(photoId))
        return false;
    if (m_deleteMode && m_selectPhotoIds.empty())
        endDeleteMode();
    else if (m_deleteMode)
        showDelPop(m_selectPhotoIds.size());
    // Reloaded last, so that the cells are drawn with whatever endDeleteMode has changed,
    // including the delete mode they are given.
    m_photoTable->reloadData();
    return true;
}

// Only sets marks and never removes one, so it expects freshly built sections. A day without
// photos stays unchecked because the running result starts as false for it.
void SchoolPhotoBaseViewController::resetSelectState()
{
    auto selected = [this](const Json& item) {
        const long long id = json::integerValue(item, "id");
        return std::any_of(m_selectPhotoIds.begin(), m_selectPhotoIds.end(), [id](const Json& each) { return json::integerValue(each) == id; });
    };
    for (Json& day : m_zoneContentArr) {
        Json& items = day["contentList"];
        bool all = items.is_array() && !items.empty();
        for (Json& item : items) {
            if (selected(item))
                item["check"] = true;
            all = all && json::boolValue(item, "check");
        }
        if (all)
            day["check"] = true;
    }
}

void SchoolPhotoBaseViewController::updateDelPop()
{
    if (m_selectPhotoIds.empty())
        hideDelPop();
    else
        showDelPop(m_selectPhotoIds.size());
}

std::string SchoolPhotoBaseViewController::selectedIdsText() const
{
    std::string ids;
    for (const Json& id : m_selectPhotoIds)
        ids += (ids.empty() ? "" : ",") + json::description(id);
    return ids;
}

std::string SchoolPhotoBaseViewController::deleteKey(const std::string& ids) const { return PhotoService::photosKey("deletePhoto", ids); }

// The key comes from the current selection, so the answer concerns exactly these photos; once the
// selection changes, another key is asked about.
bool SchoolPhotoBaseViewController::isDeleting() const { return SendLedger::shared().isBusy(deleteKey(selectedIdsText())); }

void SchoolPhotoBaseViewController::confirmDeletion(std::function<void(const std::string& ids)> send)
{
    // The ids are fixed when the dialog opens, so what is sent matches the number in the question
    // even if the selection changes while the dialog is up.
    const std::string ids = selectedIdsText();
    auto dialog = std::make_shared<PopDialogView>("提示", format("确定删除%d张照片？", static_cast<long long>(m_selectPhotoIds.size())), "取消", "确定");
    std::weak_ptr<SchoolPhotoBaseViewController> weak = std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this());
    dialog->rightBlock = [weak, ids, send = std::move(send)] {
        auto screen = weak.lock();
        if (!screen)
            return;
        screen->hideDelPop();
        // Checked when the user confirms, not when the dialog opens, since a page request may have
        // started in between.
        if (screen->isPageLoading())
            return;
        send(ids);
    };
    dialog->show();
}

void SchoolPhotoBaseViewController::showDelPop(std::size_t count)
{
    const Size screen = Screen::main().size();
    // The count is written before the early return, so a bar already on screen shows the new
    // number without sliding in again.
    m_delPop->title()->setText(format("已选择%d张", static_cast<long long>(count)));
    if (m_delPopShown)
        return;
    m_delPopShown = true;
    m_delPop->setFrame({ 0, screen.height, screen.width, delBarHeight });
    m_delPop->setHidden(false);
    auto bar = m_delPop;
    // On a screen 667 high the bar moves from y 667 to 667 - 55 - 64 = 548. The closure holds the
    // bar itself, which keeps it alive until the slide is over.
    View::animate(delBarSlide, [bar, screen] { bar->setFrame({ 0, screen.height - delBarHeight - 64, screen.width, delBarHeight }); });
}

void SchoolPhotoBaseViewController::hideDelPop()
{
    if (!m_delPopShown)
        return;
    // Cleared before the slide begins, so a showDelPop during it sees the bar as hidden and brings
    // it back, and the completion below can detect that.
    m_delPopShown = false;
    const Size screen = Screen::main().size();
    auto bar = m_delPop;
    std::weak_ptr<SchoolPhotoBaseViewController> weak = std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this());
    // A bar shown again before the slide ends stays shown.
    View::animate(delBarSlide, [bar, screen] { bar->setFrame({ 0, screen.height, screen.width, delBarHeight }); },
        [bar, weak](bool) {
            if (auto screen = weak.lock(); screen && !screen->m_delPopShown)
                bar->setHidden(true);
        });
}

// The upload list panel ---------------------------------------------------------------------------

std::string SchoolPhotoBaseViewController::shortName(const std::string& name)
{
    return utf16Length(name) < 6 ? name : format("%@…", utf16Prefix(name, 5));
}

void SchoolPhotoBaseViewController::setTitleName(bool shortened) { titleLabel()->setText(shortened ? shortName(m_selectName) : m_selectName); }

void SchoolPhotoBaseViewController::showUploadButton()
{
    std::weak_ptr<SchoolPhotoBaseViewController> weak = std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this());
    // This class does not implement ImageUploadManagerDelegate itself. The dynamic cast finds it
    // on a subclass that does and gives null otherwise.
    const bool lent = UploadPanel::lend(m_uploadPhotoButton, *this, std::dynamic_pointer_cast<ImageUploadManagerDelegate>(shared_from_this()), [weak] {
        if (auto screen = weak.lock())
            screen->showImageUploadManager();
    });
    // The title gives up its full length only when a button was really lent.
    if (lent)
        setTitleName(true);
}

void SchoolPhotoBaseViewController::showImageUploadManager() { UploadPanel::open(*this, m_uploadPhotoButton); }

// The button, the right button and the short title are restored in the callback handed to
// slideOut, and not at all if the screen is gone by then. Both buttons may be null and are tested
// first.
void SchoolPhotoBaseViewController::hideImageUploadManager()
{
    std::weak_ptr<SchoolPhotoBaseViewController> weak = std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this());
    UploadPanel::slideOut(ImageUploadManager::current(), [weak] {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (screen->m_uploadPhotoButton)
            screen->m_uploadPhotoButton->setHidden(false);
        if (screen->rightBtn())
            screen->rightBtn()->setHidden(false);
        screen->setTitleName(true);
    });
}

int SchoolPhotoBaseViewController::uploadBatchEnded()
{
    return UploadPanel::batchEnded(m_uploadPhotoButton, [this] {
        setTitleName(false);
        if (rightBtn())
            rightBtn()->setHidden(false);
    });
}

bool SchoolPhotoBaseViewController::uploadPanelTakesBack()
{
    // Passing hideImageUploadManager makes a slide-out started by Back restore the buttons and
    // title just as closing the panel does.
    return UploadPanel::takeBack(*this, m_uploadPhotoButton, [this] { hideImageUploadManager(); });
}

}
