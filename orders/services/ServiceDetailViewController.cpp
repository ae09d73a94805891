/*
 * Shows one service product and lets the user pick a package and a start day before going on to
 * the confirmation screen. Loading the view sends one request; its answer sets the purchase dates
 * first, then builds the package grid, then the gallery and the description, because the grid
 * shows the start day and the description is placed below the grid. The chosen index, start day
 * and month count are shared by the grid, the calendar and the buy button, and the end day is
 * derived from them. A timer turns the gallery pages and pauses while the user drags.
 */
#include "orders/services/ServiceDetailViewController.h"

#include "orders/OrdersText.h"
#include "orders/services/MyServiceService.h"

#include "core/FixWebViewString.h"
#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/MonthCalendar.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/HtmlTextView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorlo {

namespace {

// The grid registers its cell factory and dequeues cells under this one identifier, so both uses
// must stay the same.
constexpr const char* packageCellId = "ServicePackageCell";
constexpr const char* galleryPlaceholder = "default-dym-image640x360";
// The package block is stacked from these heights: the title, then the grid rows, then the date
// row. initComboView adds them up both for the block's frame and for the position of the date row.
constexpr double dateRowHeight = 44;
constexpr double comboTitleHeight = 36;
constexpr double textMargin = 15;

Color groupedBackground() { return Color::rgb(239, 239, 244); }

// One package of the grid: a background picture inset 9 pt under a centred label, both laid out
// from the cell's bounds (the grid sizes its cells after making them).
class ServicePackageCell : public CollectionViewCell {
public:
    // Builds the subviews without frames; layoutSubviews places them once the cell has a size.
    // Zero lines lets a long package name wrap, and the label is added last so that it draws over
    // the picture.
    ServicePackageCell()
    {
        background = std::make_shared<ImageView>();
        background->setImage(Image::imageNamed("product-bg"));
        name = std::make_shared<Label>();
        name->setFont(Font::systemFont(13));
        name->setNumberOfLines(0);
        name->setTextAlignment(TextAlignment::Center);
        contentView()->addSubview(background);
        contentView()->addSubview(name);
    }
    // Fills the cell for one package; a name "A" with type 3 reads "A（3个月）". Both colours are set
    // in both states because cells are reused, and one that was chosen would otherwise keep its
    // green when shown for another package.
    void show(const Json& package, bool chosen)
    {
        name->setText(format("%@（%@个月）", json::text(package, "name"), json::text(package, "type")));
        name->setBackgroundColor(chosen ? Color::rgb(141, 205, 112) : Color::whiteColor());
        name->setTextColor(chosen ? Color::whiteColor() : Color::black());
    }
    void layoutSubviews() override
    {
        CollectionViewCell::layoutSubviews();
        // The 18 is the 9 pt inset on both sides, so a cell 187.5 wide gives a box of 169.5. The
        // lower bound of zero keeps the width from going negative while the cell has no size yet.
        const Rect box { 9, 9, std::max(0.0, bounds().width() - 18), 42 };
        background->setFrame(box);
        name->setFrame(box);
    }

