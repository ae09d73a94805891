/*
 * Collects names in one process-wide set; every method holds its mutex for the whole of its work.
 */
#include "platform/foundation/MissingResources.h"

#include <mutex>
#include <set>

namespace vorlo {

namespace {

struct Record {
    std::mutex mutex;
    std::set<std::string> names;
};

Record& missing()
{
    static Record shared;
    return shared;
}

}

void MissingResources::record(const std::string& name)
{
    std::lock_guard lock(missing().mutex);
    missing().names.insert(name);
}

std::vector<std::string> MissingResources::names()
{
    // The list is copied under the lock, so a later clear does not change it.
    std::lock_guard lock(missing().mutex);
    return { missing().names.begin(), missing().names.end() };
}

void MissingResources::clear()
{
    std::lock_guard lock(missing().mutex);
    missing().names.clear();
}

}
