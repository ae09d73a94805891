// VLBackgroundTaskManager: the one queue of background publish tasks of the signed-in user. It
// runs the tasks one after another, keeps them across restarts in a property list per user
// ("/backgroundTask<userId><userType>.plist" in the documents folder), restarts unfinished ones
// when the network returns, and tells every result through "BackgroundTaskNotification" (and a
// toast for a success).
//
//     auto queue = VLBackgroundTaskManager::sharedInstance();
//     queue->addTaskToQueue(task);                 // a publish screen, then it pops
//     queue->loadBackgroundTasksFromSandbox();     // the home screen after a sign-in
//     queue->saveBackgroundTasksToSandbox();       // logout and termination
#pragma once

#include "core/background/VLBackgroundTask.h"
#include "core/background/VLBackgroundTaskDelegate.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlo {

class VLBackgroundTaskManager : public VLBackgroundTaskDelegate, public std::enable_shared_from_this<VLBackgroundTaskManager> {
public:
    using TaskPtr = std::shared_ptr<VLBackgroundTask>;
    using Owner = VLBackgroundTask::Owner;

    static constexpr const char* taskNotification = "BackgroundTaskNotification";
    static constexpr const char* restartNotification = "BackgroundTaskRestartNotification";
    static constexpr const char* publishedToast = "发布成功";

    static const std::shared_ptr<VLBackgroundTaskManager>& sharedInstance();
    // A queue of its own (the shared one is made with this).
    static std::shared_ptr<VLBackgroundTaskManager> create();

    VLBackgroundTaskManager(const VLBackgroundTaskManager&) = delete;
    VLBackgroundTaskManager& operator=(const VLBackgroundTaskManager&) = delete;
    ~VLBackgroundTaskManager() override;

    // The signed-in user's saved queue, and any user's.
    static std::filesystem::path cacheTaskLocalPath();
    static std::filesystem::path cacheTaskLocalPath(const Owner& owner);

    void addTaskToQueue(const TaskPtr& task);
    void startRunTask();
    void restartAllTask();
    void retryTask(long taskId);
    void deleteTask(long taskId);
    void loadBackgroundTasksFromSandbox();
    // The queue's unfinished tasks of a type, in order; none when there is none.
    std::optional<std::vector<TaskPtr>> loadBackgroundTasksByTaskType(long type) const;
    bool existUncompletedTask() const { return !m_taskArr.empty(); }
    void saveBackgroundTasksToSandbox();
    void removeAllTasks();

    // VLBackgroundTaskDelegate
    void taskCompleted(VLBackgroundTask& task, long taskId, long taskType, bool isRetry) override;
    void taskFailed(VLBackgroundTask& task, long taskId, long taskType, bool isRetry) override;

    const std::vector<TaskPtr>& taskArr() const { return m_taskArr; }
    bool isBackgroundTaskRunning() const { return m_isBackgroundTaskRunning; }
    long curRunningTaskIndex() const { return m_curRunningTaskIndex; }

private:
    VLBackgroundTaskManager() = default;

    void adoptSignedInUser();
    void saveQueue();
    void dropQueue();
    void detachSubmitting(const std::vector<TaskPtr>& tasks);
    void removeFiles(const std::vector<TaskPtr>& dropped);
    void makeIdUnique(VLBackgroundTask& task, const std::vector<long>& alsoTaken = {});
    bool idTaken(long taskId, const VLBackgroundTask& except, const std::vector<long>& alsoTaken) const;
    bool isQueueOf(const Owner& owner) const { return m_owner && *m_owner == owner; }
    void startOrContinue(const TaskPtr& task);
    void updateRunningMark();
    void detachedAnswered(VLBackgroundTask& task, bool published);
    void report(const VLBackgroundTask& task, bool published);
    std::vector<TaskPtr> takeSavedQueue(const Owner& owner);
    static std::vector<TaskPtr> readQueue(const Owner& owner);
    static std::vector<long> savedIds(const Owner& owner);
    static bool writeQueue(const Owner& owner, const std::vector<TaskPtr>& tasks);
    static void removeSavedTask(const Owner& owner, long taskId, long taskType);

    std::vector<TaskPtr> m_taskArr;
    bool m_isBackgroundTaskRunning { false };
    long m_curRunningTaskIndex { 0 };
    // Whose queue is in memory, and whether that user's file has been read into it.
    std::optional<Owner> m_owner;
    bool m_fileLoaded { false };
    // Tasks dropped (logout, termination, removal) while their add request was out.
    std::vector<TaskPtr> m_detached;
    // Queues whose file could not be written; kept to be written again.
    std::vector<std::pair<Owner, std::vector<TaskPtr>>> m_unsaved;
};

}
