/*
 * Builds the top of the home page from stacked parts: an information banner that scrolls by
 * itself, a grid of eight shortcuts and, when switched on, an advertisement strip. create() first
 * lays everything out, using banner answers cached on disk, then posts the requests whose answers
 * refresh the parts; usable banner answers are also written back to the cache. Both banners share
 * one set of swipe-view callbacks and are told apart by tag, 0 for information and 1 for
 * advertisements. The delegate is told once the first advertisement request has ended.
 */
#include "home/VLMainHeaderView.h"

#include "core/StringUtil.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "home/VLMainPlateView.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr const char* kHeaderLogTag = "VLMainHeaderView";
constexpr const char* kHeaderCellIdentifier = "UICollectionViewCell";

// title and icon give a cell its bundled look; code is the key under which an icon answer may
// carry a picture address for it.
struct GridItem {
    const char* title;
    const char* icon;
    const char* code;
};

// The order is binding: handleIconAnswer matches these entries to m_mainItemsArr by index, and
// didSelectItemAtIndexPath reports the bare index to the delegate, so moving a row changes what a
// tap means.
constexpr GridItem kHeaderGridItems[VLMainHeaderView::itemCount] = {
    { "相册", "main-icon-1", "album" },
    { "出入园", "main-icon-2", "inout" },
    { "通知", "main-icon-3", "notice" },
    { "资讯", "main-icon-4", "info" },
    { "作业", "main-icon-5", "homework" },
    { "课程", "main-icon-6", "course" },
    { "食谱", "main-icon-7", "food" },
    { "通讯录", "main-icon-8", "contactlist" },
};

double headerWidth() { return Screen::main().size().width; }

bool hasHeaderItems(const Json& value) { return value.is_array() && !value.empty(); }

// A grid cell: a round picture over a centred title, made once per cell and kept on reuse.
class HeaderItemCell : public CollectionViewCell {
public:
    // Must run before show, which uses both views unchecked. At screen width 375 the item size is
    // 93.75 and k is 52, so the picture is 41.75 wide, starts at x 26 and ends at y 51.75, just
    // above the title at 84.375 - 32 = 52.375.
    void setUpOnce(double itemSize, Size cell)
    {
        // m_picture doubles as the built mark: a reused cell returns here instead of stacking a
        // second picture and title.
        if (m_picture)
            return;
        double width = headerWidth();
        double k = width >= 414 ? 56 : width >= 375 ? 52 : 46;
        double side = itemSize - k;
        m_picture = std::make_shared<ImageView>(Rect { std::floor(k / 2), 10, side, side });
        m_picture->setContentMode(ContentMode::ScaleAspectFill);
        m_picture->setClipsToBounds(true);
        m_picture->layer()->setCornerRadius(side / 2);
        m_picture->setImage(Image::imageNamed("product-bg"));
        contentView()->addSubview(m_picture);
        m_title = std::make_shared<Label>(Rect { 10, cell.height - (width >= 375 ? 32 : 30), cell.width - 20, 30 });
        m_title->setTextAlignment(TextAlignment::Center);
        m_title->setTextColor(Color::rgb(85, 85, 85));
        m_title->setFont(Font::systemFont(width >= 375 ? 14 : 13));
        contentView()->addSubview(m_title);
    }

    void show(const Json& item)
    {
        m_title->setText(json::text(item, "title"));
        auto icon = Image::imageNamed(json::text(item, "icon"));
        const Json& url = json::member(item, "url");
        if (StringUtil::checkIfNull(url))
            m_picture->setImageWithURL("", icon);
        else
            m_picture->setImageWithURL(UserInfo::getImgUrl(url), icon);
    }

    const std::shared_ptr<ImageView>& picture() const { return m_picture; }

private:
    std::shared_ptr<ImageView> m_picture;
    std::shared_ptr<Label> m_title;
};

