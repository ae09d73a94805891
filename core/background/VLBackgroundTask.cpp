/*
 * Runs a publish task as a chain of callbacks. start hands the first media item not yet uploaded
 * to the uploader and returns; uploadSuccess marks that item and calls start again, so the item
 * list itself records the progress. With no media left, a notice shown in information sends its
 * cover, then submitTaskInfo posts the add request through the send ledger and addAnswered reports
 * to the delegate. m_itemIndex tells a callback what was uploaded, and m_stopped whether it may
 * still act. The remaining code caches pictures as files and converts a task to and from its saved
 * dictionary, where those files stand in for the images.
 */
#include "core/background/VLBackgroundTask.h"
#include "core/network/ResponseEnvelope.h"

#include "core/network/HttpRequestData.h"
#include "core/stores/UserInfo.h"
#include "core/upload/VLOssTool.h"

#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Url.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScreenScope.h"

#include <array>
#include <regex>

namespace vorlo {

namespace fs = std::filesystem;

namespace {

constexpr const char* backgroundTaskTag = "VLBackgroundTask";
constexpr const char* pictureType = "image/jpg";
constexpr const char* videoType = "video/mpeg4";
constexpr const char* coverFolder = "/inforv3";
// Bounds the names cachePicture tries, so the search ends even when many random names are taken.
constexpr int cacheNameAttempts = 64;

struct TypeInfo {
    const char* cachePrefix;
    const char* ossPath;
    const char* addPath;
};

// Indexed by the task type's value, so the rows must keep the order of TaskType: Feedback is 4 and
// reads the fifth row. It shares homework's object folder but has its own cache prefix and add
// path. A prefix changed here must change in isQueueCacheFile's pattern too, or the queue no
// longer recognises its own files.
constexpr std::array<TypeInfo, 5> typeTable { {
    { "notice", "/noticev3", "app/garden/noticeAdd" },
    { "homework", "/homeworkv3", "app/garden/homeworkAdd" },
    { "course", "/coursev3", "app/garden/courseAdd" },
    { "recipe", "/foodv3", "app/garden/foodAdd" },
    { "feedback", "/homeworkv3", "app/garden/homeworkCommit" },
} };

// The range is checked before the cast to an unsigned index, so -1 and 5 both give null, which the
// lookups below turn into "".
const TypeInfo* typeInfo(long type)
{
    return type >= 0 && type < static_cast<long>(typeTable.size()) ? &typeTable[static_cast<std::size_t>(type)] : nullptr;
}

// A value of another kind, such as a number, reads as an empty string instead of throwing.
std::string text(const Json& dictionary, const char* key)
{
    const Json& value = json::member(dictionary, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// A number the task may not have: null stays unset.
Json number(const Json& dictionary, const char* key)
{
    const Json& value = json::member(dictionary, key);
    return json::isNull(value) ? Json() : value;
}

// An empty text leaves its key out altogether, in request bodies as well as in the saved
// dictionary.
void putText(Json& dictionary, const char* key, const std::string& value)
{
    if (!value.empty())
        dictionary[key] = value;
}

void putNumber(Json& dictionary, const char* key, const Json& value)
{
    if (!json::isNull(value))
        dictionary[key] = value;
}

// A video's file address ("file:///...") or a plain path, as a path.
fs::path videoPath(const std::string& address)
{
    // rfind with position 0 tests only the start of the string. An address that does not parse
    // falls through and is used as a path unchanged.
    if (address.rfind("file:", 0) == 0) {
        if (auto url = Url::parse(address))
            return url->path();
    }
    return address;
}

// Object names "a" and "b" become "a,b"; an empty list gives "".
std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const auto& part : parts)
        out += (out.empty() ? "" : ",") + part;
    return out;
}

std::shared_ptr<Image> fittedForUpload(const std::shared_ptr<Image>& picture)
{
    Size limit = ImageUtils::photoUploadSizeLimit();
    return ImageUtils::scaleImage(picture, limit.width, limit.height);
}

// Falls back to the thumbnail when the asset has no default representation or that gives no image.
// Both sendPicture and savePicturesToSandbox come here, so an uploaded asset and its cached copy
// are fitted to the same size limit.
std::shared_ptr<Image> assetPicture(const Asset& asset)
{
    auto representation = asset.defaultRepresentation();
    auto picture = representation ? representation->fullScreenImage() : nullptr;
    return fittedForUpload(picture ? picture : asset.thumbnail());
}

std::shared_ptr<Image> readPicture(const fs::path& path, double scale)
{
    auto bytes = Sandbox::readFile(path);
    if (!bytes)
        return nullptr;
    // The span only views the bytes just read, so the image must be made while they are still in
    // scope.
    return Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), scale);
}

}

