/*
 * Queues the signed-in user's publish tasks and normally runs them one at a time. Adding, loading
 * and restarting lead to startOrContinue; a run ends in taskCompleted or taskFailed, which refresh
 * the running mark and start the next waiting task before the result is posted. m_owner and
 * m_fileLoaded say whose queue is in memory and whether the saved one has been merged into it, and
 * the code that adds, saves or removes tasks depends on both. A task dropped while its add request
 * is out moves to m_detached, where its late answer is handled apart from the queue.
 */
#include "core/background/VLBackgroundTaskManager.h"

#include "core/shell/ToastChannel.h"

#include "core/StringUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace vorlo {

namespace fs = std::filesystem;

namespace {

constexpr const char* taskManagerTag = "VLBackgroundTaskManager";

// Compares by address, not by id, because a task reloaded from the file can carry the same id and
// type as the dropped object it was saved from.
template <typename List, typename Item>
bool contains(const List& list, const Item* item)
{
    return std::any_of(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; });
}

}

const std::shared_ptr<VLBackgroundTaskManager>& VLBackgroundTaskManager::sharedInstance()
{
    static const std::shared_ptr<VLBackgroundTaskManager> shared = create();
    return shared;
}

// The constructor is private, so std::make_shared could not call it. The object must be owned by a
// shared_ptr, since startOrContinue and restartAllTask hand out shared_from_this().
std::shared_ptr<VLBackgroundTaskManager> VLBackgroundTaskManager::create()
{
    return std::shared_ptr<VLBackgroundTaskManager>(new VLBackgroundTaskManager);
}

VLBackgroundTaskManager::~VLBackgroundTaskManager() = default;

fs::path VLBackgroundTaskManager::cacheTaskLocalPath() { return cacheTaskLocalPath(VLBackgroundTask::signedInUser()); }

fs::path VLBackgroundTaskManager::cacheTaskLocalPath(const Owner& owner)
{
    return Sandbox::documents().string() + format("/backgroundTask%ld%ld.plist", owner.userId, owner.userType);
}

// --- Adding and running ---

void VLBackgroundTaskManager::addTaskToQueue(const TaskPtr& task)
{
    if (!task)
        return;
    // Must come first: it may save away another user's queue, and it leaves m_owner set, which the
    // two lines below dereference.
    adoptSignedInUser();
    task->setOwner(*m_owner);
    // Until the file has been read, its tasks are not in m_taskArr, so their ids are passed in as
    // well; otherwise the new task could take the id of a saved one that joins the queue later.
    makeIdUnique(*task, m_fileLoaded ? std::vector<long> {} : savedIds(*m_owner));
    m_taskArr.push_back(task);
    // While a task is running nothing is started here; the report of that run moves the queue on.
    if (!m_isBackgroundTaskRunning)
        startRunTask();
}

void VLBackgroundTaskManager::startRunTask()
{
    // The index counts the finished and failed tasks passed over, so it ends at the position of
    // the task started: with complete, failed, waiting it becomes 2. If no task is left to start,
    // it equals the size of the queue.
    m_curRunningTaskIndex = 0;
    for (std::size_t i = 0; i < m_taskArr.size(); ++i) {
        TaskPtr task = m_taskArr[i];
        if (task->isComplete || task->isFailed) {
            ++m_curRunningTaskIndex;
            continue;
        }
        startOrContinue(task);
        return;
    }
    // Failed tasks keep the queue alive so that retryTask or restartAllTask can still reach them.
    // An empty queue counts as all complete and is removed too.
    bool allComplete = std::all_of(m_taskArr.begin(), m_taskArr.end(), [](const TaskPtr& task) { return task->isComplete; });
    if (allComplete)
        removeAllTasks();
}

// Gives failed tasks another chance, but starts just the first unfinished one; the others follow
// through startRunTask as the reports come in.
void VLBackgroundTaskManager::restartAllTask()
{
    for (const auto& task : m_taskArr) {
        if (task->isComplete)
            continue;
        task->setDelegate(shared_from_this());
        // startRunTask passes over failed tasks, so without this reset the later ones would not
        // get their turn.
        task->isFailed = false;
    }
    m_curRunningTaskIndex = 0;
    for (std::size_t i = 0; i < m_taskArr.size(); ++i) {
        TaskPtr task = m_taskArr[i];
        if (task->isComplete) {
            ++m_curRunningTaskIndex;
            continue;
        }
        startOrContinue(task);
        Log::info(taskManagerTag, "网络恢复，后台任务自动重新开启");
        NotificationCenter::defaultCenter().post(restartNotification);
        return;
    }
    // Reached only when the loop met no unfinished task, that is, when all are complete or the
    // queue is empty.
    removeAllTasks();
}

