// SBVideoData: one recorded segment of a short video: its length as the recorder counted it and its
// movie file.
#pragma once

#include <filesystem>

namespace vorlo {

struct SBVideoData {
    double duration { 0 };
    std::filesystem::path fileURL;
};

}
