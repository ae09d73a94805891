#include "video/VideoInstall.h"

#include "video/OnlineVideoViewController.h"
#include "video/VideoListViewController.h"
#include "video/VideoUtil.h"

#include "core/AppSeams.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo {

void installVideoFeature(AppSeams& seams)
{
    if (!seams.tabRoots.contains(AppSeams::TabRoot::VideoList))
        seams.tabRoots[AppSeams::TabRoot::VideoList] = [](const std::string&) { return VideoListViewController::create(); };
    if (!seams.clearComposePhotoFile)
        seams.clearComposePhotoFile = [] { VideoUtil::clearComposePhotoFile(); };
    seams.screens.registerScreenIfAbsent("VideoListViewController", [](const ScreenArgs&) { return VideoListViewController::create(); });
    seams.gallery.add("VideoListViewController");
    seams.screens.registerScreenIfAbsent("OnlineVideoViewController", [](const ScreenArgs& args) {
        return OnlineVideoViewController::create(json::member(args.values, "camera"), json::description(args.values, "systemTime"));
    });
    seams.gallery.add("OnlineVideoViewController", { { "camera", { { "cameraName", "小一班教室" }, { "cameraId", 901 }, { "deviceNo", "SAMPLE-CAM1" },
                                                                   { "channelNo", 1 }, { "aStartTime", "00:00" }, { "aEndTime", "23:59" } } },
                                                       { "systemTime", "12:00" } });
}

}
