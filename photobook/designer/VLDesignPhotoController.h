// VLDesignPhotoController: the time-album designer. The 21 pages of the chosen template lie side by
// side in a paging view; each of the 30 slots holds a photo of my album that the user pans and zooms
// inside it. Below are the page-range buttons with the help text and the bottom bar (photo counter,
// quick select, the picker, submit). Submitting renders the 21 pages to "composes/compose1.jpg" ..
// "compose21.jpg" on a worker of its own and hands the order record to the confirm-order screen.
//
//     auto designer = std::make_shared<VLDesignPhotoController>(30, photosInAlbum, nullptr, pages, order, true);
//     navigation->pushViewController(designer, true);
#pragma once

#include "photobook/VLMyAlbumSelectPhotoDelegate.h"
#include "photobook/designer/TimeAlbumLayout.h"
#include "photobook/designer/TimeAlbumPageRenderer.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextView.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class Image;
class ImageView;
class Label;
class Reachability;
class ScrollView;
class Timer;
class VLTimeAlbumOrder;
class WorkerPool;

class VLDesignPhotoController : public BaseViewController,
                                public ScrollViewDelegate,
                                public TextViewDelegate,
                                public VLMyAlbumSelectPhotoDelegate {
public:
    static constexpr const char* analyticsPage = "时光相册模板定制";
    static constexpr const char* counterFormat = "相册共21页,已经选择%lu/30张";
    static constexpr const char* failedSubmitToast = "订单提交失败，请稍后重试";
    static constexpr int pagingTag = 1000;
    static constexpr int countDownSeconds = 180;
    static constexpr int pageCount = TimeAlbumLayout::pageCount;
    static constexpr int slotCount = TimeAlbumLayout::slotCount;
    // The slot number ("indexInModel") of a chosen photo's entry, or -1 when it has none.
    static long long slotNumberOf(const Json& entry);

    // photoPage: the photos the product needs; curPhotoNum: the photos of my album, -1 with a ready
    // choice; photoUrl: the choice (photo entries) or null; backgroundImage: the template's page paths.
    VLDesignPhotoController(Json photoPage, std::int64_t curPhotoNum, Json photoUrl, std::vector<std::string> backgroundImage,
        std::shared_ptr<VLTimeAlbumOrder> orderInfo, bool showHead);
    ~VLDesignPhotoController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Building.
    void backBtn1();
    void setHelpBtn();
    void creatBtnView();
    void creatBtn();
    void creatTextView();
    void setScrollViewToView();
    void setSubviews();
    void setImageVIewToQXView();
    void creatShadowImage();
    void creatBottomView();
    void readLabel();

    // Actions.
    void helpBtn();
    void cancerBack();
    void buttonClick(int tag);
    void tap(int slot);
    void button1Click();
    void button2Click();
    void button4Click();
    void changePhoto();
    void goToCreatAblum();
    void NoteNetWork();

    // Filling the slots.
    void selectPhotoResults(const Json& photos) override;
    void compareFirstChooseWithLastChoose();
    void loadPhotoData();
    void fastGetImageView();
    void SDDownLoadImageWithArray(const Json& entries);

    // Submission and rendering.
    void submitClick();
    void creatProgress();
    void becomeLonger();
    void timeFireMethod();
    void composeImage(int page);
    void cancelButtonClick();

    // Scroll views and the help text.
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) override;
    void scrollViewDidZoom(ScrollView& scrollView) override;
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;
    void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) override;
    bool textViewShouldBeginEditing(TextView&) override { return false; }

    // What the screen shows and holds.
    const Json& photoUrl() const { return m_photoUrl; }
    const std::shared_ptr<VLTimeAlbumOrder>& orderInfo() const { return m_orderInfo; }
    int index() const { return m_index; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<std::shared_ptr<View>>& pageViews() const { return m_pageViews; }
    const std::vector<std::shared_ptr<ScrollView>>& scrollViewArr() const { return m_scrollViewArr; }
    const std::vector<std::shared_ptr<ImageView>>& imageViewMuArr() const { return m_imageViewMuArr; }
    const std::vector<std::shared_ptr<Button>>& AddBtnMuArr() const { return m_addBtnMuArr; }
    const std::vector<std::shared_ptr<ImageView>>& BackgroupImageViewArr() const { return m_backgroupImageViewArr; }
    const std::vector<std::shared_ptr<Button>>& array() const { return m_array; }
    const std::shared_ptr<Button>& selectedButton() const { return m_selectedButton; }
    const std::shared_ptr<Label>& titleLabel1() const { return m_titleLabel1; }
    const std::shared_ptr<View>& changeImageView() const { return m_changeImageView; }
    const std::shared_ptr<TextView>& helpTextView() const { return m_helpTextView; }
    const std::shared_ptr<Button>& helpButton() const { return m_helpButton; }
    const std::shared_ptr<View>& helpView() const { return m_helpView; }
    const std::shared_ptr<Label>& springLabel() const { return m_springLabel; }
    const std::shared_ptr<View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<Label>& alreadyChoose() const { return m_alreadyChoose; }
    const std::shared_ptr<Button>& button1() const { return m_button1; }
    const std::shared_ptr<Button>& button2() const { return m_button2; }
    const std::shared_ptr<Button>& button3() const { return m_button3; }
    const std::shared_ptr<Button>& button4() const { return m_button4; }
    const std::shared_ptr<Button>& cancelButton() const { return m_cancelButton; }
    // The page templates that have really arrived, by page index (a placeholder never counts).
    std::size_t backgroundCount() const;
    // Slots showing the picture of the current placement.
    std::size_t arrivedCount() const;
    const std::array<std::string, slotCount>& scrollImage() const { return m_scrollImage; }
    const std::shared_ptr<View>& progressBackView() const { return m_progressBackView; }
    const std::shared_ptr<Label>& changeNumLabel() const { return m_changeNumLabel; }
    const std::shared_ptr<Label>& progressLabel() const { return m_progressLabel; }
    double currentProgress() const { return m_currentProgress; }
    int countDownIndex() const { return m_countDownIndex; }
    bool isRendering() const { return m_rendering; }
    const std::vector<std::string>& imagesToUpload() const { return m_imagesToUpload; }
    const std::shared_ptr<Reachability>& reachability() const { return m_reachability; }

    // What page `page` shows now, as the renderer draws it (templates and slots read on the main loop).
    TimeAlbumPageRenderer::Page pageSnapshot(int page) const;
    // Every page as the slots show it now.
    std::vector<TimeAlbumPageRenderer::Page> currentPages() const;

private:
    struct Placement;

    std::shared_ptr<VLDesignPhotoController> self();
    std::weak_ptr<VLDesignPhotoController> weakSelf();
    double screenWidth() const;
    double screenHeight() const;
    std::shared_ptr<Button> makeBarButton(const std::string& title, const std::string& background, double fontSize);
    void setButton(const std::shared_ptr<Button>& button, bool enabled, const std::string& background, const Color& titleColor);
    void greyButton(const std::shared_ptr<Button>& button);
    void showContinueButton();
    void updateCounter();
    void selectRangeButton(int tag);
    void updateTitle(int page);
    int currentPage() const;
    void unlockPaging(ScrollView& scrollView);

    void loadTemplate(int page);
    // Clears slot `slot` (its load in flight ends) and shows its add button.
    void clearSlot(int slot);
    // Loads `entry`'s picture into slot `slot`; `fit` decides whether it arrives with the initial fit
    // (only when its path differs from the recorded one, unless `always`).
    enum class Fit { Never, WhenChanged, Always };
    void loadSlot(int slot, const Json& entry, Fit fit);
    void initialFit(int slot, const Image& picture);
    const Json* entryForSlotNumber(int number) const;
    void quickSelectAnswered(const Json* answer);

    void stopTimers();
    void removeProgress();
    void startRendering();
    void pageWritten(int page, bool written);
    void finishSubmission();
    // The confirmation of the album's order.
    void openConfirmation();
    void abandonRendering();
    std::filesystem::path pageFile(int page) const;

    Json m_photoPage;
    std::int64_t m_curPhotoNum { 0 };
    Json m_photoUrl = Json::array();
    std::vector<std::string> m_backgroundImage;
    std::shared_ptr<VLTimeAlbumOrder> m_orderInfo;
    bool m_showHeadView { false };

    int m_index { 0 };
    std::shared_ptr<ScrollView> m_scrollView;
    std::vector<std::shared_ptr<View>> m_pageViews;
    std::vector<std::shared_ptr<ScrollView>> m_scrollViewArr;
    std::vector<std::shared_ptr<ImageView>> m_imageViewMuArr;
    std::vector<std::shared_ptr<Button>> m_addBtnMuArr;
    std::vector<std::shared_ptr<ImageView>> m_backgroupImageViewArr;
    std::array<std::shared_ptr<Image>, pageCount> m_backgroundArr {};
    std::shared_ptr<Label> m_titleLabel1;
    std::shared_ptr<View> m_changeImageView;
    std::vector<std::shared_ptr<Button>> m_array;
    std::shared_ptr<Button> m_selectedButton;
    std::shared_ptr<ImageView> m_shadowImageView;
    std::shared_ptr<TextView> m_helpTextView;
    std::shared_ptr<Button> m_helpButton;
    std::shared_ptr<View> m_helpView;
    std::shared_ptr<Label> m_springLabel;
    std::shared_ptr<View> m_bottomView;
    std::shared_ptr<Label> m_alreadyChoose;
    std::shared_ptr<Button> m_button1;
    std::shared_ptr<Button> m_button2;
    std::shared_ptr<Button> m_button3;
    std::shared_ptr<Button> m_button4;

    // Filling: per slot, the load under way (a count that a clear or a new load moves on) and whether
    // the picture of the current placement has arrived.
    std::array<std::uint64_t, slotCount> m_slotLoad {};
    std::array<bool, slotCount> m_slotArrived {};
    std::array<std::string, slotCount> m_scrollImage {};
    Json m_curImageArr = Json::array();
    bool m_quickSelectRunning { false };

    // Submission.
    int m_countDownIndex { countDownSeconds };
    std::shared_ptr<Timer> m_timer;
    std::shared_ptr<Timer> m_countDownTimer;
    std::shared_ptr<View> m_progressBackView;
    std::shared_ptr<Label> m_backgroundLabel;
    std::shared_ptr<Label> m_progressLabel;
    std::shared_ptr<Label> m_changeNumLabel;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Button> m_cancelButton;
    double m_fill { 0 };
    double m_currentProgress { 0 };
    // What the fill stands for, counted rather than read back from its width: the pictures it
    // showed last in the photo phase (none at its start), and the pages this submission has written.
    std::optional<std::size_t> m_photosShown;
    int m_pagesWritten { 0 };
    std::vector<std::string> m_imagesToUpload;
    std::vector<TimeAlbumPageRenderer::Page> m_renderPages;
    // What the pages handed to the confirmation were drawn from, once drawn whole; and what the
    // rendering under way draws.
    std::vector<TimeAlbumPageRenderer::Page> m_drawnPages;
    std::vector<TimeAlbumPageRenderer::Page> m_drawingPages;
    bool m_rendering { false };
    std::uint64_t m_renderRun { 0 };
    std::unique_ptr<WorkerPool> m_worker;

    std::shared_ptr<Reachability> m_reachability;
    ObserverToken m_reachabilityToken;
};

}
