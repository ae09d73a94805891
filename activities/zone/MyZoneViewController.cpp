/*
 * Shows a user's own posts grouped by day, and lets them be filtered, praised, deleted, shared,
 * played and added to. Pages asked for through the pager gather in a flat array, from which day
 * sections are built; the table reads only the sections, by index path. Because rows move while
 * requests are out, work that waits for an answer goes by post id and finds its row again
 * afterwards. Praise and delete run through a shared ledger whose end changes the posts, while the
 * feed's own answer only shows a toast. Whoever changes the flat array must then recount the
 * running deals and mark the playing row again, in that order.
 */
#include "activities/zone/MyZoneViewController.h"

#include "activities/ActivityRequest.h"
#include "activities/zone/PublishImageViewController.h"
#include "activities/zone/PublishTextViewController.h"
#include "activities/zone/PublishVideoViewController.h"
#include "activities/zone/PublishVoiceViewController.h"
#include "activities/zone/ZoneItemHeadCell.h"
#include "activities/zone/ZonePost.h"
#include "activities/zone/ZoneService.h"
#include "core/media/AudioUtil.h"
#include "core/network/CarriedAnswer.h"

#include "core/network/BaseService.h"
#include "core/network/HttpRequestData.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileDownload.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlo {

namespace {

// The name under which an answer carries back the query it was sent with. dataComplete and
// dataFailed read it to tell which ask has been answered.
constexpr const char* kZoneSentKey = "zoneSent";
constexpr double kZoneNavigationBarBottom = 64;
// The full height of the filter list; selectTypeAction cuts it when the screen ends sooner.
constexpr double kZoneFilterListHeight = 264;

void zoneToast(const std::string& text) { ToastChannel::show(text); }

// A count of 12 reads "全部记录(12)".
std::string zoneCount(long long count) { return format("全部记录(%d)", count); }

}

MyZoneViewController::MyZoneViewController()
    : BaseViewController("MyZoneViewController")
{
}

// Downloads still under way are cancelled with the feed. Their callbacks hold it weakly, so a
// running download does not keep the feed alive.
MyZoneViewController::~MyZoneViewController()
{
    for (const auto& [name, download] : m_downloads)
        download->cancel();
}

// Needs the feed to be owned by a shared pointer already, so it cannot be called from the
// constructor. That is why delegates and callbacks are wired in viewDidLoad.
std::shared_ptr<MyZoneViewController> MyZoneViewController::self()
{
    return std::static_pointer_cast<MyZoneViewController>(shared_from_this());
}

// Wraps the feed as the receiver of an answer, together with the query sent, so that the answer
// can be matched to its ask even if another has gone out since.
std::shared_ptr<BaseServiceDelegate> MyZoneViewController::carrier(Json sent)
{
    return std::make_shared<CarriedAnswer>(std::static_pointer_cast<BaseServiceDelegate>(self()), kZoneSentKey, std::move(sent));
}

// The widths 375 and 414 are matched exactly: 320 gives 196, 375 gives 223 and 414 gives 241,
// while a width between or above them, such as 390, falls to nibHeadHeight.
double MyZoneViewController::headHeightForWidth(double width)
{
    if (width < 375)
        return 196;
    if (width == 375)
        return 223;
    if (width == 414)
        return 241;
    return nibHeadHeight;
}

void MyZoneViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Runs until the first list answer or a failure turns it off, in listAnswered or dataFailed.
    showLoadingAnimation(true);
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringMyZone", "我的空间"));
    const Size screen = Screen::main().bounds().size;
    addRightButtonWithSourceImage("btn-zone-add");
    rightBtn()->setFrame({ screen.width - 48, 2, 40, 40 });
    view()->setBackgroundColor(UITool::mainGrayColor());

    // Made once here but added to the view only while the publish menu is open; a tap on it closes
    // the menu.
    m_backView = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, screen.width, screen.height });
    m_backView->setBackgroundColor(Color::white(0.5, 0.4));
    // The feed owns the views and watches that keep these callbacks. A strong pointer in them
    // would form a cycle and the feed would not be released.
    std::weak_ptr<MyZoneViewController> weak = self();
    m_backView->addTarget([weak](Control&) {
        if (auto zone = weak.lock())
            zone->hideMenuView();
    }, ControlEvent::TouchUpInside);

    m_table = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - kZoneNavigationBarBottom }, TableViewStyle::Plain);
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(UITool::mainGrayColor());
    m_table->setSectionHeaderHeight(ZoneItemHeadCell::height);
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
    // Must come before the header is set and before the first refresh: the answer writes to the
    // record label and to the empty-list view, which are both made here.
    buildHeadView();
    m_table->setTableHeaderView(m_headView);
    m_table->addHeader([weak] {
        if (auto zone = weak.lock())
            zone->refresh();
    });
    m_table->addFooter([weak] {
        if (auto zone = weak.lock())
            zone->loadMore();
    });
    view()->addSubview(m_table);

    // These three cells are not put in the table. They serve to measure: heightForRowAtIndexPath
    // lays a post out in the one of its style and takes the height. Small information rows have a
    // fixed height and need none.
    m_zoneItemCell = std::make_shared<MyZoneTableViewCell>(ZoneCellStyle::Common, "ZoneItemCell");
    m_zoneItemTextCell = std::make_shared<MyZoneTableViewCell>(ZoneCellStyle::Text, "ZoneItemTextCell");
    m_zoneItemVoiceCell = std::make_shared<MyZoneTableViewCell>(ZoneCellStyle::Voice, "ZoneItemVoice");
    // Set before the refresh below, which sends it as the type asked for.
    m_curContentType = ZoneContentType::all;
    m_isShareRunning = false;
    m_isAudioPlaying = false;
    // Heard before m_dealWatch at an end, so dealEnded reads the count already taken.
    m_dealSendsWatch = SendLedger::shared().observeSends([weak](const std::string&) {
        if (auto zone = weak.lock())
            zone->countPostDeals();
    });
    // Hears every send that ends in the shared ledger, including those begun on another zone
    // screen; dealEnded picks out the ones that concern a post listed here.
    m_dealWatch = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        if (auto zone = weak.lock())
            zone->dealEnded(key, answer);
    });
    // Comes last, since the answer needs the table, the head view and the filter to be in place.
    refresh();
}

