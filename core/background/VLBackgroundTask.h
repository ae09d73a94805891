// VLBackgroundTask: one piece of content (notice, homework, course, recipe or homework answer) on
// its way to the server: it uploads its pictures and videos item by item with a VLOssTool, then
// sends the feature's add request with the object names, and reports the end to its delegate. Its
// dictionary form is what the saved queue holds; its pictures wait in the "backgroundTask" folder.
//
//     auto task = VLBackgroundTask::create();
//     task->taskType = VLBackgroundTask::Homework;
//     task->contentArr.push_back(textItem);
//     VLBackgroundTaskManager::sharedInstance().addTaskToQueue(task);
#pragma once

#include "core/background/VLBackgroundTaskData.h"
#include "core/background/VLBackgroundTaskDelegate.h"
#include "core/network/SendLedger.h"
#include "core/upload/VLOssToolDelegate.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Image;
class VLOssTool;

class VLBackgroundTask : public VLOssToolDelegate, public std::enable_shared_from_this<VLBackgroundTask> {
public:
    enum TaskType : long { Notice = 0, Homework = 1, Course = 2, Recipe = 3, Feedback = 4 };
    using ItemPtr = std::shared_ptr<VLBackgroundTaskData>;

    // Whose task it is: the user id and user type of the session it was made or loaded in.
    struct Owner {
        long long userId { 0 };
        long long userType { 0 };
        bool operator==(const Owner&) const = default;
    };

    static std::shared_ptr<VLBackgroundTask> create();
    VLBackgroundTask(const VLBackgroundTask&) = delete;
    VLBackgroundTask& operator=(const VLBackgroundTask&) = delete;
    ~VLBackgroundTask() override;

    // Begins or resumes the run; items already uploaded are skipped.
    void start();
    // Stops sending; an add request already under way still reports its answer.
    void stop();
    void savePicturesToSandbox();
    void clearPicutesInSandbox();

    // The cache prefix and the object folder of a task type ("" for an unknown one).
    static std::string cachePicturePrefix(long type);
    static std::string getPictureOssPath(long type);
    static std::string addRequestPath(long type);

    void submitTaskInfo();
    void submitNoticeInfo();
    void submitSchoolDailyInfo(long type, const std::string& interfaceName);

    static Json convertTaskDataToDictionary(const VLBackgroundTask& task);
    static std::shared_ptr<VLBackgroundTask> convertDictionaryToTaskData(const Json& dictionary);

    // The "backgroundTask" folder of cached pictures in the documents folder.
    static std::filesystem::path cacheFolder();
    // Whether a path names a picture file that the queue wrote into its cache folder; only such
    // files are ever removed.
    static bool isQueueCacheFile(const std::string& path);
    // The cached files this task names (pictures and cover) that are the queue's own.
    std::vector<std::filesystem::path> cachedFiles() const;

    // The session user, as an owner.
    static Owner signedInUser();
    const std::optional<Owner>& owner() const { return m_owner; }
    void setOwner(const Owner& owner) { m_owner = owner; }

    // A run (an upload or the add request) is under way and has not reported.
    bool isRunInProgress() const { return m_inProgress; }
    // This task's add request is out; its answer will still be reported, even after stop.
    bool isSubmitting() const { return m_addSend && SendLedger::shared().isCurrent(*m_addSend); }
    // The add request of this task is out, sent by this task or by its copy dropped at a logout:
    // the ledger's key of the send, its owner and its id, is busy.
    bool isAddOut() const { return SendLedger::shared().isBusy(addKey()); }
    std::string addKey() const;

    std::shared_ptr<VLBackgroundTaskDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<VLBackgroundTaskDelegate>& delegate) { m_delegate = delegate; }

    // VLOssToolDelegate
    void uploadSuccess(const std::vector<std::string>& fileNames) override;
    void uploadFailed() override;

    long taskId { 0 };
    long taskType { Notice };
    Json senderId;
    std::string senderName;
    std::string senderLogoUrl;
    Json recieveClassId;
    std::string senderScource;
    std::string taskTitle;
    std::vector<ItemPtr> contentArr;
    bool isComplete { false };
    bool isFailed { false };
    bool isRetry { false };
    std::string firstImageUrlShowInList;
    std::shared_ptr<Image> firstImageShowInList;
    std::string firstTextShowInList;
    std::string recieveClassIds;
    bool sendToAllTeachers { false };
    bool sendToAllClasses { false };
    bool isSenderSign { false };
    bool isSendToInformation { false };
    std::shared_ptr<Image> informationImage;
    std::string informationImageOssUrl;
    std::string informationImagePath;
    Json homeworkId;
    Json feedbackId;
    Json babyId;
    Json courseId;
    Json recipeId;
    std::vector<std::shared_ptr<Image>> localThumbnailArr;

private:
    VLBackgroundTask() = default;

    const std::shared_ptr<VLOssTool>& uploader();
    bool ownerSignedIn() const;
    void sendNoticePicture(VLBackgroundTaskData& item);
    void sendPicture(VLBackgroundTaskData& item);
    void sendVideo(VLBackgroundTaskData& item);
    void sendCover();
    void postAddRequest(const std::string& path, const Json& body);
    void addAnswered(const Json* answer);
    void reportFailure();
    std::optional<std::filesystem::path> cachePicture(const std::vector<std::uint8_t>& jpeg, const std::string& stem);

    std::weak_ptr<VLBackgroundTaskDelegate> m_delegate;
    std::shared_ptr<VLOssTool> m_uploader;
    // The item being uploaded; -1 for the notice cover or none.
    long m_itemIndex { -1 };
    bool m_stopped { false };
    bool m_inProgress { false };
    // The ledger's send of the add request, while it is out.
    std::optional<SendLedger::Ticket> m_addSend;
    std::optional<Owner> m_owner;
};

}
