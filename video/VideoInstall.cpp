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
    seams.screens.registerScreenIfAbsent("OnlineVideoViewController", [](const ScreenArgs& args) {
        return OnlineVideoViewController::create(json::member(args.values, "camera"), json::description(args.values, "systemTime"));
    });
}

}