// The callbacks later use the tag to pick the list, the page control and the delegate method, so
// it has to be 1 for the advertisement banner; another value is treated as information.
std::shared_ptr<SwipeView> makeHeaderBanner(const Rect& frame, int tag)
{
    auto banner = std::make_shared<SwipeView>(frame);
    banner->setTag(tag);
    banner->setAlignment(SwipeView::Alignment::Center);
    banner->setPagingEnabled(true);
    banner->setWrapEnabled(true);
    banner->setItemsPerPage(1);
    banner->setTruncateFinalPage(true);
    banner->setUserInteractionEnabled(true);
    return banner;
}

std::shared_ptr<PageControl> makeHeaderPageControl(const Rect& frame)
{
    auto pages = std::make_shared<PageControl>(frame);
    pages->setCurrentPageIndicatorTintColor(UITool::mainYellowColor());
    pages->setPageIndicatorTintColor(UITool::mainGrayColor());
    return pages;
}

std::shared_ptr<ImageView> makeHeaderPlaceholder(const Size& size)
{
    auto image = std::make_shared<ImageView>(Image::imageNamed(VLMainHeaderView::placeholderImage));
    image->setFrame({ {}, size });
    image->setContentMode(ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    return image;
}

}

std::shared_ptr<VLMainHeaderView> VLMainHeaderView::create(const Rect& frame)
{
    // setupSubviews needs an owning shared_ptr, and the requests need its result: requestData
    // reads m_showsAdv, and the answer handlers use the views built there.
    auto header = std::make_shared<VLMainHeaderView>(frame);
    header->setupSubviews();
    header->initData();
    return header;
}

VLMainHeaderView::VLMainHeaderView(const Rect& frame)
    : View(frame)
{
}

VLMainHeaderView::~VLMainHeaderView()
{
    if (m_myTimer)
        m_myTimer->invalidate();
}

std::weak_ptr<VLMainHeaderView> VLMainHeaderView::weakSelf()
{
    return std::static_pointer_cast<VLMainHeaderView>(shared_from_this());
}

std::filesystem::path VLMainHeaderView::cachePath() { return Sandbox::documents() / cacheFileName; }

// Copies the tree without null members and elements, since a property list cannot hold null. An
// object loses the key and an array closes up, so [1, null, 2] becomes [1, 2] and positions may
// shift. A null passed in at the top is returned as it is.
Json VLMainHeaderView::withoutNulls(const Json& value)
{
    if (value.is_object()) {
        Json kept = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!it.value().is_null())
                kept[it.key()] = withoutNulls(it.value());
        }
        return kept;
    }
    if (value.is_array()) {
        Json kept = Json::array();
        for (const Json& item : value) {
            if (!item.is_null())
                kept.push_back(withoutNulls(item));
        }
        return kept;
    }
    return value;
}

// Two rows of cells, each 0.9 of the item size high: at width 375, 93.75 * 1.8 = 168.75, floored
// to 168. It is meaningful only after setupSubviews has set m_itemSize.
double VLMainHeaderView::gridHeight() const { return std::floor(m_itemSize * 2 * 0.9); }
double VLMainHeaderView::advStripHeight() const { return headerWidth() * 0.22; }

// ---- Layout ----

