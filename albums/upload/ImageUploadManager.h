// ImageUploadManager: the album upload queue: one UploadImageView row per photo, stacked in a
// scrolling panel and uploaded one at a time in order, with success and failure counts, a retry
// button on failed rows and swipe-to-delete. The application delegate holds the one queue; album
// screens show it as a panel and are told when a batch has ended.
//
//     auto queue = ImageUploadManager::create({ width, 0, width, height - 44 });
//     AppDelegate::shared()->setImageUploadManager(queue);
//     queue->addTaskArray(records, UploadTaskClassAlbum);
#pragma once

#include "albums/upload/UploadTaskRecord.h"
#include "core/upload/ImageUploadList.h"

#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

class GestureRecognizer;
class UploadImageView;

class ImageUploadManager : public ScrollView, public UploadImageToOSSDelegate, public ImageUploadList {
public:
    static constexpr double rowHeight = 80;

    // A frame as high as the screen is shortened by 64 points.
    static std::shared_ptr<ImageUploadManager> create(const Rect& frame);
    explicit ImageUploadManager(const Rect& frame);

    // The queue the application delegate holds, if it is one of these.
    static std::shared_ptr<ImageUploadManager> current();
    // The delegate's queue, made and handed to the delegate when it holds none.
    static std::shared_ptr<ImageUploadManager> currentOrNew();

    void addTaskArray(std::vector<UploadTaskRecord> records, int taskType);
    void startRunTask();
    void startTask(std::size_t index);
    void clearTask(std::size_t index, bool isComplete);
    // The index of the record with that id, or -1.
    long long getCellCurrentIndex(long long photoId) const;
    void swipeToDeleteTask(long long photoId);
    void swipeToCancelDeleteTask();
    void deleteTaskAction(long long photoId);

    void finishedUpload(bool success, bool isRetry, const std::string& albumId, long long photoId) override;
    void removedRowSaved(const std::string& albumId, int taskType) override;

    int taskCount() const override { return static_cast<int>(m_taskArray ? m_taskArray->size() : 0); }
    void removeAllTask() override;
    void removeFromSuperview() override { ScrollView::removeFromSuperview(); }

    std::shared_ptr<ImageUploadManagerDelegate> uploadDelegate() const { return m_uploadDelegate.lock(); }
    void setUploadDelegate(std::weak_ptr<ImageUploadManagerDelegate> delegate) { m_uploadDelegate = std::move(delegate); }
    int taskType() const { return m_taskType; }
    std::int64_t successAmount() const { return m_successAmount; }
    std::int64_t failAmount() const { return m_failAmount; }
    std::int64_t oldAmount() const { return m_oldAmount; }
    std::int64_t currentUploadIndex() const { return m_currentUploadIndex; }
    const std::vector<UploadTaskRecord>* taskArray() const { return m_taskArray ? &*m_taskArray : nullptr; }
    const std::vector<std::shared_ptr<UploadImageView>>* uploadImageViews() const
    {
        return m_uploadImageViews ? &*m_uploadImageViews : nullptr;
    }

private:
    void initTaskImageViews();
    void initTaskDatas();
    void completionTest(const std::string& albumId, bool whenEmpty);
    void endBatch();
    std::shared_ptr<UploadImageToOSSDelegate> selfDelegate();

    std::int64_t m_currentUploadIndex { 0 };
    std::int64_t m_successAmount { 0 };
    std::int64_t m_failAmount { 0 };
    std::int64_t m_oldAmount { 0 };
    int m_taskType { UploadTaskClassAlbum };
    std::weak_ptr<ImageUploadManagerDelegate> m_uploadDelegate;
    std::optional<std::vector<UploadTaskRecord>> m_taskArray;
    std::optional<std::vector<std::shared_ptr<UploadImageView>>> m_uploadImageViews;
    // Rows counted in failAmount (each row of a batch at most once).
    std::set<long long> m_countedFailures;
    // The row the queue started last, so that deleting it starts the next one.
    std::optional<long long> m_runningId;
    // Counts the batches, so that previews made for an emptied list are dropped.
    unsigned m_batch { 0 };
    std::vector<std::shared_ptr<GestureRecognizer>> m_listRecognizers;
};

}
