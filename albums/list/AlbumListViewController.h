// AlbumListViewController: the school's albums ("Vorlo相册"). It first asks whether the custom-album
// tab shows, then lists the class and school albums as a two-column grid (the cached first page at
// once, then the server's pages), searches them by name, marks albums with photos not yet seen, and
// lends the running album upload queue a panel. Teachers with the album rights create albums and
// delete several at once; the custom-album tab lists the paid albums with their order states.
//
//     navigation->pushViewController(std::make_shared<AlbumListViewController>(), true);
#pragma once

#include "albums/list/AddAlbumDelegate.h"
#include "albums/PhotoDelPop.h"
#include "albums/requests/CustomAlbumMode.h"
#include "albums/upload/UploadTaskRecord.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/network/RecordChanges.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/controls/UICheckBox.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

class AddAlbumView;
class AlbumCell;
class Button;
class CollectionView;
class DialogBoxView;
class ImageUploadManager;
class Label;
class PhotoService;
class PrivateAlbumService;

class AlbumListViewController : public BaseViewController,
                                public CollectionViewDataSource,
                                public CollectionViewDelegate,
                                public BaseServiceDelegate,
                                public AddAlbumDelegate,
                                public ImageUploadManagerDelegate,
                                public UICheckBoxDelegate,
                                public PhotoDelPopDelegrate,
                                public PhotoDelPopConfirmDelegrate,
                                public SearchBarDelegate,
                                public TextFieldDelegate,
                                public ListPagerOwner {
public:
    static constexpr const char* title = "Vorlo相册";
    static constexpr const char* emptyAlbumsText = "亲，暂时木有相册哦";
    static constexpr const char* noDeletableText = "您只能删除您所在班级的相册哦";
    static constexpr const char* noSearchResultText = "抱歉,没搜到相关相册哦";
    static constexpr const char* allLoadedText = "相册加载完毕";
    static constexpr int nameLimit = 10;

    AlbumListViewController();
    ~AlbumListViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void backClick() override;
    void rightButtonClickAction() override { manageBtnClickAction(); }

    // Loading.
    void InitView();
    void InitData();
    void loadList();
    void reloadList();
    void headerRefreshing();
    void footerRefreshing();
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;
    void addComplete() override { reloadList(); }

    // Search.
    void searchBarTextDidBeginEditing(SearchBar& bar) override;
    void searchBarTextDidChange(SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(SearchBar& bar) override;
    void searchBarCancelButtonClicked(SearchBar& bar) override;
    void scrollViewWillBeginDragging(ScrollView& scrollView) override;

    // Management: the manage menu, delete mode and the name dialog.
    void manageBtnClickAction();
    void loadDeleteAlbumData();
    void footerLoadDeleteAlbumData();
    // Asks `ask`'s page of the albums, or of those the teacher may delete ("deletable" in its query).
    void sendAlbumPage(const ListPager::Ask& ask);
    void refreshCheck();
    void checkedChange(bool checked, int tag) override;
    void showDelPop(int count);
    void hideDelPop();
    void cancelClick() override;
    void delClick() override;
    void cancelConfirmClick() override;
    void delConfirmClick() override;
    void addAlbumClick();
    void addAlertShow(const std::string& label);
    void addAlbumOpr();
    void handleTextFieldChange();
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(TextField& field) override;

    // The custom-album tab.
    void titleClick(int tag);
    void reloadData();
    void agreeBtClick(int index);
    void cakanBtClick(int index);
    void agreeBtClick();
    void rejectBtClick();
    void cakanBgViewClick();
    void longPressToDo(int index);
    void EditAlbumAlertShow();
    void EditAlbumName();
    void tapBegin();
    void buyButtonClickAction();

    // Uploads.
    void showUploadButton();
    void showImageUploadManager();
    void hideImageUploadManager();
    void finishedUpload(const std::string& albumId, bool needRefresh) override;

    // The grid.
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView, int section) override;

    // The name an album shows: an edited name of this session first, then the record's.
    static std::string displayName(const Json& album);
    // Whether the album has photos newer than the newest one the user has opened.
    static bool hasNewPhoto(const Json& album);

    const Json& albumData() const { return m_albumData; }
    const Json& albumCount() const { return m_albumCount; }
    // The delete-mode flags of the albums on display, in display order.
    std::vector<bool> albumCheck() const;
    // The pages of the kindergarten's albums (all, or the deletable ones in delete mode).
    const ListPager& albumPager() const { return m_pager; }
    // The pages of the custom albums.
    const ListPager& customPager() const { return m_customPager; }
    // The pages of the tab shown.
    const ListPager& listPager() const override { return m_IsPrivateAlbum ? m_customPager : m_pager; }
    bool isDelMode() const { return m_isDelMode; }
    bool IsPrivateAlbum() const { return m_IsPrivateAlbum; }
    int isView() const { return m_isView; }
    int isDone() const { return m_isDone; }
    const std::string& searchbarText() const { return m_searchbarText; }
    const std::shared_ptr<CollectionView>& albumList() const { return m_albumList; }
    std::shared_ptr<SearchBar> searchbar() const { return m_searchbar.lock(); }
    const std::shared_ptr<PhotoDelPop>& delPop() const { return m_delPop; }
    const std::shared_ptr<PhotoDelConfirmPop>& delConfirmPop() const { return m_delConfirmPop; }
    const std::shared_ptr<Button>& bt1() const { return m_bt1; }
    const std::shared_ptr<Button>& bt2() const { return m_bt2; }
    const std::shared_ptr<Button>& uploadPhotoButton() const { return m_uploadPhotoButton; }
    const std::shared_ptr<DialogBoxView>& alertView() const { return m_alertView; }
    const std::shared_ptr<AddAlbumView>& addView() const { return m_addView; }
    const std::shared_ptr<Label>& alertTitle() const { return m_alertTitle; }
    const std::vector<CustomAlbumMode>& customAlbumArr() const { return m_customAlbumArr; }
    const std::shared_ptr<View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<Label>& dingDanShu() const { return m_dingDanShu; }
    const std::shared_ptr<Button>& addPhotoButton() const { return m_addPhotoButton; }
    const std::shared_ptr<View>& cakanBgView() const { return m_cakanBgView; }
    const std::shared_ptr<Button>& cardRejectButton() const { return m_cardRejectButton; }
    const std::shared_ptr<Button>& cardAgreeButton() const { return m_cardAgreeButton; }
    const CustomAlbumMode& cakanModelData() const { return m_cakanModelData; }
    int cellLongPressTag() const { return m_cellLongPressTag; }

private:
    enum class DialogAction { Create, Rename };

    // The list in an answer's "resultInfo" (empty when it is none).
    static const Json& listOf(const Json& answer);

    std::shared_ptr<AlbumListViewController> self();
    std::weak_ptr<AlbumListViewController> weakSelf();
    std::shared_ptr<BaseServiceDelegate> serviceDelegate();
    std::shared_ptr<ImageUploadManager> uploadQueue() const;

    void tabVisibilityAnswered(const Json& answer);
    void albumPageAnswered(const ListPager::Ask& ask, const Json& answer);
    void deletableAnswered(const ListPager::Ask& ask, const Json& answer);
    void customAlbumsAnswered(const ListPager::Ask& ask, const Json& answer);
    void sendSearch(const std::string& text);
    void searchAnswered(unsigned serial, const Json* answer);
    void endSearch();
    void endRefreshing();
    void showEmpty(const std::string& text, bool isPrivateAlbum);
    void leaveDeleteMode();
    // An album deleted from any screen leaves the list and the selection.
    void albumChanged(const RecordChanges::Change& change);
    void customAlbumChanged(const RecordChanges::Change& change);
    // The flagged albums' ids on display, in display order ("21,23").
    std::string checkedAlbumIds() const;
    // The delete bar is off while the flagged albums' delete is out.
    void showDeleteBusy();
    void setManageImage(const std::string& name);
    // Shows the manage button, for the users who have one.
    void showManageButton();
    void addTabButtons();
    void addSummaryBar();
    void showBuyButton();
    // The custom tab's albums uncovered, or its empty view (and a parent's buy button) when it has none.
    void showCustomEmptyState();
    void setTabBackgrounds(bool customSelected);
    void layoutKindergartenTab();
    void sendCustomQuery(const ListPager::Ask& ask);
    void sendCustomStatus(int status);
    void watchDecisions();
    void showDialog(const std::string& label, DialogAction action);
    void closeDialog();
    void showOrderCard(const CustomAlbumMode& album);
    void configureKindergartenCell(AlbumCell& cell, int row);
    void configureCustomCell(AlbumCell& cell, int row);
    void openCustomAlbum(int index);
    int checkedCount() const;

    std::shared_ptr<CollectionView> m_albumList;
    std::weak_ptr<SearchBar> m_searchbar;
    std::shared_ptr<PhotoDelPop> m_delPop;
    std::shared_ptr<PhotoDelConfirmPop> m_delConfirmPop;
    std::shared_ptr<View> m_popBg;

    Json m_albumData = Json::array();
    Json m_albumCount = Json::array();
    // Delete mode's flags, by album id: only albums on display count.
    std::set<std::string> m_checkedIds;
    ListPager m_pager;
    bool m_isDelMode { false };
    bool m_isDelEnable { true };
    bool m_IsPrivateAlbum { false };
    bool m_viewBuilt { false };
    bool m_hasManageButton { false };
    bool m_delPopShown { false };
    int m_isView { 0 };
    int m_isDone { -1 };
    std::string m_searchbarText;
    // Counts the searches sent: only the answer to the newest one shows.
    unsigned m_searchSerial { 0 };
    std::shared_ptr<PhotoService> m_service;
    std::shared_ptr<PrivateAlbumService> m_PrivateAlbumServ;
    std::shared_ptr<Button> m_bt1;
    std::shared_ptr<Button> m_bt2;
    std::shared_ptr<Button> m_uploadPhotoButton;

    std::shared_ptr<DialogBoxView> m_alertView;
    std::shared_ptr<AddAlbumView> m_addView;
    std::shared_ptr<Label> m_alertTitle;
    DialogAction m_dialogAction { DialogAction::Create };

    std::vector<CustomAlbumMode> m_customAlbumArr;
    ListPager m_customPager;
    std::shared_ptr<View> m_bottomView;
    std::shared_ptr<Label> m_dingDanShu;
    std::shared_ptr<Button> m_addPhotoButton;
    CustomAlbumMode m_cakanModelData;
    std::shared_ptr<View> m_cakanBgView;
    std::shared_ptr<Button> m_cardRejectButton;
    std::shared_ptr<Button> m_cardAgreeButton;
    // Reloads the rows when a decision on a custom album ends, from this list or the album.
    ObserverToken m_decisionsWatch;
    ObserverToken m_albumChanges;
    ObserverToken m_customAlbumChanges;
    int m_cellLongPressTag { -1 };
};

}