void VLMainHeaderView::setupSubviews()
{
    const double width = headerWidth();
    auto self = weakSelf().lock();
    if (auto cached = PropertyList::read(cachePath()); cached && cached->is_object())
        m_dataCacheDic = *cached;
    // The cache holds whole answers, so the list is taken from resultInfo inside; anything but an
    // array becomes null, which the is_array checks below skip.
    auto cachedList = [this](const char* key) {
        const Json& list = json::member(json::member(m_dataCacheDic, key), "resultInfo");
        return list.is_array() ? list : Json();
    };
    m_inforBannerArr = cachedList("bannerData");
    m_advBannerArr = cachedList("advBannerData");
    // Read once here and kept: the same flag decides whether the strip is built and whether its
    // request is sent, so the answer handlers can rely on the strip.
    m_showsAdv = VLMainPlateView::showAdvPlate();

    const double bannerHeight = width * 0.47;
    m_inforBanner = makeHeaderBanner({ 0, 0, width, bannerHeight }, 0);
    m_inforBanner->setDataSource(std::static_pointer_cast<SwipeViewDataSource>(self));
    m_inforBanner->setDelegate(std::static_pointer_cast<SwipeViewDelegate>(self));
    addSubview(m_inforBanner);
    m_pageBackView = std::make_shared<View>();
    m_pageBackView->setBackgroundColor(Color::black());
    m_pageBackView->setAlpha(0.6);
    m_inforBanner->addSubview(m_pageBackView);
    m_bannerPageControl = makeHeaderPageControl({});
    m_inforBanner->addSubview(m_bannerPageControl);
    m_bannerTitleLabel = std::make_shared<Label>();
    m_bannerTitleLabel->setTextColor(Color::whiteColor());
    m_bannerTitleLabel->setFont(Font::systemFont(15));
    m_inforBanner->addSubview(m_bannerTitleLabel);
    layOutInfoBanner(bannerHeight);
    if (m_inforBannerArr.is_array()) {
        m_bannerPageControl->setNumberOfPages(static_cast<int>(m_inforBannerArr.size()));
        m_inforBanner->reloadData();
        // Stored items are shown and rotated before an answer arrives; an empty list starts no
        // timer and has no element 0 to read.
        if (!m_inforBannerArr.empty()) {
            m_bannerTitleLabel->setText(json::text(m_inforBannerArr[0], "title"));
            startTimer();
        }
    }

    // m_itemSize must be set before gridHeight sizes the grid below. A quarter of the width gives
    // four columns, thus two rows for the eight items.
    m_itemSize = width * 0.25;
    CollectionViewFlowLayout layout;
    layout.itemSize = { m_itemSize, m_itemSize * 0.9 };
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    m_collectionTable = std::make_shared<CollectionView>(Rect { 0, bannerHeight, width, gridHeight() }, layout);
    m_collectionTable->setBackgroundColor(Color::whiteColor());
    m_collectionTable->setBounces(false);
    m_collectionTable->setShowsVerticalScrollIndicator(false);
    m_collectionTable->registerClass([](const std::string&) { return std::make_shared<HeaderItemCell>(); }, kHeaderCellIdentifier);
    m_collectionTable->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_collectionTable->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    for (const GridItem& item : kHeaderGridItems)
        m_mainItemsArr.push_back({ { "title", item.title }, { "icon", item.icon } });
    addSubview(m_collectionTable);
    m_viewHeight = m_collectionTable->frame().maxY();

    // The strip takes its full height even before there are ads; handleAdvAnswer collapses it if
    // the first answer has none. At width 375 the header is 176.25 + 168 = 344.25 high, or 426.75
    // with the strip.
    if (m_showsAdv) {
        const double stripHeight = advStripHeight();
        m_advBanner = makeHeaderBanner({ 0, m_viewHeight, width, stripHeight }, 1);
        m_advBanner->setDataSource(std::static_pointer_cast<SwipeViewDataSource>(self));
        m_advBanner->setDelegate(std::static_pointer_cast<SwipeViewDelegate>(self));
        addSubview(m_advBanner);
        m_advBannerPageControl = makeHeaderPageControl({ width - 55, stripHeight - 35, 40, 37 });
        m_advBanner->addSubview(m_advBannerPageControl);
        m_viewHeight = m_advBanner->frame().maxY();
        if (m_advBannerArr.is_array()) {
            m_advBannerPageControl->setNumberOfPages(static_cast<int>(m_advBannerArr.size()));
            m_advBanner->reloadData();
        }
    }
    Rect frame = this->frame();
    setFrame({ frame.origin, { width, m_viewHeight } });
    m_collectionTable->reloadData();
}

