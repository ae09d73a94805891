// VLPublishNoticeViewController: "发布通知公告", where a teacher writes a class notice: receivers, a
// title of 30 characters, a content of 5000 characters with up to 9 pictures placed in the text
// (each uploaded as soon as it is inserted), a source line, the signature and, with the
// home-information right, a cover for the home page. Publishing posts "app/garden/noticeAdd" at
// once when every picture (and the cover) is stored, else hands a notice task to the background
// queue and leaves.
//
// The editing half (content box, picture records and their uploads, limits, emotions, the content
// array) is in VLPublishNoticeEditor.cpp.
#pragma once

#include "core/background/VLBackgroundTaskData.h"
#include "core/network/BaseServiceDelegate.h"
#include "core/network/SendBusyWatch.h"
#include "core/network/SendLedger.h"
#include "core/protocols/ReleaseNoticeDelegate.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/upload/VLOssToolDelegate.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class GetClassListService;
class Image;
class ImageView;
class Label;
class ScrollView;
class VLOssTool;
class View;

class VLPublishNoticeViewController : public BaseViewController,
                                      public TextViewDelegate,
                                      public SelectPhotoPopDelegrate,
                                      public ReleaseNoticeDelegate,
                                      public EmotionSelectDelegate,
                                      public VLOssToolDelegate,
                                      public BaseServiceDelegate {
public:
    using ItemPtr = std::shared_ptr<VLBackgroundTaskData>;

    static constexpr const char* kPageName = "发布通知";
    static constexpr const char* kTitle = "发布通知公告";
    static constexpr std::size_t kTitleLimit = 30;
    static constexpr std::size_t kSourceLimit = 15;
    static constexpr std::size_t kContentLimit = 5000;
    static constexpr std::size_t kPictureLimit = 9;
    static constexpr std::size_t kPreviewLimit = 100;
    static constexpr double kContentMinHeight = 240;
    static constexpr const char* kContentHint = "请在此输入正文";
    static constexpr const char* kTitleHint = "请在此输入标题";
    static constexpr const char* kNoReceivers = "暂未选择";
    static constexpr const char* kCoverTip = "请选择一张照片作为资讯广告图";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    VLPublishNoticeViewController();
    ~VLPublishNoticeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Leaves: every upload cancelled, the pictures forgotten, nothing published.
    void backClick() override;
    // Publishes.
    void rightButtonClickAction() override;

    std::shared_ptr<PublishRefreshDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PublishRefreshDelegate> delegate) { m_delegate = std::move(delegate); }

    // The form.
    void loadClassList();
    void selectReceivers();
    void bottomToolButtonClickAction(int tag);
    void selectCover();
    void returnSelectClassInfo(const Json& info) override;
    void selectOk(const std::vector<std::shared_ptr<Image>>& images) override;
    void selectCancel() override { }
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    // The editing half.
    void insertPictureAction();
    void insertPictures(const std::vector<std::shared_ptr<Image>>& images);
    void deletePicture(int pictureTag);
    // The content items in text order (text items made here, picture items the records themselves).
    std::vector<ItemPtr> createTextAndImageListFromContent();
    std::size_t caculateUploadPictureAmount() const;
    std::size_t caculateContentPictureAmount() const;
    void cancelAllUpload();
    void uploadInformationPicture();
    void tapBegin();
    void emotionSwitchAction();
    void selectEmotionName(const std::string& name) override;
    void deleteEmotion() override;
    void uploadSuccess(const std::vector<std::string>& fileNames) override;
    void uploadFailed() override;
    bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) override;
    void textViewDidChange(TextView& textView) override;
    void textViewDidBeginEditing(TextView& textView) override;
    void textViewDidChangeSelection(TextView& textView) override;
    // The content's length without its pictures and their line breaks.
    std::size_t pureContentLength() const;

    // Views.
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<Button>& receiversButton() const { return m_receiversButton; }
    const std::shared_ptr<TextView>& titleView() const { return m_titleView; }
    const std::shared_ptr<TextView>& contentView() const { return m_contentView; }
    const std::shared_ptr<TextView>& sourceView() const { return m_sourceView; }
    const std::shared_ptr<Label>& titleHint() const { return m_titleHint; }
    const std::shared_ptr<Label>& contentHint() const { return m_contentHint; }
    const std::shared_ptr<ImageView>& signCheck() const { return m_signCheck; }
    const std::shared_ptr<Button>& signButton() const { return m_signButton; }
    const std::shared_ptr<ImageView>& homeCheck() const { return m_homeCheck; }
    const std::shared_ptr<Button>& homeButton() const { return m_homeButton; }
    const std::shared_ptr<ImageView>& coverView() const { return m_coverView; }
    const std::shared_ptr<Label>& coverTip() const { return m_coverTip; }
    const std::shared_ptr<View>& bottomPart() const { return m_bottomPart; }
    const std::shared_ptr<View>& emotionHead() const { return m_emotionHead; }
    const std::shared_ptr<Button>& emotionSwitchBtn() const { return m_emotionSwitchBtn; }
    const std::shared_ptr<Button>& selectPictureBtn() const { return m_selectPictureBtn; }

    // State.
    const std::vector<ItemPtr>& selectPictures() const { return m_selectPictures; }
    bool isUploadingPicture() const { return m_isUploadingPicture; }
    bool isUploadCanceled() const { return m_isUploadCanceled; }
    long long curUploadIndex() const { return m_curUploadIndex; }
    const std::optional<std::string>& firstText() const { return m_firstText; }
    int selectClassCount() const { return m_selectClassCount; }
    const Json& classData() const { return m_classData; }
    const std::optional<std::string>& firstPageCoverImagePath() const { return m_firstPageCoverImagePath; }
    // The publish is a send of the app's ledger keyed by the classes it goes to: busy from the tap to
    // its answer, also on another form to the same classes; one queued in the background leaves the
    // form busy as it goes.
    std::string sendKey() const;
    bool isThreadRunning() const;
    bool isHomeOn() const;
    bool isSignOn() const;