    std::shared_ptr<ImageView> background;
    std::shared_ptr<Label> name;
};

// Creates the outlets in code and stores them on the owner. The root is returned empty: the head,
// the date row and the buy bar have no parent yet and are attached later by initUiView,
// initComboView and addBuyButtonView.
Nib::Objects buildServiceDetail(ServiceDetailViewController& owner)
{
    const Size screen = Screen::main().size();
    const double head = ServiceDetailViewController::headHeightForWidth(screen.width);
    const double swipe = ServiceDetailViewController::swipeHeightForWidth(screen.width);
    auto root = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    root->setBackgroundColor(Color::whiteColor());

    owner.giftHeadInfoView = std::make_shared<View>(Rect { 0, 0, screen.width, head });
    owner.giftHeadInfoView->setBackgroundColor(Color::whiteColor());
    owner.giftHeadInfoSwipeView = std::make_shared<SwipeView>(Rect { 0, 0, screen.width, swipe });
    owner.giftHeadInfoSwipeView->setPagingEnabled(true);
    owner.giftHeadInfoSwipeView->setWrapEnabled(true);
    // The page dots overlap the bottom of the gallery: with a gallery of 210 they start at 186 and
    // end at 206. They are added after the gallery below, so they stay visible on top of it.
    owner.pageControl = std::make_shared<PageControl>(Rect { 0, swipe - 24, screen.width, 20 });
    owner.pageControl->setHidesForSinglePage(true);
    owner.giftDetail = std::make_shared<Label>(Rect { 15, swipe + 12, screen.width - 30, 24 });
    owner.giftDetail->setFont(Font::boldSystemFont(16));
    owner.giftDetail->setTextColor(Color::rgb(51, 51, 51));
    owner.giftScore = std::make_shared<Label>(Rect { 15, swipe + 44, screen.width - 30, 24 });
    owner.giftScore->setFont(Font::systemFont(17));
    owner.giftScore->setTextColor(UITool::mainRedColor());
    owner.price = std::make_shared<Label>(Rect { 15, swipe + 72, screen.width - 30, 18 });
    owner.price->setFont(Font::systemFont(12));
    owner.price->setTextColor(Color::rgb(153, 153, 153));
    owner.line = std::make_shared<View>(Rect { 0, head - 1, screen.width, 1 });
    owner.line->setBackgroundColor(groupedBackground());
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // order is also the drawing order, from back to front.
    for (const auto& view : { std::static_pointer_cast<View>(owner.giftHeadInfoSwipeView), std::static_pointer_cast<View>(owner.pageControl),
             std::static_pointer_cast<View>(owner.giftDetail), std::static_pointer_cast<View>(owner.giftScore),
             std::static_pointer_cast<View>(owner.price), owner.line })
        owner.giftHeadInfoView->addSubview(view);

    owner.exchangeView = std::make_shared<View>(Rect { 0, 0, screen.width, ServiceDetailViewController::kBuyBarHeight });
    owner.exchangeView->setBackgroundColor(Color::whiteColor());
    owner.exchangeButton = std::make_shared<Button>(ButtonType::Custom, Rect { 20, 12, screen.width - 40, 36 });
    owner.exchangeButton->setBackgroundColor(UITool::mainRedColor());
    owner.exchangeButton->setTitle("立即购买", ControlState::Normal);
    owner.exchangeButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    owner.exchangeButton->addTarget(&owner, &ServiceDetailViewController::btnBuyClickAction, ControlEvent::TouchUpInside);
    owner.exchangeView->addSubview(owner.exchangeButton);

    owner.selectTimeView = std::make_shared<View>(Rect { 0, 0, screen.width, dateRowHeight });
    owner.selectTimeView->setBackgroundColor(Color::whiteColor());
    auto startTitle = std::make_shared<Label>(Rect { 15, 0, 70, dateRowHeight });
    startTitle->setFont(Font::systemFont(14));
    startTitle->setText("开始时间：");
    // The row without its margins and the first title is halved. At width 375 the half is 137.5:
    // the start day spans 85 to 222.5, the end title begins at 222.5, and the end day spans 292.5
    // to 360, leaving 15 at the right edge.
    owner.startTime = std::make_shared<Label>(Rect { 85, 0, (screen.width - 100) / 2, dateRowHeight });
    owner.startTime->setFont(Font::systemFont(14));
    owner.startTime->setTextColor(UITool::mainRedColor());
    auto endTitle = std::make_shared<Label>(Rect { 85 + (screen.width - 100) / 2, 0, 70, dateRowHeight });
    endTitle->setFont(Font::systemFont(14));
    endTitle->setText("结束时间：");
    owner.endTime = std::make_shared<Label>(Rect { 155 + (screen.width - 100) / 2, 0, screen.width - 170 - (screen.width - 100) / 2, dateRowHeight });
    owner.endTime->setFont(Font::systemFont(14));
    owner.endTime->setTextColor(Color::rgb(102, 102, 102));
    // The start half of the row picks the start day.
    owner.startTimeButton = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, 85 + (screen.width - 100) / 2, dateRowHeight });
    owner.startTimeButton->addTarget(&owner, &ServiceDetailViewController::startTimeClickAction, ControlEvent::TouchUpInside);
    // The button goes in last so that it lies over the start labels and receives their taps.
    for (const auto& view : { std::static_pointer_cast<View>(startTitle), std::static_pointer_cast<View>(owner.startTime),
             std::static_pointer_cast<View>(endTitle), std::static_pointer_cast<View>(owner.endTime),
             std::static_pointer_cast<View>(owner.startTimeButton) })
        owner.selectTimeView->addSubview(view);
    return { root };
}

