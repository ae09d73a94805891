/*
 * Builds a bottom sheet for jumping to a page or, given a list of years, to a month, and reports
 * the choice to its delegate. One list of numbers per tab feeds the grid; the current tab index
 * picks the list, and the selected number decides which cell is red. Tabs change both and reload
 * the grid, while a valid choice or a first or last button also calls the delegate and dismisses
 * the sheet. A dimming view behind the sheet is added as the sheet enters a parent and removed
 * with it.
 */
#include "widgets/popups/ActivityFloorView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/popups/PopupHost.h"

#include <algorithm>
#include <sstream>

namespace vorlo {

namespace {

constexpr int kMonths = 12;
constexpr double kMonthGridHeight = 135;
constexpr double kFullPageGridHeight = 380;
constexpr double kGridGap = 15;
constexpr double kTabGap = 10;
constexpr double kTabHeight = 35;
constexpr double kVeilAlpha = 0.45;
constexpr const char* kCellIdentifier = "UICollectionViewCell";
// Marks the number label inside a cell, so that a reused cell's label is found again instead of a
// second one being added.
constexpr int kNumberLabelTag = 1;
// The app's theme red and the platform's grouped-list background.
const Color kMainRed = Color::rgb(250, 80, 116);
const Color kGroupedBackground = Color::rgb(239, 239, 244);
const Color kLightGrey = Color::white(2.0 / 3);

Size screenSize()
{
    return Screen::main().size();
}

}

std::shared_ptr<ActivityFloorView> ActivityFloorView::initWithFloorNumber(int floorNumber)
{
    auto sheet = std::make_shared<ActivityFloorView>(Passkey {}, floorNumber, false, Json::array());
    // The subviews need shared_from_this and weak_from_this, which work only once a shared pointer
    // owns the sheet, so this can't move into the constructor.
    sheet->setupSubviews();
    return sheet;
}

std::shared_ptr<ActivityFloorView> ActivityFloorView::initWithYearArray(const Json& years)
{
    // Anything but an array becomes an empty one, so the size of m_years is the number of years.
    auto sheet = std::make_shared<ActivityFloorView>(Passkey {}, kMonths, true, years.is_array() ? years : Json::array());
    sheet->setupSubviews();
    return sheet;
}

ActivityFloorView::ActivityFloorView(Passkey, int totalPage, bool isFromAlbumData, Json years)
    : m_totalPage(std::clamp(totalPage, 0, maxPages))
    , m_isFromAlbumData(isFromAlbumData)
    , m_years(std::move(years))
{
    createSourceData();
}

void ActivityFloorView::createSourceData()
{
    m_dataArr.clear();
    if (m_isFromAlbumData) {
        std::vector<int> months;
        for (int month = 1; month <= kMonths; ++month)
            months.push_back(month);
        // Each year gets all twelve months, even those without photos; styleCell greys those and
        // selectNumber ignores them.
        m_dataArr.assign(m_years.size(), months);
    } else {
        for (int page = 1; page <= m_totalPage; ++page) {
            // A new list starts at page 1 and after each full tab. The first pass always opens
            // one, so back() below never meets an empty vector.
            if ((page - 1) % pagesPerTab == 0)
                m_dataArr.emplace_back();
            m_dataArr.back().push_back(page);
        }
    }
    // No month is numbered 0, so month mode starts with nothing selected, while page mode starts
    // on page 1.
    m_selectPage = m_isFromAlbumData ? 0 : 1;
    m_curTabIndex = 0;
}

double ActivityFloorView::gridHeight() const
{
    if (m_isFromAlbumData)
        return kMonthGridHeight;
    if (m_totalPage >= pagesPerTab)
        return kFullPageGridHeight;
    // Adding columns - 1 rounds the division up: were there 5 columns, 12 pages would take (12 +
    // 4) / 5 = 3 rows. One more row's height is then added, from which setupSubviews takes the gap
    // above the grid.
    int rows = (m_totalPage + columns - 1) / columns;
    return rows * rowHeight + rowHeight;
}

int ActivityFloorView::tabCount() const
{
    // A single year needs no tab to choose it. In page mode the strip appears from pagesPerTab
    // pages on, so exactly that many give one tab.
    if (m_isFromAlbumData)
        return m_years.size() >= 2 ? static_cast<int>(m_years.size()) : 0;
    if (m_totalPage < pagesPerTab)
        return 0;
    return (m_totalPage + pagesPerTab - 1) / pagesPerTab;
}

void ActivityFloorView::setupSubviews()
{
    double width = screenSize().width;
    double grid = gridHeight();
    // Set before addTabs and tabTitle run, as both read it.
    m_topTabNum = tabCount();
    addBar(width);
    double top = barHeight;
    if (m_topTabNum > 0) {
        addTabs(width);
        top += tabStripHeight;
    }

    // The gap that pushes the grid down is also taken off its height, so the grid's lower edge
    // meets the sheet's.
    addGrid(width, top + kGridGap, grid - kGridGap);

    double sheetHeight = grid + barHeight + (m_topTabNum > 0 ? tabStripHeight : 0);
    setBackgroundColor(Color::whiteColor());
    setFrame({ 0, screenSize().height - sheetHeight, width, sheetHeight });
    if (m_topTabNum > 0)
        highlightTab(0);
    reloadGrid();
}

void ActivityFloorView::addBar(double width)
{
    m_bar = std::make_shared<View>(Rect { 0, 0, width, barHeight });
    m_bar->setBackgroundColor(kGroupedBackground);
    const char* titles[] = { "首页", "翻页", "末页" };
    for (int i = 0; i < 3; ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({ i * width / 3, 0, width / 3, barHeight });
        button->setTitle(titles[i], ControlState::Normal);
        // The tags 0, 1 and 2 are the First, Heading and Last that pageButtonClickAction tests.
        button->setTag(i);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->setTitleColor(i == 1 ? Color::black() : kMainRed, ControlState::Normal);
        // The sheet owns the button through the bar, so a strong pointer in the handler would form
        // a cycle and keep the sheet alive.
        std::weak_ptr<View> weak = weak_from_this();
        button->addTarget([weak](Control& sender) {
            if (auto sheet = std::static_pointer_cast<ActivityFloorView>(weak.lock()))
                sheet->pageButtonClickAction(sender);
        }, ControlEvent::TouchUpInside);
        m_bar->addSubview(button);
    }
    addSubview(m_bar);
}

void ActivityFloorView::addGrid(double width, double top, double height)
{
    CollectionViewFlowLayout layout;
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    layout.itemSize = { width / columns, rowHeight };
    m_collectView = std::make_shared<CollectionView>(Rect { 0, top, width, height }, layout);
    m_collectView->setBackgroundColor(Color::whiteColor());
    m_collectView->setBounces(false);
    m_collectView->setShowsVerticalScrollIndicator(false);
    m_collectView->registerClass([](const std::string&) { return std::make_shared<CollectionViewCell>(); }, kCellIdentifier);
    auto self = std::static_pointer_cast<ActivityFloorView>(shared_from_this());
    m_collectView->setDelegate(self);
    m_collectView->setDataSource(self);
    addSubview(m_collectView);
}

std::string ActivityFloorView::tabTitle(int index) const
{
    if (m_isFromAlbumData)
        return json::description(json::at(m_years, static_cast<std::size_t>(index)), "year");
    int first = pagesPerTab * index + 1;
    // The last tab stops at the real page count: if a tab held 100 pages, 230 pages would give
    // 1-100, 101-200 and 201-230.
    int last = index + 1 == m_topTabNum ? m_totalPage : pagesPerTab * index + pagesPerTab;
    return format("%d-%d", first, last);
}

void ActivityFloorView::addTabs(double width)
{
    m_scrollView = std::make_shared<View>(Rect { 0, barHeight, width, tabStripHeight });
    m_scrollView->setBackgroundColor(kGroupedBackground);
    m_scrollView->setClipsToBounds(true);
    // The 50 is five gaps of kTabGap, so four tabs and the gaps around them fill the width: at 375
    // a tab is 81.25 wide.
    double tabWidth = (width - 50) / 4;
    for (int i = 0; i < m_topTabNum; ++i) {
        auto tab = Button::buttonWithType(ButtonType::Custom);
        tab->setFrame({ i * tabWidth + kTabGap * i + kTabGap, kTabGap, tabWidth, kTabHeight });
        tab->setBackgroundColor(kLightGrey);
        tab->layer()->setCornerRadius(6);
        tab->setClipsToBounds(true);
        tab->setTitle(tabTitle(i), ControlState::Normal);
        tab->setTitleColor(Color::whiteColor(), ControlState::Normal);
        tab->titleLabel()->setFont(Font::systemFont(14));
        tab->setTag(i);
        std::weak_ptr<View> weak = weak_from_this();
        tab->addTarget([weak](Control& sender) {
            if (auto sheet = std::static_pointer_cast<ActivityFloorView>(weak.lock()))
                sheet->tabButtonClickAction(sender);
        }, ControlEvent::TouchUpInside);
        m_scrollView->addSubview(tab);
        m_tabArr.push_back(tab);
    }
    m_tabContentSize = { m_topTabNum * tabWidth + kTabGap * m_topTabNum + kTabGap, tabStripHeight };
    addSubview(m_scrollView);
}

void ActivityFloorView::highlightTab(int index)
{
    for (auto& tab : m_tabArr) {
        bool chosen = tab->tag() == index;
        tab->setBackgroundColor(chosen ? kMainRed : kLightGrey);
        tab->setTitleColor(Color::whiteColor(), ControlState::Normal);
    }
}

int ActivityFloorView::tabYear() const
{
    return json::intValue(json::at(m_years, static_cast<std::size_t>(m_curTabIndex)), "year");
}

void ActivityFloorView::tabButtonClickAction(Control& sender)
{
    // The index is stored first because tabYear and the grid's data both depend on it.
    m_curTabIndex = sender.tag();
    highlightTab(m_curTabIndex);
    if (m_isFromAlbumData)
        m_selectPage = m_curSelectYear == tabYear() ? m_curSelectMonth : 0;
    reloadGrid();
}

const std::vector<int>& ActivityFloorView::curPageData() const
{
    // The function returns a reference, so the empty list must outlive the call. It serves an
    // index without data, as when there are no years.
    static const std::vector<int> none;
    if (m_curTabIndex < 0 || static_cast<std::size_t>(m_curTabIndex) >= m_dataArr.size())
        return none;
    return m_dataArr[static_cast<std::size_t>(m_curTabIndex)];
}

int ActivityFloorView::numberOfItems() const
{
    return static_cast<int>(curPageData().size());
}

int ActivityFloorView::numberOfItemsInSection(CollectionView&, int)
{
    return numberOfItems();
}

bool ActivityFloorView::currentMonthIncludePhotoData(int month) const
{
    std::string months = json::description(json::at(m_years, static_cast<std::size_t>(m_curTabIndex)), "month");
    std::stringstream parts(months);
    std::string part;
    // The months come as a comma-separated list and each part is compared as a number, so "11,12"
    // does not match month 1 as a text search would.
    while (std::getline(parts, part, ',')) {
        if (json::intValue(Json(part)) == month)
            return true;
    }
    return false;
}

void ActivityFloorView::styleCell(Label& label, int number) const
{
    label.setText(std::to_string(number));
    // Cells are reused, so both colours are set on every pass. Selection is tested first and wins
    // over the grey of a month without photos.
    bool selected = number == m_selectPage;
    label.setBackgroundColor(selected ? kMainRed : Color::whiteColor());
    if (selected)
        label.setTextColor(Color::whiteColor());
    else if (m_isFromAlbumData && !currentMonthIncludePhotoData(number))
        label.setTextColor(kLightGrey);
    else
        label.setTextColor(Color::black());
}

std::shared_ptr<CollectionViewCell> ActivityFloorView::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath);
    const auto& numbers = curPageData();
    if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= numbers.size())
        return cell;
    auto label = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(kNumberLabelTag));
    if (!label) {
        double cellWidth = collectionView.collectionViewLayout().itemSize.width;
        // A square of rowHeight, centred in the cell; the corner radius of half its side makes the
        // selected background a circle.
        label = std::make_shared<Label>(Rect { (cellWidth - rowHeight) * 0.5, 0, rowHeight, rowHeight });
        label->setTag(kNumberLabelTag);
        label->setTextAlignment(TextAlignment::Center);
        label->setFont(Font::systemFont(14));
        label->layer()->setCornerRadius(rowHeight / 2);
        label->setClipsToBounds(true);
        cell->contentView()->addSubview(label);
    }
    styleCell(*label, numbers[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

std::shared_ptr<CollectionViewCell> ActivityFloorView::cellForItem(int index) const
{
    return m_collectView->cellForItemAtIndexPath({ 0, index });
}

void ActivityFloorView::reloadGrid()
{
    m_collectView->reloadData();
}

void ActivityFloorView::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    selectNumber(indexPath.row);
}

void ActivityFloorView::selectNumber(int index)
{
    // The delegate call or dismiss may drop the last outside reference, so this one keeps the
    // sheet and its number lists alive until the method returns.
    auto keep = shared_from_this();
    const auto& numbers = curPageData();
    if (index < 0 || static_cast<std::size_t>(index) >= numbers.size())
        return;
    int number = numbers[static_cast<std::size_t>(index)];
    if (!m_isFromAlbumData) {
        m_selectPage = number;
        reloadGrid();
        if (auto target = delegate())
            target->selectPageId(number);
        dismiss();
        return;
    }
    // A month without photos leaves the sheet open and its selection unchanged.
    if (!currentMonthIncludePhotoData(number))
        return;
    m_selectPage = number;
    reloadGrid();
    // Remembered so that tabButtonClickAction can restore the mark. This is the year as an
    // integer, while the delegate gets the JSON value as it was supplied.
    m_curSelectYear = tabYear();
    m_curSelectMonth = number;
    Json year = json::member(json::at(m_years, static_cast<std::size_t>(m_curTabIndex)), "year");
    if (auto target = delegate())
        target->selectYear(year, number);
    dismiss();
}

void ActivityFloorView::pageButtonClickAction(Control& sender)
{
    enum { First = 0, Heading = 1, Last = 2 };
    int which = sender.tag();
    if (which == Heading)
        return;
    auto keep = shared_from_this();
    if (m_isFromAlbumData) {
        m_curTabIndex = 0;
        // Neither -1 nor -2 is a month, so no cell is marked, and clearing the remembered month
        // and year below stops a tab from bringing the old mark back.
        m_selectPage = which == First ? -1 : -2;
        m_curSelectMonth = 0;
        m_curSelectYear = 0;
    } else {
        // Without tabs the index stays 0, since m_topTabNum - 1 would be -1; with three tabs, Last
        // goes to index 2.
        m_curTabIndex = which == First || m_topTabNum == 0 ? 0 : m_topTabNum - 1;
        m_selectPage = which == First ? 1 : m_totalPage;
    }
    highlightTab(m_curTabIndex);
    if (auto target = delegate())
        target->selectPageId(m_selectPage);
    dismiss();
    reloadGrid();
}

void ActivityFloorView::show()
{
    if (auto top = PopupHost::topView())
        top->addSubview(shared_from_this());
}

void ActivityFloorView::dismiss()
{
    removeFromSuperview();
}

void ActivityFloorView::willMoveToSuperview(View* newSuperview)
{
    // A null parent means the sheet is leaving, so no dimming view is wanted.
    if (!newSuperview)
        return;
    auto top = PopupHost::topView();
    // The top popup view is preferred, so the dimming covers it even when the sheet is being added
    // to some other view.
    View& host = top ? *top : *newSuperview;
    if (!m_backImageView) {
        m_backImageView = std::make_shared<View>(host.bounds());
        m_backImageView->setBackgroundColor(Color::black());
        m_backImageView->setAlpha(kVeilAlpha);
        m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        // The sheet holds the dimming view, and that view holds this tap handler, so the handler
        // must refer back weakly.
        std::weak_ptr<View> weak = weak_from_this();
        m_backImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto sheet = std::static_pointer_cast<ActivityFloorView>(weak.lock()))
                sheet->dismiss();
        }));
    }
    host.addSubview(m_backImageView);
}

void ActivityFloorView::removeFromSuperview()
{
    // The parent may hold the last reference to the sheet, so it is kept until the base class has
    // finished.
    auto keep = shared_from_this();
    if (m_backImageView) {
        m_backImageView->removeFromSuperview();
        // Dropping the view makes the next showing build a new one, sized to its host at that
        // time.
        m_backImageView.reset();
    }
    View::removeFromSuperview();
}

}
