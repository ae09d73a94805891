// PhotoBrowser: the full-screen viewer of pictures and album videos. Without bars it is a plain
// viewer (swipe, zoom, long press to save, tap to close); with bars it is the album browser over
// the records behind the pictures: browse counts, praise, collect, share, rotate, the description
// band and its editor, and the play button of videos. Variants derive from it and override the
// virtual operations.
//
//     auto browser = PhotoBrowser::create();
//     browser->setPhotoData(records);      // with bars
//     browser->setCurrentPhotoIndex(3);
//     browser->setPhotos(photos);
//     browser->setIsShowBars(true);
//     browser->setSelectId("12");
//     browser->show();
#pragma once

#include "albums/browser/PhotoBars.h"
#include "albums/browser/PhotoView.h"
#include "albums/browser/SavePhotoPop.h"
#include "albums/PhotoDescription.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/RecordChanges.h"
#include "core/requests/BrowserPhoto.h"

#include "widgets/text/EmotionSelectDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

class ActivityView;
class Button;
class EmojiTextLabel;
class GestureRecognizer;
class PhotoService;

// The keys of the session record's photo dictionaries: a prefix and the photo id in decimal.
struct PhotoStateKey {
    static std::string praised(const Json& photoId);      // photoZanDic: 1 once praised
    static std::string praiseNumber(const Json& photoId); // photoZanDic: the count after the praise
    static std::string collected(const Json& photoId);    // photoCollectDic: 0 once collected
    static std::string browse(const Json& photoId);       // photoCollectDic: the server's browse count
    static std::string info(const Json& photoId);         // photoInfoDic: the saved description
};

