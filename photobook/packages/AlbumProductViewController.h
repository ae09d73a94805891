// AlbumProductViewController: the custom-album product (product id 6) on the service product page:
// the packages as a one-column list ("name（photoNum张）", "%.2f元"), the chosen one green, and a
// buy action that hands the chosen package as received to the service order confirmation (type 4),
// without start or end days.
//
//     auto page = std::make_shared<AlbumProductViewController>(6, Bundle::localizedString("kVorloViewTextAlbumProduct", ""));
#pragma once

#include "orders/services/ServiceDetailViewController.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace vorlo {

class TableView;

// A package row from the layout "AlbumProductCell" (also its reuse identifier): the name at the
// left and the price at the right over the back view.
class AlbumProductCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "AlbumProductCell";
    static constexpr double kRowHeight = 60;

    AlbumProductCell();
    static std::shared_ptr<AlbumProductCell> fromNib(Responder* owner);
    // The layout's own colours.
    static Color defaultBackColor();
    static Color defaultNameColor();
    static Color defaultPriceColor();

    std::shared_ptr<Label> name;
    std::shared_ptr<Label> price;
    std::shared_ptr<View> backView;
};

class AlbumProductViewController : public ServiceDetailViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr const char* kPageName = "定制相册";
    static constexpr Color kChosenColor = Color::rgb(141, 205, 112);
    static constexpr int kOrderType = 4;

    AlbumProductViewController(Json productId, std::string productName);

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void initComboView() override;
    void btnBuyClickAction() override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const std::shared_ptr<TableView>& table() const { return m_table; }

private:
    std::shared_ptr<TableView> m_table;
};

}