// The constructor is private, so make_shared cannot be used here. Tasks have to live in a
// shared_ptr because uploader and postAddRequest call shared_from_this.
std::shared_ptr<VLBackgroundTask> VLBackgroundTask::create() { return std::shared_ptr<VLBackgroundTask>(new VLBackgroundTask); }

VLBackgroundTask::~VLBackgroundTask() = default;

std::string VLBackgroundTask::cachePicturePrefix(long type)
{
    const TypeInfo* info = typeInfo(type);
    return info ? info->cachePrefix : "";
}

std::string VLBackgroundTask::getPictureOssPath(long type)
{
    const TypeInfo* info = typeInfo(type);
    return info ? info->ossPath : "";
}

std::string VLBackgroundTask::addRequestPath(long type)
{
    const TypeInfo* info = typeInfo(type);
    return info ? info->addPath : "";
}

VLBackgroundTask::Owner VLBackgroundTask::signedInUser()
{
    auto user = UserInfo::sharedUserInfo();
    return { json::integerValue(user->userId), json::integerValue(user->userType) };
}

// A task without an owner passes in any session. Otherwise both the user id and the user type must
// match, so the same id under another type is a different owner.
bool VLBackgroundTask::ownerSignedIn() const { return !m_owner || *m_owner == signedInUser(); }

// Made on first use and not in the constructor, where shared_from_this would not work yet. The
// same tool then serves the following items, and stop cancels through it.
const std::shared_ptr<VLOssTool>& VLBackgroundTask::uploader()
{
    if (!m_uploader) {
        m_uploader = VLOssTool::create();
        m_uploader->setDelegate(shared_from_this());
    }
    return m_uploader;
}

// Starts at most one upload per call. With a text, an uploaded picture and a new video, it skips
// indexes 0 and 1 and sends index 2; the callback for that video brings control back here. A retry
// after a failure or a stop resumes by the same test.
void VLBackgroundTask::start()
{
    // The queue's work belongs to the app, not to the screen that queued it: what it reports shows
    // whichever screen has been left.
    ScreenScope appWork(nullptr);
    m_stopped = false;
    isFailed = false;
    // Has to be cleared before a cover is sent, because uploadSuccess takes an index within the
    // list to mean an item.
    m_itemIndex = -1;
    m_inProgress = true;
    // Since each finished item comes back through start, a change of user between two uploads is
    // noticed here and ends the run as a failure.
    if (!ownerSignedIn()) {
        // Another user's session would sign and publish it under the wrong name.
        Log::warning(backgroundTaskTag, "a task runs only while its owner is signed in");
        reportFailure();
        return;
    }
    for (std::size_t i = 0; i < contentArr.size(); ++i) {
        VLBackgroundTaskData& item = *contentArr[i];
        if (!item.isMedia() || item.uploadSuccess)
            continue;
        // Recorded before the upload begins: uploadSuccess receives only object names and finds
        // the item through this index.
        m_itemIndex = static_cast<long>(i);
        if (taskType == Notice)
            sendNoticePicture(item);
        else if (item.dataType == VLBackgroundTaskData::Picture)
            sendPicture(item);
        else
            sendVideo(item);
        return;
    }
    // A cover uploaded in an earlier run has left its address here, so a retry goes straight to
    // the add request.
    if (taskType == Notice && isSendToInformation && informationImageOssUrl.empty())
        sendCover();
    else
        submitTaskInfo();
}

// The view's picture comes before the cached file. A task rebuilt from its dictionary has no view,
// so there fileName supplies the picture. The object name goes into content at once, as
// submitNoticeInfo later sends that field.
void VLBackgroundTask::sendNoticePicture(VLBackgroundTaskData& item)
{
    item.content = StringUtil::createImageOrVideoName("image", getPictureOssPath(Notice), 0);
    VLOssTool::File file = std::monostate {};
    if (item.picture && item.picture->image())
        file = std::shared_ptr<const Image>(item.picture->image());
    else if (!item.fileName.empty())
        file = fs::path(item.fileName);
    uploader()->uploadDataToOSS(file, item.content, "", pictureType);
}