// The lowest 44 points of the head are the bar with the count and the filter button, and the cover
// takes the rest. At a width of 375 the head is 223 high, so the cover is 179.
void MyZoneViewController::buildHeadView()
{
    const double width = Screen::main().bounds().size.width;
    const double height = headHeightForWidth(width);
    m_headView = std::make_shared<View>(Rect { 0, 0, width, height });
    auto cover = std::make_shared<ImageView>(Rect { 0, 0, width, height - 44 });
    cover->setImage(Image::imageNamed("zone-head-bg"));
    cover->setBackgroundColor(UITool::mainBlueColor());
    cover->setContentMode(ContentMode::ScaleAspectFill);
    cover->setClipsToBounds(true);
    m_headView->addSubview(cover);

    auto user = UserInfo::sharedUserInfo();
    // Centres the 66 point picture in the cover and lifts it by 10: with a cover of 179 that is
    // (179 - 66) / 2 - 10 = 46.5. The two labels are placed from the same value and move with it.
    const double logoTop = (height - 44 - 66) / 2 - 10;
    m_userLogo = std::make_shared<ImageView>(Rect { 20, logoTop, 66, 66 });
    // Half of the 66 point side, which makes the picture a circle; the clipping on the next line
    // is needed for the image to follow it.
    m_userLogo->layer()->setCornerRadius(33);
    m_userLogo->setClipsToBounds(true);
    m_userLogo->layer()->setBorderWidth(3);
    m_userLogo->layer()->setBorderColor(UITool::colorByLevel(user->levelLB));
    m_userLogo->setContentMode(ContentMode::ScaleAspectFill);
    // Without a picture address the stock picture is set directly; otherwise the same one stands
    // in while the real one loads.
    if (user->logoUrl().empty())
        m_userLogo->setImage(Image::imageNamed("user-logo"));
    else
        m_userLogo->setImageWithURL(UserInfo::getImgUrl(Json(user->logoUrl())), Image::imageNamed("user-logo"));
    m_headView->addSubview(m_userLogo);
    m_userName = std::make_shared<Label>(Rect { 100, logoTop + 8, width - 110, 24 });
    m_userName->setFont(Font::boldSystemFont(17));
    m_userName->setTextColor(Color::whiteColor());
    m_userName->setText(user->userNickNameForShow);
    m_headView->addSubview(m_userName);
    m_schoolName = std::make_shared<Label>(Rect { 100, logoTop + 36, width - 110, 20 });
    m_schoolName->setFont(Font::systemFont(13));
    m_schoolName->setTextColor(Color::whiteColor());
    m_schoolName->setText(format("%@  %@", user->schoolName, user->className()));
    m_headView->addSubview(m_schoolName);

    auto bar = std::make_shared<View>(Rect { 0, height - 44, width, 44 });
    bar->setBackgroundColor(Color::whiteColor());
    m_allRecord = std::make_shared<Label>(Rect { 15, 12, 160, 20 });
    m_allRecord->setFont(Font::systemFont(14));
    m_allRecord->setTextColor(Color::white(0.33));
    m_allRecord->setText(zoneCount(0));
    bar->addSubview(m_allRecord);
    m_btnSelectType = std::make_shared<Button>(ButtonType::Custom, Rect { width - 130, 7, 120, 30 });
    m_btnSelectType->setBackgroundImage(Image::imageNamed("zone-type-select"), ControlState::Normal);
    m_btnSelectType->layer()->setBorderWidth(0.5);
    m_btnSelectType->layer()->setBorderColor(Color::rgb(221, 221, 221));
    m_labelType = std::make_shared<Label>(Rect { 0, 0, 120, 30 });
    m_labelType->setTextAlignment(TextAlignment::Center);
    m_labelType->setFont(Font::systemFont(14));
    m_labelType->setText("全部");
    // The label covers the whole button. With interaction off, a tap on the text goes to the
    // button beneath.
    m_labelType->setUserInteractionEnabled(false);
    m_btnSelectType->addSubview(m_labelType);
    std::weak_ptr<MyZoneViewController> weak = self();
    m_btnSelectType->addTarget([weak](Control&) {
        if (auto zone = weak.lock())
            zone->selectTypeAction();
    }, ControlEvent::TouchUpInside);
    bar->addSubview(m_btnSelectType);
    m_headView->addSubview(bar);

    // Built once and left out of the table until a list turns out empty; showNoDataBackView gives
    // it its place then.
    m_noDataBackView = std::make_shared<View>(Rect { 0, 0, 200, 150 });
    auto empty = std::make_shared<ImageView>(Rect { 60, 0, 80, 80 });
    empty->setImage(Image::imageNamed("zone-no-data-tip"));
    m_noDataBackView->addSubview(empty);
    auto emptyText = std::make_shared<Label>(Rect { 0, 95, 200, 40 });
    emptyText->setText("还没有记录哦，快去发布吧");
    emptyText->setTextAlignment(TextAlignment::Center);
    emptyText->setFont(Font::systemFont(14));
    emptyText->setTextColor(Color::rgb(153, 153, 153));
    m_noDataBackView->addSubview(emptyText);
}

void MyZoneViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    // Undoes viewDidDisappear, which hides the button and takes its image away. The plain image
    // also replaces the one shown while the menu was open.
    if (rightBtn()) {
        rightBtn()->setHidden(false);
        rightBtn()->setBackgroundImage(Image::imageNamed("btn-zone-add"), ControlState::Normal);
    }
}

void MyZoneViewController::viewWillDisappear(bool animated)
{
    AnalyticsClient::shared().endLogPageView(kPageName);
    hideMenuView();
    // The voice does not play on under a screen pushed or presented over the feed (the voice
    // publish screen records through the same audio session), nor after the feed has gone: the row
    // is idle again when the feed shows.
    stopAudio();
    BaseViewController::viewWillDisappear(animated);
}

void MyZoneViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Stopped here whether or not a voice was playing, because stopAudio does nothing when none
    // is.
    m_timer.stop();
    if (rightBtn()) {
        rightBtn()->setHidden(true);
        rightBtn()->setBackgroundImage(nullptr, ControlState::Normal);
    }
}

void MyZoneViewController::backClick()
{
    stopAudio();
    BaseViewController::backClick();
}

// The list.

void MyZoneViewController::refresh() { sendSearch(m_pager.refresh(Json { { "type", m_curContentType } })); }

void MyZoneViewController::loadMore()
{
    // With no further page to ask for, no answer will come to end the footer's animation, so it is
    // ended here. When a request does go out, listAnswered or dataFailed ends it.
    if (auto ask = m_pager.loadMore())
        sendSearch(*ask);
    else
        m_table->footerEndRefreshing();
}

// The type is read from the ask's own query and not from m_curContentType, so the request and the
// answer matched to it speak of the same filter.
void MyZoneViewController::sendSearch(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    auto sent = carrier(ask.carried());
    std::make_shared<ZoneService>(sent)->searchContent(ActivityRequest::deviceDigest(), user->account, user->userId, user->userType,
        ask.page, json::integerValue(ask.query, "type"));
}

