// The designer's submission: the progress overlay with its 1 s step and its 180 s countdown, the
// rendering of the 21 pages one by one on the designer's worker (a 1 s pause on the run loop between
// pages) and the hand-over of the order record to the confirm-order screen.
#include "photobook/designer/VLDesignPhotoController.h"

#include "core/network/SendLedger.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/media/VideoUtil.h"
#include "core/requests/VLTimeAlbumOrder.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/ScrollView.h"

namespace vorlo {

namespace {

const Color fillBlue = Color::rgb(66, 198, 247);
const Color cancelRed = Color::rgb(250, 80, 116);
// The bar has three stretches: it opens at 58%, arriving pictures carry it over the next 38% and
// the written pages fill the rest from 96%. The 0.38 in becomeLonger is the gap between these two
// shares, so the three numbers change together.
constexpr double startShare = 0.58;
constexpr double renderShare = 0.96;
constexpr const char* composeKey = "composeImage";

std::shared_ptr<Label> overlayLabel(const Rect& frame, const std::string& text)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(12));
    label->setTextColor(Color::whiteColor());
    return label;
}

}

// The overlay's back view doubles as the sign that a submission is running, so a second tap does
// nothing until removeProgress has reset it.
void VLDesignPhotoController::submitClick()
{
    if (m_progressBackView)
        return;
    // The album's order is on its way, or made from the pages as they are: they are not drawn
    // again, and the confirmation shows that order (busy until it is answered, then its payment).
    // Pages changed since make an order of their own, drawn and uploaded afresh.
    if (m_orderInfo && m_orderInfo->isOrderedOrSending()) {
        if (SendLedger::shared().isBusy(m_orderInfo->sendKey()) || currentPages() == m_drawnPages) {
            openConfirmation();
            return;
        }
    }
    m_countDownIndex = countDownSeconds;
    creatProgress();
    auto weak = weakSelf();
    // This timer drives the whole submission through becomeLonger. The second one only counts down
    // to the cancel button, so stopping it early does not hold up the work.
    m_timer = Timer::scheduled(seconds(1), true, ScreenScope::bind(this, [weak](Timer&) {
        if (auto screen = weak.lock())
            screen->becomeLonger();
    }));
    m_countDownTimer = Timer::scheduled(seconds(1), true, ScreenScope::bind(this, [weak](Timer&) {
        if (auto screen = weak.lock())
            screen->timeFireMethod();
    }));
    setButton(m_button4, true, "u3429", Color::whiteColor());
}

