/*
 * Runs a batch of photo uploads one row at a time inside a scroll view. Records and their rows sit
 * in two parallel lists, so one index serves both; work that may arrive late carries the record id
 * and looks the index up again, because deletions move rows. addTaskArray resets the counters and
 * builds the rows, a worker makes the previews, and only then does the first upload start. Each
 * row reports back through finishedUpload, which starts the next row and tests whether the batch
 * is over. The success and failure counts are measured against the record count taken at the start
 * of the batch.
 */
#include "albums/upload/ImageUploadManager.h"

#include "albums/upload/UploadImageView.h"
#include "core/shell/AppDelegate.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <mutex>
#include <utility>

namespace vorlo {

namespace {

constexpr const char* myAlbumNotification = "MyAlbumDeletePhotoNotification";

// The one lock under which every queue changes its lists.
std::mutex& listLock()
{
    // Being static, this mutex is shared by all queues. It is not recursive, so code that already
    // holds it must not call clearTask.
    static std::mutex lock;
    return lock;
}

double screenWidth() { return Screen::main().size().width; }

}

// Only a frame exactly as tall as the screen is shortened: on a screen 568 high, 568 becomes 504,
// while 524 stays as it is.
std::shared_ptr<ImageUploadManager> ImageUploadManager::create(const Rect& frame)
{
    Rect shortened = frame;
    if (frame.size.height == Screen::main().size().height)
        shortened.size.height -= 64;
    return std::make_shared<ImageUploadManager>(shortened);
}

ImageUploadManager::ImageUploadManager(const Rect& frame)
    : ScrollView(frame)
{
    setBackgroundColor(Color::whiteColor());
}

// The cast gives null when the app holds nothing or an object of another type, so callers must
// test the result.
std::shared_ptr<ImageUploadManager> ImageUploadManager::current()
{
    auto app = AppDelegate::shared();
    return app ? std::dynamic_pointer_cast<ImageUploadManager>(app->imageUploadManager()) : nullptr;
}

std::shared_ptr<ImageUploadManager> ImageUploadManager::currentOrNew()
{
    if (auto queue = current())
        return queue;
    // The new queue starts one screen width to the right, outside the visible area. Its height
    // already differs from the screen's, so create leaves it unchanged.
    const Size screen = Screen::main().size();
    auto queue = create({ screen.width, 0, screen.width, screen.height - 44 });
    // The queue is stored only in an empty slot; otherwise the returned pointer is what keeps it
    // alive.
    if (auto app = AppDelegate::shared(); app && !app->imageUploadManager())
        app->setImageUploadManager(queue);
    return queue;
}

std::shared_ptr<UploadImageToOSSDelegate> ImageUploadManager::selfDelegate()
{
    // The aliasing constructor shares ownership of the whole queue while pointing at its delegate
    // base. The queue must already be owned by a shared_ptr.
    return std::shared_ptr<UploadImageToOSSDelegate>(shared_from_this(), static_cast<UploadImageToOSSDelegate*>(this));
}

void ImageUploadManager::addTaskArray(std::vector<UploadTaskRecord> records, int taskType)
{
    m_taskType = taskType;
    if (!m_taskArray)
        m_taskArray.emplace();
    // New records go behind those still listed, and the whole list then counts as one batch: two
    // failed leftovers plus three new photos give an m_oldAmount of 5.
    for (auto& record : records)
        m_taskArray->push_back(std::move(record));
    m_currentUploadIndex = 0;
    m_successAmount = 0;
    m_failAmount = 0;
    m_oldAmount = 0;
    m_countedFailures.clear();
    m_runningId.reset();
    startRunTask();
}

void ImageUploadManager::startRunTask()
{
    if (!m_taskArray || m_taskArray->empty())
        return;
    m_uploadImageViews.emplace();
    if (m_listRecognizers.empty()) {
        // The queue owns these recognizers, so a strong capture would form a cycle and the queue
        // would never be freed.
        std::weak_ptr<ImageUploadManager> weak = std::static_pointer_cast<ImageUploadManager>(shared_from_this());
        auto cancel = [weak](GestureRecognizer&) {
            if (auto queue = weak.lock())
                queue->swipeToCancelDeleteTask();
        };
        m_listRecognizers = { std::make_shared<SwipeGestureRecognizer>(cancel), std::make_shared<TapGestureRecognizer>(cancel) };
        for (auto& recognizer : m_listRecognizers)
            addGestureRecognizer(recognizer);
    }
    // Stays fixed while rows are removed, so completionTest can compare the counts with the
    // original size of the batch.
    m_oldAmount = static_cast<std::int64_t>(m_taskArray->size());
    initTaskImageViews();
}

void ImageUploadManager::initTaskImageViews()
{
    const double width = screenWidth();
    std::weak_ptr<ImageUploadManager> weak = std::static_pointer_cast<ImageUploadManager>(shared_from_this());
    for (std::size_t i = 0; i < m_taskArray->size(); ++i) {
        const UploadTaskRecord& record = (*m_taskArray)[i];
        auto row = UploadImageView::create({ 0, rowHeight * static_cast<double>(i), width, rowHeight });
        row->setTaskType(m_taskType);
        row->setTag(static_cast<int>(record.id));
        addSubview(row);
        // The handler captures the id, not i, because i is out of date as soon as an earlier row
        // is removed.
        auto swipe = std::make_shared<SwipeGestureRecognizer>([weak, id = record.id](GestureRecognizer&) {
            if (auto queue = weak.lock())
                queue->swipeToDeleteTask(id);
        });
        swipe->setDirection(SwipeDirection::Left);
        row->addGestureRecognizer(swipe);
        row->setDelegate(selfDelegate());
        row->btnDelete()->setTag(static_cast<int>(record.id));
        row->btnDelete()->addTarget([weak, id = record.id](Control&) {
            if (auto queue = weak.lock())
                queue->deleteTaskAction(id);
        }, ControlEvent::TouchUpInside, this);
        row->initData(record, m_taskType);
        m_uploadImageViews->push_back(row);
    }
    initTaskDatas();
}

void ImageUploadManager::initTaskDatas()
{
    if (!m_taskArray || !m_uploadImageViews || m_taskArray->size() != m_uploadImageViews->size() || m_taskArray->empty())
        return;
    // The worker gets a copy of the photos and only makes previews; the rows are found again by
    // record id on the main loop, so rows deleted meanwhile are simply skipped.
    std::vector<std::pair<long long, PickedPhoto>> photos;
    for (const auto& record : *m_taskArray)
        photos.emplace_back(record.id, record.asset);
    std::weak_ptr<ImageUploadManager> weak = std::static_pointer_cast<ImageUploadManager>(shared_from_this());
    // Marks this run of previews. A later batch or removeAllTask raises m_batch, and the stale
    // result is then dropped without starting an upload.
    const unsigned batch = ++m_batch;
    WorkerPool::shared().submit(
        [photos = std::move(photos)] {
            std::vector<std::pair<long long, std::shared_ptr<Image>>> previews;
            for (const auto& [id, photo] : photos)
                previews.emplace_back(id, UploadImageView::makePreview(photo));
            return previews;
        },
        [weak, batch](std::vector<std::pair<long long, std::shared_ptr<Image>>> previews) {
            auto queue = weak.lock();
            if (!queue || queue->m_batch != batch || !queue->m_uploadImageViews)
                return;
            for (auto& [id, preview] : previews) {
                const long long index = queue->getCellCurrentIndex(id);
                if (index >= 0)
                    (*queue->m_uploadImageViews)[static_cast<std::size_t>(index)]->setPreview(std::move(preview));
            }
            queue->startTask(static_cast<std::size_t>(queue->m_currentUploadIndex));
        });
}

void ImageUploadManager::startTask(std::size_t index)
{
    const std::size_t records = m_taskArray ? m_taskArray->size() : 0;
    // Set before the index check, so the scrollable height is refreshed even when no row is left
    // to start.
    setContentSize({ screenWidth(), static_cast<double>(records) * rowHeight + 50 });
    if (!m_uploadImageViews || index >= m_uploadImageViews->size())
        return;
    auto row = (*m_uploadImageViews)[index];
    m_runningId = row->photoId();
    row->startUpload();
}

// Removes one record and its row together, keeping both lists parallel. With isComplete false the
// row's upload is cancelled too.
void ImageUploadManager::clearTask(std::size_t index, bool isComplete)
{
    std::lock_guard guard(listLock());
    if (!m_uploadImageViews || !m_taskArray || index >= m_uploadImageViews->size())
        return;
    // This copy keeps the row alive after it is erased from the list, for the cancel below.
    auto row = (*m_uploadImageViews)[index];
    row->removeFromSuperview();
    m_uploadImageViews->erase(m_uploadImageViews->begin() + static_cast<std::ptrdiff_t>(index));
    if (!isComplete)
        row->cancelUpload();
    // Rows below the gap move up by one height: removing index 1 of 4 puts the old rows 2 and 3 at
    // places 1 and 2.
    for (std::size_t i = index; i < m_uploadImageViews->size(); ++i) {
        auto& later = (*m_uploadImageViews)[i];
        Rect frame = later->frame();
        frame.origin.y -= rowHeight;
        later->setFrame(frame);
    }
    if (index < m_taskArray->size())
        m_taskArray->erase(m_taskArray->begin() + static_cast<std::ptrdiff_t>(index));
    setContentSize({ screenWidth(), static_cast<double>(m_taskArray->size()) * rowHeight });
}

long long ImageUploadManager::getCellCurrentIndex(long long photoId) const
{
    if (!m_taskArray)
        return -1;
    for (std::size_t i = 0; i < m_taskArray->size(); ++i)
        if ((*m_taskArray)[i].id == photoId)
            return static_cast<long long>(i);
    return -1;
}

void ImageUploadManager::swipeToDeleteTask(long long photoId)
{
    const long long index = getCellCurrentIndex(photoId);
    if (index < 0 || !m_uploadImageViews || m_uploadImageViews->empty())
        return;
    // Shows the delete button on the swiped row and hides the others, so at most one is open.
    for (std::size_t i = 0; i < m_uploadImageViews->size(); ++i)
        (*m_uploadImageViews)[i]->btnDelete()->setHidden(static_cast<long long>(i) != index);
}

void ImageUploadManager::swipeToCancelDeleteTask()
{
    if (!m_uploadImageViews)
        return;
    for (auto& row : *m_uploadImageViews)
        row->btnDelete()->setHidden(true);
}

void ImageUploadManager::deleteTaskAction(long long photoId)
{
    const long long index = getCellCurrentIndex(photoId);
    if (index < 0)
        return;
    // Must be read before clearTask, which takes the row out of the list.
    const bool wasRunning = m_runningId == photoId && (*m_uploadImageViews)[static_cast<std::size_t>(index)]->isUploading();
    // A deleted row counts as ended without success unless its failure was counted already.
    if (m_countedFailures.insert(photoId).second)
        ++m_failAmount;
    clearTask(static_cast<std::size_t>(index), false);
    if (!m_taskArray || m_taskArray->empty()) {
        m_taskArray.reset();
        m_uploadImageViews.reset();
        // With no record left to supply an album id, "0" is passed instead.
        if (auto delegate = uploadDelegate())
            delegate->finishedUpload("0", m_successAmount > 0);
        ScrollView::removeFromSuperview();
        return;
    }
    if (wasRunning) {
        // The queue goes on with the row that moved into the freed place.
        m_runningId.reset();
        startTask(static_cast<std::size_t>(index));
        // The deletion may have settled the last open row. With 5 photos, 3 saved and 1 failed,
        // deleting the running one makes 3 + 2 = 5, and the delegate is told.
        if (m_successAmount > 0 && m_successAmount + m_failAmount >= m_oldAmount)
            if (auto delegate = uploadDelegate())
                delegate->finishedUpload((*m_taskArray).front().albumId, true);
    }
}

void ImageUploadManager::finishedUpload(bool success, bool isRetry, const std::string& albumId, long long photoId)
{
    const long long index = getCellCurrentIndex(photoId);
    if (m_runningId == photoId)
        m_runningId.reset();
    if (success) {
        ++m_successAmount;
        // A successful retry turns a counted failure into a success, so the sum stays the same. It
        // starts no other row, since the queue moved on when the first attempt failed.
        if (isRetry) {
            if (m_countedFailures.erase(photoId) > 0)
                --m_failAmount;
            if (index >= 0)
                clearTask(static_cast<std::size_t>(index), true);
        } else if (m_taskArray && !m_taskArray->empty() && index >= 0) {
            clearTask(static_cast<std::size_t>(index), true);
            // The same index is right here: clearing row 0 moves the old row 1 into its place.
            startTask(static_cast<std::size_t>(index));
        }
        completionTest(albumId, true);
        if (m_taskType == UploadTaskMyAlbum)
            NotificationCenter::defaultCenter().post(myAlbumNotification);
        return;
    }
    if (!isRetry) {
        if (m_countedFailures.insert(photoId).second)
            ++m_failAmount;
        if (index >= 0) {
            (*m_uploadImageViews)[static_cast<std::size_t>(index)]->btnRetry()->setHidden(false);
            // A failed row stays listed for a retry, so the queue steps past it. A failed retry
            // changes neither the counts nor the position.
            m_currentUploadIndex = index + 1;
            startTask(static_cast<std::size_t>(m_currentUploadIndex));
        }
    }
    completionTest(albumId, false);
}

// Reports a saved photo without touching the counts or lists. The task type comes from the caller
// because addTaskArray may have overwritten m_taskType.
void ImageUploadManager::removedRowSaved(const std::string& albumId, int taskType)
{
    if (auto delegate = uploadDelegate())
        delegate->finishedUpload(albumId, true);
    if (taskType == UploadTaskMyAlbum)
        NotificationCenter::defaultCenter().post(myAlbumNotification);
}

void ImageUploadManager::completionTest(const std::string& albumId, bool afterSuccess)
{
    const bool empty = !m_taskArray || m_taskArray->empty();
    // At least one success is required, so five failures out of five are not reported here. Three
    // successes and two failures are, and a later successful retry (4 + 1) reports again.
    const bool batchOver = m_successAmount > 0 && m_successAmount + m_failAmount >= m_oldAmount;
    if (!(batchOver || (afterSuccess && empty)))
        return;
    if (auto delegate = uploadDelegate())
        delegate->finishedUpload(albumId, m_successAmount > 0);
    // The view closes only when the whole batch succeeded; with failures left, the rows stay for a
    // retry. The delegate is told first, while the lists still exist.
    if (afterSuccess && m_successAmount >= m_oldAmount)
        endBatch();
}

void ImageUploadManager::endBatch()
{
    m_taskArray.reset();
    m_uploadImageViews.reset();
    ScrollView::removeFromSuperview();
}

void ImageUploadManager::removeAllTask()
{
    if (!m_taskArray)
        return;
    // Previews still being made belong to the old number, so their result can no longer start an
    // upload.
    ++m_batch;
    m_taskArray->clear();
    if (m_uploadImageViews) {
        for (auto& row : *m_uploadImageViews) {
            row->removeFromSuperview();
            row->cancelUpload();
        }
        m_uploadImageViews->clear();
    }
    m_taskArray.reset();
    m_uploadImageViews.reset();
    m_runningId.reset();
}

}
