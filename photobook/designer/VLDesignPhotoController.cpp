/*
 * Builds the designer's screen and answers its buttons, its scrolling and the return of the
 * network. The 0-based slot index ties everything together: it finds a slot's scroll view, image
 * view and add button in three parallel arrays, and is also that scroll view's tag. viewDidLoad
 * fills those arrays first, then hangs their views into the pages, then builds the bars, whose
 * positions depend on the panel above them. The choice in m_photoUrl goes out to the picker
 * through changePhoto and comes in through selectPhotoResults. The paging view and the slots share
 * this object as their delegate, so the callbacks must tell them apart.
 */
#include "photobook/designer/VLDesignPhotoController.h"

#include "core/requests/VLTimeAlbumOrder.h"
#include "core/stores/UserInfo.h"
#include "photobook/picker/VLMyAlbumSelectPhotoViewController.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

const Color panelGrey = Color::rgb(240, 240, 240);
const Color disabledGrey = Color::rgb(150, 150, 150);
// Indexed by range: title k covers the pages from index 5 * k on, so title 2, "11-15", begins at
// page index 10. The last range holds a single page.
constexpr const char* rangeTitles[] = { "1-5", "6-10", "11-15", "16-20", "21" };
constexpr const char* helpText = "快速选择能够自动的帮您选择30张图片.\n在非照片区域滑动选择前后相册页,\n点击照片可以替换本张图片\n选中照片可以上下左右调整位置,两个指头可以放大缩小图片.";
// The wording of helpText with indents and blank lines, for the drop-down label that small screens
// use instead of the text view.
constexpr const char* springText = "    快速选择能够自动的帮您选择30张图片.\n\n    在非照片区域滑动选择前后相册页,\n\n    点击照片可以替换本张图片\n\n    选中照片可以上下左右调整位置,两个指头可以放大缩小图片.";
constexpr double helpHeight = 200;

// Decides where the help goes: a small screen gets the question-mark button and its drop-down, a
// larger one the text view under the range buttons.
bool isSmallScreen(double width, double height) { return height == 480 || width == 320; }

}

// A photoUrl that is not an array, null included, becomes an empty array, so m_photoUrl.size() can
// be used as the photo count from the start. Views are not built here because their callbacks need
// weakSelf, which works only once a shared_ptr owns the object.
VLDesignPhotoController::VLDesignPhotoController(Json photoPage, std::int64_t curPhotoNum, Json photoUrl,
    std::vector<std::string> backgroundImage, std::shared_ptr<VLTimeAlbumOrder> orderInfo, bool showHead)
    : m_photoPage(std::move(photoPage))
    , m_curPhotoNum(curPhotoNum)
    , m_photoUrl(photoUrl.is_array() ? std::move(photoUrl) : Json::array())
    , m_backgroundImage(std::move(backgroundImage))
    , m_orderInfo(std::move(orderInfo))
    , m_showHeadView(showHead)
    , m_worker(std::make_unique<WorkerPool>(1))
{
}

// The object no longer has a shared owner at this point, so self() and weakSelf() would throw; the
// delayed calls are therefore cancelled through the bare pointer.
VLDesignPhotoController::~VLDesignPhotoController()
{
    stopTimers();
    DelayedPerform::cancelPreviousPerformRequests(this);
    removeProgress();
}

// Needs a shared_ptr that already owns the screen: without one, shared_from_this throws
// std::bad_weak_ptr.
std::shared_ptr<VLDesignPhotoController> VLDesignPhotoController::self()
{
    return std::static_pointer_cast<VLDesignPhotoController>(shared_from_this());
}

// For callbacks kept by views that the screen itself owns. A strong pointer there would form a
// cycle and the screen would never be destroyed; with the weak one a late callback finds nothing
// and does nothing.
std::weak_ptr<VLDesignPhotoController> VLDesignPhotoController::weakSelf() { return self(); }

double VLDesignPhotoController::screenWidth() const { return Screen::main().bounds().width(); }
double VLDesignPhotoController::screenHeight() const { return Screen::main().bounds().height(); }

// Building -----------------------------------------------------------------------------------------

