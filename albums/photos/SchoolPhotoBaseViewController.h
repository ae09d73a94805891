// SchoolPhotoBaseViewController: the base of the screens that show an album's photos and videos as
// a day-by-day grid. It owns the table of day sections (PhotoDaySection: "time", "contentList",
// "itemCount", "check"), the grouping of loaded records into runs of one day, the day headers and
// their texts, the rows' heights, the paging state and the delete-mode marks; it sends the first
// page request itself and leaves answers, taps and check boxes to its subclasses.
//
//     class ShortVideoViewController : public SchoolPhotoBaseViewController { ... };
//     auto list = std::make_shared<ShortVideoViewController>("44", "大一班");
//     navigation->pushViewController(list, true);
#pragma once

#include "albums/photos/SchoolPhotoCell.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "widgets/controls/UICheckBox.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class PhotoBrowser;
class PhotoDelPop;
class PhotoService;
class TableView;

class SchoolPhotoBaseViewController : public BaseViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public UICheckBoxDelegate,
                                      public SchoolPhotoCellClickDelegate,
                                      public BaseServiceDelegate {
public:
    static constexpr const char* nibName = "SchoolPhotoBaseViewController";

    SchoolPhotoBaseViewController(std::string albumId, std::string albumName);
    ~SchoolPhotoBaseViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    // A lent upload button leaves with the screen.
    void viewDidDisappear(bool animated) override;
    virtual void initBaseView();
    // The pull-down asks the first page (superseding a page under way); the pull-up the next one,
    // unless a page is under way.
    virtual void tableHeaderRefresh();
    virtual void tableFooterLoad();
    // Sends the page of `ask` (carried in the photo service's param).
    virtual void loadPhotoData(const ListPager::Ask& ask);
    void dataComplete(const Json&, int) override { }
    void dataFailed(const Json&, int) override { }

    // Adds the records of a page to the flat list (in front with insertToFirst), less those whose
    // "id" it holds already (rows shift between pages when the album changes), and rebuilds the
    // sections.
    void sortZoneContentData(const Json& page, bool insertToFirst);
    // The sections of the flat list: its day sections (a subclass may group otherwise).
    virtual Json sections(const Json& records) const { return daySections(records); }
    // The day sections of a flat list: runs of consecutive records of one day, the first copy of
    // each run unchecked. A "createTime" shorter than ten characters is its own day.
    static Json daySections(const Json& records);
    // The first ten characters of a record's "createTime" (all of it when shorter).
    static std::string dayKey(const Json& record);
    // The place of the record with that id, or the list's length when none has it.
    static std::size_t getClickCellRealIndex(const Json& photoId, const Json& records);
    // Stores the album as seen up to `createTime` in the session record's albumDic ("album%@").
    static void markAlbumSeen(const std::string& albumId, const Json& createTime);
    // A header's day text against today ("yyyy-MM-dd"): 今天, 昨天, "5月3日", "2015年12月31日".
    static std::string dayText(const std::string& day, const std::string& today);

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView&, int) override { return 1; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    // The day headers have no title: their height is the table's section header height.
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;

    void clickCellAtIndexPath(const IndexPath&, const std::shared_ptr<ImageView>&, const Json&, const std::string&) override { }
    void checkedChange(bool, int) override { }

    const Json& zoneContentTempArr() const { return m_zoneContentTempArr; }
    const Json& zoneContentArr() const { return m_zoneContentArr; }
    // The pages of the list (a subclass that pages otherwise keeps a pager of its own).
    const ListPager& photoPager() const { return m_photoPager; }
    // The delete of the chosen photos is under way (a send of the app's ledger, from any screen).
    bool isDeleting() const;
    bool deleteMode() const { return m_deleteMode; }
    int dataType() const { return m_dataType; }
    const std::shared_ptr<TableView>& photoTable() const { return m_photoTable; }
    const std::shared_ptr<PhotoDelPop>& delPop() const { return m_delPop; }
    const std::string& selectId() const { return m_selectId; }
    const std::string& selectName() const { return m_selectName; }

    // Delete mode: the ids checked, in the order they were checked, without duplicates.
    const std::vector<Json>& selectPhotoIds() const { return m_selectPhotoIds; }
    // The delete bar slides up from below the screen (0.5 s) with "已选择%d张", or back down.
    void showDelPop(std::size_t count);
    void hideDelPop();

    // The upload list panel while the application's upload list has tasks: the navigation-bar
    // button (made on first need) and the list waiting off the right edge; sliding it in and out.
    void showUploadButton();
    void showImageUploadManager();
    void hideImageUploadManager();
    const std::shared_ptr<Button>& uploadPhotoButton() const { return m_uploadPhotoButton; }
    // "名字…" past five characters.
    static std::string shortName(const std::string& name);

protected:
    std::shared_ptr<BaseServiceDelegate> serviceDelegate();
    // The day section at an index, or null past the list.
    const Json* section(int index) const;
    void endRefreshing();
    // The answer to the page-number request, when it is the page loading: a failure's toast, or the
    // page merged behind (the first page replaces the list; a later empty page says there is no
    // more); `emptyFirstPage` runs when the first page brings nothing. The list can then be pulled
    // again.
    void photoPageAnswered(const Json& result, const std::function<void()>& emptyFirstPage);
    // A transport failure of a page request: when it is the page loading, the list can be pulled again.
    void photoPageFailed(const Json& error);
    // The browser with bars over `records` at `index` (a video shows its cover), for this album.
    void openBrowser(const Json& records, std::size_t index, const std::shared_ptr<ImageView>& scrView);
    // The same with the browser given (a variant of it).
    void openBrowser(const Json& records, std::size_t index, const std::shared_ptr<ImageView>& scrView, const std::shared_ptr<PhotoBrowser>& browser);

    // Delete mode. A tap flips the record at `indexPath` (its day is checked when all its records
    // are); a day's box gives the day and its records `checked`. Both then show the bar with the
    // count, or hide it when nothing is checked. Nothing for a path outside the sections.
    void toggleSelection(const IndexPath& indexPath);
    void checkDay(bool checked, int index);
    // Every mark off and the selection emptied.
    void clearSelectState();
    // The selection's marks put back on rebuilt day sections (ids matched by integer value).
    void resetSelectState();
    // A photo deleted from any screen: out of the list and the selection; true when it held it.
    bool dropPhoto(const Json& photoId);
    // The same, shown: the bar follows the selection left, `endDeleteMode` runs when none is.
    bool photoGone(const Json& photoId, const std::function<void()>& endDeleteMode);
    // The bar with the selection's count, or hidden when it is empty.
    void updateDelPop();
    // The card "确定删除%d张照片？"; its "确定" hides the bar and, unless a page is in flight (then
    // nothing is sent and the selection stays), calls `send` with the ids joined by "," in
    // selection order, which the app's ledger sends once while the same photos' delete is out.
    void confirmDeletion(std::function<void(const std::string& ids)> send);
    // The chosen photos' ids joined by "," in selection order.
    std::string selectedIdsText() const;
    // The ledger's key of deleting the photos `ids` (a class album's photos by default).
    virtual std::string deleteKey(const std::string& ids) const;
    // Whether a page of the list is in flight (a subclass with a pager of its own answers its own).
    virtual bool isPageLoading() const { return m_photoPager.isLoading(); }

    // The title, shortened while the upload list is lent.
    void setTitleName(bool shortened);
    // A batch's end: with no task left the button hides, the list hides, the right button and the
    // full title come back. Answers the tasks left.
    int uploadBatchEnded();
    // Back while the list is shown only slides it out (true); with tasks left the list is parked in
    // the application's window and the button leaves the navigation bar.
    bool uploadPanelTakesBack();

    Json m_zoneContentTempArr = Json::array();
    Json m_zoneContentArr = Json::array();
    ListPager m_photoPager;
    bool m_deleteMode { false };
    int m_dataType { 0 };
    std::shared_ptr<PhotoService> m_photoService;
    std::shared_ptr<TableView> m_photoTable;
    std::shared_ptr<PhotoDelPop> m_delPop;
    std::string m_selectId;
    std::string m_selectName;
    std::vector<Json> m_selectPhotoIds;
    bool m_delPopShown { false };
    std::shared_ptr<Button> m_uploadPhotoButton;
};

}