// Takes one page into the feed. The pager has to hear of the outcome on each path, as failed or as
// received, before the method returns. A page with posts is appended, an empty first page shows
// the empty view, and an empty later page only shows a toast.
void MyZoneViewController::listAnswered(const ListPager::Ask& ask, const Json& result)
{
    m_table->headerEndRefreshing();
    m_table->footerEndRefreshing();
    showLoadingAnimation(false);
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(ask);
        zoneToast(json::text(result, "failInfo"));
        return;
    }
    const Json& info = json::member(result, "resultInfo");
    const Json& list = json::member(info, "spaceList");
    std::size_t rows = 0;
    // Only objects count as posts, as only they are copied below: a list of two posts and a null
    // counts 2. A missing or malformed list counts 0.
    if (list.is_array())
        rows = static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const Json& post) { return post.is_object(); }));
    m_pager.received(ask, rows);
    // A success without a result object leaves the rows and the total as they stand.
    if (!info.is_object())
        return;
    // A first page replaces what was listed. The total is taken from it alone; later pages leave
    // it, and deleted() counts it down in between. Emptying the flat array here lets the append
    // below serve both kinds of page.
    if (ask.replaces) {
        m_totalCount = json::integerValue(info, "totalCount");
        m_allRecord->setText(zoneCount(m_totalCount));
        m_zoneContentTempArr = Json::array();
    }
    if (rows > 0) {
        hideNoDataBackView();
        Json posts = Json::array();
        for (const Json& post : list)
            if (post.is_object())
                posts.push_back(post);
        // A post that shifted from the page before comes again: the list shows it once.
        ListPager::appendNew(m_zoneContentTempArr, posts, "id");
        // The sections must be rebuilt before the reload, because the table takes its row counts
        // and posts from them.
        rebuildSections();
        m_table->reloadData();
    } else if (ask.replaces) {
        m_zoneContentArr = Json::array();
        // The flat array is empty by now, so this also clears the flag for running deals and
        // leaves the playing voice without a row.
        rebuildSections();
        m_table->reloadData();
        showNoDataBackView();
    } else {
        zoneToast(Bundle::localizedString("TOAST_NO_MORE_DATA", "没有更多数据啦"));
    }
}

// The playing state is written only into the posts of the sections, not into the flat array, so a
// rebuild loses it and markPlayingRow has to write it again. The deals are counted first because
// markPlayingRow holds back its writes while one is running.
void MyZoneViewController::rebuildSections()
{
    m_zoneContentArr = ZoneDaySection::build(m_zoneContentTempArr);
    countPostDeals();
    markPlayingRow();
}

// Searches the sections from the top and gives the first row with this id; a post in the third row
// of the second day comes back as row 2, section 1. The result holds only until the sections
// change next, so it is to be used at once and not kept.
std::optional<IndexPath> MyZoneViewController::rowOfPost(const Json& postId) const
{
    // A null id means that no post is meant. Without this check it would be turned into a number
    // and might match some post.
    if (postId.is_null())
        return std::nullopt;
    const long long id = json::integerValue(postId);
    for (std::size_t s = 0; s < m_zoneContentArr.size(); ++s) {
        const Json& list = m_zoneContentArr[s]["contentList"];
        for (std::size_t r = 0; r < list.size(); ++r)
            if (json::integerValue(list[r], "id") == id)
                return IndexPath::forRow(int(r), int(s));
    }
    return std::nullopt;
}

// The table's content has the head view at its top, so the tip goes 15 points below that. In a
// table 375 wide with a head 223 high it stands at 87.5 from the left and 238 from the top.
void MyZoneViewController::showNoDataBackView()
{
    const Rect head = m_headView->frame();
    const Size size = m_noDataBackView->frame().size;
    m_noDataBackView->setFrame({ (m_table->frame().width() - size.width) / 2, head.maxY() + 15, size.width, size.height });
    m_table->addSubview(m_noDataBackView);
}

void MyZoneViewController::hideNoDataBackView() { m_noDataBackView->removeFromSuperview(); }

// The table.

int MyZoneViewController::numberOfSectionsInTableView(TableView&) { return int(m_zoneContentArr.size()); }

int MyZoneViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section < 0 || std::size_t(section) >= m_zoneContentArr.size())
        return 0;
    // Read from the section's own count and not from the length of its list, so whoever removes a
    // post must change both, as deleted() does.
    return int(json::integerValue(m_zoneContentArr[std::size_t(section)], "itemCount"));
}

// Small information rows would fall through to the common cell, but heightForRowAtIndexPath
// returns their fixed height before it gets here.
MyZoneTableViewCell& MyZoneViewController::sizingCell(ZoneCellStyle style)
{
    if (style == ZoneCellStyle::Text)
        return *m_zoneItemTextCell;
    if (style == ZoneCellStyle::Voice)
        return *m_zoneItemVoiceCell;
    return *m_zoneItemCell;
}

std::optional<double> MyZoneViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Gives no post for a row that the sections do not hold; such a row gets height 0, and
    // cellForRowAtIndexPath gives it a plain cell.
    const Json* post = ZoneDaySection::post(m_zoneContentArr, indexPath.section, indexPath.row);
    if (!post)
        return 0.0;
    const ZoneCellStyle style = ZonePost::cellStyle(*post);
    if (style == ZoneCellStyle::SmallInfor)
        return MyZoneTableViewCell::smallInforHeight;
    // The measuring cell is laid out anew for each post, so the height follows from the same
    // layout code that the visible cell uses.
    return sizingCell(style).caculateCellHeight(*post);
}

std::shared_ptr<TableViewCell> MyZoneViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    const Json* found = ZoneDaySection::post(m_zoneContentArr, indexPath.section, indexPath.row);
    if (!found) {
        auto plain = tableView.dequeueReusableCellWithIdentifier("ZoneEmptyCell");
        return plain ? plain : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "ZoneEmptyCell");
    }
    const Json post = *found;
    const ZoneCellStyle style = ZonePost::cellStyle(post);
    const char* identifier = ZonePost::reuseIdentifier(style);
    // The cast gives null both when no cell is waiting and when the one waiting is of another
    // class; a new cell is made in either case. A cell's style is fixed when it is made, which is
    // why each style has its own identifier.
    auto cell = std::dynamic_pointer_cast<MyZoneTableViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<MyZoneTableViewCell>(style, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // Set once, when the cell is made, and kept through its reuse. What changes with each fill
        // is the index path that the cell hands back to the feed.
        cell->setDelegate(std::static_pointer_cast<ZoneCellActionDelegate>(self()));
    }
    switch (style) {
    case ZoneCellStyle::Common:
        cell->setCommonStyleData(post, indexPath);
        break;
    case ZoneCellStyle::Text:
        cell->setTextStyleData(post, indexPath);
        break;
    case ZoneCellStyle::Voice:
        cell->setVoiceStyleData(post, indexPath);
        break;
    case ZoneCellStyle::SmallInfor:
        cell->setSmallInforStyleData(post, indexPath);
        break;
    }
    // Off while the post's praise or delete is out, from here or a zone screen opened before.
    const bool free = !postBusy(json::member(post, "id"));
    // Set both ways on each fill, since a reused cell may bring the disabled buttons of the post
    // it showed before.
    cell->btnPraise->setEnabled(free);
    cell->btnDel->setEnabled(free);
    return cell;
}

