// AddAlbumViewController: the screen on which a teacher creates a class album or edits one: its
// name (at most 10 characters), the classes of the school that see it (a table of grades, each with
// its classes) and, when editing, a new cover picked from the album's pictures. It saves through
// the album requests (a new cover first goes to object storage) and tells its opener the outcome.
//
//     auto add = std::make_shared<AddAlbumViewController>(0);                       // create
//     auto edit = std::make_shared<AddAlbumViewController>("44", "大一班", "album/c.jpg", "3,5");
//     edit->setAddAlbumDelegate(photoList);      // editComplete(name, classes, coverChanged)
//     navigation->pushViewController(edit, true);
#pragma once

#include "albums/list/AddAlbumClassCell.h"
#include "albums/list/AddAlbumDelegate.h"
#include "albums/photos/SelectFirstPageImageViewController.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/HeldSend.h"
#include "core/network/SendBusyWatch.h"
#include "widgets/controls/UICheckBox.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class ActivityView;
class DismissKeyboard;
class Button;
class GetClassListService;
class ImageView;
class Label;
class OssService;
class PhotoService;
class ScrollView;
class TableView;
class TextField;
class UploadService;

class AddAlbumViewController : public BaseViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public AddAlbumClassClickDelegate,
                               public UICheckBoxDelegate,
                               public SelectFirstPageImageDelegate,
                               public BaseServiceDelegate {
public:
    static constexpr int nameLimit = 10;
    static constexpr const char* allClasses = "all";
    static constexpr const char* allVisibleText = "（全部班级可见）";
    static constexpr const char* countVisibleFormat = "（%lu个班级可见）";

    // Create mode; the openers pass 0.
    explicit AddAlbumViewController(int type);
    // Edit mode with the album's id, name, cover path and visible classes ("all" or ids).
    AddAlbumViewController(std::string albumId, std::string albumName, std::string firstPageUrl, std::string selectClassIds);
    ~AddAlbumViewController() override;

    std::shared_ptr<AddAlbumDelegate> addAlbumDelegate() const { return m_addAlbumDelegate.lock(); }
    void setAddAlbumDelegate(std::weak_ptr<AddAlbumDelegate> delegate) { m_addAlbumDelegate = std::move(delegate); }

    void loadView() override;
    void viewDidLoad() override;

    // The class table.
    void initClassTableView(const Json& groups, int actionType);
    static bool ifClassInTheList(const Json& classId, const std::string& selectClassIds);
    // Counts the visible classes and turns a full choice into "all" (then −1).
    long long updateSelectClassNumber();
    // The checked class ids in table order, joined by ",".
    std::string selectCheckedClassIds() const;
    double caculateClassTableViewHeight() const;
    void arrowClickAction();
    void cellArrowClickAction(int tag);
    void checkedChange(bool checked, int tag) override;
    void clickClassAtIndexPath(const IndexPath& indexPath) override;

    // The name limit, on every change of the name field.
    void handleNickNameTextFieldChange();

    // Saving.
    void saveClickAction();
    void changeFirstPageGesture();
    void selectComplete(const std::shared_ptr<Image>& image, const Json& photoId) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // The table's data source and delegate.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int initType() const { return m_initType; }
    const std::string& selectId() const { return m_selectId; }
    const std::string& selectName() const { return m_selectName; }
    const std::string& imageUrl() const { return m_imageUrl; }
    const std::string& selectClassIds() const { return m_selectClassIds; }
    const Json& classArr() const { return m_classArr; }
    bool changedFirstImage() const { return m_changedFirstImage; }
    const Json& selectPhotoId() const { return m_selectPhotoId; }
    // The save is one send of the app's ledger, keyed by the album it changes (a new one by the
    // school it is added to): busy from the tap to its last step's answer, also on another form of
    // that album.
    std::string sendKey() const;
    bool isThreadRunning() const { return m_saving.isRunning() || SendLedger::shared().isBusy(sendKey()); }
    const std::shared_ptr<ActivityView>& progress() const { return m_progress; }

    // The layout's views (null until the view has loaded).
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<View>& headView() const { return m_headView; }
    const std::shared_ptr<TextField>& albumNameField() const { return m_albumNameField; }
    const std::shared_ptr<View>& firstPageView() const { return m_firstPageView; }
    const std::shared_ptr<ImageView>& firstPageImage() const { return m_firstPageImage; }
    const std::shared_ptr<View>& footView() const { return m_footView; }
    const std::shared_ptr<Label>& classAmountLabel() const { return m_classAmountLabel; }
    const std::shared_ptr<Button>& arrow() const { return m_arrow; }
    const std::shared_ptr<TableView>& classTable() const { return m_classTable; }
    const std::shared_ptr<Button>& saveBtn() const { return m_saveBtn; }

private:
    std::shared_ptr<AddAlbumViewController> self();
    std::shared_ptr<BaseServiceDelegate> serviceDelegate();
    void setAllChecks(bool checked);
    void reloadClassTable();
    void layoutClassTable();
    void showAllVisible();
    void doAddAlbum();
    void doEditAlbum();
    void uploadImageToOSS(const std::string& signedUrl);
    void updateAlbum(const std::string& coverUrl);
    // Ends the saving state after a failure, with the toast.
    void saveFailed(const std::string& toast);
    void stopSaving();
    static bool isSaveStep(int tag);

    int m_initType { 0 };
    std::string m_selectId;
    std::string m_selectName;
    std::string m_imageUrl;
    std::string m_selectClassIds { allClasses };
    Json m_classArr = Json::array();
    bool m_changedFirstImage { false };
    Json m_selectPhotoId = 0;
    HeldSend m_saving;
    SendBusyWatch m_sendBusy;
    std::shared_ptr<ActivityView> m_progress;
    std::shared_ptr<PhotoService> m_photoService;
    std::shared_ptr<GetClassListService> m_classService;
    std::shared_ptr<OssService> m_ossService;
    std::shared_ptr<UploadService> m_uploadService;
    std::weak_ptr<AddAlbumDelegate> m_addAlbumDelegate;
    ObserverToken m_nameObserver;
    // A tap anywhere on the screen puts the keyboard down.
    std::unique_ptr<DismissKeyboard> m_dismissKeyboard;

    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<View> m_headView;
    std::shared_ptr<TextField> m_albumNameField;
    std::shared_ptr<View> m_firstPageView;
    std::shared_ptr<ImageView> m_firstPageImage;
    std::shared_ptr<View> m_footView;
    std::shared_ptr<Label> m_classAmountLabel;
    std::shared_ptr<Button> m_arrow;
    std::shared_ptr<TableView> m_classTable;
    std::shared_ptr<Button> m_saveBtn;
};

}