// Registers the builder on first use and returns the nib name. The constructor calls it while
// forming the base class argument, so the builder is known before the base class receives the
// name.
std::string serviceDetailNibName()
{
    if (!Nib::exists(ServiceDetailViewController::kNibName))
        Nib::registerBuilder<ServiceDetailViewController>(ServiceDetailViewController::kNibName, &buildServiceDetail);
    return ServiceDetailViewController::kNibName;
}

// Today by the device clock, as the same kind of day text that MonthCalendar.dateFromString reads
// back; applyDates uses it when the answer lacks a day.
std::string deviceToday() { return MonthCalendar::stringFromDate(Date::now()); }

// Replaces the matches from left to right and resumes the search after the inserted text. That
// matters when the new text contains the old one, as with the margin rule in preparedDescription,
// which would otherwise loop forever. The searched text must not be empty, since an empty one
// matches at every position.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}

ServiceDetailViewController::ServiceDetailViewController(Json productId, std::string productName)
    : BaseViewController(serviceDetailNibName())
    , m_productId(std::move(productId))
    , m_productName(std::move(productName))
{
}

ServiceDetailViewController::~ServiceDetailViewController() = default;

// Gives callbacks and the timer a reference that doesn't keep the screen alive. The screen must
// already be owned by a shared pointer, so this can't be used from the constructor.
std::weak_ptr<ServiceDetailViewController> ServiceDetailViewController::weakDetail()
{
    return std::static_pointer_cast<ServiceDetailViewController>(shared_from_this());
}

// Picks the head height by screen width with exclusive upper bounds: 374 gives 290, 375 gives 320
// and 414 gives 340. Each result is 110 more than swipeHeightForWidth for the same width, which
// holds the three labels ending at 90 below the gallery and the closing line.
double ServiceDetailViewController::headHeightForWidth(double width)
{
    if (width < 375)
        return 290;
    if (width < 414)
        return 320;
    return 340;
}

// Must keep the same width bands as headHeightForWidth; at 375 the gallery takes 210 of the 320 pt
// head, and a different split would move the labels against the closing line.
double ServiceDetailViewController::swipeHeightForWidth(double width)
{
    if (width < 375)
        return 180;
    if (width < 414)
        return 210;
    return 230;
}

void ServiceDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUiView();
    // Marks the video list as stale as soon as this screen loads, whether or not a purchase
    // follows.
    if (auto delegate = AppDelegate::shared())
        delegate->flags().isVideoListNeedRefresh = true;
}

// Puts the head on the page and resets the purchase state, then asks for the details. The
// packages, the date row and the buy bar stay off screen until the answer brings at least one
// package.
void ServiceDetailViewController::initUiView()
{
    auto self = weakDetail().lock();
    const Size screen = Screen::main().size();
    titleLabel()->setText(OrdersText::local("kVorloTitleStringServiceDetail"));
    m_comboService = std::make_shared<MyServiceService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    m_comboArr = Json::array();
    // Full window until applyDates shortens it for a sale that opens later.
    m_valideDayLimit = kDayWindow;

    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, screen.width, screen.height - kBuyBarHeight });
    m_scrollView->setBackgroundColor(groupedBackground());
    view()->addSubview(m_scrollView);
    m_headHeight = headHeightForWidth(screen.width);
    m_swipeHeight = swipeHeightForWidth(screen.width);
    giftHeadInfoView->setFrame({ 0, 0, screen.width, m_headHeight });
    m_scrollView->addSubview(giftHeadInfoView);
    m_scrollView->setContentSize({ screen.width, m_headHeight });
    giftHeadInfoSwipeView->setDataSource(std::static_pointer_cast<SwipeViewDataSource>(self));
    giftHeadInfoSwipeView->setDelegate(std::static_pointer_cast<SwipeViewDelegate>(self));
    giftDetail->setText(m_productName);

    // Set before the request because applyDates only ever lowers this flag; setting it after the
    // answer would reopen a closed sale. An index of -1 means that no package is chosen.
    m_userCanBuyProductCombor = true;
    m_selectIndex = -1;
    getComboData();
}

