// VLBackgroundTaskDelegate: what the background task queue adopts to hear how a task's run ended.
// Both optional. The task itself comes first, so that a report is never taken for another task
// that happens to have the same id (a previous user's, or one dropped at logout).
#pragma once

namespace vorlo {

class VLBackgroundTask;

struct VLBackgroundTaskDelegate {
    virtual ~VLBackgroundTaskDelegate() = default;

    // The add request succeeded.
    virtual void taskCompleted(VLBackgroundTask& task, long taskId, long taskType, bool isRetry)
    {
        (void)task, (void)taskId, (void)taskType, (void)isRetry;
    }
    // An upload or the add request failed.
    virtual void taskFailed(VLBackgroundTask& task, long taskId, long taskType, bool isRetry)
    {
        (void)task, (void)taskId, (void)taskType, (void)isRetry;
    }
};

}