std::optional<double> MyZoneViewController::heightForHeaderInSection(TableView&, int) { return ZoneItemHeadCell::height; }

std::shared_ptr<View> MyZoneViewController::viewForHeaderInSection(TableView& tableView, int section)
{
    auto header = std::dynamic_pointer_cast<ZoneItemHeadCell>(tableView.dequeueReusableCellWithIdentifier(ZoneItemHeadCell::reuseIdentifier));
    if (!header)
        header = ZoneItemHeadCell::fromNib();
    std::string day;
    // A section outside the list leaves the day empty, and the header is still made with whatever
    // title that gives.
    if (section >= 0 && std::size_t(section) < m_zoneContentArr.size())
        day = json::text(m_zoneContentArr[std::size_t(section)], "time");
    header->btnDate->setTitle(ZonePost::headerTitle(day), ControlState::Normal);
    return header;
}

// A post with something to play opens the player, whatever its type. Of the rest only information
// posts open a screen; a tap on another row does nothing.
void MyZoneViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Json* post = ZoneDaySection::post(m_zoneContentArr, indexPath.section, indexPath.row);
    if (!post)
        return;
    const std::string path = ZonePost::playPath(*post);
    if (!path.empty()) {
        // Silences the feed's voice before the player is presented, so the two do not sound
        // together.
        stopAudio();
        if (auto player = AppSeams::shared().screens.make("PlayViewController",
                ScreenArgs(Json { { "videoFileURL", UserInfo::getOssImgUrl(path) }, { "videoFileName", path } })))
            presentViewController(player, true);
        return;
    }
    if (json::integerValue(*post, "info_type") == ZoneContentType::information)
        AppSeams::shared().screens.push(*this, "VorloInfoDetailViewController",
            ScreenArgs(Json { { "inforId", json::integerValue(*post, "type_id") }, { "inforLogoUrl", json::text(*post, "logo_url") } }));
}

void MyZoneViewController::imageTapAction(const IndexPath& indexPath, GestureRecognizer& gesture)
{
    const Json* post = ZoneDaySection::post(m_zoneContentArr, indexPath.section, indexPath.row);
    if (!post)
        return;
    const std::string infoUrl = json::text(*post, "info_url");
    if (infoUrl.empty())
        return;
    std::vector<std::string> paths { infoUrl };
    // An activity work keeps several pictures in one field, parted by commas: "a.jpg,b.jpg" gives
    // two photos. For other types the whole text is one path, even if it has a comma in it.
    if (json::integerValue(*post, "info_type") == ZoneContentType::activityWork)
        paths = split(infoUrl, ",");
    std::vector<BrowserPhoto> photos;
    for (const auto& path : paths) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(Json(path));
        // All photos name the tapped view as their source, since the row shows a single picture
        // for the whole set.
        photo.setSrcImageView(gesture.view());
        photos.push_back(std::move(photo));
    }
    // The browser is a function set elsewhere in the app; while none is set, a tap on a picture
    // does nothing.
    if (auto& show = AppSeams::shared().showPhotoBrowser)
        show(std::move(photos), 0, false);
}

// Praise, delete and share.

bool MyZoneViewController::postBusy(const Json& postId) const
{
    // Asks the shared ledger and not a flag of this feed, so a send begun on another screen counts
    // as well. Either key makes the post busy: a praise in flight blocks a delete, and the other
    // way round.
    auto& ledger = SendLedger::shared();
    return ledger.isBusy(ZoneDealService::praiseKey(postId)) || ledger.isBusy(ZoneDealService::deleteKey(postId));
}

// Keeps the answer for the whole flat array in one flag, so markPlayingRow need not ask the ledger
// about every post at each tick. The flag goes stale when the array or the ledger changes, hence
// the calls after both.
void MyZoneViewController::countPostDeals()
{
    m_postDealBusy = std::any_of(m_zoneContentTempArr.begin(), m_zoneContentTempArr.end(),
        [this](const Json& post) { return postBusy(json::member(post, "id")); });
}

// While this is true a new share is refused and the playing state is not written into the rows. It
// takes in all posts listed, not just the one tapped.
bool MyZoneViewController::isDealThreadRunning() const { return m_isShareRunning || m_postDealBusy; }

void MyZoneViewController::praiseAction(const IndexPath& indexPath)
{
    const Json* post = ZoneDaySection::post(m_zoneContentArr, indexPath.section, indexPath.row);
    // The button is disabled for a busy post, but a row drawn before the send began may still take
    // a tap, so the ledger is asked again.
    if (!post || postBusy(json::member(*post, "id")))
        return;
    if (json::boolValue(*post, "isPraise")) {
        zoneToast("您已经点过赞了");
        return;
    }
    const Json postId = json::member(*post, "id");
    auto user = UserInfo::sharedUserInfo();
    // The callback captures by reference, locals of this method among them, so it has to run
    // before send returns.
    LedgerSendDelegate::send<ZoneDealService>(ZoneDealService::praiseKey(postId), std::static_pointer_cast<BaseServiceDelegate>(self()),
        [&](ZoneDealService& service) {
            service.praiseContent(ActivityRequest::deviceDigest(), user->account, user->userId, user->userType, postId);
        });
    // Comes after the send, so that the row is filled while the ledger holds the post as busy and
    // its buttons go off.
    m_table->reloadRowsAtIndexPaths({ indexPath }, TableViewRowAnimation::None);
}

void MyZoneViewController::dealEnded(const std::string& key, const Json& answer)
{
    // The ids are copied out of the array because deleted() replaces that array while it still
    // needs the id.
    std::optional<Json> praisedId;
    std::optional<Json> deletedId;
    for (const Json& post : m_zoneContentTempArr) {
        const Json& id = json::member(post, "id");
        if (key == ZoneDealService::praiseKey(id))
            praisedId = id;
        else if (key == ZoneDealService::deleteKey(id))
            deletedId = id;
    }
    // The ledger serves other screens and posts too; an end whose key fits no post in the flat
    // array is passed over.
    if (!praisedId && !deletedId)
        return;
    const bool done = ResponseEnvelope::hasSuccessResult(answer);
    // A success changes the post or takes it out. A failure changes no data, but the row is loaded
    // again so that its buttons come back on.
    if (done && praisedId)
        praised(json::integerValue(*praisedId));
    else if (done && deletedId)
        deleted(*deletedId);
    else if (auto row = rowOfPost(praisedId ? *praisedId : *deletedId))
        m_table->reloadRowsAtIndexPaths({ *row }, TableViewRowAnimation::None);
    // Playing marks that were held back during the deal are written now. After a delete the rows
    // below have moved up, and this also finds the playing row's new place.
    markPlayingRow();
}