void VLDesignPhotoController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    backBtn()->setHidden(true);
    rightBtn()->setHidden(true);
    backBtn1();
    setHelpBtn();
    // Must come before creatBottomView, which reads the height of the panel made here to find its
    // own position.
    creatBtnView();

    m_titleLabel1 = std::make_shared<Label>(Rect { 0, 0, 200, 44 });
    m_titleLabel1->setFont(Font::boldSystemFont(20));
    m_titleLabel1->setTextColor(Color::whiteColor());
    m_titleLabel1->setTextAlignment(TextAlignment::Center);
    m_titleLabel1->setBackgroundColor(Color::clear());
    m_titleLabel1->setText("定制(1/21)");
    titleLabel()->setHidden(true);
    navigationItem().setTitleView(m_titleLabel1);

    auto weak = weakSelf();
    // One pass per slot, pushing to the three arrays together so that index k means the same slot
    // in each. A tap on the photo and a tap on the add button both end in tap(k). Frames are still
    // unset; setImageVIewToQXView gives them.
    for (int k = 0; k < slotCount; ++k) {
        auto image = std::make_shared<ImageView>();
        image->setUserInteractionEnabled(true);
        image->setClipsToBounds(true);
        image->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, k](GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->tap(k);
        }));
        m_imageViewMuArr.push_back(image);

        auto add = std::make_shared<Button>();
        add->setBackgroundImage(Image::imageNamed("addBtn.png"), ControlState::Normal);
        add->addTarget([weak, k](Control&) {
            if (auto screen = weak.lock())
                screen->tap(k);
        }, ControlEvent::TouchUpInside);
        m_addBtnMuArr.push_back(add);

        auto scroll = std::make_shared<ScrollView>();
        scroll->setDelegate(weak);
        scroll->setMinimumZoomScale(1);
        scroll->setMaximumZoomScale(3.75);
        scroll->setBounces(true);
        scroll->setAlwaysBounceHorizontal(true);
        scroll->setAlwaysBounceVertical(true);
        // viewForZoomingInScrollView uses this tag to find the image view, and scrollViewDidScroll
        // uses it to recognise a slot.
        scroll->setTag(k);
        scroll->setShowsHorizontalScrollIndicator(false);
        scroll->setShowsVerticalScrollIndicator(false);
        scroll->setBackgroundColor(Color::clear());
        m_scrollViewArr.push_back(scroll);
    }
    // Needs the filled slot arrays, since setSubviews looks up each page's slots in them.
    setScrollViewToView();
    creatShadowImage();
    creatBottomView();

    // -1 means the screen was opened with a ready choice: submit and continue take the places of
    // quick select and the picker button. Submit is enabled only for exactly 30 entries; with 29
    // it is shown grey. This has to follow creatBottomView, which makes the four buttons.
    if (m_curPhotoNum == -1) {
        m_button1->setHidden(true);
        m_button2->setHidden(true);
        m_button3->setHidden(false);
        m_button4->setHidden(false);
        if (m_photoUrl.size() == slotCount)
            setButton(m_button3, true, "u3447", Color::whiteColor());
        else
            greyButton(m_button3);
    } else {
        m_button1->setHidden(false);
        m_button2->setHidden(false);
        m_button3->setHidden(true);
        m_button4->setHidden(true);
    }

    // The designer's own watch on the network, beside the app's.
    m_reachability = Reachability::create();
    // Only the two reachable states reload pictures; any other status is ignored, and so is a call
    // that comes after the screen has gone.
    m_reachabilityToken = m_reachability->addStatusObserver([weak](ReachabilityStatus status) {
        auto screen = weak.lock();
        if (screen && (status == ReachabilityStatus::ReachableViaWWAN || status == ReachabilityStatus::ReachableViaWiFi))
            screen->NoteNetWork();
    });
    m_reachability->startMonitoring();

    // A ready choice is placed one second later by handing it to selectPhotoResults, the same
    // entry point the picker's delegate interface uses. Without a ready choice the slots wait for
    // the user.
    if (m_curPhotoNum == -1)
        DelayedPerform::performAfterDelay(self(), "goToCreatAblum", seconds(1), ScreenScope::bind(this, [weak] {
            if (auto screen = weak.lock())
                screen->goToCreatAblum();
        }));
}

void VLDesignPhotoController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    view()->setBackgroundColor(Color::whiteColor());
    AnalyticsClient::shared().beginLogPageView(analyticsPage);
}