// Starts a task unless a run of it is already under way (its own, or the add request of its copy
// that was dropped at a logout), which then simply goes on.
void VLBackgroundTaskManager::startOrContinue(const TaskPtr& task)
{
    // Set even when the run simply goes on, so that its report reaches this queue.
    task->setDelegate(shared_from_this());
    m_isBackgroundTaskRunning = true;
    if (!task->isRunInProgress() && !task->isAddOut())
        task->start();
}

// Starts a failed task at once, even beside another that is running. Ids that are unknown, or
// belong to a task that has not failed, are ignored.
void VLBackgroundTaskManager::retryTask(long taskId)
{
    for (const auto& task : m_taskArr) {
        if (task->isComplete || !task->isFailed || task->taskId != taskId)
            continue;
        // Reports that carry this flag do not call startRunTask, so a retry does not push the rest
        // of the queue along.
        task->isRetry = true;
        startOrContinue(task);
        return;
    }
}

// Worked out from the tasks instead of simply being cleared: a retried task may run beside the
// queue's own, so the end of one run does not mean that the queue is idle.
void VLBackgroundTaskManager::updateRunningMark()
{
    m_isBackgroundTaskRunning = std::any_of(m_taskArr.begin(), m_taskArr.end(), [](const TaskPtr& task) { return task->isRunInProgress(); });
}

// --- Reports ---

void VLBackgroundTaskManager::taskCompleted(VLBackgroundTask& task, long taskId, long taskType, bool isRetry)
{
    // Checked before anything else, since a dropped task's answer must not be treated as the end
    // of a run in the current queue.
    if (contains(m_detached, &task)) {
        detachedAnswered(task, true);
        return;
    }
    // Refreshed before startRunTask, which sets the mark again if it finds a task to start.
    updateRunningMark();
    for (const auto& queued : m_taskArr) {
        if (queued->taskType == taskType && queued->taskId == taskId) {
            // Has to be set before startRunTask below, which would otherwise pick the same task
            // again as the first unfinished one.
            queued->isComplete = true;
            queued->clearPicutesInSandbox();
        }
    }
    if (!isRetry)
        startRunTask();
    // Posted after the queue has moved on, so observers that look at the queue see its new state,
    // possibly already emptied.
    report(task, true);
}

void VLBackgroundTaskManager::taskFailed(VLBackgroundTask& task, long, long, bool isRetry)
{
    if (contains(m_detached, &task)) {
        detachedAnswered(task, false);
        return;
    }
    // No entry is marked as failed here. startRunTask passes over the task by its isFailed flag,
    // so that flag must already be set when this report arrives.
    updateRunningMark();
    if (!isRetry)
        startRunTask();
    report(task, false);
}

void VLBackgroundTaskManager::report(const VLBackgroundTask& task, bool published)
{
    if (published) {
        ToastChannel::show(publishedToast);
        Log::info(taskManagerTag, format("后台任务%ld#%ld执行成功", task.taskType, task.taskId));
    } else {
        Log::info(taskManagerTag, format("后台任务%ld#%ld执行失败", task.taskType, task.taskId));
    }
    // The text is type#id#result, with 0 for success and 1 for failure: a failed task of type 3
    // with id 123456 gives "3#123456#1".
    NotificationCenter::defaultCenter().post(taskNotification, format("%ld#%ld#%ld", task.taskType, task.taskId, published ? 0L : 1L));
}