void MyZoneViewController::praised(long long id)
{
    // The post praised is found by its id, in the flat list too, so a later page keeps it.
    auto praise = [id](Json& post) {
        if (json::integerValue(post, "id") != id)
            return;
        post["praise_num"] = saturating::add(json::integerValue(post, "praise_num"), 1);
        post["isPraise"] = true;
    };
    // The flat array and the sections hold separate copies of a post, so both are changed; with
    // only the shown one changed, the next rebuild would bring the old count back.
    for (Json& post : m_zoneContentTempArr)
        praise(post);
    if (auto row = rowOfPost(Json(id))) {
        if (Json* shown = ZoneDaySection::post(m_zoneContentArr, row->section, row->row))
            praise(*shown);
        m_table->reloadRowsAtIndexPaths({ *row }, TableViewRowAnimation::None);
    }
}

// Only asks for confirmation. The dialog's callback keeps the post's id and not its index path,
// since the list may change while the dialog is open.
void MyZoneViewController::deleteAction(const IndexPath& indexPath)
{
    const Json* post = ZoneDaySection::post(m_zoneContentArr, indexPath.section, indexPath.row);
    if (!post || postBusy(json::member(*post, "id")))
        return;
    const Json postId = json::member(*post, "id");
    std::weak_ptr<MyZoneViewController> weak = self();
    PopDialogView::showConfirmDialog({ "", "确认删除？", "取消", "确定", [weak, postId] {
                                          if (auto zone = weak.lock())
                                              zone->confirmDelete(postId);
                                      } });
}

void MyZoneViewController::confirmDelete(const Json& postId)
{
    const auto row = rowOfPost(postId);
    // Checked again because time has passed since the tap: the post may have left the list, or
    // another screen may have begun to praise or delete it.
    if (!row || postBusy(postId))
        return;
    // Stopped before the delete goes out. Once a deal is running, the row's return to idle would
    // have to wait for the answer.
    if (m_audioIndexPath && m_audioIndexPath == row)
        stopAudio();
    auto user = UserInfo::sharedUserInfo();
    LedgerSendDelegate::send<ZoneDealService>(ZoneDealService::deleteKey(postId), std::static_pointer_cast<BaseServiceDelegate>(self()),
        [&](ZoneDealService& service) { service.deleteContent(ActivityRequest::deviceDigest(), user->account, postId); });
    m_table->reloadRowsAtIndexPaths({ *row }, TableViewRowAnimation::None);
}

void MyZoneViewController::deleted(const Json& postId)
{
    const long long id = json::integerValue(postId);
    // The posts that stay are gathered into a new array; comparing its size with the old one then
    // tells whether the post was listed at all.
    Json kept = Json::array();
    for (const Json& post : m_zoneContentTempArr)
        if (json::integerValue(post, "id") != id)
            kept.push_back(post);
    // The count drops only when the list shown had the post: a filter chosen since, whose count
    // came after the delete, does not hold it.
    if (kept.size() < m_zoneContentTempArr.size()) {
        // A total of 20 becomes 19 at once, without asking for the list again.
        m_totalCount = saturating::subtract(m_totalCount, 1);
        m_allRecord->setText(zoneCount(m_totalCount));
    }
    m_zoneContentTempArr = std::move(kept);
    countPostDeals();
    // The sections are edited in place and not rebuilt, so the playing state written into their
    // other posts is kept. The post is still found here, as only the flat array has lost it so
    // far.
    if (auto row = rowOfPost(postId)) {
        Json& section = m_zoneContentArr[std::size_t(row->section)];
        Json& list = section["contentList"];
        // The last post of a day takes its whole section with it, so no header is left over an
        // empty day. Otherwise the row goes and the count follows: three posts become two.
        if (list.size() <= 1) {
            m_zoneContentArr.erase(m_zoneContentArr.begin() + row->section);
        } else {
            list.erase(list.begin() + row->row);
            section["itemCount"] = list.size();
        }
    }
    m_table->reloadData();
    if (m_zoneContentArr.empty())
        showNoDataBackView();
}

void MyZoneViewController::shareAction(const IndexPath& indexPath)
{
    const Json* post = ZoneDaySection::post(m_zoneContentArr, indexPath.section, indexPath.row);
    // One share at a time, and none while a listed post is being praised or deleted.
    if (!post || isDealThreadRunning())
        return;
    // Both callbacks below have to clear this again; as long as it is set, further shares are
    // refused and the playing row is not updated.
    m_isShareRunning = true;
    Json parameter = HttpRequestData().data;
    parameter["spaceId"] = json::text(*post, "id");
    parameter["type"] = json::text(*post, "info_type");
    parameter["imgLogoUrl"] = UserInfo::sharedUserInfo()->logoUrl();
    parameter["infoUrl"] = json::text(*post, "info_url");
    parameter["videoLogoUrl"] = json::text(*post, "logo_url");
    parameter["time"] = json::text(*post, "create_time");
    parameter["content"] = json::text(*post, "content");
    // The post shared travels with the request: a filter chosen meanwhile empties the list.
    const Json shared = *post;
    std::weak_ptr<MyZoneViewController> weak = self();
    VLBaseRequest::requestDictionaryWithPostURL("app/space/shareSpace", parameter, [weak, shared](const Json& answer) {
        if (auto zone = weak.lock())
            zone->shareAnswered(answer, shared);
    }, [weak] {
        auto zone = weak.lock();
        if (!zone)
            return;
        // Cleared before markPlayingRow, which would otherwise return without writing the marks
        // held back during the share.
        zone->m_isShareRunning = false;
        zoneToast(kNetworkFailure);
        zone->markPlayingRow();
    });
}

void MyZoneViewController::shareAnswered(const Json& answer, const Json& shared)
{
    // The flag falls first, for failure as well as success, so that the marks held back can be
    // written on the next line.
    m_isShareRunning = false;
    markPlayingRow();
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        zoneToast(json::text(answer, "failInfo"));
        return;
    }
    const std::string htmlUrl = json::text(json::member(answer, "resultInfo"), "htmlUrl");
    // The post as the list holds it now (the last with its id), else as it was tapped.
    const long long id = json::integerValue(shared, "id");
    // A negative id is not looked up: the share then goes on with an empty post and has only the
    // address from the answer to offer.
    Json post = id >= 0 ? shared : Json::object();
    if (id >= 0)
        for (const Json& candidate : m_zoneContentTempArr)
            if (json::integerValue(candidate, "id") == id)
                post = candidate;
    const ZonePost::Share share = ZonePost::share(post);
    Json args = { { "shareData", htmlUrl }, { "shareTitle", share.title }, { "shareText", json::text(post, "content") },
        { "shareLogoUrl", share.logo }, { "shareType", share.shareType } };
    // The panel is made by name and may come back null, in which case nothing is presented.
    if (auto panel = AppSeams::shared().screens.make("ShareView", ScreenArgs(args)))
        presentViewController(panel, true);
}