// Lets one detail request run at a time. The flag is raised before sending and dropped in
// dataComplete or dataFailed, so both must clear it or later calls would return without asking.
void ServiceDetailViewController::getComboData()
{
    if (m_isThreadRunning)
        return;
    m_isThreadRunning = true;
    auto user = UserInfo::sharedUserInfo();
    m_comboService->getVideoCombo(OrdersText::deviceDigest(), user->account, user->userType, user->userId, user->schoolId, m_productId);
}

void ServiceDetailViewController::dataComplete(const Json& result, int tag)
{
    if (tag != MyServiceService::packageDetailTag)
        return;
    // Cleared before the check for a left screen, so that the request state is right even when the
    // answer is no longer shown.
    m_isThreadRunning = false;
    if (hasBeenLeft())
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        // A refused answer brings no package to buy, so the button is turned off along with the
        // message.
        if (exchangeButton)
            exchangeButton->setUserInteractionEnabled(false);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    setDetailInfo(json::member(result, "resultInfo"));
}

// A transport failure releases the request flag and shows the general network message; unlike a
// refused answer, it leaves the buy button as it is.
void ServiceDetailViewController::dataFailed(const Json&, int tag)
{
    if (tag != MyServiceService::packageDetailTag)
        return;
    m_isThreadRunning = false;
    if (!hasBeenLeft())
        ToastChannel::show(OrdersText::networkFailure);
}

// Turns the server's dates into the first start day, the number of selectable days and the
// permission to buy. Without a date object the days fall back to the device's today and buying is
// blocked.
void ServiceDetailViewController::applyDates(const Json& orderTime)
{
    const std::string today = deviceToday();
    if (!orderTime.is_object()) {
        m_todayDate = m_minDate = m_maxDate = m_startDate = today;
        m_userCanBuyProductCombor = false;
        return;
    }
    m_todayDate = json::text(orderTime, "nowTime");
    if (m_todayDate.empty())
        m_todayDate = today;
    m_minDate = json::text(orderTime, "minTime");
    if (m_minDate.empty())
        m_minDate = today;
    // Gets no fallback, unlike the two days above: when it is empty, checkComborTimeValidity finds
    // no latest day to compare with.
    m_maxDate = json::text(orderTime, "maxTime");
    const auto now = MonthCalendar::dateFromString(m_todayDate);
    const auto earliest = MonthCalendar::dateFromString(m_minDate);
    // Days from today to the earliest start, positive when the sale opens later. The zero used for
    // unreadable dates doesn't count as a real gap, because the next condition tests both dates
    // again.
    const long long gap = now && earliest ? MonthCalendar::getDayNumbertoDay(*now, *earliest) : 0;
    if (now && earliest && gap >= 0) {
        m_startDate = m_minDate;
        // The window is counted from today, so waiting for the opening uses it up: with an opening
        // 3 days ahead the limit is kDayWindow - 3. An opening at or beyond the whole window
        // leaves no selectable day and blocks buying.
        if (gap < kDayWindow)
            m_valideDayLimit = static_cast<int>(kDayWindow - gap);
        else
            m_userCanBuyProductCombor = false;
    } else {
        // The opening day has passed or can't be read, so the user may start today with the full
        // window.
        m_startDate = m_todayDate;
        m_valideDayLimit = kDayWindow;
    }
}