// Builds the overlay and resets the state that becomeLonger reads. On a screen 400 wide the track
// is 200 wide, starts at x 100 and opens with a fill of 116.
void VLDesignPhotoController::creatProgress()
{
    const double W = screenWidth(), H = screenHeight();
    const double T = W / 2;
    const Rect track { (W - T) / 2, H / 2 - 10, T, 20 };
    m_fill = startShare * T;
    m_currentProgress = startShare * 100;
    // Both values must be fresh for each submission. A page count left at pageCount would let the
    // first tick finish without drawing, and an old picture count could start the rendering before
    // the bar has moved.
    m_photosShown.reset();
    m_pagesWritten = 0;

    m_progressBackView = std::make_shared<View>(Rect { 0, 0, W, H });
    m_progressBackView->setBackgroundColor(Color::black());
    m_progressBackView->setAlpha(0.5);
    m_backgroundLabel = std::make_shared<Label>(track);
    m_backgroundLabel->setBackgroundColor(Color::whiteColor());
    m_backgroundLabel->layer()->setCornerRadius(10);
    m_backgroundLabel->setClipsToBounds(true);
    m_progressLabel = std::make_shared<Label>(Rect { track.x(), track.y(), m_fill, 20 });
    m_progressLabel->setBackgroundColor(fillBlue);
    m_progressLabel->layer()->setCornerRadius(10);
    m_progressLabel->setClipsToBounds(true);
    m_changeNumLabel = overlayLabel({ track.x() + 0.4 * T, track.y(), 50, 20 }, "58%");
    m_textLabel = overlayLabel({ track.x() + 5, track.y() + 30, 200, 40 }, "此过程大约需要40秒,请耐心等待!");
    m_cancelButton = std::make_shared<Button>(ButtonType::Custom, Rect { track.x() + T + 10, track.y(), 50, 20 });
    m_cancelButton->setTitle("取消", ControlState::Normal);
    m_cancelButton->titleLabel()->setFont(Font::systemFont(12));
    m_cancelButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_cancelButton->setBackgroundColor(cancelRed);
    m_cancelButton->layer()->setCornerRadius(10);
    // Stays hidden until timeFireMethod has counted down to zero.
    m_cancelButton->setHidden(true);
    auto weak = weakSelf();
    m_cancelButton->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->cancelButtonClick();
    }, ControlEvent::TouchDown);

    // Over the navigation bar too, so that nothing else can be touched meanwhile.
    auto navigation = navigationController();
    const std::shared_ptr<View> host = navigation ? navigation->view() : view();
    for (const std::shared_ptr<View>& part : { m_progressBackView, std::shared_ptr<View>(m_backgroundLabel), std::shared_ptr<View>(m_progressLabel),
             std::shared_ptr<View>(m_changeNumLabel), std::shared_ptr<View>(m_textLabel), std::shared_ptr<View>(m_cancelButton) })
        host->addSubview(part);
}

// Parts that were never made are skipped, so this also works without an overlay. Resetting the
// pointers matters as much as removing the views: submitClick tests the back view and becomeLonger
// the progress label.
void VLDesignPhotoController::removeProgress()
{
    for (const std::shared_ptr<View>& part : { m_progressBackView, std::shared_ptr<View>(m_backgroundLabel), std::shared_ptr<View>(m_progressLabel),
             std::shared_ptr<View>(m_changeNumLabel), std::shared_ptr<View>(m_textLabel), std::shared_ptr<View>(m_cancelButton) })
        if (part)
            part->View::removeFromSuperview();
    m_progressBackView.reset();
    m_backgroundLabel.reset();
    m_progressLabel.reset();
    m_changeNumLabel.reset();
    m_textLabel.reset();
    m_cancelButton.reset();
}

// May be called repeatedly, and also after timeFireMethod has already dropped its own timer.
void VLDesignPhotoController::stopTimers()
{
    if (m_timer)
        m_timer->invalidate();
    if (m_countDownTimer)
        m_countDownTimer->invalidate();
    m_timer.reset();
    m_countDownTimer.reset();
}

// Polled once a second, this decides the next phase from the counts: wait for the templates,
// follow the pictures, start the rendering, finish. While pages are being drawn it leaves the bar
// to pageWritten. The test for written pages has to come before the one for pictures, or a
// completed rendering would start over.
void VLDesignPhotoController::becomeLonger()
{
    if (!m_progressLabel)
        return;
    const double T = screenWidth() / 2;
    // Only real templates count, of every page.
    if (backgroundCount() < pageCount || m_rendering)
        return;
    // The phases follow the counts behind the fill; its width, a sum of fractions of T, can come out
    // a step short of a share it stands for.
    if (m_pagesWritten == pageCount) {
        finishSubmission();
        return;
    }
    const std::size_t arrived = arrivedCount();
    // The fill stood at 96% or more (28 pictures and up) and every slot shows its picture: only a
    // page whose every slot shows its picture is rendered.
    if (m_photosShown && *m_photosShown + 2 >= slotCount && arrived >= slotCount) {
        startRendering();
        return;
    }
    // Kept for the next tick, so the rendering starts at the earliest one tick after the bar has
    // shown a nearly full count.
    m_photosShown = arrived;
    // With 30 slots and 13 pictures arrived, 15 / 30 of 0.38 is 0.19, which added to 0.58 shows 77
    // %. With 28 pictures the fraction is 1 and the bar stands at 96 %. The added 2 makes the bar
    // move at the first tick, before a picture has come.
    m_fill = startShare * T + 0.38 * T * static_cast<double>(arrived + 2) / slotCount;
    Rect frame = m_progressLabel->frame();
    frame.size.width = m_fill;
    m_progressLabel->setFrame(frame);
    m_currentProgress = m_fill / T * 100;
    m_changeNumLabel->setText(format("%.0f %%", m_currentProgress));
}

