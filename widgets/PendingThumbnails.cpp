/*
 * Makes small pictures for the picture items of background tasks and stores them on those tasks.
 * Each task is first turned into a job of sources on the calling thread, a pool worker then scales
 * them, and a last callback writes the results back. Tasks are held weakly on the way, so one that
 * has gone is passed over. A shared round counter lets a newer call override an older one still
 * running.
 */
#include "widgets/PendingThumbnails.h"

#include "core/UserInfo.h"
#include "core/VLBackgroundTask.h"
#include "widgets/ImageUtils.h"
#include "widgets/ImageUtilsScreen.h"

#include "platform/foundation/WorkerPool.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"

#include <filesystem>
#include <map>
#include <variant>

namespace vorlo {

namespace {

// One picture as the main loop hands it to the worker: a picture already in hand, a library
// asset (a copy of its own), or a file.
using Source = std::variant<std::shared_ptr<Image>, std::shared_ptr<Asset>, std::filesystem::path>;
struct Job {
    std::weak_ptr<VLBackgroundTask> task;
    std::vector<Source> sources;
};

// A picture already in hand is returned unscaled. An asset gives its full-screen image, or its own
// thumbnail when there is none, fitted to `maxSide`; a file is scaled to logo size and ignores
// `maxSide`.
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

// Reads the task's items before the work is submitted, so the worker touches only the job's own
// sources and not the task.
Job jobOf(const std::shared_ptr<VLBackgroundTask>& task)
{
    Job job { task, {} };
    for (const auto& item : task->contentArr) {
        if (item->dataType != VLBackgroundTaskData::Picture)
            continue;
        if (item->uploadSuccess) {
            ImageView loader;
            loader.setImageWithURL(UserInfo::getImgUrl(Json(item->thumbnailOssUrl)), Image::imageNamed("user-logo"));
            // Takes whatever the loader holds right after the call, with the placeholder picture
            // as the fallback.
            job.sources.emplace_back(loader.image() ? loader.image() : Image::imageNamed("user-logo"));
        } else if (const auto* asset = std::get_if<std::shared_ptr<Asset>>(&item->asset); asset && *asset) {
            const Asset& held = **asset;
            job.sources.emplace_back(std::make_shared<Asset>(held.file(), held.url(), held.type(), held.date()));
        } else if (const auto* path = std::get_if<std::filesystem::path>(&item->asset)) {
            job.sources.emplace_back(*path);
        } else {
            job.sources.emplace_back(std::filesystem::path(item->fileName));
        }
    }
    return job;
}

}

void PendingThumbnails::make(const std::vector<std::shared_ptr<VLBackgroundTask>>& tasks, std::function<void()> applied)
{
    std::vector<Job> jobs;
    for (const auto& task : tasks)
        if (Job job = jobOf(task); !job.sources.empty())
            jobs.push_back(std::move(job));
    if (jobs.empty())
        return;
    // Read once, so the whole batch has one size: 90 on a 414-point screen, 135 on a 375-point
    // one.
    const double maxSide = ImageUtilsScreen::isWide() ? 90 : 135;
    // Only a call that has work starts a new round. If round 1 is still running when a second call
    // makes it 2, the first result finds 2 instead of 1 and is dropped, and its `applied` is not
    // called.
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
                // Pictures that could not be made are left out, so positions here need not match
                // the task's items.
                made.emplace_back(job.task, std::move(pictures));
            }
            return made;
        },
        [current, round, applied = std::move(applied)](Made made) {
            auto latest = current.lock();
            if (!latest || *latest != round)
                return;
            // A task for which no picture was made keeps the thumbnails it had.
            for (auto& [weakTask, pictures] : made)
                if (auto task = weakTask.lock(); task && !pictures.empty())
                    task->localThumbnailArr = std::move(pictures);
            if (applied)
                applied();
        });
}

}