// Spreads one answer over the screen. The dates must come before the grid, which prints the start
// day, and the grid before the description, which takes its position from the bottom of the grid.
// Sections that are missing are skipped without affecting the rest.
void ServiceDetailViewController::setDetailInfo(const Json& info)
{
    if (!info.is_object())
        return;
    applyDates(json::member(info, "orderTime"));

    const Json& packages = json::member(info, "packageInfo");
    if (packages.is_object()) {
        giftScore->setText(format("%@元", json::text(packages, "priceRange")));
        // The list sits under the same key as the object around it, one level deeper.
        const Json& list = json::member(packages, "packageInfo");
        if (list.is_array() && !list.empty()) {
            m_comboArr = Json::array();
            // Entries that aren't objects are dropped here, so that grid rows and m_comboArr
            // indexes match and the cell and selection code can read package fields directly.
            for (const auto& package : list)
                if (package.is_object())
                    m_comboArr.push_back(package);
            if (!m_comboArr.empty())
                initComboView();
        }
    }

    const Json& detail = json::member(info, "productDetailInfo");
    if (detail.is_object()) {
        const std::string photos = json::text(detail, "photos");
        if (photos.empty()) {
            // The gallery's frame is relative to the head view, but it fits the scroll view too
            // because the head sits at its origin.
            m_placeholderGallery = std::make_shared<ImageView>(giftHeadInfoSwipeView->frame());
            m_placeholderGallery->setImage(Image::imageNamed("default-dym-image"));
            m_placeholderGallery->setContentMode(ContentMode::ScaleAspectFill);
            m_placeholderGallery->setClipsToBounds(true);
            m_scrollView->addSubview(m_placeholderGallery);
        } else {
            Json paths = Json::array();
            // The photos come as one comma-separated text; "a.jpg,b.jpg" gives two pages.
            for (const auto& path : split(photos, ","))
                paths.push_back(path);
            m_giftBannerArr = dealBannerArr(paths);
            if (!m_giftBannerArr.empty()) {
                pageControl->setNumberOfPages(static_cast<int>(m_giftBannerArr.size()));
                startTimer();
                giftHeadInfoSwipeView->reloadData();
            }
        }
        const std::string html = json::text(detail, "productDetail");
        if (!html.empty())
            addGiftDetailInfoTable(html);
    }
}

// Keeps the usable paths in their order and drops those that checkIfNull reports as null. The page
// count, the browser indexes and the autoscroll all rely on the filtered list.
std::vector<std::string> ServiceDetailViewController::dealBannerArr(const Json& list)
{
    std::vector<std::string> kept;
    if (!list.is_array())
        return kept;
    for (const auto& item : list)
        if (!StringUtil::checkIfNull(item))
            kept.push_back(json::text(item));
    return kept;
}

// Builds the block of title, two-column grid and date row below the head, then makes the page tall
// enough for it and shows the buy bar. It needs m_comboArr and m_startDate to be set already.
void ServiceDetailViewController::initComboView()
{
    if (m_comboArr.empty())
        return;
    auto self = weakDetail().lock();
    const Size screen = Screen::main().size();
    // Rounds up so that an odd last package gets its own row: 5 packages make 3 rows. The grid is
    // given its full height, so it has nothing to scroll inside the page.
    const double rows = std::ceil(static_cast<double>(m_comboArr.size()) / 2.0);
    const double gridHeight = rows * kPackageRowHeight;
    m_selectComboView = std::make_shared<View>(Rect { 0, m_headHeight, screen.width, comboTitleHeight + gridHeight + dateRowHeight });
    m_selectComboView->setBackgroundColor(groupedBackground());
    auto title = std::make_shared<Label>(Rect { 15, 0, screen.width - 30, comboTitleHeight });
    title->setFont(Font::systemFont(14));
    title->setText(OrdersText::local("kVorloViewTextComborTitle"));
    m_selectComboView->addSubview(title);

    CollectionViewFlowLayout layout;
    // Two cells of half the width fill a row exactly, which works only with zero spacing between
    // them.
    layout.itemSize = { screen.width / 2, kPackageRowHeight };
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    m_collectionTable = std::make_shared<CollectionView>(Rect { 0, comboTitleHeight, screen.width, gridHeight }, layout);
    m_collectionTable->setBackgroundColor(groupedBackground());
    m_collectionTable->setBounces(false);
    m_collectionTable->setShowsVerticalScrollIndicator(false);
    m_collectionTable->registerClass([](const std::string&) { return std::make_shared<ServicePackageCell>(); }, packageCellId);
    m_collectionTable->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_collectionTable->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    m_selectComboView->addSubview(m_collectionTable);

    selectTimeView->setFrame({ 0, comboTitleHeight + gridHeight, screen.width, dateRowHeight });
    // The end day stays unset here, since it depends on the months of a package that hasn't been
    // chosen yet.
    startTime->setText(m_startDate);
    m_selectComboView->addSubview(selectTimeView);
    m_scrollView->addSubview(m_selectComboView);
    m_scrollView->setContentSize({ screen.width, m_selectComboView->frame().maxY() + 20 });
    addBuyButtonView();
}