// Answers.

void MyZoneViewController::dataComplete(const Json& result, int tag)
{
    // An answer that comes after the feed has been left changes nothing and shows no toast.
    if (hasBeenLeft())
        return;
    switch (tag) {
    case ZoneService::searchTag:
        // The answer of a page superseded since (by a refresh or a filter) counts for nothing.
        if (auto ask = m_pager.askOf(json::member(result, kZoneSentKey)))
            listAnswered(*ask, result);
        break;
    case ZoneDealService::praiseTag:
    case ZoneDealService::deleteTag:
        // The post itself has changed as the ledger told every zone screen; this one shows how it went.
        if (!ResponseEnvelope::hasSuccessResult(result))
            zoneToast(json::text(result, "failInfo"));
        else if (tag == ZoneDealService::deleteTag)
            zoneToast("删除成功");
        break;
    default:
        break;
    }
}

// A failed page that has been superseded is passed over in silence: the newer ask is still out,
// and its own answer will end the animations. Failures of praise and delete skip the pager and
// only show the toast.
void MyZoneViewController::dataFailed(const Json& error, int tag)
{
    if (tag == ZoneService::searchTag) {
        auto ask = m_pager.askOf(json::member(error, kZoneSentKey));
        if (!ask)
            return;
        m_pager.failed(*ask);
        if (m_table) {
            m_table->headerEndRefreshing();
            m_table->footerEndRefreshing();
        }
    }
    showLoadingAnimation(false);
    zoneToast(kNetworkFailure);
}

// The filter and the publish menu.

void MyZoneViewController::selectTypeAction()
{
    const Size screen = Screen::main().bounds().size;
    const Rect inWindow = m_btnSelectType->convertRect(m_btnSelectType->bounds(), nullptr);
    const double top = inWindow.maxY();
    // The list opens downwards from the button and is cut at the bottom of the screen. On a screen
    // 568 high with the button ending at 320, 320 + 264 is too much and the height becomes 248;
    // with the button ending at 260 it keeps its 264.
    const double height = top + kZoneFilterListHeight > screen.height ? screen.height - top : kZoneFilterListHeight;
    const Rect list { screen.width - 130, top, 120, height };
    // Made at the first use and kept afterwards. Its frame is worked out at each opening because
    // the button scrolls with the table's head.
    if (!m_typeView) {
        m_typeView = ZoneTypeSelectView::create(list);
        m_typeView->setTypeDelegate(std::static_pointer_cast<ZoneTypeSelectViewDelegate>(self()));
    } else {
        m_typeView->updateFrame(list);
    }
    m_typeView->show();
}

// Empties both arrays at once, so that no posts of the old filter stand under the new title while
// the request is out. The deals are recounted before the playing row is marked, as after any
// change of the list.
void MyZoneViewController::typeDidSelected(long long type, const std::string& title)
{
    m_labelType->setText(title);
    m_curContentType = type;
    m_zoneContentTempArr = Json::array();
    m_zoneContentArr = Json::array();
    countPostDeals();
    markPlayingRow();
    m_table->reloadData();
    refresh();
}

// Goes back to the filter for all types, so that the list asked for can hold the new post whatever
// its type. The old rows stay until the answer replaces them.
void MyZoneViewController::publishComplete()
{
    m_curContentType = ZoneContentType::all;
    // The filter list exists only once it has been opened.
    if (m_typeView)
        m_typeView->reset();
    m_labelType->setText("全部");
    refresh();
}

// The same call opens and closes: with the menu showing it is taken down again.
void MyZoneViewController::showPopView()
{
    if (m_jkpop && m_jkpop->isShowing()) {
        hideMenuView();
        return;
    }
    turnPublishButton();
    rightBtn()->setBackgroundImage(Image::imageNamed("btn-zone-add-r"), ControlState::Normal);
    const Size screen = Screen::main().bounds().size;
    const Color grey = Color::rgb(120, 120, 120);
    // The order matters: openPublishScreen chooses the screen by the item's position here, from 0
    // for text to 5 for the short video.
    std::vector<PopMenuItem> items { { "文字", "zone-icon-text", grey }, { "相册", "zone-icon-album", grey },
        { "拍照", "zone-icon-camera", grey }, { "位置", "zone-icon-location", grey }, { "语音", "zone-icon-voice", grey },
        { "短视频", "zone-icon-video", grey } };
    // At 64 points from the top of the screen, wherever the view begins.
    const double viewTop = view()->convertPoint({ 0, 0 }, nullptr).y;
    // The menu's frame is in the view's own coordinates. In a view that begins 64 points down the
    // screen the menu starts at 0, in one that begins at the very top it starts at 64.
    m_jkpop = PopMenuView::create({ 0, kZoneNavigationBarBottom - viewTop, screen.width, screen.height / 2 - 20 }, std::move(items));
    m_jkpop->setDelegate(std::static_pointer_cast<PopMenuViewDelegate>(self()));
    // Moved up by the view's own offset, so that it covers the whole screen and not just the part
    // below the view's top.
    m_backView->setFrame({ 0, -viewTop, screen.width, screen.height });
    // Added before the menu is shown, so that the menu lies above it and keeps its own taps.
    view()->addSubview(m_backView);
    m_jkpop->showInView(*view());
}

void MyZoneViewController::hideMenuView()
{
    // Without this check a call with no menu open, as when the screen disappears, would turn the
    // publish button for nothing.
    if (!m_jkpop || !m_jkpop->isShowing())
        return;
    m_jkpop->dismiss();
    turnPublishButton();
    popMenuViewTap();
}

// The publish button turns a quarter as the menu opens and again as it closes.
void MyZoneViewController::turnPublishButton()
{
    if (!rightBtn())
        return;
    // Made once and used for each turn. The value is a quarter circle in radians, and being
    // cumulative it adds to the turn before.
    if (!m_rotation) {
        m_rotation = BasicAnimation::animationWithKeyPath("transform.rotation.z");
        m_rotation->setToValue(std::numbers::pi / 2);
        m_rotation->setCumulative(true);
        m_rotation->setRepeatCount(1);
    }
    rightBtn()->layer()->addAnimation(m_rotation, "rotation");
}

