// VLTimePhotoController: the time-album products ("时光相册"): one advertising row per product of
// the server's list, a tap opens the product's detail with the user's album photo count, and the
// right button "订购记录" opens the time-album order records. Records stay dictionaries as received.
//
//     navigation->pushViewController(std::make_shared<VLTimePhotoController>(), true);
#pragma once

#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/ScreenRoles.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class ImageView;
class Label;
class TableView;

// A product row from the layout "VoTimePhotoCell" (reuse identifier "timePhoto").
class VoTimePhotoCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VoTimePhotoCell";
    static constexpr const char* kReuseIdentifier = "timePhoto";

    VoTimePhotoCell();
    // A free cell of the table, or a new one from the layout.
    static std::shared_ptr<VoTimePhotoCell> VoTimePhotoCellWithTableView(TableView& table);
    static std::shared_ptr<VoTimePhotoCell> fromNib();

    std::weak_ptr<ImageView> advertisementPhoto;
    std::weak_ptr<Label> photoName;
    std::weak_ptr<Label> photoPrice;
};

class VLTimePhotoController : public BaseViewController,
                              public TimeAlbumHomeScreen,
                              public TableViewDataSource,
                              public TableViewDelegate {
public:
    static constexpr const char* kNibName = "VLTimePhotoController";
    static constexpr const char* kPageName = "时光相册";
    static constexpr double kRowHeight = 190;
    static constexpr double kGap = 8;

    VLTimePhotoController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadTimeAlbumProduct();
    void pushToRecordVc();

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView& scrollView) override;

    const Json& productArray() const { return m_productArray; }
    // The reply's "myAlbumPhotoNum" as received; null when it was absent.
    const Json& currentPhotoNumber() const { return m_currentPhotoNumber; }

    // The layout's outlet.
    std::shared_ptr<TableView> table;

private:
    void productsAnswered(const Json* answer);

    Json m_productArray = Json::array();
    Json m_currentPhotoNumber;
};

}
