#include "activities/works/ActivityWorkBaseViewController.h"

#include "activities/ActivityWorkInfo.h"
#include "activities/works/ActivityPhotoBrowser.h"

#include "core/AppSeams.h"
#include "core/BrowserPhoto.h"
#include "core/UserInfo.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace vorlo {

void ActivityWorkBaseViewController::imageClickAction(View& tapped, const std::optional<IndexPath>& index)
{
    if (!index || index->row < 0 || static_cast<std::size_t>(index->row) >= m_workArr.size())
        return;
    openWorkMedia(*this, m_workArr[static_cast<std::size_t>(index->row)], tapped);
}

void ActivityWorkBaseViewController::playVideo(const std::string& videoUrl, const std::string& videoName)
{
    presentPlayer(*this, videoUrl, videoName);
}

void ActivityWorkBaseViewController::presentPlayer(ViewController& screen, const std::string& videoUrl, const std::string& videoName)
{
    auto player = AppSeams::shared().screens.make("PlayViewController", ScreenArgs(Json { { "videoFileURL", videoUrl }, { "videoFileName", videoName } }));
    if (player)
        screen.presentViewController(player, true);
}

void ActivityWorkBaseViewController::openWorkMedia(ViewController& screen, const Json& work, View& tapped)
{
    if (ActivityWorkInfo::isVideo(work)) {
        const std::string path = json::text(work, "activityProductUrl");
        if (!path.empty())
            presentPlayer(screen, UserInfo::getOssImgUrl(path), path);
        return;
    }
    const std::vector<std::string> paths = ActivityWorkInfo::picturePaths(work);
    if (paths.empty())
        return;
    std::vector<BrowserPhoto> photos;
    auto source = tapped.shared_from_this();
    for (const auto& path : paths) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(Json(path));
        photo.setSrcImageView(source);
        photos.push_back(std::move(photo));
    }
    auto browser = ActivityPhotoBrowser::create();
    const int last = static_cast<int>(paths.size()) - 1;
    browser->setCurrentPhotoIndex(std::clamp(tapped.tag(), 0, last));
    browser->setPhotos(std::move(photos));
    browser->setIsShowBars(false);
    browser->setActivityDescription(json::text(work, "activityProductDes"));
    browser->show();
}

}
