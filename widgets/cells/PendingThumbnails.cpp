/*
 * Makes thumbnails in rounds: the sources are gathered from the tasks, a worker turns them into
 * pictures, and the completion hands these to the tasks still alive. A shared counter numbers the
 * rounds, and callbacks hold it weakly, so one lock tells them both that the owner still exists
 * and whether their round is the newest. Uploaded pictures missing from the cache first show a
 * placeholder and are loaded for a second round.
 */
#include "widgets/cells/PendingThumbnails.h"

#include "core/background/VLBackgroundTask.h"
#include "core/media/ImageUtils.h"
#include "core/media/ImageUtilsScreen.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/WorkerPool.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageLoader.h"

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace vorlo {

namespace {

// One picture as the main loop hands it to the worker: a picture already in hand, a library
// asset (a copy of its own), or a file.
using Source = std::variant<std::shared_ptr<Image>, std::shared_ptr<Asset>, std::filesystem::path>;
struct Job {
    // Weak, so that a round in progress doesn't keep a finished task alive.
    std::weak_ptr<VLBackgroundTask> task;
    std::vector<Source> sources;
};

// A ready picture is returned unscaled. An asset gives its full-screen picture, or its own
// thumbnail when that can't be had, scaled to maxSide. The result may be null, which makeRound()
// leaves out.
std::shared_ptr<Image> thumbnailOf(const Source& source, double maxSide)
{
    if (const auto* ready = std::get_if<std::shared_ptr<Image>>(&source))
        return *ready;
    if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&source)) {
        std::shared_ptr<Image> picture;
        if (auto representation = (*asset)->defaultRepresentation())
            picture = representation->fullScreenImage();
        if (!picture)
            picture = (*asset)->thumbnail();
        return ImageUtils::scaleImage(picture, maxSide, maxSide);
    }
    return ImageUtils::scaleImageToLogo(Image::contentsOfFile(std::get<std::filesystem::path>(source)));
}

// The address of an uploaded picture's thumbnail.
std::string uploadedUrl(const VLBackgroundTaskData& item) { return UserInfo::getImgUrl(Json(item.thumbnailOssUrl)); }

// An uploaded picture is its thumbnail as the image cache holds it; the placeholder until then.
Job jobOf(const std::shared_ptr<VLBackgroundTask>& task)
{
    Job job { task, {} };
    for (const auto& item : task->contentArr) {
        // A task without pictures ends up with no sources, and makeRound() then makes no job for
        // it.
        if (item->dataType != VLBackgroundTaskData::Picture)
            continue;
        if (item->uploadSuccess) {
            auto cached = ImageLoader::shared().cachedImage(uploadedUrl(*item));
            // The placeholder takes the picture's position, so the order of the content is kept
            // while the thumbnail loads.
            job.sources.emplace_back(cached ? cached : Image::imageNamed("user-logo"));
        } else if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&item->asset); asset && *asset) {
            const Asset& held = **asset;
            job.sources.emplace_back(std::make_shared<Asset>(held.file(), held.url(), held.type(), held.date()));
        } else if (const auto* path = std::get_if<std::filesystem::path>(&item->asset)) {
            job.sources.emplace_back(*path);
        } else {
            // An asset entry that holds a null pointer also ends here and is read by its file
            // name.
            job.sources.emplace_back(std::filesystem::path(item->fileName));
        }
    }
    return job;
}

}

void PendingThumbnails::make(const std::vector<std::shared_ptr<VLBackgroundTask>>& tasks, std::function<void()> applied)
{
    makeRound(tasks, applied);
    // Uploaded thumbnails the cache does not hold yet: once they have all loaded (or failed), a
    // newer round takes them, if no other round has started meanwhile.
    std::vector<std::string> missing;
    for (const auto& task : tasks)
        for (const auto& item : task->contentArr)
            if (item->dataType == VLBackgroundTaskData::Picture && item->uploadSuccess && !ImageLoader::shared().cachedImage(uploadedUrl(*item)))
                missing.push_back(uploadedUrl(*item));
    if (missing.empty())
        return;
    // Read after makeRound(), so this is the number of the round just started: a missing thumbnail
    // means that there was at least one job.
    const unsigned round = *m_round;
    std::weak_ptr<unsigned> current = m_round;
    std::vector<std::weak_ptr<VLBackgroundTask>> held(tasks.begin(), tasks.end());
    // Shared by all the load callbacks: with three missing addresses it goes 3, 2, 1, 0, and only
    // the last callback may start the second round. An address listed twice is loaded and counted
    // twice.
    auto waiting = std::make_shared<std::size_t>(missing.size());
    for (const auto& url : missing) {
        ImageLoader::shared().load(url, [this, current, round, held, waiting, applied](std::shared_ptr<Image>, ImageLoader::Source) {
            // The lock must succeed before makeRound() is called through this, because the
            // counter's lasting owner is this object. The count goes down first, even for an
            // overtaken round.
            auto latest = current.lock();
            if (--*waiting > 0 || !latest || *latest != round)
                return;
            std::vector<std::shared_ptr<VLBackgroundTask>> alive;
            for (const auto& task : held)
                if (auto locked = task.lock())
                    alive.push_back(std::move(locked));
            makeRound(alive, applied);
        });
    }
}

void PendingThumbnails::makeRound(const std::vector<std::shared_ptr<VLBackgroundTask>>& tasks, const std::function<void()>& applied)
{
    std::vector<Job> jobs;
    for (const auto& task : tasks)
        if (Job job = jobOf(task); !job.sources.empty())
            jobs.push_back(std::move(job));
    // Returns before the counter is raised, so an earlier round still at work stays the newest and
    // can deliver.
    if (jobs.empty())
        return;
    const double maxSide = ImageUtilsScreen::isWide() ? 90 : 135;
    const unsigned round = ++*m_round;
    std::weak_ptr<unsigned> current = m_round;
    using Made = std::vector<std::pair<std::weak_ptr<VLBackgroundTask>, std::vector<std::shared_ptr<Image>>>>;
    WorkerPool::shared().submit(
        [jobs = std::move(jobs), maxSide] {
            Made made;
            for (const auto& job : jobs) {
                std::vector<std::shared_ptr<Image>> pictures;
                for (const auto& source : job.sources)
                    if (auto picture = thumbnailOf(source, maxSide))
                        pictures.push_back(std::move(picture));
                made.emplace_back(job.task, std::move(pictures));
            }
            return made;
        },
        [current, round, applied](Made made) {
            // Drops the result if the owner is gone or a newer round has started, so that old
            // pictures can't replace newer ones.
            auto latest = current.lock();
            if (!latest || *latest != round)
                return;
            // A task for which no picture could be made keeps the thumbnails it had; applied runs
            // in either case.
            for (auto& [weakTask, pictures] : made)
                if (auto task = weakTask.lock(); task && !pictures.empty())
                    task->localThumbnailArr = std::move(pictures);
            if (applied)
                applied();
        });
}

}