// From a start of 180 the button appears at the 180th tick. Running out does not end the
// submission; it only lets the user do so.
void VLDesignPhotoController::timeFireMethod()
{
    if (--m_countDownIndex > 0)
        return;
    if (m_countDownTimer)
        m_countDownTimer->invalidate();
    m_countDownTimer.reset();
    if (m_cancelButton)
        m_cancelButton->setHidden(false);
}

// Collects what the renderer needs from the views, so that the drawing itself touches none of
// them. Slots whose picture has not arrived are left out, and a page number out of range gives an
// empty page.
TimeAlbumPageRenderer::Page VLDesignPhotoController::pageSnapshot(int page) const
{
    TimeAlbumPageRenderer::Page snapshot;
    if (page < 0 || page >= pageCount)
        return snapshot;
    snapshot.templateImage = m_backgroundArr[static_cast<std::size_t>(page)];
    for (int slot : TimeAlbumLayout::slotsOfPage(page)) {
        const auto k = static_cast<std::size_t>(slot);
        const auto& image = m_imageViewMuArr[k];
        const auto& scroll = m_scrollViewArr[k];
        if (!m_slotArrived[k] || !image->image())
            continue;
        // Converting the scroll view's bounds into the image view's coordinates takes out zoom and
        // offset and leaves the visible part of the picture. At zoom 2 a slot 150 wide covers 75
        // points of the image view, measured against the unzoomed size passed beside it.
        snapshot.slots.push_back({ slot, image->image(), scroll->convertRect(scroll->bounds(), image.get()), image->bounds().size });
    }
    return snapshot;
}

// Serves both as input for the rendering and as the state that submitClick compares with
// m_drawnPages. The position in the list is the page number.
std::vector<TimeAlbumPageRenderer::Page> VLDesignPhotoController::currentPages() const
{
    std::vector<TimeAlbumPageRenderer::Page> pages;
    for (int page = 0; page < pageCount; ++page)
        pages.push_back(pageSnapshot(page));
    return pages;
}

// File names count from 1: page 0 goes to compose1.jpg. The name depends on the page alone, not on
// the rendering run.
std::filesystem::path VLDesignPhotoController::pageFile(int page) const
{
    return VideoUtil::composePhotoFilePath() / ("compose" + std::to_string(page + 1) + ".jpg");
}

// All pages are captured at one moment, so changes made during the rendering cannot mix into it.
// m_renderPages feeds the worker and is emptied at the end, while m_drawingPages lasts until
// finishSubmission records it as drawn.
void VLDesignPhotoController::startRendering()
{
    m_imagesToUpload.clear();
    m_pagesWritten = 0;
    m_renderPages = currentPages();
    m_drawingPages = m_renderPages;
    m_rendering = true;
    // Callbacks and delayed steps of an earlier run carry the old number and are ignored from here
    // on.
    ++m_renderRun;
    composeImage(0);
}