// Attaches the bar to the screen's view and not to the scroll view, so it stays in place while the
// page scrolls. The radius of 18 is half the button's 36 pt height and gives it round ends.
void ServiceDetailViewController::addBuyButtonView()
{
    const Size screen = Screen::main().size();
    exchangeView->setFrame({ 0, screen.height - 124, screen.width, kBuyBarHeight });
    exchangeButton->layer()->setCornerRadius(18);
    exchangeButton->setClipsToBounds(true);
    view()->addSubview(exchangeView);
}

// Returns a copy of the chosen package, or null when the index is -1 or beyond the list. Callers
// can add fields to the copy without changing the grid's data.
Json ServiceDetailViewController::selectedCombo() const
{
    if (m_selectIndex < 0 || static_cast<std::size_t>(m_selectIndex) >= m_comboArr.size())
        return nullptr;
    return m_comboArr[static_cast<std::size_t>(m_selectIndex)];
}

int ServiceDetailViewController::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_comboArr.size()); }

// The highlight is worked out from m_selectIndex each time a cell is filled, so a reload is enough
// to move it. A cell of another type is replaced by a blank one.
std::shared_ptr<CollectionViewCell> ServiceDetailViewController::cellForItemAtIndexPath(CollectionView& collection, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ServicePackageCell>(collection.dequeueReusableCellWithReuseIdentifier(packageCellId, indexPath));
    if (!cell)
        return std::make_shared<CollectionViewCell>();
    cell->show(json::at(m_comboArr, static_cast<std::size_t>(indexPath.row)), indexPath.row == m_selectIndex);
    return cell;
}

// Repeats the itemSize set in initComboView; the two must agree with the row count used for the
// grid height.
std::optional<Size> ServiceDetailViewController::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    return Size { Screen::main().size().width / 2, kPackageRowHeight };
}

// Makes the tapped package the current one: its own price replaces the price range, so 99.5 reads
// "99.50元", and the start day picked earlier is kept while the end day moves.
void ServiceDetailViewController::didSelectItemAtIndexPath(CollectionView& collection, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_comboArr.size())
        return;
    m_selectIndex = indexPath.row;
    const Json& package = m_comboArr[static_cast<std::size_t>(indexPath.row)];
    // Must be stored before the end day is computed below, because caculateEndTimeWithStartTime
    // reads it.
    m_selectMonth = json::intValue(package, "type");
    giftScore->setText(format("%.2f元", json::doubleValue(package, "packagePrice")));
    caculateEndTimeWithStartTime(m_startDate);
    collection.reloadData();
}

// Opens the calendar once a package is chosen, since the end day can't be worked out without its
// months. A closed sale or an absent calendar hook ends the call early.
void ServiceDetailViewController::startTimeClickAction()
{
    if (m_selectIndex < 0) {
        ToastChannel::show(OrdersText::local("kVorloToastStringNoServiceSelected"));
        return;
    }
    if (!m_userCanBuyProductCombor) {
        ToastChannel::show(OrdersText::local("kVorloToastStringCanNotBuyCombor"));
        return;
    }
    const auto& show = AppSeams::shared().showVideoCalendar;
    if (!show)
        return;
    // The calendar keeps the window of its first opening.
    if (!m_calendarMade) {
        m_calendarMade = true;
        m_calendarLimit = m_valideDayLimit;
        m_calendarStart = m_startDate;
    }
    auto weak = weakDetail();
    // The callback holds the screen weakly, so a day picked after the screen is gone is ignored. A
    // picked day goes through the same update as a package tap.
    show(shared_from_this(), m_calendarLimit, m_calendarStart, [weak](const std::string& day) {
        if (auto self = weak.lock())
            self->caculateEndTimeWithStartTime(day);
    });
}

// Adds whole months to a start day and returns the day as text. A start that can't be parsed gives
// an empty text, which leaves the end label blank.
std::string ServiceDetailViewController::endDayAfterMonths(const std::string& start, int months)
{
    const auto day = MonthCalendar::dateFromString(start);
    if (!day)
        return {};
    return MonthCalendar::stringFromDate(MonthCalendar::dayInTheFollowingMonth(*day, months));
}

// Keeps the stored start day and both labels in step. Grid taps and the calendar both come through
// here, so a change of either input recomputes the end.
void ServiceDetailViewController::caculateEndTimeWithStartTime(const std::string& start)
{
    m_startDate = start;
    startTime->setText(start);
    endTime->setText(endDayAfterMonths(start, m_selectMonth));
}

