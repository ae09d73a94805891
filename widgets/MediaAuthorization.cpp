/*
 * Holds the installed consent source in one static slot and hands out a shared default while that
 * slot is empty, so current() does not return null.
 */
#include "widgets/MediaAuthorization.h"

namespace vorlo {

namespace {
std::shared_ptr<MediaAuthorization>& installed()
{
    static std::shared_ptr<MediaAuthorization> source;
    return source;
}
}

std::shared_ptr<MediaAuthorization> MediaAuthorization::current()
{
    static const std::shared_ptr<MediaAuthorization> fallback = std::make_shared<MediaAuthorization>();
    const std::shared_ptr<MediaAuthorization>& source = installed();
    return source ? source : fallback;
}

void MediaAuthorization::setCurrent(std::shared_ptr<MediaAuthorization> source)
{
    installed() = std::move(source);
}

}
