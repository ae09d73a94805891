/*
 * Turns a picture name into a file under the images folder, loads it and keeps the result in a
 * cache shared by the whole process. load() looks in the cache, then calls find(), and records
 * names that gave no picture. One mutex guards the cache, and nameOf() searches it backwards from
 * image to name.
 */
#include "platform/media/ImageResources.h"

#include "platform/media/Image.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/MissingResources.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

namespace vorlo {

namespace {

struct Cache {
    std::mutex mutex;
    std::map<std::pair<std::string, double>, std::shared_ptr<Image>> images;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// A resource name is a plain file name: no folders, nothing that climbs out of the folder.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos
        && name.find('\0') == std::string::npos && name != "." && name != ".." && name.front() != '.';
}

}

std::filesystem::path ImageResources::folder()
{
    return Bundle::resourceDirectory();
}

std::optional<std::filesystem::path> ImageResources::find(const std::string& name, double preferredScale)
{
    std::string base = name;
    // A name given with ".jpg" is a JPEG picture; any other is a PNG one, ".png" optional.
    std::string extension = ".png";
    // The length test leaves a bare ".png" whole, and isPlainName then rejects it for its leading
    // dot.
    if (base.size() > 4 && (base.compare(base.size() - 4, 4, ".png") == 0 || base.compare(base.size() - 4, 4, ".jpg") == 0)) {
        extension = base.substr(base.size() - 4);
        base.resize(base.size() - 4);
    }
    if (!isPlainName(base))
        return std::nullopt;
    std::filesystem::path images = folder() / "images";
    std::filesystem::path one = images / (base + extension), two = images / (base + "@2x" + extension);
    const std::filesystem::path candidates[2] = { preferredScale >= 2 ? two : one, preferredScale >= 2 ? one : two };
    for (const auto& candidate : candidates) {
        // With an error code passed in, a file system error counts as not found instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<Image> ImageResources::load(const std::string& name, double preferredScale)
{
    // Uses the same threshold as find(), so scales 2 and 3 share one entry, as do 1 and 1.5.
    double key = preferredScale >= 2 ? 2 : 1;
    {
        std::lock_guard lock(cache().mutex);
        if (auto it = cache().images.find({ name, key }); it != cache().images.end())
            return it->second;
    }
    // Runs without the lock, so a slow file read does not block other users of the cache. Two
    // threads may load the same name at once; the later result replaces the earlier.
    auto path = find(name, preferredScale);
    std::shared_ptr<Image> image = path ? Image::contentsOfFile(*path) : nullptr;
    std::lock_guard lock(cache().mutex);
    if (image)
        cache().images[{ name, key }] = image;
    else if (!name.empty())
        MissingResources::record(name);
    return image;
}

void ImageResources::clearCache()
{
    std::lock_guard lock(cache().mutex);
    cache().images.clear();
}

std::vector<std::string> ImageResources::missingNames() { return MissingResources::names(); }

void ImageResources::clearMissingNames() { MissingResources::clear(); }

std::string ImageResources::nameOf(const Image& image)
{
    std::lock_guard lock(cache().mutex);
    // Compares addresses, not pixels, so an image dropped by clearCache() no longer has a name
    // here.
    for (const auto& [key, cached] : cache().images)
        if (cached.get() == &image)
            return key.first;
    return {};
}

}