void VLDesignPhotoController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(analyticsPage);
}

void VLDesignPhotoController::backBtn1()
{
    auto cancel = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, 60, 30 });
    cancel->setTitle("取消", ControlState::Normal);
    cancel->setBackgroundImage(Image::imageNamed("done-btn-bg-sel.png"), ControlState::Normal);
    cancel->setImageEdgeInsets({ 0, -13, 0, 0 });
    auto weak = weakSelf();
    cancel->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->cancerBack();
    }, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(cancel));
}

// On larger screens this makes nothing and m_helpButton stays null, so users of helpButton() must
// expect that.
void VLDesignPhotoController::setHelpBtn()
{
    if (!isSmallScreen(screenWidth(), screenHeight()))
        return;
    m_helpButton = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, 30, 30 });
    m_helpButton->setBackgroundImage(Image::imageNamed("questionMark.png"), ControlState::Normal);
    auto weak = weakSelf();
    m_helpButton->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->helpBtn();
    }, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(m_helpButton));
}

void VLDesignPhotoController::creatBtnView()
{
    const double W = screenWidth(), H = screenHeight();
    // The gap of W / 37.5 under the square pages is filled by the shadow line. On a 375 x 667
    // screen the panel starts at 385 and is 667 - 375 - 83.375 - 64 = 144.625 high.
    m_changeImageView = std::make_shared<View>(Rect { 0, W + W / 37.5, W, H - W - H / 8 - 64 });
    m_changeImageView->setBackgroundColor(panelGrey);
    view()->addSubview(m_changeImageView);
    creatBtn();
    if (!isSmallScreen(W, H))
        creatTextView();
}

void VLDesignPhotoController::creatBtn()
{
    const double W = screenWidth(), H = screenHeight();
    // Five buttons and six equal gaps fill the width exactly: at 375 x 667 the gap is about 9.96
    // and each button about 63.05 wide.
    const double g = H / 67, b = (W - 6 * g) / 5;
    auto weak = weakSelf();
    for (int k = 0; k < 5; ++k) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { g + k * (g + b), g, b, H / 27 });
        button->setTag(k);
        button->titleLabel()->setFont(Font::systemFont(W / 22));
        button->setTitle(rangeTitles[k], ControlState::Normal);
        button->setBackgroundImage(Image::imageNamed("u3449"), ControlState::Normal);
        button->setTitleColor(Color::black(), ControlState::Normal);
        button->setBackgroundImage(Image::imageNamed("u3429"), ControlState::Selected);
        button->setTitleColor(Color::whiteColor(), ControlState::Selected);
        button->addTarget([weak, k](Control&) {
            if (auto screen = weak.lock())
                screen->buttonClick(k);
        }, ControlEvent::TouchDown);
        m_changeImageView->addSubview(button);
        // The position in m_array must equal the button's k, because selectRangeButton looks
        // buttons up by it.
        m_array.push_back(button);
    }
    m_selectedButton = m_array.front();
    m_selectedButton->setSelected(true);
}

void VLDesignPhotoController::creatTextView()
{
    const double W = screenWidth(), H = screenHeight();
    const double panel = m_changeImageView->frame().height();
    // Starts below the buttons, with one gap of H / 67 above them and one below. H / 33.5 is the
    // same two gaps, so the text view ends at the panel's bottom edge.
    m_helpTextView = std::make_shared<TextView>(Rect { 10, H / 27 + 2 * H / 67, W - 20, panel - H / 27 - H / 33.5 });
    m_helpTextView->setFont(Font::systemFont(12));
    m_helpTextView->setTextColor(Color::white(0.5));
    m_helpTextView->setBackgroundColor(panelGrey);
    m_helpTextView->setTextContainerInset({});
    m_helpTextView->setEditable(false);
    m_helpTextView->setDelegate(weakSelf());
    m_helpTextView->setText(helpText);
    m_changeImageView->addSubview(m_helpTextView);
}

void VLDesignPhotoController::setScrollViewToView()
{
    const double W = screenWidth();
    m_scrollView = std::make_shared<ScrollView>(Rect { 0, 0, W, W });
    // Lies outside the slot tags 0 to 29, so the paging view is not taken for a slot.
    m_scrollView->setTag(pagingTag);
    m_scrollView->setContentSize({ pageCount * W, W });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setBounces(false);
    m_scrollView->setDelegate(weakSelf());
    view()->addSubview(m_scrollView);
    setSubviews();
}

