// UploadPanel: how an album screen lends the running upload queue a panel: the navigation-bar
// button that opens it, the queue waiting off the right edge of the screen's view, sliding in and
// out over 0.3 s, and, when the screen is left with uploads running, the queue parked in the
// application's window so that they go on.
//
//     UploadPanel::lend(m_uploadButton, *this, delegate, [weak] { if (auto s = weak.lock()) s->showImageUploadManager(); });
//     UploadPanel::slideIn(queue, *view());
#pragma once

#include <functional>
#include <memory>

namespace vorlo {

class BaseViewController;
class Button;
class ImageUploadManager;
class View;
class ViewController;
struct ImageUploadList;
struct ImageUploadManagerDelegate;

namespace UploadPanel {

constexpr double slideDuration = 0.3;
// What a screen shows when a new batch is asked for while the queue still uploads.
constexpr const char* busyToast = "正在火速上传中，请稍等片刻哦";

// The 32-point "album-upload-task" button at (screen width − 106, 5).
std::shared_ptr<Button> makeButton(std::function<void()> onTap);
// While the queue has tasks: the screen's button (made on first use with `onTap`) shows on its
// navigation bar and the queue waits off the right edge of its view, reporting to `delegate`.
// Answers whether the queue was lent.
bool lend(std::shared_ptr<Button>& button, ViewController& screen, std::weak_ptr<ImageUploadManagerDelegate> delegate,
    std::function<void()> onTap);
// The queue in `screenView`, just off its right edge, full width, screen height − 44 high.
void place(ImageUploadManager& queue, View& screenView);
// Brings the queue to the front of `screenView`, shows it and slides it to x 0.
void slideIn(const std::shared_ptr<ImageUploadManager>& queue, View& screenView);
// Opens the application's queue over `screen`: its upload button and right button hide, the title
// becomes "上传照片" and the queue slides in. Nothing without a queue.
void open(BaseViewController& screen, const std::shared_ptr<Button>& button);
// Slides a shown queue back off the right edge, hides it, then calls `done`; nothing when hidden.
void slideOut(const std::shared_ptr<ImageUploadManager>& queue, std::function<void()> done);
// Whether the queue is shown, on screen, inside `screenView`.
bool isShownIn(const ImageUploadManager& queue, const View& screenView);
// Whether `queue` still has tasks: then the busy toast shows and no new batch may start.
bool refuseWhileUploading(const ImageUploadList* queue);
// The application's queue (made on first use), hidden, in the application's window (else the key
// window): where a new batch is added.
std::shared_ptr<ImageUploadManager> queueForBatch();
// After a task ended: once the queue holds none, `button` hides, `restoreScreen` gives the screen
// back its title and right button, and the queue hides. Answers the tasks left.
int batchEnded(const std::shared_ptr<Button>& button, const std::function<void()>& restoreScreen);
// Moves a queue with tasks off the right edge into the application's window (else `fallback`).
void park(const std::shared_ptr<ImageUploadManager>& queue, const std::shared_ptr<View>& fallback);
// Back on a screen that lends the queue: a queue shown in the screen's view slides out through
// `hide` and the screen stays (true); otherwise, with tasks left, the queue is parked in the
// application's window and `button` leaves the navigation bar (false: the screen may go).
bool takeBack(ViewController& screen, const std::shared_ptr<Button>& button, const std::function<void()>& hide);

}

}