// Keeps the 40-high title band on the banner's bottom edge whatever the height, so both the first
// layout and a later stretch go through here. The placeholder is resized even while detached,
// ready for its next showing.
void VLMainHeaderView::layOutInfoBanner(double height)
{
    const double width = headerWidth();
    m_inforBanner->setFrame({ 0, 0, width, height });
    m_pageBackView->setFrame({ 0, height - 40, width, 40 });
    m_bannerPageControl->setFrame({ width - 55, height - 38, 40, 37 });
    m_bannerTitleLabel->setFrame({ 10, height - 40, width - 80, 40 });
    if (m_bannerBackImage)
        m_bannerBackImage->setFrame({ 0, 0, width, height });
}

// Adds 0.35 of the screen width to the current height, 131.25 at width 375. The result is a
// snapshot: after m_viewHeight changes it has to be computed again.
void VLMainHeaderView::caculateMaxViewHeight() { m_maxViewHeight = m_viewHeight + headerWidth() * 0.35; }

// Lays out from the bottom up, so extra height goes to the information banner alone. At width 375
// and height 500 with ads, the strip starts at 417.5, the grid at 417.5 - 168 = 249.5, and the
// banner gets the 249.5 above it. Without ads the strip has height 0 and the grid ends at the
// bottom edge.
void VLMainHeaderView::updateSubviewsFrame()
{
    const double width = headerWidth();
    const double height = frame().height();
    const bool showsStrip = m_showsAdv && hasHeaderItems(m_advBannerArr);
    const double stripHeight = showsStrip ? advStripHeight() : 0;
    const double stripTop = height - stripHeight;
    if (m_advBanner) {
        m_advBanner->setFrame({ 0, stripTop, width, stripHeight });
        m_advBannerPageControl->setFrame({ width - 55, stripHeight - 35, 40, 37 });
        // The button is a sibling of the strip and takes its frame, while the placeholder is a
        // child and starts at 0, 0.
        if (m_advBannerLayerButton)
            m_advBannerLayerButton->setFrame(m_advBanner->frame());
        if (m_advBannerBackImage)
            m_advBannerBackImage->setFrame({ 0, 0, width, stripHeight });
    }
    const double grid = gridHeight();
    m_collectionTable->setFrame({ 0, stripTop - grid, width, grid });
    layOutInfoBanner(std::max(0.0, height - stripHeight - grid));
    // Item views take their height from the banner when they are requested, so a new height needs
    // a reload.
    m_inforBanner->reloadData();
}

// ---- Requests ----

void VLMainHeaderView::initData() { requestData(true); }
void VLMainHeaderView::updateData() { requestData(false); }

// first marks the load made at creation, after which the advertisement handlers also notify the
// delegate. The requests are independent, so their answers may come in any order. A failed icon
// request changes nothing.
void VLMainHeaderView::requestData(bool first)
{
    auto weak = weakSelf();
    if (m_showsAdv) {
        VLBaseRequest::requestDictionaryWithPostURL("app/homePage/adList", HttpRequestData().data,
            [weak, first](const Json& answer) {
                if (auto self = weak.lock())
                    self->handleAdvAnswer(answer, first);
            },
            [weak, first] {
                if (auto self = weak.lock())
                    self->handleAdvFailure(first);
            });
    }
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/newInfoList", HttpRequestData().data,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->handleInfoAnswer(answer);
        },
        [weak] {
            if (auto self = weak.lock())
                self->handleInfoFailure();
        });
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/iconList", HttpRequestData().data,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->handleIconAnswer(answer);
        },
        [] { });
}