private:
    std::weak_ptr<VLPublishNoticeViewController> weakSelf();
    void buildForm();
    void buildToolBar();
    void setCheck(ImageView& check, bool on);
    bool coverCounts() const;
    bool coverPending() const;
    std::string sourceText() const;
    void publishDirectly(const SendLedger::Ticket& ticket);
    void publishInBackground();
    void directAnswered(const Json* answer);
    void leave();
    // The editing half's steps.
    void runUploadQueue();
    void bringRecordsInLineWithText();
    void cancelUploadOf(const ItemPtr& record);
    void layoutContentBox();
    void setContent(std::string text, std::vector<std::shared_ptr<View>> views, std::size_t caret);
    void updateContentHint();
    // A text limited to `limit` units: cuts it with the toast when longer.
    std::shared_ptr<ImageView> pictureView(const std::shared_ptr<Image>& image);

    std::weak_ptr<PublishRefreshDelegate> m_delegate;
    std::shared_ptr<GetClassListService> m_getClassListService;

    int m_selectClassCount { 0 };
    std::optional<std::string> m_selectClassIds;
    Json m_selectTeacher;
    Json m_selectMember;
    Json m_classData = Json::array();
    bool m_curSelectedPictureIsForContent { true };
    std::shared_ptr<Image> m_coverImage;
    bool m_firstPageCoverImageSelected { false };
    std::optional<std::string> m_firstPageCoverImagePath;
    std::optional<SendLedger::Ticket> m_publishing;
    bool m_queued { false };
    // The publish button, off while isThreadRunning().
    SendBusyWatch m_sendBusy;

    std::vector<ItemPtr> m_selectPictures;
    long long m_curUploadIndex { -1 };
    bool m_isUploadingPicture { false };
    bool m_isUploadCanceled { false };
    std::shared_ptr<VLOssTool> m_ossTool;
    // The picture whose upload runs.
    std::weak_ptr<VLBackgroundTaskData> m_uploadingRecord;
    // The cover whose upload runs; its answer counts only while it is still the chosen cover.
    std::shared_ptr<Image> m_coverUploading;
    std::optional<std::string> m_firstText;
    int m_curEditType { 0 };
    bool m_lastCharecterIsDelete { false };
    std::weak_ptr<TextView> m_curTextView;
    std::size_t m_cursorLocation { 0 };
    std::size_t m_lastCursorLocation { 0 };
    double m_changedTextViewHeight { 0 };

    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<Button> m_receiversButton;
    std::shared_ptr<TextView> m_titleView;
    std::shared_ptr<Label> m_titleHint;
    std::shared_ptr<TextView> m_contentView;
    std::shared_ptr<Label> m_contentHint;
    std::shared_ptr<View> m_bottomPart;
    std::shared_ptr<TextView> m_sourceView;
    std::shared_ptr<Label> m_userNameLabel;
    std::shared_ptr<ImageView> m_signCheck;
    std::shared_ptr<Button> m_signButton;
    std::shared_ptr<ImageView> m_homeCheck;
    std::shared_ptr<Button> m_homeButton;
    std::shared_ptr<ImageView> m_coverView;
    std::shared_ptr<Label> m_coverTip;
    std::shared_ptr<View> m_emotionHead;
    std::shared_ptr<Button> m_emotionSwitchBtn;
    std::shared_ptr<Button> m_selectPictureBtn;
    ObserverToken m_keyboardShow;
    ObserverToken m_keyboardHide;
};

}