// The late answer of an add request whose task was dropped from the queue while it was out. A
// publication is taken out of its owner's saved queue so that it is never sent again; only its
// owner, when signed in, hears of it.
void VLBackgroundTaskManager::detachedAnswered(VLBackgroundTask& task, bool published)
{
    // m_detached may hold the last reference to the task, so this one keeps it alive past the
    // erase below and up to the final report.
    TaskPtr keep = task.shared_from_this();
    std::erase_if(m_detached, [&](const TaskPtr& entry) { return entry.get() == &task; });
    Owner owner = task.owner().value_or(Owner {});
    bool ownQueue = isQueueOf(owner);
    // After a new sign-in the queue may hold a second object for the same task, read back from the
    // file; it is recognised by id and type together.
    auto isTwin = [&](const TaskPtr& entry) { return entry->taskId == task.taskId && entry->taskType == task.taskType; };
    if (published) {
        task.isComplete = true;
        task.clearPicutesInSandbox();
        // The saved copy can be in the file or in m_unsaved, and takeSavedQueue reads from either,
        // so the task is taken out of both.
        removeSavedTask(owner, task.taskId, task.taskType);
        for (auto& [unsavedOwner, tasks] : m_unsaved) {
            if (unsavedOwner == owner)
                std::erase_if(tasks, isTwin);
        }
    }
    if (ownQueue) {
        for (const auto& queued : m_taskArr) {
            // The conditional picks which flag to set: the copy in the queue becomes complete
            // after a publication and failed otherwise, so startRunTask passes over it in both
            // cases.
            if (!queued->isComplete && isTwin(queued))
                (published ? queued->isComplete : queued->isFailed) = true;
        }
    }
    if (!(owner == VLBackgroundTask::signedInUser())) {
        Log::info(taskManagerTag, "an earlier user's task answered after the logout");
        return;
    }
    if (ownQueue) {
        // startOrContinue sets the running mark for the copy without starting it while the old
        // request is out. Now that the answer is here, the mark is worked out again and the queue
        // can go on.
        updateRunningMark();
        if (!m_isBackgroundTaskRunning)
            startRunTask();
    }
    report(task, published);
}

// --- Loading, saving, removing ---

void VLBackgroundTaskManager::adoptSignedInUser()
{
    // Compared with the owner of the queue in memory, so a change of user is noticed at the next
    // add or load. For the same user nothing changes.
    Owner user = VLBackgroundTask::signedInUser();
    if (isQueueOf(user))
        return;
    // Another user's tasks never run in this session: they go back to their owner's file.
    if (!m_taskArr.empty())
        saveQueue();
    // saveQueue has reset the owner by now. With m_fileLoaded false, the next load reads the new
    // user's file, and adding a task checks the ids saved in it.
    m_owner = user;
    m_fileLoaded = false;
}

void VLBackgroundTaskManager::loadBackgroundTasksFromSandbox()
{
    adoptSignedInUser();
    // A second load for the same user does not read the file again, which would double the tasks;
    // it just starts the next waiting one.
    if (!m_fileLoaded) {
        Owner user = *m_owner;
        std::vector<TaskPtr> added = std::move(m_taskArr);
        m_taskArr.clear();
        // Put in place before the added tasks return, so that makeIdUnique below compares them
        // with the saved tasks and with those already put back.
        m_taskArr = takeSavedQueue(user);
        // Tasks added before the file was read keep their place after it, under ids of their own.
        for (const auto& task : added) {
            makeIdUnique(*task);
            m_taskArr.push_back(task);
        }
        m_fileLoaded = true;
    }
    if (!m_taskArr.empty())
        startRunTask();
}

std::optional<std::vector<VLBackgroundTaskManager::TaskPtr>> VLBackgroundTaskManager::loadBackgroundTasksByTaskType(long type) const
{
    std::vector<TaskPtr> tasks;
    // Failed tasks are included, since only complete ones are left out.
    std::copy_if(m_taskArr.begin(), m_taskArr.end(), std::back_inserter(tasks),
        [type](const TaskPtr& task) { return task->taskType == type && !task->isComplete; });
    if (tasks.empty())
        return std::nullopt;
    return tasks;
}

void VLBackgroundTaskManager::saveBackgroundTasksToSandbox()
{
    // There is no owner before the first add or load, or after a save. Saving then merges the
    // stored queue with an empty one and writes it back, so saving twice loses no tasks.
    if (!m_owner)
        m_owner = VLBackgroundTask::signedInUser();
    saveQueue();
}

