// SBCaptureToolKit: the folder and file names of the short-video segments, and the frame helpers of
// the capture screen.
//
//     if (SBCaptureToolKit::createVideoFolderIfNotExist())
//         recorder->startRecordingToOutputFileURL(SBCaptureToolKit::getVideoSaveFilePathString());
#pragma once

#include <filesystem>
#include <string>

namespace vorlo {

class View;
struct Point;

class SBCaptureToolKit {
public:
    SBCaptureToolKit() = delete;

    // Documents/shortVideos.
    static std::filesystem::path videoFolder();
    // True when the folder exists or could be made; false after logging "创建图片文件夹失败".
    static bool createVideoFolderIfNotExist();
    // Documents/shortVideos/<now as yyyyMMddHHmmss>.mov for a new segment; a name that a segment of
    // the same second already has becomes "<name>_1.mov", "<name>_2.mov" and so on.
    static std::filesystem::path getVideoSaveFilePathString();

    static void setViewToOriginX(View& view, double x);
    static void setViewToOriginY(View& view, double y);
    static void setViewToOrigin(View& view, Point origin);
    static void setViewToSizeWidth(View& view, double width);
};

}
