// SchoolPhotoListViewController: the photos and short videos of one class album, newest first, a
// section per day. It pages by photo id (newer above the first loaded photo, older below the last),
// jumps to the first or last page or a month, shows the album header (cover, praise and browse
// counts, visible classes, upload button), praises and changes the cover, deletes photos in batch,
// opens the browser over every photo of the album, and shows the album upload queue as a panel.
//
//     auto list = std::make_shared<SchoolPhotoListViewController>("44", "大一班相册", "5,6");
//     navigation->pushViewController(list, true);
#pragma once

#include "albums/list/AddAlbumDelegate.h"
#include "albums/PhotoDelPop.h"
#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "albums/upload/UploadPanel.h"
#include "albums/upload/UploadTaskRecord.h"
#include "core/network/HeldSend.h"
#include "core/network/RecordChanges.h"
#include "core/network/SendBusyWatch.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/upload/VLOssToolDelegate.h"
#include "core/protocols/ZoneContentPublishDelegate.h"
#include "widgets/popups/ActivityFloorSelectDelegate.h"

#include "platform/foundation/NotificationCenter.h"

#include <optional>
#include <set>
#include <vector>

namespace vorlo {

class ActivityFloorView;
class ActivityView;
class AlbumService;
class Button;
class CoverService;
class ImageUploadManager;
class PhotoHeadView;
class VLOssTool;

class SchoolPhotoListViewController : public SchoolPhotoBaseViewController,
                                      public PhotoDelPopDelegrate,
                                      public ImageUploadManagerDelegate,
                                      public SelectPhotoPopDelegrate,
                                      public VLOssToolDelegate,
                                      public ActivityFloorSelectDelegate,
                                      public AddAlbumDelegate,
                                      public ZoneContentPublishDelegate,
                                      public ListPagerOwner {
public:
    static constexpr const char* emptyTitle = "暂时木有相片哦";
    static constexpr const char* busyUploadToast = UploadPanel::busyToast;

    // No classes given: visible to every class ("all").
    SchoolPhotoListViewController(std::string albumId, std::string albumName, std::optional<std::string> classIds);
    // The inherited form: the classes come with the cover record.
    SchoolPhotoListViewController(std::string albumId, std::string albumName);
    ~SchoolPhotoListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Paging. The pull-down asks the photos newer than the first shown (the first page when none
    // is shown) and supersedes a load under way; the pull-up asks the older ones below the last,
    // unless a load is under way; a jump (the first or last page, a month) supersedes too.
    void tableHeaderRefresh() override;
    void tableFooterLoad() override;
    // Asks `ask`'s photos: by id (type 1 newer, 2 older than `photoId`), or the first (2) or last (1) page.
    void getPhotoByPhotoId(const ListPager::Ask& ask, const Json& photoId, int type, int firstOrLastPage);
    void getPhotoByYear(int year, int month);
    // The photos of the month `ask` carries in its query.
    void askMonth(const ListPager::Ask& ask);
    void getAlbumYearAndMonthInfo();
    void getAllPhoto();
    void getCoverImage();
    void selectPageId(int page) override;
    void selectYear(const Json& year, int month) override;
    // Forgets the paging marks and loads the first page again.
    void reset();
    // A photo of this album deleted from any screen leaves the list and the selection.
    void photoChanged(const RecordChanges::Change& change);

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // Taps and selection.
    void clickCellAtIndexPath(const IndexPath& indexPath, const std::shared_ptr<ImageView>& scrView, const Json& photoId,
        const std::string& photoUrl) override;
    void checkedChange(bool checked, int tag) override;
    void cancelClick() override;
    void delClick() override;
    void enterDeleteMode();
    void rightButtonClickAction() override;

    // The cover.
    void praiseFirstPageImage();
    // The cover photo's praise is out, from here or a browser: the cover's praise is off meanwhile.
    bool isCoverPraising() const;
    void changeFirstPageImage();
    // The ledger's key of a cover change of `albumId`, held from the chosen picture's upload to
    // the save's answer; the cover takes no tap while it is out, from this list or another.
    static std::string coverKey(const std::string& albumId);
    void showCoverChangeBusy();
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override;
    void uploadSuccess(const std::vector<std::string>& fileNames) override;
    void uploadFailed() override;

    // Uploads.
    void uploadButtonClickAction(int item);
    void finishedUpload(const std::string& albumId, bool needRefresh) override;
    void backClick() override;
    void editComplete(const std::string& albumName, const std::string& selectClassIds, bool coverChanged) override;
    void publishComplete() override { reset(); }

    // Day headers with the month button.
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) override;
    void didEndDisplayingCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) override;
    void reloadHeaderView();
    // The month button: the year and month sheet, made on the first tap and kept.
    void pageButtonClickAction();
    const std::shared_ptr<ActivityFloorView>& floorView() const { return m_floorView; }

    bool currentAlbumIsVisibleToBindClass() const;

    const std::shared_ptr<PhotoHeadView>& photoHeadView() const { return m_photoHeadView; }
    const std::optional<std::string>& classIds() const { return m_classIds; }
    const Json& firstPagePhotoInfo() const { return m_firstPagePhotoInfo; }
    const Json& albumAllPhotoArray() const { return m_albumAllPhotoArray; }
    const Json& firstPhotoId() const { return m_firstPhotoId; }
    const Json& lastPhotoId() const { return m_lastPhotoId; }
    // The loads of the photos; the page numbers count the loads that moved on (the marks are ids).
    const ListPager& listPager() const override { return m_idPager; }
    bool isPageLoading() const override { return m_idPager.isLoading(); }
    bool showPageButton() const { return m_showPageButton; }
    const std::shared_ptr<Button>& addPhotoButton() const { return m_addPhotoButton; }
    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }

private:
    Json pageParameters() const;
    // Where the photos of an answer go.
    enum class Placing { Replace, Front, Behind };
    void pageAnswered(const ListPager::Ask& ask, const Json* answer, Placing placing);
    void monthAnswered(const ListPager::Ask& ask, const Json* answer);
    void takePagingMarks();
    void showEmpty();
    void initAddPhotoButton();
    std::shared_ptr<ImageUploadManager> uploadQueue() const;
    std::shared_ptr<SchoolPhotoListViewController> self();
    std::weak_ptr<SchoolPhotoListViewController> weakSelf();

    std::shared_ptr<PhotoHeadView> m_photoHeadView;
    std::string m_firstPageUrl;
    std::optional<std::string> m_classIds;
    std::shared_ptr<Button> m_addPhotoButton;
    Json m_firstPagePhotoInfo;
    std::shared_ptr<CoverService> m_coverService;
    std::set<int> m_tableSectionSet;
    std::map<int, std::weak_ptr<SchoolPhotoCellHeader>> m_tableHeaderSet;
    Json m_yearArr = Json::array();
    bool m_showPageButton { false };
    Json m_firstPhotoId;
    Json m_lastPhotoId;
    // Every load that counts moves the page on: a pull finds nothing only at the album's ends.
    ListPager m_idPager { 1, ListPager::Advance::OnSuccess };
    ObserverToken m_coverWatch;
    ObserverToken m_photoChanges;
    SendBusyWatch m_coverPraiseBusy;
    Json m_albumAllPhotoArray = Json::array();
    std::shared_ptr<AlbumService> m_albumService;
    HeldSend m_coverSend;
    std::shared_ptr<ActivityView> m_progress;
    std::shared_ptr<VLOssTool> m_ossTool;
    std::shared_ptr<ActivityFloorView> m_floorView;
};

}