void MyZoneViewController::popMenuViewTap()
{
    if (rightBtn())
        rightBtn()->setBackgroundImage(Image::imageNamed("btn-zone-add"), ControlState::Normal);
    // The delayed task holds only the back view, and weakly, so it does not keep the feed alive
    // for the half second and does nothing if the view has gone.
    std::weak_ptr<View> backView = m_backView;
    RunLoop::main().postDelayed(milliseconds(500), [backView] {
        if (auto view = backView.lock())
            view->removeFromSuperview();
    });
}

void MyZoneViewController::popMenuViewSelectIndex(int index)
{
    popMenuViewTap();
    openPublishScreen(index);
}

void MyZoneViewController::openPublishScreen(int index)
{
    // The publish screens are pushed, so without a navigation controller no choice opens anything.
    auto nav = navigationController();
    if (!nav)
        return;
    auto delegate = std::static_pointer_cast<ZoneContentPublishDelegate>(self());
    switch (index) {
    case 0: {
        auto text = std::make_shared<PublishTextViewController>();
        text->setDelegate(delegate);
        nav->pushViewController(text, true);
        break;
    }
    case 1:
    // Album and camera share one screen and differ in the picker type: item 1 gives 0, item 2
    // gives 1.
    case 2: {
        auto photo = std::make_shared<PublishImageViewController>();
        photo->setImagePickerType(index == 1 ? 0 : 1);
        photo->setIsFromFirstPage(false);
        photo->setDelegate(delegate);
        nav->pushViewController(photo, false);
        break;
    }
    case 3: {
        // This screen is opened by name and not made here, so the delegate travels as the opener
        // in its arguments in place of a setDelegate call.
        ScreenArgs args;
        args.setOpener<ZoneContentPublishDelegate>(delegate);
        AppSeams::shared().screens.push(*this, "LocationSearchViewController", args, true);
        break;
    }
    case 4: {
        auto voice = std::make_shared<PublishVoiceViewController>();
        voice->setDelegate(delegate);
        nav->pushViewController(voice, true);
        break;
    }
    case 5: {
        auto video = std::make_shared<PublishVideoViewController>(0);
        video->setImagePickerType(2);
        video->setIsFromFirstPage(false);
        video->setRecordTime(15);
        video->setDelegate(delegate);
        nav->pushViewController(video, false);
        break;
    }
    default:
        break;
    }
}

// Voice playback.

void MyZoneViewController::playAudioAction(const IndexPath& indexPath)
{
    const Json* post = ZoneDaySection::post(m_zoneContentArr, indexPath.section, indexPath.row);
    if (!post)
        return;
    const Json postId = json::member(*post, "id");
    const std::string infoUrl = json::text(*post, "info_url");
    // A tap on the playing row only stops it; a tap on another row stops the first and goes on to
    // start the new one. A row still loading is not playing yet, so it takes the branch below.
    if (m_isAudioPlaying && m_player) {
        const bool same = m_audioIndexPath == indexPath;
        stopAudio();
        if (same)
            return;
    } else if (m_audioIndexPath && m_audioIndexPath != indexPath) {
        // A post still loading returns to idle when another is chosen.
        updateAudioState(false, false, 0);
    }
    // Changed only after the former row has been set to idle, because marks are written to the row
    // of m_audioPostId. From here on they go to the new post, and a download that ends compares
    // its own post with this one.
    m_audioIndexPath = indexPath;
    m_audioPostId = postId;
    if (!infoUrl.empty())
        downloadAudioFileAndPlay(UserInfo::getOssImgUrl(infoUrl), infoUrl);
}

void MyZoneViewController::downloadAudioFileAndPlay(const std::string& url, const std::string& infoUrl)
{
    // Without a usable file name there is nowhere to store the voice, so the row goes back to idle
    // and the failure is shown.
    const auto downloadName = AudioUtil::voiceDownloadName(infoUrl);
    if (!downloadName) {
        zoneToast(kVoiceFailure);
        updateAudioState(false, false, 0);
        return;
    }
    // The name to play can differ from the one downloaded, as a file may have to be decoded first;
    // the two paths are compared when the download ends.
    const std::string playName = AudioUtil::voicePlayName(*downloadName);
    const auto folder = AudioUtil::zoneVoiceFilePath();
    const auto playable = folder / playName;
    std::error_code unreadable;
    // A file played before is still in the folder and starts without a request. The error code
    // keeps a folder that cannot be read from throwing; the file then counts as absent.
    if (std::filesystem::exists(playable, unreadable)) {
        startPlayAudio(playable);
        return;
    }
    updateAudioState(false, true, 0);
    // A file on its way is not asked for again: when it has come it plays for the post chosen then.
    if (m_downloads.count(*downloadName))
        return;
    const auto downloaded = folder / *downloadName;
    // Copied now, because the user may choose another voice before this one arrives.
    const Json forPost = m_audioPostId;
    const std::string name = *downloadName;
    std::weak_ptr<MyZoneViewController> weak = self();
    // The download's callbacks run outside any screen's work: they open the feed's scope.
    auto ended = [weak, name]() -> std::shared_ptr<MyZoneViewController> {
        auto zone = weak.lock();
        if (zone)
            zone->m_downloads.erase(name);
        return zone;
    };
    // Tells of a failure only if the same post is still chosen; otherwise it would reset the row
    // of a voice chosen since.
    auto failed = [forPost](MyZoneViewController& zone) {
        if (zone.m_audioPostId != forPost)
            return;
        zoneToast(kVoiceFailure);
        zone.updateAudioState(false, false, 0);
    };
    // The entry lasts as long as the download: both callbacks go through ended, which takes it out
    // so that a later tap can ask for the file again.
    m_downloads[name] = FileDownload::start(BaseService::sharedClient(), url, downloaded, AudioUtil::zoneVoiceTempFilePath() / name,
        { .onBytesReceived = {},
            .onFinished = [ended, failed, forPost, downloaded, playable] {
                auto zone = ended();
                ScreenScope scope(zone.get());
                // Different paths mean that the file has to be decoded before it can play; with
                // equal paths it is played as it came. The decoding is done even if the feed has
                // gone, so the result is there next time.
                if (downloaded != playable) {
                    std::string why;
                    const bool decoded = AmrCodec::decodeToWavFile(downloaded, playable, &why);
                    // The downloaded form has served its purpose, whether or not the decoding
                    // worked.
                    AudioUtil::deleteFileAtPath(downloaded);
                    if (!decoded) {
                        Log::error("MyZoneViewController", "the voice file cannot be decoded: " + why);
                        // What a failed decoding may have left has to go, since the check for an
                        // existing file would take it for a voice ready to play.
                        AudioUtil::deleteFileAtPath(playable);
                        if (zone)
                            failed(*zone);
                        return;
                    }
                }
                // The voice starts only if its post is still the chosen one and nothing else is
                // playing.
                if (!zone || zone->m_audioPostId != forPost || zone->m_isAudioPlaying)
                    return;
                // Plays only on the feed shown: a feed left or covered meanwhile keeps the file.
                if (zone->hasBeenLeft() || !zone->isVisible())
                    zone->updateAudioState(false, false, 0);
                else
                    zone->startPlayAudio(playable);
            },
            .onFailed = [ended, failed](const std::string&) {
                auto zone = ended();
                ScreenScope scope(zone.get());
                if (zone)
                    failed(*zone);
            } });
}