void VLMainHeaderView::handleAdvAnswer(const Json& answer, bool first)
{
    const Json& list = json::member(answer, "resultInfo");
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        // handleAdvFailure notifies the delegate itself, so returning here avoids a second call.
        handleAdvFailure(first);
        return;
    }
    if (hasHeaderItems(list)) {
        showAdvPlaceholder(false);
        // The whole answer is stored, not just the list, because setupSubviews looks for
        // resultInfo inside the cached entry.
        storeInCache("advBannerData", answer);
        holdAds(list);
    } else if (first) {
        // The list and the frame must be set before updateSubviewsFrame, which gives the strip
        // height 0 when no ads are held and measures from the header's current height.
        m_advBannerArr = Json::array();
        m_viewHeight = headerWidth() * 0.47 + gridHeight();
        setFrame({ frame().origin, { frame().width(), m_viewHeight } });
        updateSubviewsFrame();
    } else {
        m_viewHeight = m_collectionTable->frame().maxY();
        setFrame({ frame().origin, { frame().width(), m_viewHeight } });
    }
    if (first) {
        if (auto delegate = this->delegate())
            delegate->headerViewDidLoadSubview();
    }
}

// On the first load the placeholder covers even ads taken from the cache; on a later one, ads
// already held stay visible.
void VLMainHeaderView::handleAdvFailure(bool first)
{
    if (first || !hasHeaderItems(m_advBannerArr))
        showAdvPlaceholder(true);
    if (first) {
        if (auto delegate = this->delegate())
            delegate->headerViewDidLoadSubview();
    }
}

// Expects a non-empty list. A single ad has nothing to swipe to, so the strip stops taking touches
// and a clear button over it handles the tap; from two ads on the button has to go, or it would
// block swiping.
void VLMainHeaderView::holdAds(const Json& list)
{
    m_advBannerArr = list;
    const int count = static_cast<int>(list.size());
    m_advBannerPageControl->setNumberOfPages(count);
    if (count < 2) {
        if (!m_advBannerLayerButton) {
            m_advBannerLayerButton = std::make_shared<Button>(ButtonType::Custom, m_advBanner->frame());
            m_advBannerLayerButton->setBackgroundColor(Color::clear());
            m_advBannerLayerButton->addTarget(this, &VLMainHeaderView::advLayerClicked, ControlEvent::TouchUpInside);
        }
        m_advBannerLayerButton->setFrame(m_advBanner->frame());
        addSubview(m_advBannerLayerButton);
        m_advBannerPageControl->setHidden(true);
        m_advBanner->setUserInteractionEnabled(false);
    } else {
        if (m_advBannerLayerButton) {
            m_advBannerLayerButton->removeFromSuperview();
            m_advBannerLayerButton = nullptr;
        }
        m_advBannerPageControl->setHidden(false);
        m_advBanner->setUserInteractionEnabled(true);
    }
    m_advBanner->reloadData();
}

void VLMainHeaderView::advLayerClicked()
{
    if (!hasHeaderItems(m_advBannerArr))
        return;
    if (auto delegate = this->delegate())
        delegate->advBannerItemClickAction(m_advBannerArr[0]);
}

void VLMainHeaderView::handleInfoAnswer(const Json& answer)
{
    const Json& list = json::member(answer, "resultInfo");
    const bool succeeded = ResponseEnvelope::hasSuccessResult(answer);
    if (succeeded && hasHeaderItems(list)) {
        showInfoPlaceholder(false);
        storeInCache("bannerData", answer);
        m_inforBannerArr = list;
        showInfoItems();
        return;
    }
    // A successful answer without items is treated like a failure but stays silent; the toast is
    // for refused answers. Items shown before are kept in both cases.
    handleInfoFailure();
    if (!succeeded)
        ToastChannel::show(json::text(answer, "failInfo"));
}

void VLMainHeaderView::handleInfoFailure()
{
    if (!hasHeaderItems(m_inforBannerArr))
        showInfoPlaceholder(true);
}

// The caller must have put a non-empty array in m_inforBannerArr, as element 0 is read unchecked.
void VLMainHeaderView::showInfoItems()
{
    const int count = static_cast<int>(m_inforBannerArr.size());
    m_bannerPageControl->setNumberOfPages(count);
    m_inforBanner->reloadData();
    m_bannerTitleLabel->setText(json::text(m_inforBannerArr[0], "title"));
    m_inforBanner->setUserInteractionEnabled(true);
    startTimer();
    m_bannerPageControl->setHidden(count == 1);
}