// Checks that the package ends no later than the last allowed day; ending on that very day passes,
// as the difference is then 0. If either day can't be read there is no limit to apply and the
// check passes.
bool ServiceDetailViewController::checkComborTimeValidity() const
{
    const auto latest = MonthCalendar::dateFromString(m_maxDate);
    const auto end = MonthCalendar::dateFromString(endTime->text());
    if (!latest || !end)
        return true;
    return MonthCalendar::getDayNumbertoDay(*latest, *end) <= 0;
}

// Goes through the same first two checks as the start day button, then the end day check, which
// needs the end label that a package choice fills in. Each failed check shows its own message and
// stops.
void ServiceDetailViewController::btnBuyClickAction()
{
    if (m_selectIndex < 0) {
        ToastChannel::show(OrdersText::local("kVorloToastStringNoServiceSelected"));
        return;
    }
    if (!m_userCanBuyProductCombor) {
        ToastChannel::show(OrdersText::local("kVorloToastStringCanNotBuyCombor"));
        return;
    }
    if (!checkComborTimeValidity()) {
        ToastChannel::show(OrdersText::local("kVorloToastStringValideComborTime"));
        return;
    }
    // Works on a copy, so the chosen days travel with the order and don't end up in m_comboArr.
    // The order kind 2 passed below is the confirmation screen's VideoPackage.
    Json package = selectedCombo();
    package["startTime"] = startTime->text();
    package["endTime"] = endTime->text();
    AppSeams::shared().screens.push(*this, "CheckServiceOrdderViewController", Json { { "orderInfo", package }, { "orderType", 2 } }, true);
}

// ---- Gallery ----

int ServiceDetailViewController::numberOfItemsInSwipeView(SwipeView&) { return static_cast<int>(m_giftBannerArr.size()); }

// Reuses the offered view when it is an image view and makes one otherwise. The frame is set in
// both cases, and an index outside the list gets no new picture.
std::shared_ptr<View> ServiceDetailViewController::viewForItemAtIndex(SwipeView& swipe, int index, std::shared_ptr<View> reusingView)
{
    auto image = std::dynamic_pointer_cast<ImageView>(reusingView);
    if (!image) {
        image = std::make_shared<ImageView>();
        image->setContentMode(ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
    }
    image->setFrame({ 0, 0, swipe.bounds().width(), m_swipeHeight });
    if (index >= 0 && static_cast<std::size_t>(index) < m_giftBannerArr.size())
        image->setImageWithURL(UserInfo::getImgUrl(m_giftBannerArr[static_cast<std::size_t>(index)]), Image::imageNamed(galleryPlaceholder));
    return image;
}

void ServiceDetailViewController::swipeViewCurrentItemIndexDidChange(SwipeView& swipe) { pageControl->setCurrentPage(swipe.currentItemIndex()); }

void ServiceDetailViewController::swipeViewDidSelectItemAtIndex(SwipeView&, int index) { tapImageToShowDetai(index, true); }

// Autoscroll pauses during a drag so that it doesn't pull the page from under the finger; the end
// of the drag starts a fresh 3 second wait.
void ServiceDetailViewController::swipeViewWillBeginDragging(SwipeView&) { stopTimer(); }

void ServiceDetailViewController::swipeViewDidEndDragging(SwipeView&, bool) { startTimer(); }

// Hands the whole gallery to the photo browser, opened at the tapped page. A page whose view isn't
// available goes without a source image view, and nothing opens for an empty gallery.
void ServiceDetailViewController::tapImageToShowDetai(int index, bool)
{
    const auto& show = AppSeams::shared().showPhotoBrowser;
    if (!show || m_giftBannerArr.empty())
        return;
    std::vector<BrowserPhoto> photos;
    for (std::size_t i = 0; i < m_giftBannerArr.size(); ++i) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(m_giftBannerArr[i]);
        photo.index = static_cast<int>(i);
        if (auto item = giftHeadInfoSwipeView->itemViewAtIndex(static_cast<int>(i)))
            photo.setSrcImageView(item);
        photos.push_back(std::move(photo));
    }
    show(std::move(photos), index, false);
}

