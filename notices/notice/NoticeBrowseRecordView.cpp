/*
 * Shows the people who have or have not read an item in a grid and loads them page by page.
 * initDataWitContentId stores what to ask for, attaches the pull handlers and starts the first
 * load. Each load takes an ask from the pager, request() sends it, and answered() checks that it
 * is still current before touching the list. The collected records feed the grid, and a tap on one
 * opens a contact card from which a call can be made. Answers with the older service's tag arrive
 * through dataComplete and dataFailed and bypass the pager.
 */
#include "notices/notice/NoticeBrowseRecordView.h"

#include "core/requests/NoticeRequest.h"
#include "notices/notice/NoticeBrowseRecordCell.h"
#include "notices/notice/NoticeBrowseRecordService.h"
#include "widgets/popups/PersonContactRecord.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/AttendanceUserInfoPop.h"
#include "widgets/popups/DialogBoxView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

CollectionViewFlowLayout recordLayout()
{
    CollectionViewFlowLayout layout;
    double w = Screen::main().bounds().size.width;
    // Rounded down so that three items fit in a row: on a screen 375 wide each gets 111, together
    // 333.
    layout.itemSize = { std::floor((w - 40) / 3), 120 };
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    layout.sectionInset = { 10, 0, 10, 0 };
    return layout;
}

}

NoticeBrowseRecordView::NoticeBrowseRecordView(const Rect& frame)
    : CollectionView(frame, recordLayout())
{
    m_itemWidth = static_cast<int>(std::floor((Screen::main().bounds().size.width - 40) / 3));
    setBackgroundColor(Color::whiteColor());
    registerClass([](const std::string&) { return std::make_shared<NoticeBrowseRecordCell>(); }, NoticeBrowseRecordCell::kReuseIdentifier);
}

// The page becomes its own data source and delegate here because no shared_ptr owns it yet while
// the constructor runs.
std::shared_ptr<NoticeBrowseRecordView> NoticeBrowseRecordView::create(const Rect& frame)
{
    auto page = std::make_shared<NoticeBrowseRecordView>(frame);
    page->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(page));
    page->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(page));
    return page;
}

// Needs a page already owned by a shared_ptr; shared_from_this() throws otherwise.
std::weak_ptr<NoticeBrowseRecordView> NoticeBrowseRecordView::weakSelf()
{
    return std::static_pointer_cast<NoticeBrowseRecordView>(shared_from_this());
}

// Call on a page made by create(). The ids and types are stored before the first load because
// request() reads them.
void NoticeBrowseRecordView::initDataWitContentId(const Json& contentId, int browseContentType, int browseType)
{
    m_browseContentId = contentId;
    m_browseContentType = browseContentType;
    m_browseType = browseType;
    m_browseRecordService = std::make_shared<NoticeBrowseRecordService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    // The page keeps these handlers, so capturing it strongly would make it own itself.
    auto weak = weakSelf();
    addHeader([weak] {
        if (auto self = weak.lock())
            self->readHeaderRefresh();
    });
    addFooter([weak] {
        if (auto self = weak.lock())
            self->readFooterRefresh();
    });
    readHeaderRefresh();
}

void NoticeBrowseRecordView::readHeaderRefresh()
{
    // The spinner stops as soon as the request is started and does not wait for the answer.
    headerEndRefreshing();
    request(m_pager.refresh());
}

void NoticeBrowseRecordView::readFooterRefresh()
{
    footerEndRefreshing();
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        request(*ask);
}

void NoticeBrowseRecordView::request(const ListPager::Ask& ask)
{
    HttpRequestData request;
    request.data["pageIndex"] = ask.page;
    request.data["serviceId"] = m_browseContentId;
    request.data["serviceType"] = m_browseContentType;
    request.data["type"] = m_browseType;
    // The weak pointer lets the page go away while a request is under way. The ask is copied into
    // both callbacks so that answered() can match the result to it; a failure arrives as a null
    // answer.
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/garden/getReadUnReadList", request.data,
        [weak, ask](const Json& answer) {
            if (auto self = weak.lock())
                self->answered(ask, &answer);
        },
        [weak, ask] {
            if (auto self = weak.lock())
                self->answered(ask, nullptr);
        });
}

void NoticeBrowseRecordView::answered(const ListPager::Ask& ask, const Json* answer)
{
    // A late answer is dropped here. If page 2 is still loading when the user refreshes, its
    // records must not land in the refreshed list.
    if (!m_pager.isCurrent(ask))
        return;
    headerEndRefreshing();
    footerEndRefreshing();
    // A failed request's null goes through this check too, and the dereferences below rely on it
    // being refused. The people already shown stay.
    if (!NoticeRequest::accepted(answer)) {
        m_pager.failed(ask);
        return;
    }
    const Json& records = json::member(*answer, "resultInfo");
    // Told to the pager even when nothing came; a resultInfo that is not an array counts as 0
    // records.
    m_pager.received(ask, records.is_array() ? records.size() : 0);
    // The total is reported from the first page only. Page type 0 updates the read count, any
    // other type the unread count.
    if (ask.page == 1) {
        long long total = json::integerValue(*answer, "total");
        if (auto delegate = recordDelegate()) {
            if (m_browseType != 0)
                delegate->refreshUnreeadRecordAmount(total);
            else
                delegate->refreshReadRecordAmount(total);
        }
    }
    if (records.is_array() && !records.empty()) {
        // The old people are cleared only when their replacements are at hand, so the grid does
        // not go blank while a refresh is loading.
        if (ask.replaces)
            m_dataArr = Json::array();
        ListPager::appendNew(m_dataArr, records, "userId");
        reloadData();
        return;
    }
    // Reached when the answer held no records. An empty grid stays silent, since there is no
    // "more" to speak of.
    if (!m_dataArr.empty())
        ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", "TOAST_NO_MORE_DATA"));
}