class PhotoBrowser : public ViewController,
                     public PhotoViewDelegate,
                     public PhotoTopbarDelegate,
                     public PhotoToolbarDelegate,
                     public PhotoSavePopDelegrate,
                     public ScrollViewDelegate,
                     public TextViewDelegate,
                     public EmotionSelectDelegate,
                     public BaseServiceDelegate {
public:
    static constexpr int pageTagBase = 1000;
    static constexpr int descriptionLimit = static_cast<int>(PhotoDescription::limit);
    static constexpr const char* browseTagPrefix = "20";
    static constexpr const char* collectTagPrefix = "30";

    static std::shared_ptr<PhotoBrowser> create();
    PhotoBrowser() = default;
    ~PhotoBrowser() override;

    const std::vector<BrowserPhoto>& photos() const { return m_photos; }
    void setPhotos(std::vector<BrowserPhoto> photos);
    int currentPhotoIndex() const { return m_currentPhotoIndex; }
    void setCurrentPhotoIndex(int index);
    const Json& photoData() const { return m_photoData; }
    void setPhotoData(Json records) { m_photoData = std::move(records); }
    const std::string& selectId() const { return m_selectId; }
    void setSelectId(std::string id) { m_selectId = std::move(id); }
    bool isShowBars() const { return m_isShowBars; }
    void setIsShowBars(bool show);
    // Presents the browser over the key window's root screen.
    void show();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Pages.
    void showPhotos();
    virtual void updateTollbarState();
    virtual void updatePariseState();
    // `key` is the ledger's key of the praise of the photo shown.
    virtual bool isPraiseOfCurrent(const std::string& key);
    // `key` is the ledger's key of the collect of the photo shown.
    virtual bool isCollectOfCurrent(const std::string& key);
    virtual void updateCollectState();
    virtual void updateToolbarIfPariseOk(int state, const Json& photoId);
    virtual void updateToolbarIfCollectOk(int state, int index);
    virtual void updateUserBrower(int index);
    void updatePhotoDetailInfo();
    void descriptionChanged(const RecordChanges::Change& change);
    void updateVideoButtonState();

    // Bar actions.
    void zan(int index) override;
    void collect(int index) override;
    void rotate(int index) override;
    void share(int index) override;
    void back() override;
    virtual void rotateImage();
    virtual void moreAction();
    virtual void shareAction();
    void videoButtonClickAction();

    // Save sheet.
    virtual void longPressGesture(GestureRecognizer& recognizer);
    void cancelClick() override;
    void saveClick() override;

    // Description editor.
    void showEditView();
    void editViewOkAction();
    // Sends the description of `record`: false when that photo's description is out already.
    virtual bool saveEditInfo(const Json& record, const std::string& newInfo);
    void dismissEditView();
    // Emotion input of the editor: the bar above the keyboard switches to the emotion panel and back.
    void emotionSwitchAction();
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;
    // Ends the editor's typing: the bar hides, the emotion panel closes, the text view resigns.
    void endDescriptionEditing();

    // Pages tell the browser.
    void photoViewImageFinishLoad(PhotoView& photoView) override;
    void photoViewSingleTap(PhotoView& photoView) override;
    void photoViewDidEndZoom(PhotoView& photoView) override;
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void textViewDidChange(TextView& textView) override;
    void textViewDidChangeSelection(TextView& textView) override;
    void textViewDidBeginEditing(TextView& textView) override;

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    const std::shared_ptr<ScrollView>& photoScrollView() const { return m_photoScrollView; }
    const std::set<std::shared_ptr<PhotoView>>& visiblePhotoViews() const { return m_visiblePhotoViews; }
    const std::set<std::shared_ptr<PhotoView>>& reusablePhotoViews() const { return m_reusablePhotoViews; }
    const std::shared_ptr<PhotoToolbar>& toolbar() const { return m_toolbar; }
    const std::shared_ptr<PhotoTopbar>& topbar() const { return m_topbar; }
    const std::shared_ptr<View>& phototDetailView() const { return m_phototDetailView; }
    const std::shared_ptr<EmojiTextLabel>& phototDetailLabel() const { return m_phototDetailLabel; }
    const std::shared_ptr<Button>& videoButton() const { return m_videoButton; }
    const std::shared_ptr<SavePhotoPop>& savePhotoPop() const { return m_savePhotoPop; }
    const std::shared_ptr<View>& editView() const { return m_editView; }
    const std::shared_ptr<TextView>& textView() const { return m_textView; }
    const std::shared_ptr<View>& emotionHead() const { return m_emotionHead; }
    const std::shared_ptr<Button>& emotionSwitchBtn() const { return m_emotionSwitchBtn; }
    int cursorLocation() const { return m_cursorLocation; }
    bool statusBarHiddenInited() const { return m_statusBarHiddenInited; }

protected:
    // Whether pages count browses as they appear (only the base browser does).
    virtual bool countsBrowses() const { return true; }
    virtual bool hasDescriptionBand() const { return true; }
    // The kind of record whose description the band shows, as told on the road.
    virtual const char* describedKind() const { return RecordChanges::kPhoto; }
    // The current index from the paging view's offset: the whole pages scrolled past.
    void updateCurrentPhotoIndex();
    bool indexInRecords(int index) const;
    const Json& record(int index) const;
    PhotoView* pageAt(int index) const;
    Json& photoZanDic();
    static Json& photoCollectDic();
    Json& photoInfoDic();
    // The cached value under the key, or nothing when the cache is no object or the value is absent
    // or null.
    static const Json* cached(const Json& dictionary, const std::string& key);
    // The loading overlay, made hidden on first use.
    const std::shared_ptr<ActivityView>& progressOverlay();
    // Takes page `index` and its record out; the browser then shows the page that followed it, or
    // the one before when it was the last.
    void removePhotoAtIndex(int index);

private:
    void createToolbar();
    void showPhotoViewAtIndex(int index);
    void addPhotoBrowseNumber(int index);
    std::string savedDescription(const Json& record);
    bool isCollected(const Json& record);
    // The kind a photo's collect is filed under, and the ledger's key of its collect.
    static int collectInfoType(const Json& record);
    static std::string collectKey(const Json& record);
    void createEditView();
    void createEmotionHead();
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);
    void showEmotionHeadAt(double y);
    void hideEmotionHead();
    void centerEditView();
    std::shared_ptr<PhotoBrowser> self();

    std::shared_ptr<ScrollView> m_photoScrollView;
    std::set<std::shared_ptr<PhotoView>> m_visiblePhotoViews;
    std::set<std::shared_ptr<PhotoView>> m_reusablePhotoViews;
    std::shared_ptr<PhotoToolbar> m_toolbar;
    std::shared_ptr<PhotoTopbar> m_topbar;
    bool m_statusBarHiddenInited { false };
    Json m_requests = Json::object();
    Json m_collectRequests = Json::object();
    std::shared_ptr<ActivityView> m_progress;
    int m_cursorLocation { 0 };
    std::shared_ptr<Button> m_videoButton;
    bool m_isShowBars { false };
    std::vector<BrowserPhoto> m_photos;
    int m_currentPhotoIndex { 0 };
    Json m_photoData = Json::array();
    std::string m_selectId;
    std::shared_ptr<SavePhotoPop> m_savePhotoPop;
    std::shared_ptr<TextView> m_textView;
    std::shared_ptr<PhotoService> m_service;
    std::shared_ptr<View> m_phototDetailView;
    std::shared_ptr<EmojiTextLabel> m_phototDetailLabel;
    std::shared_ptr<View> m_editView;
    std::shared_ptr<View> m_editBackView;
    std::shared_ptr<View> m_emotionHead;
    std::shared_ptr<Button> m_emotionSwitchBtn;
    double m_changedTextViewHeight { 0 };
    ObserverToken m_praiseWatch;
    ObserverToken m_descriptionChanges;
    ObserverToken m_keyboardWillShow;
    ObserverToken m_keyboardWillHide;
    std::shared_ptr<GestureRecognizer> m_longPress;
};

}