// Called both when the pictures arrive and after a drag, so the flag prevents a second start while
// the timer runs. The timer gets a weak reference and so doesn't keep the screen alive.
void ServiceDetailViewController::startTimer()
{
    if (m_isTimerRunning)
        return;
    m_myTimer.start(seconds(3), weakDetail(), &ServiceDetailViewController::autoscroll);
    m_isTimerRunning = true;
}

// Stops the timer and clears the flag together; with the flag left set, startTimer would refuse to
// start again.
void ServiceDetailViewController::stopTimer()
{
    m_myTimer.stop();
    m_isTimerRunning = false;
}

void ServiceDetailViewController::autoscroll()
{
    const int count = static_cast<int>(m_giftBannerArr.size());
    // Also guards the remainder below against division by zero. With 3 pictures the page after
    // index 2 is (2 + 1) % 3 = 0, so the gallery wraps to the start.
    if (count == 0)
        return;
    giftHeadInfoSwipeView->scrollToItemAtIndex((giftHeadInfoSwipeView->currentItemIndex() + 1) % count, 0.4);
}

// ---- Description ----

std::string ServiceDetailViewController::preparedDescription(const std::string& html)
{
    // Image widths are adjusted first and paragraphs second; the replacements then run on that
    // result. They match exact lowercase text, so list tags with attributes stay as they are.
    std::string prepared = FixWebViewString::fixPTag(FixWebViewString::fixImgWidth(html));
    prepared = replaceAll(std::move(prepared), "<ul>", "");
    prepared = replaceAll(std::move(prepared), "<li>", "");
    // The new value is put in front of the old one: "margin-left:40px" becomes
    // "margin-left:15pt;40px", and the leftover is no valid CSS declaration, so the browser drops
    // it.
    return replaceAll(std::move(prepared), "margin-left:", "margin-left:15pt;");
}

// Places the description under the package block, or under the head when there are no packages,
// with a spinner over it. The position is taken once, which is why the grid has to be built first.
void ServiceDetailViewController::addGiftDetailInfoTable(const std::string& html)
{
    const Size screen = Screen::main().size();
    const double top = m_selectComboView ? m_selectComboView->frame().maxY() : giftHeadInfoView->frame().maxY();
    // The page keeps a margin of its own; the view is inset so that the text lines up with the labels.
    const double inset = textMargin - HtmlTextView::kMargin;
    // The height of 1 is a start value; webViewDidFinishLoad sets the real one after measuring the
    // page.
    m_infoWeb = std::make_shared<WebView>(Rect { inset, top, screen.width - 2 * inset, 1 });
    m_infoWeb->setBackgroundColor(Color::clear());
    // Touches pass to the outer scroll view, so the text moves with the page and its links don't
    // react.
    m_infoWeb->setUserInteractionEnabled(false);
    // Set before the load begins, so that the finish callback which sizes the view isn't missed.
    m_infoWeb->setDelegate(std::static_pointer_cast<WebViewDelegate>(weakDetail().lock()));
    m_scrollView->addSubview(m_infoWeb);
    m_activityView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame({ screen.width / 2 - 10, top + 10, 20, 20 });
    m_activityView->startAnimating();
    m_scrollView->addSubview(m_activityView);
    m_infoWeb->loadHTMLString(preparedDescription(html), "");
}

void ServiceDetailViewController::webViewDidFinishLoad(WebView& page)
{
    // The spinner is released on the first finish, and later finishes skip this step and just
    // measure again.
    if (m_activityView) {
        m_activityView->stopAnimating();
        m_activityView->removeFromSuperview();
        m_activityView = nullptr;
    }
    page.setScalesPageToFit(true);
    // Text that isn't a number reads as 0 and a negative height is raised to 0, so the frame stays
    // valid if the script gives nothing useful.
    const double height = std::max(0.0, std::strtod(page.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").c_str(), nullptr));
    const Rect frame = page.frame();
    page.setFrame({ frame.minX(), frame.minY(), frame.width(), height });
    // Replaces the content height set by initComboView: a view starting at 500 with 800 of text
    // gives 500 + 800 + 60 = 1360.
    m_scrollView->setContentSize({ Screen::main().size().width, frame.minY() + height + 60 });
}

// ---- Appearing ----

void ServiceDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Opens the page view record that viewDidDisappear closes under the same page name.
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void ServiceDetailViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    // Ends the autoscroll while the screen is hidden, also when another screen merely covers it.
    stopTimer();
}

}