// Hands a single page to the worker with its own copy of the input, so emptying m_renderPages
// meanwhile does no harm to the drawing. The range check also covers a list already emptied by
// abandonRendering.
void VLDesignPhotoController::composeImage(int page)
{
    if (!m_rendering || page < 0 || page >= static_cast<int>(m_renderPages.size()))
        return;
    TimeAlbumPageRenderer::Page input = m_renderPages[static_cast<std::size_t>(page)];
    std::filesystem::path file = pageFile(page);
    auto weak = weakSelf();
    const std::uint64_t run = m_renderRun;
    m_worker->submit([input = std::move(input), file] { return TimeAlbumPageRenderer::write(input, file); },
        [weak, run, page](bool written) {
            auto screen = weak.lock();
            // A cancelled rendering reports nothing.
            if (screen && screen->m_rendering && screen->m_renderRun == run)
                screen->pageWritten(page, written);
        });
}

// Each written page schedules the next, so pages are drawn strictly in turn and the upload list is
// in page order. One page that cannot be written ends the whole submission and brings the continue
// button back.
void VLDesignPhotoController::pageWritten(int page, bool written)
{
    if (!written) {
        abandonRendering();
        stopTimers();
        removeProgress();
        showContinueButton();
        ToastChannel::show(failedSubmitToast);
        return;
    }
    m_imagesToUpload.push_back(pageFile(page).string());
    const double T = screenWidth() / 2;
    const int done = page + 1;
    m_pagesWritten = done;
    // The last 4% is shared among the pages: after 11 of 21 the fill is 0.96 + 0.04 * 11 / 21,
    // shown as 98 %, and after the last page it is the full width.
    m_fill = renderShare * T + (1 - renderShare) * T * done / pageCount;
    if (m_progressLabel) {
        Rect frame = m_progressLabel->frame();
        frame.size.width = m_fill;
        m_progressLabel->setFrame(frame);
        m_currentProgress = m_fill / T * 100;
        m_changeNumLabel->setText(format("%.0f %%", m_currentProgress));
    }
    // Lowering m_rendering while m_pagesWritten equals pageCount is what makes the next
    // becomeLonger tick finish the submission. Until then the full bar stays visible.
    if (done == pageCount) {
        m_rendering = false;
        m_renderPages.clear();
        return;
    }
    auto weak = weakSelf();
    const std::uint64_t run = m_renderRun;
    // The key lets abandonRendering cancel the waiting step, and the run number stops one that
    // fires all the same.
    DelayedPerform::performAfterDelay(self(), composeKey, seconds(1), ScreenScope::bind(this, [weak, run, done] {
        if (auto screen = weak.lock(); screen && screen->m_renderRun == run)
            screen->composeImage(done);
    }));
}

// A page already on the worker may still be written to its file, but the raised run number keeps
// its result from being reported. m_drawnPages is untouched and still describes the last completed
// rendering.
void VLDesignPhotoController::abandonRendering()
{
    ++m_renderRun;
    m_rendering = false;
    m_renderPages.clear();
    DelayedPerform::cancelPreviousPerformRequests(this, composeKey);
}

// Only here do the captured pages become m_drawnPages, so submitClick never compares with a
// rendering that was cancelled or failed.
void VLDesignPhotoController::finishSubmission()
{
    stopTimers();
    removeProgress();
    if (m_orderInfo) {
        // Pages drawn anew are not those of an order made before.
        if (!json::isNull(m_orderInfo->orderId))
            m_orderInfo->forgetOrder(true);
        m_orderInfo->imagesToUpload = m_imagesToUpload;
    }
    m_drawnPages = std::move(m_drawingPages);
    m_drawingPages.clear();
    openConfirmation();
}

// Reached after a completed rendering, or straight from submitClick when the existing order still
// stands.
void VLDesignPhotoController::openConfirmation()
{
    ScreenArgs args;
    args.setRecord(m_orderInfo);
    AppSeams::shared().screens.push(*this, "CheckOrderViewController", args, true);
}

// Ends the rendering as well as the overlay: with m_rendering left set, the next submission would
// wait in becomeLonger without end. The placed pictures stay, so submitting again starts from the
// same slots.
void VLDesignPhotoController::cancelButtonClick()
{
    abandonRendering();
    stopTimers();
    removeProgress();
    showContinueButton();
}

}