// Uploads a thumbnail and the picture together. The source is the asset if there is one, else the
// path held in its place, else the cached file in fileName; a null asset pointer also ends up at
// fileName.
void VLBackgroundTask::sendPicture(VLBackgroundTaskData& item)
{
    std::string folder = getPictureOssPath(taskType);
    item.content = StringUtil::createImageOrVideoName("image", folder, 0);
    item.thumbnailOssUrl = StringUtil::createImageOrVideoName("logo", folder, 0);
    VLOssTool::File file = std::monostate {};
    std::shared_ptr<Image> picture;
    if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&item.asset); asset && *asset) {
        picture = assetPicture(**asset);
        if (picture)
            file = std::shared_ptr<const Image>(picture);
    } else {
        const auto* path = std::get_if<fs::path>(&item.asset);
        fs::path source = path ? *path : fs::path(item.fileName);
        if (!source.empty()) {
            // The file itself is what gets uploaded; the decoded picture only serves to make the
            // thumbnail.
            file = source;
            picture = readPicture(source, 0.5);
        }
    }
    auto thumbnail = ImageUtils::cropLogoByHead(picture);
    if (!picture || !thumbnail) {
        Log::warning(backgroundTaskTag, "a picture of the task cannot be read");
        // Called directly, so a picture that cannot be prepared ends the run the same way as a
        // failed upload, and the delegate still hears of it.
        uploadFailed();
        return;
    }
    // The two lists run in parallel: the thumbnail goes with thumbnailOssUrl and the picture with
    // content. Swapping one list alone would mix up the objects.
    uploader()->uploadDataArrayToOSS({ std::shared_ptr<const Image>(thumbnail), file }, { item.thumbnailOssUrl, item.content }, "",
        pictureType);
}

// A frame taken from the video serves as its thumbnail. Without a frame nothing is uploaded and
// the run fails.
void VLBackgroundTask::sendVideo(VLBackgroundTaskData& item)
{
    std::string folder = getPictureOssPath(taskType);
    item.content = StringUtil::createImageOrVideoName("video", folder, 1);
    item.thumbnailOssUrl = StringUtil::createImageOrVideoName("logo", folder, 0);
    fs::path video = videoPath(item.fileName);
    auto frame = video.empty() ? nullptr : ImageUtils::getVideoImage(video);
    if (!frame) {
        Log::warning(backgroundTaskTag, "the video of the task cannot be read");
        uploadFailed();
        return;
    }
    // Files, names and content types are three lists in the same order, frame first and video
    // second.
    uploader()->uploadDataArrayToOSSWithDifferentContentType({ std::shared_ptr<const Image>(frame), video },
        { item.thumbnailOssUrl, item.content }, "", { pictureType, videoType });
}

// Unlike an item's name, the cover's name is not stored here. uploadSuccess sets
// informationImageOssUrl only when the object is up, so after a failed upload the field stays
// empty and the next start sends the cover again.
void VLBackgroundTask::sendCover()
{
    std::string name = StringUtil::createImageOrVideoName("image", coverFolder, 0);
    VLOssTool::File file = std::monostate {};
    if (informationImage)
        file = std::shared_ptr<const Image>(informationImage);
    else if (!informationImagePath.empty())
        file = fs::path(informationImagePath);
    uploader()->uploadDataToOSS(file, name, "", pictureType);
}

void VLBackgroundTask::stop()
{
    // Set before the cancel, so that a failure reported because of it finds the flag and does not
    // reach the delegate as a failed task.
    m_stopped = true;
    if (m_uploader)
        m_uploader->cancelUpload();
    // Only an add request already out still reports.
    m_inProgress = isSubmitting();
}

// An index within the list means an item has finished and the search for the next one goes on; -1
// means the cover has finished and the add request follows.
void VLBackgroundTask::uploadSuccess(const std::vector<std::string>& fileNames)
{
    // The item is left unmarked, so a later start uploads it again.
    if (m_stopped)
        return;
    if (m_itemIndex >= 0 && m_itemIndex < static_cast<long>(contentArr.size())) {
        contentArr[static_cast<std::size_t>(m_itemIndex)]->uploadSuccess = true;
        start();
        return;
    }
    if (!fileNames.empty())
        informationImageOssUrl = fileNames.front();
    submitTaskInfo();
}

