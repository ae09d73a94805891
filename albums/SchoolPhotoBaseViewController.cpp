/*
 * Shows an album's photos in a table with one section per day, loaded page by page. Pulling the
 * header or footer sends a request through the photo service, and its outcome has to reach
 * photoPageAnswered or photoPageFailed, which let the next load start. Good pages collect in the
 * flat m_zoneContentTempArr, from which the day sections in m_zoneContentArr are built afresh; the
 * table methods read those sections. m_isThreadRunning allows one load at a time, and m_curPage
 * holds the page to ask for next.
 */
#include "albums/SchoolPhotoBaseViewController.h"

#include "albums/PhotoBrowser.h"
#include "albums/PhotoDelPop.h"
#include "albums/PhotoService.h"
#include "core/ToastChannel.h"
#include "core/UserInfo.h"
#include "widgets/ListEmptyView.h"
#include "widgets/StringUtil.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

constexpr std::size_t dayLength = 10;

}

SchoolPhotoBaseViewController::SchoolPhotoBaseViewController(std::string albumId, std::string albumName)
    : m_selectId(std::move(albumId))
    , m_selectName(std::move(albumName))
{
}

SchoolPhotoBaseViewController::~SchoolPhotoBaseViewController() = default;

std::shared_ptr<BaseServiceDelegate> SchoolPhotoBaseViewController::serviceDelegate()
{
    // Shares ownership with the controller while pointing at its delegate base. A shared_ptr must
    // already own the controller, so this can't be called from the constructor.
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
    m_delPop = PhotoDelPop::initWithCoder({ 0, screen.height, screen.width, 55 });
    m_delPop->setHidden(true);
    view()->addSubview(m_delPop);
}

void SchoolPhotoBaseViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initBaseView();
}

void SchoolPhotoBaseViewController::initBaseView()
{
    // Has to be false before the refresh at the end of this method, which would otherwise return
    // without loading.
    m_isThreadRunning = false;
    m_deleteMode = false;
    titleLabel()->setText(m_selectName);
    std::shared_ptr<SchoolPhotoBaseViewController> self = std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this());
    m_photoTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_photoTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_photoTable->setSectionHeaderHeight(SchoolPhotoCellHeader::height);
    // The controller holds the table and the table holds these callbacks, so they capture it
    // weakly to avoid a cycle.
    std::weak_ptr<SchoolPhotoBaseViewController> weak = self;
    m_photoTable->addHeader([weak] {
        if (auto screen = weak.lock())
            screen->tableHeaderRefresh();
    });
    m_photoTable->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->tableFooterLoad();
    });
    if (!m_photoService)
        m_photoService = std::make_shared<PhotoService>(serviceDelegate());
    tableHeaderRefresh();
}

void SchoolPhotoBaseViewController::tableHeaderRefresh()
{
    // A pull during a load sends nothing; its spinner stops when the running load ends, as
    // endRefreshing stops both.
    if (m_isThreadRunning)
        return;
    m_curPage = 1;
    m_isThreadRunning = true;
    loadPhotoData();
}

void SchoolPhotoBaseViewController::tableFooterLoad()
{
    if (m_isThreadRunning)
        return;
    m_isThreadRunning = true;
    loadPhotoData();
}

// Callers set m_isThreadRunning first. That also keeps m_curPage steady until the answer arrives,
// which photoPageAnswered needs to tell a first page from a later one.
void SchoolPhotoBaseViewController::loadPhotoData()
{
    auto user = UserInfo::sharedUserInfo();
    m_photoService->getPhoto(PhotoService::deviceDigest(), user->userId, user->userType, m_curPage, Json(m_selectId), user->schoolId,
        user->classId, m_dataType);
}

void SchoolPhotoBaseViewController::endRefreshing()
{
    m_photoTable->footerEndRefreshing();
    m_photoTable->headerEndRefreshing();
}

// Handles the answer for m_curPage; a missing or nonzero "result" counts as a failure.
// emptyFirstPage is called without a test, so it must hold a function, and it runs while
// m_isThreadRunning is still true, so a refresh started inside it would be ignored.
void SchoolPhotoBaseViewController::photoPageAnswered(const Json& result, const std::function<void()>& emptyFirstPage)
{
    if (!result.contains("result") || json::integerValue(result, "result") != 0) {
        ToastChannel::show(json::description(result, "failInfo"));
    } else {
        const Json& page = json::member(result, "resultInfo");
        // Old photos are dropped only when a good first page arrives, so a failed refresh leaves
        // them on screen.
        if (m_curPage == 1) {
            m_zoneContentArr = Json::array();
            m_zoneContentTempArr = Json::array();
        }
        if (page.is_array() && !page.empty()) {
            ListEmptyView::dismiss();
            sortZoneContentData(page, false);
            // Only a page with records moves the number on: after an empty page 3, the next footer
            // pull asks for page 3 again.
            ++m_curPage;
            m_photoTable->reloadData();
        } else if (m_curPage == 1) {
            m_photoTable->reloadData();
            emptyFirstPage();
        } else {
            ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", ""));
        }
    }
    // Success ends here too, as both outcomes must clear the flag and stop the spinners.
    photoPageFailed();
}

