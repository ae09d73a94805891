// ImageResources: where the app's picture resources live and which file a name stands for
// ("resources/images/<name>.png" and its "@2x" variant, or "<name>.jpg" for a name given with
// ".jpg"), with a cache of loaded pictures and a record of the names asked for and not found, so that
// a test or a walk of the screens can name every picture the code asks for and nobody ships.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Image;

class ImageResources {
public:
    // VORLO_RESOURCES when set, else the source tree's "resources" folder.
    static std::filesystem::path folder();
    // The file for a name (".png" optional, ".jpg" for a JPEG) at the preferred scale, falling back to the other
    // scale; none for a missing picture or a name that is not a plain file name.
    static std::optional<std::filesystem::path> find(const std::string& name, double preferredScale);
    // The loaded picture, cached per name and scale for the run.
    static std::shared_ptr<Image> load(const std::string& name, double preferredScale);
    static void clearCache();
    // The names given to load since the last clearMissingNames() that found no picture, in name
    // order, each once (an empty name asks for no picture).
    static std::vector<std::string> missingNames();
    static void clearMissingNames();
    // The name a cached picture was loaded under (as given to load), or empty for any other image.
    static std::string nameOf(const Image& image);
};

}