int NoticeBrowseRecordView::numberOfItemsInSection(CollectionView&, int)
{
    auto count = static_cast<int>(m_dataArr.size());
    // Rounds up to full rows of three: 4 people give (4 + 2) / 3 * 3 = 6 items, 3 give 3 and none
    // give 0. The surplus items have no record, so every index must be checked against m_dataArr.
    return (count + 2) / 3 * 3;
}

std::shared_ptr<CollectionViewCell> NoticeBrowseRecordView::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<NoticeBrowseRecordCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(NoticeBrowseRecordCell::kReuseIdentifier, indexPath));
    if (!cell)
        return nullptr;
    auto item = static_cast<std::size_t>(indexPath.item());
    bool filled = item < m_dataArr.size();
    // Set both ways on each call, because a reused cell may have been a blank one before.
    cell->logo->setHidden(!filled);
    cell->name->setHidden(!filled);
    if (!filled)
        return cell;
    const Json& record = m_dataArr[item];
    cell->logo->setImageWithURL(UserInfo::getImgUrl(json::member(record, "imageLogoUrl")), Image::imageNamed("user-logo"));
    cell->logo->layer()->setBorderWidth(2);
    cell->logo->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(record, "level")));
    // Half of the 60-point size set in the cell's layoutSubviews, which makes the picture round;
    // change the two together.
    cell->logo->layer()->setCornerRadius(30);
    cell->logo->setClipsToBounds(true);
    cell->name->setText(format("%@\n%@", PersonContactRecord::text(record, "name"), PersonContactRecord::text(record, "className")));
    return cell;
}

// Refuses the blank items that fill up the last row: with 4 people, items 4 and 5 cannot be
// selected.
bool NoticeBrowseRecordView::shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    return static_cast<std::size_t>(indexPath.item()) < m_dataArr.size();
}

void NoticeBrowseRecordView::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    auto item = static_cast<std::size_t>(indexPath.item());
    if (item < m_dataArr.size())
        showAlert(m_dataArr[item]);
}

void NoticeBrowseRecordView::showAlert(const Json& record)
{
    // Each tap builds a new dialog and card. The members keep them so that alertOpr can close the
    // dialog later.
    m_addView = std::make_shared<DialogBoxView>();
    m_alertView = AttendanceUserInfoPop::create({ 0, 0, 300, 240 });
    auto weak = weakSelf();
    // The page owns the card and the card is given this callback, so a strong capture could keep
    // both alive for good.
    PersonContactRecord::fillCard(*m_alertView, record, json::integerValue(record, "userType") == 1, [weak](Button& button) {
        if (auto self = weak.lock())
            self->makeCall(button);
    });
    // The card only informs here, so its two buttons and their background are hidden and a touch
    // outside is enabled instead.
    m_alertView->leftBtn->setHidden(true);
    m_alertView->rightBtn->setHidden(true);
    m_alertView->buttonBackground->setHidden(true);
    m_addView->setContainerView(m_alertView);
    m_addView->setOutsideTouchEnabled(true);
    m_addView->setUseMotionEffects(true);
    m_addView->show();
}

void NoticeBrowseRecordView::makeCall(Button& button)
{
    // The number is taken from the tapped button's title. An empty URL means there is nothing to
    // dial, and the tap does nothing.
    std::string url = PersonContactRecord::dialUrl(button.currentTitle());
    if (!url.empty())
        Application::shared().openURL(url);
}

void NoticeBrowseRecordView::alertOpr()
{
    // Null until the first card has been shown.
    if (m_addView)
        m_addView->close();
}

void NoticeBrowseRecordView::dataComplete(const Json& result, int tag)
{
    // The older readers' request asks no page of the pager.
    if (tag != NoticeBrowseRecordService::browseRecordTag)
        return;
    footerEndRefreshing();
    long long code = json::integerValue(result, "result");
    const Json& records = json::member(result, "resultInfo");
    if (ResponseEnvelope::hasSuccessResult(result) && records.is_array() && !records.empty()) {
        // These records are added at the end without asking the pager; entries that are not
        // objects are skipped, since the cells read them by key.
        for (const auto& record : records)
            if (record.is_object())
                m_dataArr.push_back(record);
        reloadData();
        return;
    }
    // Code 5 tells the user that the account is signed in on another phone. Returning here keeps
    // the footer, which the path below removes.
    if (code == 5) {
        ToastChannel::show("此账号已在其他手机登录，请退出重新登录！");
        return;
    }
    if (!m_dataArr.empty())
        ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", "TOAST_NO_MORE_DATA"));
    removeFooter();
}

void NoticeBrowseRecordView::dataFailed(const Json&, int tag)
{
    // Only the older request's own failure ends the footer, while the message appears for any tag.
    if (tag == NoticeBrowseRecordService::browseRecordTag)
        footerEndRefreshing();
    ToastChannel::show(kNetworkFailure);
}

}
