// RecordeVideoDelegate: how the short-video recorder (the video screens provide it through
// AppSeams) hands the merged recording to the screen that pushed it.
#pragma once

#include <filesystem>
#include <string>

namespace vorlo {

struct RecordeVideoDelegate {
    virtual ~RecordeVideoDelegate() = default;
    // The merged file, its name and its length in seconds.
    virtual void didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration) = 0;
};

}