void VLDesignPhotoController::setSubviews()
{
    const double W = screenWidth();
    // Serves as the loop's page cursor here: setImageVIewToQXView takes its page from m_index, not
    // from an argument, so it has to advance in step with i.
    m_index = 0;
    for (int i = 0; i < pageCount; ++i) {
        auto page = std::make_shared<View>(Rect { i * W, 0, W, W });
        page->setBackgroundColor(panelGrey);
        m_scrollView->addSubview(page);
        m_pageViews.push_back(page);
        setImageVIewToQXView();

        auto templateView = std::make_shared<ImageView>(Rect { 0, 0, W, W });
        // The template covers the whole page, so it must let touches through to the photos and add
        // buttons beneath it.
        templateView->setUserInteractionEnabled(false);
        // Must be stored before loadTemplate(i), which finds the view by page index.
        m_backgroupImageViewArr.push_back(templateView);
        loadTemplate(i);
        for (int slot : TimeAlbumLayout::slotsOfPage(i)) {
            auto& scroll = m_scrollViewArr[static_cast<std::size_t>(slot)];
            page->addSubview(scroll);
            scroll->addSubview(m_imageViewMuArr[static_cast<std::size_t>(slot)]);
            page->addSubview(m_addBtnMuArr[static_cast<std::size_t>(slot)]);
        }
        // Added last so that it lies over the slots, the same stacking the rendered page has.
        page->addSubview(templateView);
        ++m_index;
    }
}

// Places the slots of page m_index. The image view's frame starts at 0, 0 because it sits inside
// the slot's scroll view, while the scroll view and the add button are placed in page coordinates.
void VLDesignPhotoController::setImageVIewToQXView()
{
    const double W = screenWidth();
    for (int slot : TimeAlbumLayout::slotsOfPage(m_index)) {
        const auto k = static_cast<std::size_t>(slot);
        const Rect frame = TimeAlbumLayout::slotRect(slot, W);
        m_scrollViewArr[k]->setFrame(frame);
        m_imageViewMuArr[k]->setFrame({ 0, 0, frame.width(), frame.height() });
        m_addBtnMuArr[k]->setFrame(TimeAlbumLayout::addButtonRect(slot, W));
    }
}

// Can be called again for the same page, as NoteNetWork does for templates still missing. The
// page's view must already be in m_backgroupImageViewArr.
void VLDesignPhotoController::loadTemplate(int page)
{
    const auto i = static_cast<std::size_t>(page);
    const auto& templateView = m_backgroupImageViewArr[i];
    auto placeholder = Image::imageNamed("user-logo");
    // A page the template does not list keeps the placeholder and never counts.
    if (i >= m_backgroundImage.size()) {
        templateView->setImage(placeholder);
        return;
    }
    auto weak = weakSelf();
    // The picture is recorded only when it really arrives. A failed load leaves the page's entry
    // null, which keeps it out of backgroundCount and makes NoteNetWork ask again.
    templateView->setImageWithURL(UserInfo::getImgUrl(m_backgroundImage[i]), placeholder, [weak, i](std::shared_ptr<Image> picture) {
        if (auto screen = weak.lock(); screen && picture)
            screen->m_backgroundArr[i] = std::move(picture);
    });
}

std::size_t VLDesignPhotoController::backgroundCount() const
{
    std::size_t count = 0;
    for (const auto& picture : m_backgroundArr)
        count += picture ? 1 : 0;
    return count;
}

void VLDesignPhotoController::creatShadowImage()
{
    const double W = screenWidth();
    m_shadowImageView = std::make_shared<ImageView>(Rect { 0, W, W, W / 37.5 });
    m_shadowImageView->setImage(Image::imageNamed("shadowLine"));
    view()->addSubview(m_shadowImageView);
}

// Adds the button to m_bottomView, which must exist by then; the caller still has to set the frame
// and the action.
std::shared_ptr<Button> VLDesignPhotoController::makeBarButton(const std::string& title, const std::string& background, double fontSize)
{
    auto button = std::make_shared<Button>();
    button->setTitle(title, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(fontSize));
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->setBackgroundImage(Image::imageNamed(background), ControlState::Normal);
    m_bottomView->addSubview(button);
    return button;
}

