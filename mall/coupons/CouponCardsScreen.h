// CouponCardsScreen: the base of the two lists of the user's coupons ("app/creditMall/myCouponList"
// with "type" 0 for the current ones, 1 for the past ones): a collection of cards, W − 20 by 200, a
// page at a time, with the title and analytics page of its kind.
#pragma once

#include "mall/coupons/CouponPagedScreen.h"
#include "mall/coupons/CouponRecords.h"

#include "platform/ui/CollectionViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class CollectionView;

class CouponCardsScreen : public CouponPagedScreen, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    // `listType` 0 current, 1 past.
    CouponCardsScreen(int listType, std::string title);
    ~CouponCardsScreen() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    const std::shared_ptr<CollectionView>& collectionView() const { return m_collectionView; }
    const std::vector<MyCouponModel>& dataSource() const { return m_dataSource; }

protected:
    // Registers the card of the list on the collection view.
    virtual void registerCard(CollectionView& collectionView) = 0;

    std::shared_ptr<ScrollView> pagedList() const override;
    std::string pagePath() const override { return "app/creditMall/myCouponList"; }
    void addPageParameters(Json& parameters, int page) const override;
    void takeRecords(const Json& records, bool replace) override;
    bool hasRows() const override { return !m_dataSource.empty(); }
    void reloadList() override;

    const MyCouponModel* record(const IndexPath& indexPath) const;

private:
    int m_listType;
    std::string m_title;
    std::shared_ptr<CollectionView> m_collectionView;
    std::vector<MyCouponModel> m_dataSource;
};

}
