/*
 * Hands out one process-wide detector under a lock, created on first request and again after null
 * was set; the base detector reports no faces for any picture.
 */
#include "platform/media/FaceDetector.h"

#include <mutex>

namespace vorlo {

namespace {

std::mutex g_detectorMutex;
std::shared_ptr<FaceDetector> g_shared;

}

std::vector<Rect> FaceDetector::featuresInImage(const Image&) const
{
    return {};
}

std::shared_ptr<FaceDetector> FaceDetector::shared()
{
    std::lock_guard lock(g_detectorMutex);
    if (!g_shared)
        g_shared = std::make_shared<FaceDetector>();
    return g_shared;
}

void FaceDetector::setShared(std::shared_ptr<FaceDetector> detector)
{
    std::lock_guard lock(g_detectorMutex);
    g_shared = std::move(detector);
}

}