void VLDesignPhotoController::creatBottomView()
{
    const double W = screenWidth(), H = screenHeight();
    // The bar takes what is left under the panel. On a 375 x 667 screen y is 385 + 144.625 =
    // 529.625 and h is 667 - 529.625 - 64 = 73.375.
    const double y = W + W / 37.5 + m_changeImageView->frame().height();
    const double h = H - y - 64;
    m_bottomView = std::make_shared<View>(Rect { 0, y, W, h });
    m_bottomView->setBackgroundColor(Color::whiteColor());
    view()->addSubview(m_bottomView);

    m_alreadyChoose = std::make_shared<Label>(Rect { H / 100, 0, W / 2, h });
    m_alreadyChoose->setFont(Font::systemFont(H / 48));
    m_alreadyChoose->setTextColor(Color::black());
    m_alreadyChoose->setBackgroundColor(Color::clear());
    m_bottomView->addSubview(m_alreadyChoose);
    updateCounter();

    // Two places serve four buttons: quick select and submit share the right one, the picker
    // button and continue the left one. Whoever shows one of a pair must hide the other. At width
    // 375 they start at 303.125 and 221.875, each 62.5 wide, with 18.75 between them.
    const Rect first { W - W / 40 - W / 6, h / 4, W / 6, h / 2 };
    const Rect second { W - 3 * W / 40 - 2 * W / 6, h / 4, W / 6, h / 2 };
    auto weak = weakSelf();
    auto wire = [weak](const std::shared_ptr<Button>& button, void (VLDesignPhotoController::*action)()) {
        button->addTarget([weak, action](Control&) {
            if (auto screen = weak.lock())
                ((*screen).*action)();
        }, ControlEvent::TouchUpInside);
    };
    m_button1 = makeBarButton("快速选择", "u3429", H / 50);
    m_button1->setFrame(first);
    // Quick select needs at least as many photos in my album as the product takes: with 30 needed,
    // 30 enable it and 29 leave it disabled.
    if (m_curPhotoNum >= json::integerValue(m_photoPage))
        setButton(m_button1, true, "u3429", Color::whiteColor());
    else
        setButton(m_button1, false, "u3449", Color::whiteColor());
    wire(m_button1, &VLDesignPhotoController::button1Click);

    m_button3 = makeBarButton("提交订单", "u3447", H / 50);
    m_button3->setFrame(first);
    m_button3->setHidden(true);
    wire(m_button3, &VLDesignPhotoController::submitClick);

    m_button2 = makeBarButton("马上选择", "u3433", H / 50);
    m_button2->setFrame(second);
    wire(m_button2, &VLDesignPhotoController::button2Click);

    m_button4 = makeBarButton("继续选择", "u3429", H / 50);
    m_button4->setFrame(second);
    m_button4->setHidden(true);
    wire(m_button4, &VLDesignPhotoController::button4Click);
}

// Sets the same look for the normal and the disabled state, so the caller's background and colour
// decide how the button appears whether or not it can be pressed.
void VLDesignPhotoController::setButton(const std::shared_ptr<Button>& button, bool enabled, const std::string& background, const Color& titleColor)
{
    button->setBackgroundImage(Image::imageNamed(background), ControlState::Normal);
    button->setBackgroundImage(Image::imageNamed(background), ControlState::Disabled);
    button->setTitleColor(titleColor, ControlState::Normal);
    button->setTitleColor(titleColor, ControlState::Disabled);
    button->setEnabled(enabled);
}

void VLDesignPhotoController::greyButton(const std::shared_ptr<Button>& button) { setButton(button, false, "u3449", disabledGrey); }

void VLDesignPhotoController::showContinueButton()
{
    m_button2->setHidden(true);
    m_button4->setHidden(false);
    setButton(m_button4, true, "u3429", Color::whiteColor());
}

void VLDesignPhotoController::updateCounter()
{
    // The cast gives the argument the type that %lu in counterFormat expects.
    m_alreadyChoose->setText(format(counterFormat, static_cast<unsigned long>(m_photoUrl.size())));
}

// Help and leaving ---------------------------------------------------------------------------------

