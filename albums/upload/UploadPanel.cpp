/*
 * Moves the application's upload queue view between three places: waiting past the right edge of
 * an album screen, covering that screen from x 0, and parked in a window. Nothing is stored here;
 * each function works from the queue's task count, hidden flag, superview and frame. A batch goes
 * in through queueForBatch, lend hands the queue to a screen, open and slideIn show it, and
 * slideOut, batchEnded or takeBack put it away again.
 */
#include "albums/upload/UploadPanel.h"

#include "albums/upload/ImageUploadManager.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace vorlo::UploadPanel {

namespace {

// On a 375 by 667 screen this is (375, 0, 375, 623). Its x equals the screen width, so isShownIn's
// test x < width answers false for a waiting queue.
Rect offscreen()
{
    const Size screen = Screen::main().size();
    return { screen.width, 0, screen.width, screen.height - 44 };
}

}

std::shared_ptr<Button> makeButton(std::function<void()> onTap)
{
    const Size screen = Screen::main().size();
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width - 106, 5, 32, 32 });
    button->setBackgroundImage(Image::imageNamed("album-upload-task"), ControlState::Normal);
    // The button keeps this callback, so one that held its screen strongly would form a cycle with
    // a screen that holds the button.
    button->addTarget([onTap = std::move(onTap)](Control&) { onTap(); }, ControlEvent::TouchUpInside);
    return button;
}

bool lend(std::shared_ptr<Button>& button, ViewController& screen, std::weak_ptr<ImageUploadManagerDelegate> delegate,
    std::function<void()> onTap)
{
    auto queue = ImageUploadManager::current();
    if (!queue || queue->taskCount() == 0)
        return false;
    // A later call reuses the button with its first callback; the `onTap` passed then is dropped.
    if (!button)
        button = makeButton(std::move(onTap));
    if (auto navigation = screen.navigationController())
        navigation->navigationBar()->addSubview(button);
    button->setHidden(false);
    place(*queue, *screen.view());
    queue->setUploadDelegate(std::move(delegate));
    return true;
}

void place(ImageUploadManager& queue, View& screenView)
{
    // The hidden flag stays as it was. shared_from_this needs a queue already owned by a
    // shared_ptr.
    queue.setFrame(offscreen());
    screenView.addSubview(queue.shared_from_this());
}

void slideIn(const std::shared_ptr<ImageUploadManager>& queue, View& screenView)
{
    screenView.addSubview(queue);
    queue->setHidden(false);
    const Size screen = Screen::main().size();
    // The slide starts from the frame the queue has now, so it must already wait off the edge for
    // the movement to be seen.
    View::animate(slideDuration, [queue, screen] { queue->setFrame({ 0, 0, screen.width, screen.height - 44 }); });
}

void open(BaseViewController& screen, const std::shared_ptr<Button>& button)
{
    auto queue = ImageUploadManager::current();
    if (!queue)
        return;
    if (button)
        button->setHidden(true);
    if (screen.rightBtn())
        screen.rightBtn()->setHidden(true);
    screen.titleLabel()->setText("上传照片");
    slideIn(queue, *screen.view());
}

void slideOut(const std::shared_ptr<ImageUploadManager>& queue, std::function<void()> done)
{
    if (!queue || queue->isHidden())
        return;
    // Hiding waits for the completion, or the slide would not be seen; the captured pointers keep
    // the queue alive until then.
    View::animate(slideDuration, [queue] { queue->setFrame(offscreen()); }, [queue, done = std::move(done)](bool) {
        queue->setHidden(true);
        if (done)
            done();
    });
}

bool isShownIn(const ImageUploadManager& queue, const View& screenView)
{
    return !queue.isHidden() && queue.superview().get() == &screenView && queue.frame().x() < Screen::main().size().width;
}

bool refuseWhileUploading(const ImageUploadList* queue)
{
    if (!queue || queue->taskCount() <= 0)
        return false;
    ToastChannel::show(busyToast);
    return true;
}

std::shared_ptr<ImageUploadManager> queueForBatch()
{
    auto queue = ImageUploadManager::currentOrNew();
    queue->setHidden(true);
    auto app = AppDelegate::shared();
    if (auto window = app && app->window() ? app->window() : Application::shared().keyWindow())
        window->addSubview(queue);
    return queue;
}

int batchEnded(const std::shared_ptr<Button>& button, const std::function<void()>& restoreScreen)
{
    auto queue = ImageUploadManager::current();
    // No queue counts as no tasks left, so the screen is restored in that case too.
    const int left = queue ? queue->taskCount() : 0;
    if (left == 0) {
        if (button)
            button->setHidden(true);
        restoreScreen();
        if (queue)
            queue->setHidden(true);
    }
    return left;
}

void park(const std::shared_ptr<ImageUploadManager>& queue, const std::shared_ptr<View>& fallback)
{
    if (!queue || queue->taskCount() == 0)
        return;
    queue->setFrame(offscreen());
    auto app = AppDelegate::shared();
    std::shared_ptr<View> parking = app && app->window() ? app->window() : fallback;
    if (parking)
        parking->addSubview(queue);
}

bool takeBack(ViewController& screen, const std::shared_ptr<Button>& button, const std::function<void()>& hide)
{
    auto queue = ImageUploadManager::current();
    // Tested before the task count: with the panel open, the first back only closes it, and a
    // later one parks the queue.
    if (queue && isShownIn(*queue, *screen.view())) {
        hide();
        return true;
    }
    if (queue && queue->taskCount() > 0) {
        park(queue, screen.view()->window());
        if (button)
            button->removeFromSuperview();
    }
    return false;
}

}
