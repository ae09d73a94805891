// ActivityFloorView: a sheet that rises from the bottom of the screen over a dark veil to jump
// within a long list: to a page (page mode, groups of 50 with a tab each) or to a month with photos
// (month mode, a tab per year). A bar offers the first and the last; choices go to the delegate.
//
//     m_floor = ActivityFloorView::initWithFloorNumber(totalPages);
//     m_floor->setDelegate(weak_from_this());
//     jumpButton->addTarget([this](Control&) { m_floor->show(); }, ControlEvent::TouchUpInside);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/View.h"
#include "widgets/popups/ActivityFloorSelectDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace vorlo {

class Button;
class Control;
class Label;

class ActivityFloorView : public View, public CollectionViewDataSource, public CollectionViewDelegate {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static constexpr int pagesPerTab = 50;
    // The most pages the sheet offers (200 tabs): a larger count, as a server may send, is cut to
    // it, and a negative one counts as none, so that neither the grid's numbers nor the tabs are
    // sized by the answer.
    static constexpr int maxPages = 10000;
    static constexpr int columns = 5;
    static constexpr double rowHeight = 35;
    static constexpr double barHeight = 40;
    static constexpr double tabStripHeight = 60;

    // Page mode with the number of pages (0 to maxPages).
    static std::shared_ptr<ActivityFloorView> initWithFloorNumber(int floorNumber);
    // Month mode with one dictionary per year: "year" (text) and "month" (month numbers joined by ",").
    static std::shared_ptr<ActivityFloorView> initWithYearArray(const Json& years);

    ActivityFloorView(Passkey, int totalPage, bool isFromAlbumData, Json years);

    void show();
    void dismiss();
    void removeFromSuperview() override;

    std::shared_ptr<ActivityFloorSelectDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ActivityFloorSelectDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }
    void setBackImageView(std::shared_ptr<View> view) { m_backImageView = std::move(view); }

    void tabButtonClickAction(Control& sender);
    void pageButtonClickAction(Control& sender);
    bool currentMonthIncludePhotoData(int month) const;

    // The grid's data source and delegate.
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/) override { return true; }
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    int numberOfItems() const;
    // The grid's cell at `index` with its number label, as the grid shows it now.
    std::shared_ptr<CollectionViewCell> cellForItem(int index) const;

    int totalPage() const { return m_totalPage; }
    bool isFromAlbumData() const { return m_isFromAlbumData; }
    const std::vector<std::vector<int>>& dataArr() const { return m_dataArr; }
    const std::vector<int>& curPageData() const;
    int curTabIndex() const { return m_curTabIndex; }
    int selectPage() const { return m_selectPage; }
    int topTabNum() const { return m_topTabNum; }
    const std::vector<std::shared_ptr<Button>>& tabArr() const { return m_tabArr; }
    int curSelectYear() const { return m_curSelectYear; }
    int curSelectMonth() const { return m_curSelectMonth; }
    const std::shared_ptr<View>& bar() const { return m_bar; }
    const std::shared_ptr<View>& scrollView() const { return m_scrollView; }
    const Size& tabContentSize() const { return m_tabContentSize; }
    const std::shared_ptr<CollectionView>& collectView() const { return m_collectView; }

protected:
    void willMoveToSuperview(View* newSuperview) override;

private:
    void createSourceData();
    void setupSubviews();
    double gridHeight() const;
    int tabCount() const;
    void addBar(double width);
    void addTabs(double width);
    void addGrid(double width, double top, double height);
    std::string tabTitle(int index) const;
    void highlightTab(int index);
    void reloadGrid();
    void styleCell(Label& label, int number) const;
    void selectNumber(int index);
    int tabYear() const;
    void tellPage();

    int m_totalPage { 0 };
    bool m_isFromAlbumData { false };
    Json m_years;
    std::vector<std::vector<int>> m_dataArr;
    int m_curTabIndex { 0 };
    int m_selectPage { 0 };
    int m_topTabNum { 0 };
    std::vector<std::shared_ptr<Button>> m_tabArr;
    int m_curSelectYear { 0 };
    int m_curSelectMonth { 0 };
    std::shared_ptr<View> m_bar;
    std::shared_ptr<View> m_scrollView;
    Size m_tabContentSize;
    std::shared_ptr<CollectionView> m_collectView;
    std::shared_ptr<View> m_backImageView;
    std::weak_ptr<ActivityFloorSelectDelegate> m_delegate;
};

}