void VLBackgroundTask::uploadFailed()
{
    if (m_stopped) {
        // The queue stopped this run and has already dealt with the task.
        m_inProgress = isSubmitting();
        return;
    }
    reportFailure();
}

// The state is settled before the delegate is called, so a delegate that restarts the task from
// the callback does not have its new run overwritten afterwards. The delegate is held weakly; if
// it is gone, the failure shows only in isFailed.
void VLBackgroundTask::reportFailure()
{
    isFailed = true;
    m_inProgress = false;
    if (auto delegate = m_delegate.lock())
        delegate->taskFailed(*this, taskId, taskType, isRetry);
}

// Repeats the checks for a stop and for the owner because time has passed during the uploads and
// because the method is public. A stopped run ends without a report, while a run whose owner has
// left ends as a failure.
void VLBackgroundTask::submitTaskInfo()
{
    if (m_stopped) {
        m_inProgress = false;
        return;
    }
    if (!ownerSignedIn()) {
        Log::warning(backgroundTaskTag, "a task is published only while its owner is signed in");
        reportFailure();
        return;
    }
    if (taskType == Notice)
        submitNoticeInfo();
    else
        submitSchoolDailyInfo(taskType, addRequestPath(taskType));
}

void VLBackgroundTask::submitNoticeInfo()
{
    Json body = HttpRequestData().data;
    putText(body, "title", taskTitle);
    // Made an array explicitly, so a notice without items sends [] and not null. Items keep their
    // order, and for a picture the content is its object name.
    Json content = Json::array();
    for (const auto& item : contentArr)
        content.push_back({ { "type", item->dataType }, { "content", item->content } });
    body["content"] = std::move(content);
    putNumber(body, "senderId", senderId);
    putText(body, "classId", recieveClassIds);
    // Both flags are inverted: 0 stands for all classes or all teachers, 1 for a limited choice.
    body["isMember"] = sendToAllClasses ? 0 : 1;
    body["isTeacher"] = sendToAllTeachers ? 0 : 1;
    if (isSenderSign)
        putText(body, "sender", senderName);
    putText(body, "source", senderScource);
    body["isHome"] = isSendToInformation ? 1 : 0;
    if (isSendToInformation)
        putText(body, "infoHomeUrl", informationImageOssUrl);
    postAddRequest(addRequestPath(Notice), body);
}

// One body serves homework, courses, recipes and feedback: ids the task does not have are null and
// are left out by putNumber, so no switch on the type is needed.
void VLBackgroundTask::submitSchoolDailyInfo(long type, const std::string& interfaceName)
{
    (void)type;
    Json body = HttpRequestData().data;
    putText(body, "title", taskTitle);
    putNumber(body, "classId", recieveClassId);
    putNumber(body, "homeworkId", homeworkId);
    putNumber(body, "courseId", courseId);
    putNumber(body, "foodId", recipeId);
    putNumber(body, "feedbackId", feedbackId);
    putNumber(body, "babyId", babyId);
    std::vector<std::string> names;
    std::vector<std::string> thumbnails;
    bool anyVideo = false;
    for (const auto& item : contentArr) {
        if (item->dataType == VLBackgroundTaskData::Text) {
            // The body has room for one text, so with several text items the last one stands.
            body["content"] = item->content;
            continue;
        }
        if (!item->isMedia() || !item->uploadSuccess)
            continue;
        // Name and thumbnail are added together, which keeps the two lists in step: the second
        // thumbnail belongs to the second url.
        names.push_back(item->content);
        thumbnails.push_back(item->thumbnailOssUrl);
        anyVideo = anyVideo || item->dataType == VLBackgroundTaskData::Video;
    }
    // Pictures "a" and "b" give url "a,b" with photoType 0 and their thumbnails under
    // thumbnailUrl. A single video among the items switches the whole request to photoType 1 and
    // videoLogoUrl.
    if (!names.empty()) {
        body["url"] = joined(names);
        body["photoType"] = anyVideo ? 1 : 0;
        body[anyVideo ? "videoLogoUrl" : "thumbnailUrl"] = joined(thumbnails);
    }
    postAddRequest(interfaceName, body);
}