void MyZoneViewController::startPlayAudio(const std::filesystem::path& path)
{
    auto player = AudioPlayer::create(path);
    if (player) {
        player->setDelegate(std::static_pointer_cast<AudioPlayerDelegate>(self()));
        player->prepareToPlay();
    }
    // The player is kept in a local until it really plays, so that m_player and m_isAudioPlaying
    // are set together and a failed start leaves only an idle row.
    if (!player || !player->play()) {
        updateAudioState(false, false, 0);
        return;
    }
    m_player = std::move(player);
    m_isAudioPlaying = true;
    updateAudioPlayProgress();
    // Shows a progress of 1 at once; the first tick, a second later, replaces it with the real
    // value.
    updateAudioState(true, false, 1);
}

void MyZoneViewController::updateAudioPlayProgress()
{
    // A timer left from the voice before is stopped first, and the counter starts at 0 so that its
    // old value cannot end the new run at the first tick. The timer gets the feed weakly.
    m_timer.stop();
    m_progressCounter = 0;
    m_timer.start(seconds(1), std::weak_ptr<MyZoneViewController>(self()), &MyZoneViewController::audioProgressTick);
}

void MyZoneViewController::audioProgressTick()
{
    // A counter of 100 was shown by the tick before, so this one sets the row to idle and ends the
    // timer. The player itself is let go in endPlayback, when it reports its end.
    if (m_progressCounter > 99 || !m_player) {
        updateAudioState(false, false, 0);
        m_timer.stop();
        return;
    }
    const double duration = m_player->duration();
    const double current = m_player->currentTime();
    // Progress is in percent: 5 seconds of 20 give 25. A duration of 0 or less counts as finished,
    // which also avoids the division.
    m_progressCounter = duration > 0 ? (long long)(current * 100 / duration) : 100;
    // The remainder is cut to whole seconds, so less than 2 seconds left counts as done: at 18.5
    // of 20 the share would be 92, but 1.5 is cut to 1 and the row shows 100. With a tick each
    // second, the end is shown before the sound runs out.
    if ((long long)(duration - current) <= 1)
        m_progressCounter = 100;
    updateAudioState(true, false, m_progressCounter);
}

// The state is kept in m_audioMark as well as in the row, so that it can be written again after a
// rebuild or once a deal has ended.
void MyZoneViewController::updateAudioState(bool isPlaying, bool isLoading, long long progress)
{
    m_audioMark = { isPlaying, isLoading, progress };
    markPlayingRow();
}

// Brings the rows into line with the sound. It can be called at any time, and is called after each
// change of the list, of a deal or of the sound.
void MyZoneViewController::markPlayingRow()
{
    // The playing post's row, found by its id in the rows shown now; none for a post no longer shown.
    m_audioIndexPath = m_audioPostId.is_null() ? std::nullopt : rowOfPost(m_audioPostId);
    // The index path above is renewed even now, but the rows are left alone until the deal has
    // ended; the callers that end a deal come back here.
    if (isDealThreadRunning())
        return;
    // A voice that ended during a deal left its row marked as playing, and it is set to idle here.
    // If the same post has been chosen again since, its row is left to the code below.
    if (auto stale = rowOfPost(m_pendingIdlePostId); stale && stale != m_audioIndexPath) {
        Json* post = ZoneDaySection::post(m_zoneContentArr, stale->section, stale->row);
        (*post)["playProgress"] = 0;
        (*post)["isPlaying"] = false;
        (*post)["isLoading"] = false;
        if (m_table)
            m_table->reloadRowsAtIndexPaths({ *stale }, TableViewRowAnimation::None);
    }
    m_pendingIdlePostId = nullptr;
    if (!m_audioIndexPath)
        return;
    Json* post = ZoneDaySection::post(m_zoneContentArr, m_audioIndexPath->section, m_audioIndexPath->row);
    if (!post)
        return;
    // Compared before the values are overwritten, so that a tick with the same percentage does not
    // load the row again.
    const bool changed = json::boolValue(*post, "isPlaying") != m_audioMark.isPlaying
        || json::boolValue(*post, "isLoading") != m_audioMark.isLoading || json::integerValue(*post, "playProgress") != m_audioMark.progress;
    (*post)["playProgress"] = m_audioMark.progress;
    (*post)["isPlaying"] = m_audioMark.isPlaying;
    (*post)["isLoading"] = m_audioMark.isLoading;
    if (changed && m_table)
        m_table->reloadRowsAtIndexPaths({ *m_audioIndexPath }, TableViewRowAnimation::None);
}

void MyZoneViewController::updatePlayingIndexPath(const Json& postId)
{
    if (auto row = rowOfPost(postId))
        m_audioIndexPath = row;
}

void MyZoneViewController::endPlayback()
{
    // A row held by a praise, delete or share in flight returns to idle once that has answered.
    if (isDealThreadRunning())
        m_pendingIdlePostId = m_audioPostId;
    if (m_player)
        m_player->stop();
    // The player goes first; a later tick or tap then finds nothing playing, even if the row has
    // to wait for a deal before it shows that.
    m_player = nullptr;
    m_timer.stop();
    m_isAudioPlaying = false;
    // Has to come before the id is cleared: without the id markPlayingRow would find no row, and
    // the last progress would stay on it.
    updateAudioState(false, false, 0);
    m_audioIndexPath.reset();
    m_audioPostId = nullptr;
}

// Acts only on a voice that is sounding. One still loading is not stopped; its download goes on,
// and whether it may play is decided when it ends.
void MyZoneViewController::stopAudio()
{
    if (m_isAudioPlaying && m_player)
        endPlayback();
}

// The row returns to idle whether or not the player reports success.
void MyZoneViewController::audioPlayerDidFinishPlaying(AudioPlayer&, bool) { endPlayback(); }

// An interruption ends the voice and does not pause it. The player is let go, so the next tap
// starts from the beginning.
void MyZoneViewController::audioPlayerBeginInterruption(AudioPlayer&) { endPlayback(); }

void MyZoneViewController::audioPlayerDecodeErrorDidOccur(AudioPlayer&, const MediaError& error)
{
    Log::error("MyZoneViewController", "audioPlayerDecodeErrorDidOccur: " + error.description);
    // Nothing plays any more: the row does not go on showing the sound.
    endPlayback();
}

}
