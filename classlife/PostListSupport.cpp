/*
 * Keeps a screen's list of pending tasks in step with the background queue and helps undo a
 * refused row deletion. Queue reports change the list through followReport, while resend and
 * confirmTaskDelete act on the queue and the task or list together. For a deletion, the context
 * made by deletedRow travels with the request and is read back by rowToRestore.
 */
#include "classlife/PostListSupport.h"

#include "core/background/PendingTaskReports.h"

#include "core/background/VLBackgroundTask.h"
#include "core/background/VLBackgroundTaskManager.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/JsonReaders.h"

#include <algorithm>

namespace vorlo {

// The result describes the report, not the list: a success for a task that isn't listed still
// returns Done, and only `dropped` tells whether a row went away.
PostListSupport::Report PostListSupport::followReport(std::vector<TaskPtr>& tasks, long taskType, const Json& object, bool* dropped)
{
    if (dropped)
        *dropped = false;
    auto report = PendingTaskReports::parse(object);
    if (!report || report->taskType != taskType)
        return Report::Ignored;
    auto at = std::find_if(tasks.begin(), tasks.end(), [&](const TaskPtr& task) { return task->taskId == report->taskId; });
    if (report->failed) {
        if (at != tasks.end()) {
            (*at)->isFailed = true;
            (*at)->isComplete = false;
        }
        return Report::Failed;
    }
    if (at != tasks.end()) {
        tasks.erase(at);
        if (dropped)
            *dropped = true;
    }
    return Report::Done;
}

bool PostListSupport::resend(const TaskPtr& task)
{
    if (!task || task->isComplete || !task->isFailed)
        return false;
    VLBackgroundTaskManager::sharedInstance()->retryTask(task->taskId);
    task->isFailed = false;
    return true;
}

void PostListSupport::confirmTaskDelete(const TaskPtr& task, const std::optional<std::string>& title, const std::string& text,
    const std::string& leftTitle, const std::string& rightTitle, bool left, std::function<std::vector<TaskPtr>*()> tasksOf,
    std::function<void()> done)
{
    auto card = std::make_shared<PopDialogView>(title, text, leftTitle, rightTitle);
    std::weak_ptr<VLBackgroundTask> weakTask = task;
    // The card holds the task weakly and asks for the list when the button is pressed. If either
    // is gone by then, the queue is left untouched and `done` doesn't run.
    auto confirmed = [weakTask, tasksOf, done] {
        auto chosen = weakTask.lock();
        std::vector<TaskPtr>* tasks = tasksOf ? tasksOf() : nullptr;
        if (!chosen || !tasks)
            return;
        // The local `chosen` keeps the task alive after it leaves the list, so its id can still be
        // read below.
        std::erase(*tasks, chosen);
        VLBackgroundTaskManager::sharedInstance()->deleteTask(chosen->taskId);
        if (done)
            done();
    };
    if (left)
        card->leftBlock = confirmed;
    else
        card->rightBlock = confirmed;
    card->show();
}

Json PostListSupport::deletedRow(const Json& row, std::size_t index)
{
    return { { "deletedRow", row }, { "deletedIndex", index } };
}

std::optional<std::pair<Json, std::size_t>> PostListSupport::rowToRestore(const Json& context, const Json& rows, const char* idKey)
{
    const Json& row = json::member(context, "deletedRow");
    if (!row.is_object() || !rows.is_array())
        return std::nullopt;
    const long long id = json::integerValue(row, idKey);
    if (std::any_of(rows.begin(), rows.end(), [&](const Json& shown) { return json::integerValue(shown, idKey) == id; }))
        return std::nullopt;
    // The list may have changed since the deletion, so the index is held within it: 4 among 3 rows
    // becomes 3, the end, and a negative one becomes 0.
    const auto index = std::min(static_cast<std::size_t>(std::max<long long>(0, json::integerValue(context, "deletedIndex"))), rows.size());
    return std::pair { row, index };
}

std::optional<Json> PostListSupport::rowOfDelete(const std::string& key, const Json& rows, const char* idKey,
    std::string (*deleteKey)(const Json&))
{
    if (!rows.is_array())
        return std::nullopt;
    // The key is not taken apart; one is built from each row's id and compared, and the first
    // match gives the id.
    for (const Json& row : rows)
        if (const Json& id = json::member(row, idKey); deleteKey(id) == key)
            return id;
    return std::nullopt;
}

}
