/*
 * Shows the user's coupons as a paged collection of cards. viewDidLoad builds the collection view,
 * lets the subclass register its card, asks for the first page and then attaches the pull
 * controls. The paging base calls back for the request parameters, hands each non-empty page to
 * takeRecords and then calls reloadList, so the collection counts its items from the vector that
 * takeRecords fills. The collection view must exist before the first request, since the handling
 * of an answer reaches it through pagedList.
 */
#include "mall/coupons/CouponCardsScreen.h"

#include "mall/coupons/CouponCardCell.h"

#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"

namespace vorlo {

CouponCardsScreen::CouponCardsScreen(int listType, std::string title)
    : m_listType(listType)
    , m_title(std::move(title))
{
}

CouponCardsScreen::~CouponCardsScreen() = default;

void CouponCardsScreen::viewDidLoad()
{
    CouponPagedScreen::viewDidLoad();
    titleLabel()->setText(m_title);
    view()->setBackgroundColor(Color::whiteColor());
    const Size screen = Screen::main().size();
    CollectionViewFlowLayout layout;
    layout.sectionInset = { 10, 10, 10, 10 };
    m_collectionView = std::make_shared<CollectionView>(Rect { 0, 0, screen.width, screen.height - 64 }, layout);
    m_collectionView->setBackgroundColor(Color::whiteColor());
    m_collectionView->setAlwaysBounceVertical(true);
    registerCard(*m_collectionView);
    // The screen must already be owned by a shared_ptr here, so this step cannot move into the
    // constructor.
    auto self = std::static_pointer_cast<CouponCardsScreen>(shared_from_this());
    m_collectionView->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_collectionView->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    view()->addSubview(m_collectionView);
    // pageAnswered hides the animation again, after a failure as well as a success.
    showLoadingAnimation(true);
    tableHeaderRefresh();
    addRefreshViews();
}

void CouponCardsScreen::viewWillAppear(bool animated)
{
    CouponPagedScreen::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_title);
}

void CouponCardsScreen::viewWillDisappear(bool animated)
{
    CouponPagedScreen::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_title);
}

std::shared_ptr<ScrollView> CouponCardsScreen::pagedList() const { return m_collectionView; }

void CouponCardsScreen::addPageParameters(Json& parameters, int page) const
{
    parameters["type"] = m_listType;
    parameters["pageIndex"] = page;
}

void CouponCardsScreen::takeRecords(const Json& records, bool replace)
{
    // Clearing first means the new page is compared with an empty list, so no card is dropped for
    // having been in the old one.
    if (replace)
        m_dataSource.clear();
    std::vector<MyCouponModel> page;
    for (const Json& item : records)
        if (item.is_object())
            page.push_back(MyCouponModel::modelWithDic(item));
    // A coupon received meanwhile shifts the pages: the cards held come again.
    ListPager::appendNew(m_dataSource, std::move(page), [](const MyCouponModel& coupon) { return coupon.couponId; });
}

void CouponCardsScreen::reloadList() { m_collectionView->reloadData(); }

int CouponCardsScreen::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_dataSource.size()); }

std::optional<Size> CouponCardsScreen::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    // The 20 points are the left and right section insets of 10 each: a 375-point screen gives
    // 355-point cards.
    return Size { Screen::main().size().width - 20, CouponCardCell::kCardHeight };
}

// Gives nullptr for a negative or outdated position. The pointer leads into the vector, so it must
// not be kept past the next takeRecords.
const MyCouponModel* CouponCardsScreen::record(const IndexPath& indexPath) const
{
    auto row = static_cast<std::size_t>(indexPath.item());
    return indexPath.item() >= 0 && row < m_dataSource.size() ? &m_dataSource[row] : nullptr;
}

}