void VLBackgroundTaskManager::saveQueue()
{
    Owner owner = m_owner.value_or(VLBackgroundTask::signedInUser());
    std::vector<TaskPtr> tasks;
    if (!m_fileLoaded) {
        // The saved queue has not been read into this one: its tasks stay, ahead of the new ones.
        tasks = takeSavedQueue(owner);
    }
    for (const auto& task : m_taskArr) {
        if (task->isComplete)
            continue;
        // The run is stopped before the pictures and the entry are written, and complete tasks are
        // left out altogether.
        task->stop();
        task->savePicturesToSandbox();
        tasks.push_back(task);
    }
    // Merging can bring equal ids together. The first holder keeps its id and a later one gets a
    // new number: saved ids 5 and 7 with a new 7 become 5, 7 and a random one.
    if (!m_fileLoaded) {
        std::vector<long> taken;
        for (const auto& task : tasks) {
            if (std::find(taken.begin(), taken.end(), task->taskId) != taken.end())
                task->taskId = StringUtil::createSixBitRandom();
            taken.push_back(task->taskId);
        }
    }
    // Written even when no task is left, so an old file is replaced by an empty list. If writing
    // fails, the tasks stay in m_unsaved under their owner, where takeSavedQueue looks before it
    // reads the file.
    if (!writeQueue(owner, tasks)) {
        Log::error(taskManagerTag, "the publish tasks could not be saved; they are kept to be saved again");
        m_unsaved.emplace_back(owner, tasks);
    }
    dropQueue();
    // With no owner and nothing loaded, the next add or load adopts whoever is signed in and
    // starts again from the saved queue.
    m_owner.reset();
    m_fileLoaded = false;
}

void VLBackgroundTaskManager::removeAllTasks()
{
    // A copy, because dropQueue empties m_taskArr while removeFiles still needs to know which
    // files the tasks named.
    std::vector<TaskPtr> dropped = m_taskArr;
    for (const auto& task : dropped) {
        if (!task->isComplete)
            task->stop();
    }
    dropQueue();
    Owner user = VLBackgroundTask::signedInUser();
    // Only a file whose tasks were in this queue is removed with them.
    if (m_fileLoaded && isQueueOf(user))
        Sandbox::removeItem(cacheTaskLocalPath(user));
    removeFiles(dropped);
}

void VLBackgroundTaskManager::deleteTask(long taskId)
{
    auto found = std::find_if(m_taskArr.begin(), m_taskArr.end(), [&](const TaskPtr& task) { return task->taskId == taskId; });
    if (found == m_taskArr.end())
        return;
    // Keeps the task alive after the erase, which also invalidates the iterator.
    TaskPtr task = *found;
    task->stop();
    m_taskArr.erase(found);
    // If its add request is still out, the task moves to m_detached, so the late answer is
    // recognised and the files it names are kept by removeFiles.
    detachSubmitting({ task });
    removeFiles({ task });
    updateRunningMark();
}

void VLBackgroundTaskManager::dropQueue()
{
    // Must run before the clear, which may release the last reference to a task whose request is
    // still out.
    detachSubmitting(m_taskArr);
    m_taskArr.clear();
    m_isBackgroundTaskRunning = false;
}

void VLBackgroundTaskManager::detachSubmitting(const std::vector<TaskPtr>& tasks)
{
    for (const auto& task : tasks) {
        // The second test keeps a task from being listed twice when it is detached more than once.
        if (task->isSubmitting() && !contains(m_detached, task.get()))
            m_detached.push_back(task);
    }
}

// Removes the cache files that the dropped tasks name, except those that a task still kept names.
void VLBackgroundTaskManager::removeFiles(const std::vector<TaskPtr>& dropped)
{
    // The dropped tasks must have left m_taskArr before this call, or they would count as kept and
    // none of their files would be removed.
    std::set<fs::path> inUse;
    auto keep = [&](const TaskPtr& task) {
        for (const auto& file : task->cachedFiles())
            inUse.insert(file);
    };
    std::for_each(m_taskArr.begin(), m_taskArr.end(), keep);
    std::for_each(m_detached.begin(), m_detached.end(), keep);
    for (const auto& [owner, tasks] : m_unsaved)
        std::for_each(tasks.begin(), tasks.end(), keep);
    for (const auto& task : dropped) {
        for (const auto& file : task->cachedFiles()) {
            if (!inUse.count(file))
                Sandbox::removeItem(file);
        }
    }
}

// --- Ids ---

