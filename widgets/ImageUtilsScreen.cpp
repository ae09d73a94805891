/*
 * Keeps one process-wide screen size and scale behind a mutex; readers get a copy taken under the
 * lock.
 */
#include "widgets/ImageUtilsScreen.h"

#include <mutex>

namespace vorlo {

namespace {

struct Metrics {
    Size size { 375, 667 };
    double scale { 2 };
};

std::mutex& guard()
{
    static std::mutex mutex;
    return mutex;
}

Metrics& metrics()
{
    static Metrics current;
    return current;
}

}

Size ImageUtilsScreen::size()
{
    std::lock_guard lock(guard());
    return metrics().size;
}

double ImageUtilsScreen::scale()
{
    std::lock_guard lock(guard());
    return metrics().scale;
}

void ImageUtilsScreen::set(Size size, double scale)
{
    std::lock_guard lock(guard());
    // A scale of zero or less is stored as 1, so scale() stays positive.
    metrics() = { size, scale > 0 ? scale : 1 };
}

bool ImageUtilsScreen::isWide() { return size().width >= wideWidth; }

}