void VLMainHeaderView::handleIconAnswer(const Json& answer)
{
    if (!ResponseEnvelope::hasSuccessResult(answer))
        return;
    const Json& icons = json::member(answer, "resultInfo");
    const bool hasIcons = icons.is_object() && !icons.empty();
    // An entry's url is settled anew on each successful answer, so an address from an earlier one
    // cannot linger: it is set from the matching code, removed when that code is missing, or
    // emptied when there are no icons at all.
    for (std::size_t i = 0; i < itemCount; ++i) {
        Json& item = m_mainItemsArr[i];
        if (!hasIcons)
            item["url"] = "";
        else if (icons.contains(kHeaderGridItems[i].code))
            item["url"] = icons[kHeaderGridItems[i].code];
        else
            item.erase("url");
    }
    m_collectionTable->reloadData();
}

void VLMainHeaderView::storeInCache(const char* key, const Json& answer)
{
    if (!m_dataCacheDic.is_object())
        m_dataCacheDic = Json::object();
    // Both banners share one file that is rewritten whole, so replacing just this key preserves
    // the other banner's answer.
    m_dataCacheDic[key] = withoutNulls(answer);
    if (!PropertyList::write(m_dataCacheDic, cachePath()))
        Log::error(kHeaderLogTag, "cannot write the banner cache " + cachePath().string());
}

void VLMainHeaderView::showInfoPlaceholder(bool shown)
{
    if (!shown) {
        if (m_bannerBackImage)
            m_bannerBackImage->removeFromSuperview();
        return;
    }
    if (!m_bannerBackImage)
        m_bannerBackImage = makeHeaderPlaceholder(m_inforBanner->bounds().size);
    // Placed directly above the scroll view, the picture hides the items but stays under the title
    // band, the title and the page dots. The superview check keeps a repeated call from inserting
    // it twice.
    if (!m_bannerBackImage->superview())
        m_inforBanner->insertSubviewAbove(m_bannerBackImage, m_inforBanner->scrollView());
}

void VLMainHeaderView::showAdvPlaceholder(bool shown)
{
    if (!m_advBanner)
        return;
    if (!shown) {
        if (m_advBannerBackImage)
            m_advBannerBackImage->removeFromSuperview();
        return;
    }
    if (!m_advBannerBackImage)
        m_advBannerBackImage = makeHeaderPlaceholder(m_advBanner->bounds().size);
    if (!m_advBannerBackImage->superview())
        m_advBanner->insertSubviewAbove(m_advBannerBackImage, m_advBanner->scrollView());
}

// ---- The carousel timer ----

void VLMainHeaderView::startTimer()
{
    // Cached items, a fresh answer and the end of a drag can each ask for the timer; this check
    // keeps it to one.
    if (m_isTimerRunning)
        return;
    auto weak = weakSelf();
    m_myTimer = Timer::scheduled(seconds(3), true, [weak](Timer&) {
        if (auto self = weak.lock())
            self->autoscroll();
    });
    m_isTimerRunning = true;
}

void VLMainHeaderView::stopTimer()
{
    if (m_myTimer)
        m_myTimer->invalidate();
    m_myTimer = nullptr;
    m_isTimerRunning = false;
}

void VLMainHeaderView::autoscroll()
{
    if (!hasHeaderItems(m_inforBannerArr))
        return;
    // After the last item the index returns to 0: with 3 items, (2 + 1) % 3. The check above keeps
    // count from being 0.
    const int count = static_cast<int>(m_inforBannerArr.size());
    m_inforBanner->scrollToItemAtIndex((m_inforBanner->currentItemIndex() + 1) % count, 0.4);
}