// Owner 7 of type 2 with task 15 gives the identity "7-2-15". The key is built from values and not
// from the object, so a second copy of the task with the same owner and id gets the same key and
// the ledger can see that its request is out.
std::string VLBackgroundTask::addKey() const
{
    const Owner owner = m_owner.value_or(signedInUser());
    return SendLedger::key("backgroundTaskAdd", std::to_string(owner.userId) + "-" + std::to_string(owner.userType) + "-" + std::to_string(taskId));
}

void VLBackgroundTask::postAddRequest(const std::string& path, const Json& body)
{
    // The add is the task owner's, named in its key: its answer settles the task whoever is signed in.
    auto ticket = SendLedger::shared().startForTheApp(addKey());
    if (!ticket) {
        // The same task's add request is out (its copy dropped at a logout sent it): that answer
        // settles this task too, so this run ends without a report.
        Log::info(backgroundTaskTag, format("add request of task %ld#%ld is out already", taskType, taskId));
        m_inProgress = false;
        return;
    }
    // Kept so that isSubmitting can ask the ledger about this very send; stop relies on that to
    // know whether an answer is still to come.
    m_addSend = ticket;
    m_inProgress = true;
    // The answer is the app's, whatever screen is there when it comes.
    ScreenScope appWork(nullptr);
    // The captured pointer keeps the task alive until the answer arrives, even if the queue lets
    // go of it meanwhile.
    auto self = shared_from_this();
    SendLedger::post(*ticket, path, body, [self](const Json* answer) { self->addAnswered(answer); });
}

// No answer at all counts as a failure, just like a refusal. m_stopped is deliberately not
// consulted: the request had already gone out, so its result is reported even after a stop.
void VLBackgroundTask::addAnswered(const Json* answer)
{
    // Cleared before either report, so the delegate no longer sees the task as submitting.
    m_addSend.reset();
    m_inProgress = false;
    // Only the outcome is logged: the answer may carry personal data.
    bool published = answer && ResponseEnvelope::hasSuccessResult(*answer);
    Log::info(backgroundTaskTag, format("add request of task %ld#%ld answered: %@", taskType, taskId, published ? "published" : "refused or failed"));
    if (!published) {
        reportFailure();
        return;
    }
    if (auto delegate = m_delegate.lock())
        delegate->taskCompleted(*this, taskId, taskType, isRetry);
}

fs::path VLBackgroundTask::cacheFolder() { return Sandbox::documents() / "backgroundTask"; }

bool VLBackgroundTask::isQueueCacheFile(const std::string& path)
{
    // Only names the queue gives ("<prefix>[information]<number>.jpg"), directly in its own folder,
    // with no link on the way: a path read from a saved list is never trusted further than that.
    static const std::regex name("(notice|homework|course|recipe|feedback)(information)?[0-9]{1,9}\\.jpg");
    if (path.empty())
        return false;
    fs::path candidate(path);
    if (!std::regex_match(candidate.filename().string(), name))
        return false;
    auto folder = Sandbox::resolve(cacheFolder());
    auto resolved = Sandbox::resolve(candidate);
    std::error_code error;
    // Comparing the parent for equality, and not by prefix, leaves out subfolders. The link test
    // looks at the path as given, since a resolved path would no longer show the link, and the
    // error code keeps it from throwing.
    return folder && resolved && resolved->parent_path() == *folder && !fs::is_symlink(candidate, error);
}

// Lists pictures whether uploaded or not, unlike clearPicutesInSandbox. Videos are left out
// because the queue makes no copies of them; their fileName points to the source.
std::vector<fs::path> VLBackgroundTask::cachedFiles() const
{
    std::vector<fs::path> files;
    for (const auto& item : contentArr) {
        if (item->dataType == VLBackgroundTaskData::Picture && isQueueCacheFile(item->fileName))
            files.emplace_back(item->fileName);
    }
    if (taskType == Notice && isQueueCacheFile(informationImagePath))
        files.emplace_back(informationImagePath);
    return files;
}