void VLDesignPhotoController::readLabel()
{
    // Needs m_helpView, so helpBtn calls it right after creating that view. The label starts
    // hidden and is shown when the help opens.
    m_springLabel = std::make_shared<Label>(Rect { 0, 0, screenWidth(), helpHeight });
    m_springLabel->setTextColor(Color::whiteColor());
    m_springLabel->setFont(Font::systemFont(11));
    m_springLabel->setNumberOfLines(0);
    m_springLabel->setBackgroundColor(Color::clear());
    m_springLabel->setText(springText);
    m_springLabel->setHidden(true);
    m_helpView->addSubview(m_springLabel);
}

// Toggles the drop-down help. The view is made on first use with height 0 and clips its content,
// so its height alone says whether it is open: 0 opens it to helpHeight, anything else closes it.
void VLDesignPhotoController::helpBtn()
{
    const double W = screenWidth();
    if (!m_helpView) {
        m_helpView = std::make_shared<View>(Rect { 0, 0, W, 0 });
        m_helpView->setBackgroundColor(Color::black().withAlpha(0.4));
        m_helpView->setClipsToBounds(true);
        view()->addSubview(m_helpView);
        readLabel();
    }
    const bool open = m_helpView->frame().height() == 0;
    ViewAnimation::animate(0.25, 0, AnimationOption::CurveEaseInOut, [this, W, open] {
        m_helpView->setFrame({ 0, 0, W, open ? helpHeight : 0 });
    });
    m_springLabel->setHidden(!open);
}

// Asks before leaving, since the design is not yet submitted. The screen is popped from leftBlock,
// and only if it still exists and sits in a navigation controller.
void VLDesignPhotoController::cancerBack()
{
    auto card = std::make_shared<PopDialogView>("提示", "您的订制还没有完成提交,确认取消么？", "确认取消", "继续定制");
    auto weak = weakSelf();
    card->leftBlock = [weak] {
        auto screen = weak.lock();
        if (auto navigation = screen ? screen->navigationController() : nullptr)
            navigation->popViewController(true);
    };
    card->show();
}

// Paging, the title and the pan lock ---------------------------------------------------------------

int VLDesignPhotoController::currentPage() const
{
    const double W = screenWidth();
    // Before the paging view exists, or without a width to divide by, the answer is the first
    // page.
    if (!m_scrollView || W <= 0)
        return 0;
    // Rounds down, so between two pages the left one counts: at width 375 an offset of 700 gives
    // 1. The clamp keeps the result a valid page index, 0 to 20.
    return std::clamp(static_cast<int>(std::floor(m_scrollView->contentOffset().x / W)), 0, pageCount - 1);
}

void VLDesignPhotoController::updateTitle(int page)
{
    if (m_titleLabel1)
        m_titleLabel1->setText(format("定制(%ld/21)", static_cast<long>(page + 1)));
}

void VLDesignPhotoController::selectRangeButton(int tag)
{
    if (tag < 0 || tag >= static_cast<int>(m_array.size()))
        return;
    // Clearing the old button first matters when the same range is chosen again: in the other
    // order it would end up unselected.
    if (m_selectedButton)
        m_selectedButton->setSelected(false);
    m_selectedButton = m_array[static_cast<std::size_t>(tag)];
    m_selectedButton->setSelected(true);
}

// Range 2 goes to page index 10, an offset of 3750 at width 375, and the title shows 11/21. The
// button is selected here because the animated move ends in scrollViewDidEndScrollingAnimation,
// which only lifts the lock.
void VLDesignPhotoController::buttonClick(int tag)
{
    selectRangeButton(tag);
    m_scrollView->setContentOffset({ 5.0 * tag * screenWidth(), 0 }, true);
    updateTitle(5 * tag);
}

// Lifts the lock on the paging view whichever scroll view reports the event, so a photo that has
// come to rest does not leave the pages stuck.
void VLDesignPhotoController::unlockPaging(ScrollView&)
{
    if (m_scrollView)
        m_scrollView->setScrollEnabled(true);
}

// Null for the paging view, so the pages themselves do not zoom; a slot zooms the image view
// stored under its tag.
std::shared_ptr<View> VLDesignPhotoController::viewForZoomingInScrollView(ScrollView& scrollView)
{
    const int tag = scrollView.tag();
    if (&scrollView == m_scrollView.get() || tag < 0 || tag >= static_cast<int>(m_imageViewMuArr.size()))
        return nullptr;
    return m_imageViewMuArr[static_cast<std::size_t>(tag)];
}

