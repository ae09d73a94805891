/*
 * Records a clip on a capture screen and posts it with an optional text. Sending is a chain driven
 * by answers: two object names are signed, the video is uploaded, then its cover, and last the
 * post is saved. dataComplete starts each step from the tag of the one before, while refusedOrLeft
 * breaks the chain on a refusal or a left screen. Without a clip the text is saved directly.
 */
#include "activities/zone/PublishVideoViewController.h"

#include "activities/ActivityRequest.h"
#include "activities/zone/ZoneService.h"

#include "core/StringUtil.h"
#include "core/media/ImageUtils.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/OssService.h"
#include "widgets/UITool.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Format.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

#include <system_error>

namespace vorlo {

PublishVideoViewController::PublishVideoViewController(int uploadType)
    : m_uploadType(uploadType)
{
    m_imagePickerType = 2;
}

// Seconds are cut, not rounded, and bytes are divided by 1024 * 1024: 12.9 seconds and 3145728
// bytes give "时长:12″ 大小:3.00M".
std::string PublishVideoViewController::videoTimeText(double seconds, std::uintmax_t bytes)
{
    return format("时长:%d″ 大小:%.2fM", (long long)seconds, double(float(double(bytes) / 1048576.0)));
}

void PublishVideoViewController::viewDidLoad()
{
    PublishImageViewController::viewDidLoad();
    titleLabel()->setText("添加短视频");
    publishLabel->setText("上传宝宝视频，配上情景文字，文字描述不超过140个字，视频时长不超过15秒。");
    const Rect again = paiAgainBt->frame();
    videoTime = std::make_shared<Label>(Rect { 100, again.minY(), 200, again.height() });
    videoTime->setFont(Font::systemFont(13));
    videoTime->setText("时长:0″ 大小:0M");
    view()->addSubview(videoTime);
    paiAgainBt->setBackgroundColor(UITool::mainBlueColor());
    paiAgainBt->setTitle("重拍一次", ControlState::Normal);
    // Comes last because didFinishRecorde writes to videoTime and imageV, which must exist by
    // then.
    startRecordVideo();
}

void PublishVideoViewController::paiAgainBtClick() { startRecordVideo(); }

void PublishVideoViewController::startRecordVideo()
{
    auto& make = AppSeams::shared().makeCaptureScreen;
    auto nav = navigationController();
    if (!make || !nav)
        return;
    if (auto capture = make(std::static_pointer_cast<RecordeVideoDelegate>(selfAs<PublishVideoViewController>()), m_recordTime))
        nav->pushViewController(capture, true);
}

void PublishVideoViewController::didFinishRecorde(const std::filesystem::path& url, const std::string& fileName, double totalDuration)
{
    // Path and object name are replaced together, so a new take is never uploaded under the name
    // of the former one.
    m_mp4 = url;
    m_aliYunRelativeUrl = fileName;
    auto still = ImageUtils::getVideoImage(url);
    imageV->setImage(still ? still : Image::imageNamed("default-image-small"));
    // Takes off the mark of an earlier take; otherwise each new recording would add another.
    for (const auto& old : imageV->subviews())
        old->removeFromSuperview();
    auto mark = std::make_shared<ImageView>(Rect { 15, 15, 50, 50 });
    mark->setImage(Image::imageNamed("album-video-icon"));
    imageV->addSubview(mark);
    std::error_code ignored;
    // The error_code form does not throw: an unreadable file shows a size of 0.00M.
    const auto bytes = std::filesystem::file_size(url, ignored);
    videoTime->setText(videoTimeText(totalDuration, ignored ? 0 : bytes));
}

void PublishVideoViewController::rightBtnClick()
{
    // Either a clip or a text is enough; only a post with neither is refused.
    if (!m_mp4 && textPublish->text().empty()) {
        ToastChannel::show("提交的内容或视频不能为空");
        return;
    }
    if (!startSubmission())
        return;
    view()->endEditing(true);
    if (!m_mp4) {
        saveSpaceContent(4, "", "");
        return;
    }
    // A new cover name is made at each tap, while a retry keeps the video's name from the
    // recording.
    m_videoLogoRelativeUrl = StringUtil::createImageOrVideoName("zoneVideoLogo", "/zone", 0);
    auto user = UserInfo::sharedUserInfo();
    ossService->getOssUrl(ActivityRequest::deviceDigest(), user->userId, user->userType,
        Json::array({ { { "name", m_aliYunRelativeUrl }, { "contentType", "video/mpeg4" } },
            { { "name", m_videoLogoRelativeUrl }, { "contentType", "image/jpg" } } }));
}

void PublishVideoViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case OssService::signTag: {
        if (refusedOrLeft(result))
            return;
        auto video = signedAddress(result, m_aliYunRelativeUrl);
        if (!video)
            return;
        auto cover = signedAddress(result, m_videoLogoRelativeUrl);
        if (!cover)
            return;
        // Kept in a member because the cover is uploaded only after the video's answer, which no
        // longer carries the signed addresses.
        m_videoLogoUrl = *cover;
        zoneservice->putDataToOss(BaseService::OssData(*m_mp4), *video, RequestTag::ossPutVideo, "video/mpeg4");
        return;
    }
    case RequestTag::ossPutVideo:
        // The cover is the picture on show: the clip's still, or the default image when none could
        // be taken.
        if (!refusedOrLeft(result))
            zoneservice->putDataToOss(BaseService::OssData(std::shared_ptr<const Image>(imageV->image())), m_videoLogoUrl,
                OssService::putTag, "image/jpg");
        return;
    // The post is saved with the object names, not with the signed addresses used for uploading.
    case OssService::putTag:
        if (!refusedOrLeft(result) && m_uploadType == 0)
            saveSpaceContent(4, m_videoLogoRelativeUrl, m_aliYunRelativeUrl);
        return;
    default:
        // The save's answer goes straight to the text post's handling, past any override in
        // PublishImageViewController.
        PublishTextViewController::dataComplete(result, tag);
    }
}

}