bool VLBackgroundTaskManager::idTaken(long taskId, const VLBackgroundTask& except, const std::vector<long>& alsoTaken) const
{
    // The task being checked is skipped by address, so it does not clash with itself when it is
    // already in the queue.
    auto clashes = [&](const TaskPtr& other) { return other.get() != &except && other->taskId == taskId; };
    return std::find(alsoTaken.begin(), alsoTaken.end(), taskId) != alsoTaken.end()
        || std::any_of(m_taskArr.begin(), m_taskArr.end(), clashes)
        || std::any_of(m_detached.begin(), m_detached.end(), [&](const TaskPtr& other) {
               // A detached task blocks its id just for its own owner, because detachedAnswered
               // matches late answers to that owner's queue by id and type.
               return clashes(other) && other->owner() == except.owner();
           });
}

// Ids tell tasks apart in the notifications and in the list screens' rows, so no two tasks of a
// queue share one; a random id that is already taken is drawn again.
void VLBackgroundTaskManager::makeIdUnique(VLBackgroundTask& task, const std::vector<long>& alsoTaken)
{
    // An id of zero or below counts as unset and is replaced too. The loop tests each drawn number
    // again, so it ends with one that is free.
    while (task.taskId <= 0 || idTaken(task.taskId, task, alsoTaken))
        task.taskId = StringUtil::createSixBitRandom();
}

// --- The file ---

std::vector<VLBackgroundTaskManager::TaskPtr> VLBackgroundTaskManager::readQueue(const Owner& owner)
{
    std::vector<TaskPtr> tasks;
    auto list = PropertyList::read(cacheTaskLocalPath(owner));
    // A file that cannot be read as a list gives an empty queue, and entries that are not objects
    // are skipped.
    if (!list || !list->is_array())
        return tasks;
    for (const auto& entry : *list) {
        if (entry.is_object())
            tasks.push_back(VLBackgroundTask::convertDictionaryToTaskData(entry));
    }
    return tasks;
}

// The owner's saved tasks: those kept after a failed write, else the file's.
std::vector<VLBackgroundTaskManager::TaskPtr> VLBackgroundTaskManager::takeSavedQueue(const Owner& owner)
{
    std::vector<TaskPtr> tasks;
    // A queue kept after a failed write is newer than the file, so it wins and the file is not
    // read.
    auto unsaved = std::find_if(m_unsaved.begin(), m_unsaved.end(), [&](const auto& entry) { return entry.first == owner; });
    if (unsaved != m_unsaved.end()) {
        tasks = std::move(unsaved->second);
        // The tasks now belong to the caller alone, which has to queue them or write them again.
        m_unsaved.erase(unsaved);
    } else {
        tasks = readQueue(owner);
    }
    // Sets the owner again on each task, since detachedAnswered later uses it to find the right
    // saved queue.
    for (const auto& task : tasks)
        task->setOwner(owner);
    return tasks;
}

std::vector<long> VLBackgroundTaskManager::savedIds(const Owner& owner)
{
    std::vector<long> ids;
    for (const auto& task : readQueue(owner))
        ids.push_back(task->taskId);
    return ids;
}

bool VLBackgroundTaskManager::writeQueue(const Owner& owner, const std::vector<TaskPtr>& tasks)
{
    // Starts as an array, not a null value, so that an empty queue is written as a list that
    // readQueue accepts.
    Json list = Json::array();
    for (const auto& task : tasks)
        list.push_back(VLBackgroundTask::convertTaskDataToDictionary(*task));
    return PropertyList::write(list, cacheTaskLocalPath(owner));
}

void VLBackgroundTaskManager::removeSavedTask(const Owner& owner, long taskId, long taskType)
{
    fs::path path = cacheTaskLocalPath(owner);
    auto list = PropertyList::read(path);
    if (!list || !list->is_array())
        return;
    Json kept = Json::array();
    // Works on the raw entries without turning them into tasks, so the ones that stay are written
    // back as they were.
    for (const auto& entry : *list) {
        bool published = json::integerValue(entry, "taskId") == taskId && json::integerValue(entry, "taskType") == taskType;
        if (!published)
            kept.push_back(entry);
    }
    // A changed count shows that something was taken out: three entries with one match leave two,
    // and the file is written. With no match it is left untouched.
    if (kept.size() != list->size() && !PropertyList::write(kept, path))
        Log::error(taskManagerTag, "a published task could not be taken out of the saved queue");
}

}