void VLDesignPhotoController::scrollViewDidScroll(ScrollView& scrollView)
{
    // Read from the paging view even when a slot is the one scrolling, so moving a photo leaves
    // the page number unchanged.
    m_index = currentPage();
    updateTitle(m_index);
    // A photo moving inside its slot must not turn the page.
    if (&scrollView != m_scrollView.get() && scrollView.tag() >= 0 && scrollView.tag() < slotCount)
        m_scrollView->setScrollEnabled(false);
}

void VLDesignPhotoController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    m_index = currentPage();
    // Five pages to a range: page index 7 selects button 1, and index 20, the last page, selects
    // button 4.
    selectRangeButton(m_index >= 20 ? 4 : m_index / 5);
    unlockPaging(scrollView);
}

// These callbacks only lift the lock; the next scrollViewDidScroll from a slot sets it again.
void VLDesignPhotoController::scrollViewDidZoom(ScrollView& scrollView) { unlockPaging(scrollView); }
void VLDesignPhotoController::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { unlockPaging(scrollView); }
void VLDesignPhotoController::scrollViewWillBeginDragging(ScrollView& scrollView) { unlockPaging(scrollView); }
void VLDesignPhotoController::scrollViewWillBeginDecelerating(ScrollView& scrollView) { unlockPaging(scrollView); }
void VLDesignPhotoController::scrollViewDidEndDragging(ScrollView& scrollView, bool) { unlockPaging(scrollView); }
void VLDesignPhotoController::scrollViewWillEndDragging(ScrollView& scrollView, Point, Point&) { unlockPaging(scrollView); }

// Changing photos ----------------------------------------------------------------------------------

void VLDesignPhotoController::tap(int)
{
    // The slot number is not used: every slot opens the picker on the whole choice, not on a
    // single photo.
    compareFirstChooseWithLastChoose();
    changePhoto();
    showContinueButton();
}

// The picker starts from the current choice and holds the designer only weakly as its delegate.
// Without a navigation controller it is simply dropped.
void VLDesignPhotoController::changePhoto()
{
    auto picker = VLMyAlbumSelectPhotoViewController::initWithSelectPhotos(m_photoUrl, json::integerValue(m_photoPage), m_showHeadView);
    picker->setDelegate(std::weak_ptr<VLMyAlbumSelectPhotoDelegate>(weakSelf()));
    if (auto navigation = navigationController())
        navigation->pushViewController(picker, true);
}

// Starts the quick selection and swaps the button for submit in the same place. The picker button
// turns grey and disabled, and continue is hidden.
void VLDesignPhotoController::button1Click()
{
    loadPhotoData();
    m_button1->setHidden(true);
    m_button3->setHidden(false);
    setButton(m_button3, true, "u3447", Color::whiteColor());
    greyButton(m_button2);
    m_button4->setHidden(true);
}

void VLDesignPhotoController::button2Click()
{
    compareFirstChooseWithLastChoose();
    changePhoto();
    m_button2->setHidden(true);
    m_button4->setHidden(false);
}

void VLDesignPhotoController::button4Click()
{
    compareFirstChooseWithLastChoose();
    changePhoto();
}

void VLDesignPhotoController::goToCreatAblum() { selectPhotoResults(m_photoUrl); }

void VLDesignPhotoController::NoteNetWork()
{
    // Slots count from 0 and the entries' numbers from 1, so slot 0 takes the entry numbered 1.
    // Each slot is cleared first, and one without an entry stays empty with its add button.
    // Fit::Never asks for the picture without a new initial fit.
    for (int k = 0; k < slotCount; ++k) {
        clearSlot(k);
        if (const Json* entry = entryForSlotNumber(k + 1))
            loadSlot(k, *entry, Fit::Never);
    }
    // Templates that did not arrive are asked for again.
    for (int page = 0; page < pageCount; ++page)
        if (!m_backgroundArr[static_cast<std::size_t>(page)] && static_cast<std::size_t>(page) < m_backgroundImage.size())
            loadTemplate(page);
}

}