// Gives nothing for an empty picture, so callers keep the path they had.
std::optional<fs::path> VLBackgroundTask::cachePicture(const std::vector<std::uint8_t>& jpeg, const std::string& stem)
{
    if (jpeg.empty())
        return std::nullopt;
    std::string_view bytes(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
    for (int attempt = 0; attempt < cacheNameAttempts; ++attempt) {
        fs::path path = cacheFolder().string() + format("/%@%d.jpg", stem, StringUtil::createSixBitRandom());
        // Created only when the name is free, so no other task's picture is ever overwritten.
        if (Sandbox::createFile(path, bytes))
            return path;
        // If creation failed though no such file exists, the name was not the obstacle and another
        // one would not help.
        if (!Sandbox::fileExists(path))
            break;
    }
    Log::error(backgroundTaskTag, "a picture could not be cached");
    return std::nullopt;
}

// The saved dictionary keeps fileName but neither the view nor the asset, so this has to run
// before the conversion for those pictures to survive a reload.
void VLBackgroundTask::savePicturesToSandbox()
{
    if (!Sandbox::createDirectory(cacheFolder()))
        Log::error(backgroundTaskTag, "the picture cache folder cannot be made");
    std::string prefix = cachePicturePrefix(taskType);
    for (const auto& item : contentArr) {
        bool hasView = item->picture && item->picture->image();
        bool hasAsset = !std::holds_alternative<std::monostate>(item->asset);
        // An uploaded picture needs no copy, as its object name is enough for the add request.
        // Items with no image source are passed over too.
        if (item->dataType != VLBackgroundTaskData::Picture || item->uploadSuccess || !(hasView || hasAsset))
            continue;
        // Saved once already (a second save in the same run): the cached copy stands.
        if (isQueueCacheFile(item->fileName) && Sandbox::fileExists(item->fileName))
            continue;
        std::vector<std::uint8_t> jpeg;
        if (hasView) {
            jpeg = item->picture->image()->jpegData(ImageUtils::cacheJpegQuality);
        } else if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&item->asset)) {
            // A null asset or an unreadable one leaves jpeg empty, and cachePicture then declines
            // it.
            if (auto picture = *asset ? assetPicture(**asset) : nullptr)
                jpeg = picture->jpegData(ImageUtils::cacheJpegQuality);
        } else if (auto bytes = Sandbox::readFile(std::get<fs::path>(item->asset))) {
            // A picture given as a path is copied byte for byte, without encoding it again. The
            // std::get cannot throw: hasAsset rules out the empty state and the branch before
            // takes the assets.
            jpeg.assign(bytes->begin(), bytes->end());
        }
        if (auto path = cachePicture(jpeg, prefix))
            item->fileName = path->string();
    }
    // The cover follows the items' rules: no copy once it is uploaded or already cached. Its stem
    // becomes "noticeinformation", which the name pattern allows for.
    if (taskType == Notice && isSendToInformation && informationImage && informationImageOssUrl.empty()
        && !(isQueueCacheFile(informationImagePath) && Sandbox::fileExists(informationImagePath))) {
        if (auto path = cachePicture(informationImage->jpegData(ImageUtils::cacheJpegQuality), prefix + "information"))
            informationImagePath = path->string();
    }
}

// Removes the copies of uploaded pictures only, because for a reloaded task the copy of an unsent
// picture is the one source left to upload.
void VLBackgroundTask::clearPicutesInSandbox()
{
    Sandbox::createDirectory(cacheFolder());
    for (const auto& item : contentArr) {
        if (item->dataType == VLBackgroundTaskData::Picture && item->uploadSuccess && isQueueCacheFile(item->fileName))
            Sandbox::removeItem(item->fileName);
    }
    if (taskType == Notice && isSendToInformation && isQueueCacheFile(informationImagePath))
        Sandbox::removeItem(informationImagePath);
}

