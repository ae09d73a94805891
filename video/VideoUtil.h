// VideoUtil: the folders of the app's video files.
//
//     auto folder = VideoUtil::zoneVideoTempFilePath();   // <documents>/zoneVideoTemp, now existing
#pragma once

#include <string>

namespace vorlo {

class VideoUtil {
public:
    VideoUtil() = delete;

    // The folder "zoneVideoTemp" in the documents folder, created with its parents when missing.
    static std::string zoneVideoTempFilePath();
};

}
