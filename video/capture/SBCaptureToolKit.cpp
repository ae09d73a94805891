/*
 * Names the movie files of recorded segments, makes the folder they go into, and moves or resizes
 * views. Building a path does not create the folder, so createVideoFolderIfNotExist has to succeed
 * before a file can be written there. The frame helpers copy a view's frame, change one part of it
 * and set the whole frame back.
 */
#include "video/capture/SBCaptureToolKit.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/View.h"

#include <system_error>

namespace vorlo {

std::filesystem::path SBCaptureToolKit::videoFolder()
{
    return Sandbox::documents() / "shortVideos";
}

bool SBCaptureToolKit::createVideoFolderIfNotExist()
{
    const auto folder = videoFolder();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    // Missing parent folders are made too, and a failure comes back in the error code instead of
    // as an exception.
    if (std::filesystem::create_directories(folder, error) && !error)
        return true;
    Log::info("SBCaptureToolKit", "创建图片文件夹失败");
    return false;
}

std::filesystem::path SBCaptureToolKit::getVideoSaveFilePathString()
{
    // The last path handed out: its file may not be written yet when the next one is asked for.
    static std::filesystem::path lastGiven;
    const std::string stem = DateFormatter("yyyyMMddHHmmss").stringFromDate(Date::now());
    const auto folder = videoFolder();
    std::filesystem::path path = folder / (stem + ".mov");
    std::error_code error;
    // Each try starts again from the plain stem, so with X.mov taken the names run X_1.mov,
    // X_2.mov, not X_1_2.mov.
    for (int n = 1; path == lastGiven || std::filesystem::exists(path, error); ++n)
        path = folder / (stem + "_" + std::to_string(n) + ".mov");
    lastGiven = path;
    return path;
}

void SBCaptureToolKit::setViewToOriginX(View& view, double x)
{
    Rect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

void SBCaptureToolKit::setViewToOriginY(View& view, double y)
{
    Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

void SBCaptureToolKit::setViewToOrigin(View& view, Point origin)
{
    Rect frame = view.frame();
    frame.origin = origin;
    view.setFrame(frame);
}

void SBCaptureToolKit::setViewToSizeWidth(View& view, double width)
{
    Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

}