// The owner is not written, nor are the run's state and the images in memory. A key renamed here
// has to be renamed in convertDictionaryToTaskData as well.
Json VLBackgroundTask::convertTaskDataToDictionary(const VLBackgroundTask& task)
{
    Json dictionary = { { "taskId", task.taskId }, { "taskType", task.taskType } };
    putText(dictionary, "taskTitle", task.taskTitle);
    putNumber(dictionary, "senderId", task.senderId);
    putText(dictionary, "senderName", task.senderName);
    putText(dictionary, "senderLogoUrl", task.senderLogoUrl);
    putText(dictionary, "firstTextShowInList", task.firstTextShowInList);
    putNumber(dictionary, "recieveClassId", task.recieveClassId);
    Json items = Json::array();
    for (const auto& item : task.contentArr)
        items.push_back(item->dictionary());
    dictionary["contentArr"] = std::move(items);
    // Each type writes only its own fields, while the reader asks for all of them whatever the
    // type, so a new field needs a case here and a line there.
    switch (task.taskType) {
    case Notice:
        putText(dictionary, "recieveClassIds", task.recieveClassIds);
        putText(dictionary, "senderScource", task.senderScource);
        dictionary["sendToAllTeachers"] = task.sendToAllTeachers;
        dictionary["sendToAllClasses"] = task.sendToAllClasses;
        dictionary["isSenderSign"] = task.isSenderSign;
        dictionary["isSendToInformation"] = task.isSendToInformation;
        if (task.isSendToInformation) {
            putText(dictionary, "informationImagePath", task.informationImagePath);
            putText(dictionary, "informationImageOssUrl", task.informationImageOssUrl);
        }
        break;
    case Homework:
    case Feedback:
        putNumber(dictionary, "homeworkId", task.homeworkId);
        putNumber(dictionary, "feedbackId", task.feedbackId);
        putNumber(dictionary, "babyId", task.babyId);
        break;
    case Course:
        putNumber(dictionary, "courseId", task.courseId);
        break;
    case Recipe:
        putNumber(dictionary, "recipeId", task.recipeId);
        break;
    default:
        break;
    }
    return dictionary;
}

// The new task has no owner, and ownerSignedIn accepts such a task in any session, so setOwner has
// to follow before the task is started. Its items have neither view nor asset and upload from
// fileName.
std::shared_ptr<VLBackgroundTask> VLBackgroundTask::convertDictionaryToTaskData(const Json& dictionary)
{
    auto task = create();
    task->taskId = static_cast<long>(json::integerValue(dictionary, "taskId"));
    task->taskType = static_cast<long>(json::integerValue(dictionary, "taskType"));
    task->taskTitle = text(dictionary, "taskTitle");
    task->senderId = number(dictionary, "senderId");
    task->senderName = text(dictionary, "senderName");
    task->senderLogoUrl = text(dictionary, "senderLogoUrl");
    task->firstTextShowInList = text(dictionary, "firstTextShowInList");
    task->recieveClassId = number(dictionary, "recieveClassId");
    task->recieveClassIds = text(dictionary, "recieveClassIds");
    task->senderScource = text(dictionary, "senderScource");
    task->sendToAllTeachers = json::boolValue(dictionary, "sendToAllTeachers");
    task->sendToAllClasses = json::boolValue(dictionary, "sendToAllClasses");
    task->isSenderSign = json::boolValue(dictionary, "isSenderSign");
    task->isSendToInformation = json::boolValue(dictionary, "isSendToInformation");
    task->informationImagePath = text(dictionary, "informationImagePath");
    task->informationImageOssUrl = text(dictionary, "informationImageOssUrl");
    task->homeworkId = number(dictionary, "homeworkId");
    task->feedbackId = number(dictionary, "feedbackId");
    task->babyId = number(dictionary, "babyId");
    task->courseId = number(dictionary, "courseId");
    task->recipeId = number(dictionary, "recipeId");
    const Json& items = json::member(dictionary, "contentArr");
    // A value that is not an array leaves the task without items.
    if (items.is_array()) {
        for (const auto& entry : items)
            task->contentArr.push_back(VLBackgroundTaskData::fromDictionary(entry));
    }
    for (const auto& item : task->contentArr) {
        // Evaluated for each item, so the first usable picture wins: by its object name if
        // uploaded, else from its cached file. If that file cannot be read, both fields stay empty
        // and the next picture gets its turn.
        bool noPicture = task->firstImageUrlShowInList.empty() && !task->firstImageShowInList;
        if (item->dataType == VLBackgroundTaskData::Picture && noPicture) {
            if (item->uploadSuccess)
                task->firstImageUrlShowInList = item->content;
            else if (!item->fileName.empty())
                task->firstImageShowInList = readPicture(item->fileName, 1);
        } else if (item->dataType == VLBackgroundTaskData::Video) {
            fs::path video = videoPath(item->fileName);
            task->firstImageShowInList = video.empty() ? nullptr : ImageUtils::getVideoImage(video);
        }
    }
    return task;
}

}