void SchoolPhotoBaseViewController::photoPageFailed()
{
    m_isThreadRunning = false;
    endRefreshing();
}

std::string SchoolPhotoBaseViewController::dayKey(const Json& record)
{
    return utf16Prefix(json::description(record, "createTime"), dayLength);
}

// Groups neighbouring records only, without sorting: days A, A, B, A give three sections with
// itemCount 2, 1 and 1, so a day stays whole only if its records come together.
Json SchoolPhotoBaseViewController::daySections(const Json& records)
{
    Json sections = Json::array();
    std::string day;
    Json items = Json::array();
    // Each run of one day becomes a section once the run has ended.
    auto closeRun = [&] {
        if (items.empty())
            return;
        const std::size_t count = items.size();
        sections.push_back({ { "time", day }, { "contentList", std::move(items) }, { "itemCount", count } });
        items = Json::array();
    };
    for (const Json& record : records) {
        std::string key = dayKey(record);
        if (items.empty() || key != day) {
            closeRun();
            day = std::move(key);
            items.push_back(record);
            items.back()["check"] = false;
            continue;
        }
        items.push_back(record);
    }
    // No later record follows the last day, so its run is closed here; with no records this adds
    // nothing.
    closeRun();
    return sections;
}

void SchoolPhotoBaseViewController::sortZoneContentData(const Json& page, bool insertToFirst)
{
    if (!m_zoneContentTempArr.is_array())
        m_zoneContentTempArr = Json::array();
    if (page.is_array()) {
        if (insertToFirst)
            m_zoneContentTempArr.insert(m_zoneContentTempArr.begin(), page.begin(), page.end());
        else
            m_zoneContentTempArr.insert(m_zoneContentTempArr.end(), page.begin(), page.end());
    }
    // Regrouping the whole list joins a day split over two pages: two photos ending page 1 and
    // three starting page 2 become one section of five.
    m_zoneContentArr = daySections(m_zoneContentTempArr);
}

// Today and yesterday get words. Another day of this year drops the year, so month 03 and day 08
// read "3月8日", and a day of another year puts the year in front. Text with fewer than three parts
// comes back as it is.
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

// Null for an index out of range or while there is no list. The pointer reaches into
// m_zoneContentArr, so it mustn't be kept past the next sortZoneContentData.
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

std::shared_ptr<TableViewCell> SchoolPhotoBaseViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SchoolPhotoCell>(tableView.dequeueReusableCellWithIdentifier(SchoolPhotoCell::reuseIdentifier));
    if (!cell)
        cell = SchoolPhotoCell::create();
    const Json* day = section(indexPath.section);
    // One cell takes the whole day's records, so the section alone picks the data.
    cell->initWithData(day ? json::member(*day, "contentList") : Json::array(), indexPath, m_deleteMode);
    cell->setDelegate(std::static_pointer_cast<SchoolPhotoCellClickDelegate>(std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this())));
    return cell;
}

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
        header->checkBox->setTag(index);
        header->checkBox->setDelegrate(std::static_pointer_cast<UICheckBoxDelegate>(std::static_pointer_cast<SchoolPhotoBaseViewController>(shared_from_this())));
        header->checkBox->setHidden(false);
        const Json& check = json::member(*day, "check");
        header->checkBox->setCheck(check.is_boolean() && check.get<bool>());
    } else {
        header->timeLabel->setText(text);
        header->checkBox->setHidden(true);
    }
    return header;
}

// Ids are compared by their text form. An id not found gives records.size(), which openBrowser
// turns away.
std::size_t SchoolPhotoBaseViewController::getClickCellRealIndex(const Json& photoId, const Json& records)
{
    if (!records.is_array())
        return 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (json::description(records[i], "id") == json::description(photoId))
            return i;
    return records.size();
}

void SchoolPhotoBaseViewController::markAlbumSeen(const std::string& albumId, const Json& createTime)
{
    auto user = UserInfo::sharedUserInfo();
    // This is a copy, so the change counts only once setAlbumDic hands it back.
    Json albums = user->albumDic();
    albums[format("album%@", albumId)] = createTime;
    user->setAlbumDic(albums);
}

void SchoolPhotoBaseViewController::openBrowser(const Json& records, std::size_t index, const std::shared_ptr<ImageView>& scrView)
{
    if (!records.is_array() || index >= records.size())
        return;
    // One page per record, in the same order, so index points to the same photo in both lists.
    std::vector<BrowserPhoto> photos;
    for (const Json& record : records) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(json::member(record, json::integerValue(record, "type") != 0 ? "logoUrl" : "url"));
        photo.placeholder = Image::imageNamed(SchoolPhotoCell::placeholderImage);
        photo.srcImageView = scrView;
        photos.push_back(std::move(photo));
    }
    auto browser = PhotoBrowser::create();
    browser->setPhotoData(records);
    browser->setCurrentPhotoIndex(static_cast<int>(index));
    browser->setPhotos(std::move(photos));
    browser->setIsShowBars(true);
    browser->setSelectId(m_selectId);
    browser->show();
}

}