// A header taken off the page is discarded: its timer goes with it.
void VLMainHeaderView::didMoveToSuperview()
{
    // Putting the header back on a page does not restart the rotation by itself; the next
    // information answer with items or the end of a drag does.
    if (!superview())
        stopTimer();
}

// ---- Swipe views ----

int VLMainHeaderView::numberOfItemsInSwipeView(SwipeView& swipeView)
{
    const Json& list = swipeView.tag() == 1 ? m_advBannerArr : m_inforBannerArr;
    return list.is_array() ? static_cast<int>(list.size()) : 0;
}

std::shared_ptr<View> VLMainHeaderView::viewForItemAtIndex(SwipeView& swipeView, int index, std::shared_ptr<View> reusingView)
{
    auto image = std::dynamic_pointer_cast<ImageView>(reusingView);
    if (!image) {
        image = std::make_shared<ImageView>();
        image->setContentMode(ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
    }
    // Set for reused views too, since updateSubviewsFrame can change the banner's height between
    // requests.
    image->setFrame({ 0, 0, headerWidth(), swipeView.bounds().height() });
    const Json& list = swipeView.tag() == 1 ? m_advBannerArr : m_inforBannerArr;
    const Json& item = json::at(list, static_cast<std::size_t>(index));
    image->setImageWithURL(UserInfo::getImgUrl(json::member(item, "url")), Image::imageNamed(placeholderImage));
    return image;
}

void VLMainHeaderView::swipeViewCurrentItemIndexDidChange(SwipeView& swipeView)
{
    const int index = swipeView.currentItemIndex();
    if (swipeView.tag() == 1) {
        m_advBannerPageControl->setCurrentPage(index);
        return;
    }
    m_bannerPageControl->setCurrentPage(index);
    m_bannerTitleLabel->setText(json::text(json::at(m_inforBannerArr, static_cast<std::size_t>(index)), "title"));
}

void VLMainHeaderView::swipeViewDidSelectItemAtIndex(SwipeView& swipeView, int index)
{
    auto delegate = this->delegate();
    if (!delegate)
        return;
    const Json& list = swipeView.tag() == 1 ? m_advBannerArr : m_inforBannerArr;
    // The list may have been replaced since the items were drawn, so the index is checked against
    // the current one.
    if (!list.is_array() || index < 0 || static_cast<std::size_t>(index) >= list.size())
        return;
    const Json& item = list[static_cast<std::size_t>(index)];
    if (swipeView.tag() == 1)
        delegate->advBannerItemClickAction(item);
    else
        delegate->informationBannerItemClickAction(json::integerValue(item, "linkId"), json::text(item, "url"), json::intValue(item, "type"));
}

// Stopping during a drag keeps the timer from scrolling under the finger, and restarting gives a
// full 3 seconds afterwards. This applies to a drag on either banner, though the timer turns only
// the information banner.
void VLMainHeaderView::swipeViewWillBeginDragging(SwipeView&) { stopTimer(); }
void VLMainHeaderView::swipeViewDidEndDragging(SwipeView&, bool) { startTimer(); }

// ---- The icon grid ----

int VLMainHeaderView::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_mainItemsArr.size()); }

std::shared_ptr<CollectionViewCell> VLMainHeaderView::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<HeaderItemCell>(collectionView.dequeueReusableCellWithReuseIdentifier(kHeaderCellIdentifier, indexPath));
    if (!cell)
        return nullptr;
    // The size must match the layout's itemSize, because the title is placed from the cell's
    // bottom edge.
    cell->setUpOnce(m_itemSize, { m_itemSize, m_itemSize * 0.9 });
    cell->show(json::at(m_mainItemsArr, static_cast<std::size_t>(indexPath.item())));
    return cell;
}

void VLMainHeaderView::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    // The delegate gets the position in kHeaderGridItems: a tap on the homework cell hands over 4.
    if (auto delegate = this->delegate())
        delegate->quikEnterItemClickAction(indexPath.item());
}

}
