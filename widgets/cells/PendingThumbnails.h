// PendingThumbnails: the small pictures of the pending rows of a list (its publish tasks still in
// the queue), made off the main loop: pictures already uploaded from the image cache (loaded into
// it first when it does not hold them, then a second round takes them), library
// assets scaled into a 135-point square (90 on wide screens), picture files drawn into it. The
// worker reads only copies made on the main loop; its pictures are given to the tasks by task id,
// and a round that a newer one has overtaken is dropped.
//
//     m_thumbnails.make(m_localTaskArr, [weak] { if (auto self = weak.lock()) self->reloadPending(); });
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace vorlo {

class VLBackgroundTask;

class PendingThumbnails {
public:
    PendingThumbnails() = default;
    PendingThumbnails(const PendingThumbnails&) = delete;
    PendingThumbnails& operator=(const PendingThumbnails&) = delete;

    // Starts a round for `tasks`; when it is done (and still the newest), each task still alive gets
    // its pictures as localThumbnailArr and `applied` runs on the main loop. Nothing happens for
    // tasks without pictures.
    void make(const std::vector<std::shared_ptr<VLBackgroundTask>>& tasks, std::function<void()> applied);

private:
    void makeRound(const std::vector<std::shared_ptr<VLBackgroundTask>>& tasks, const std::function<void()>& applied);

    std::shared_ptr<unsigned> m_round { std::make_shared<unsigned>(0) };
};

}
