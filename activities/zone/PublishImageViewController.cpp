/*
 * Publishes text with a picture as a chain of three requests: sign, put, save. rightBtnClick opens
 * the submission and asks for a signed address, and dataComplete moves the chain on by the tag of
 * each answer. The object name made at the tap stays in m_aliYunRelativeUrl and links the steps:
 * the address is looked up by it, and the saved post records it. The picker reports through
 * selectOk and selectCancel, which decide whether there is a picture to upload at all.
 */
#include "activities/zone/PublishImageViewController.h"

#include "activities/ActivityRequest.h"
#include "activities/zone/MyZoneViewController.h"
#include "activities/zone/ZoneService.h"

#include "core/StringUtil.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/OssService.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

namespace vorlo {

void PublishImageViewController::viewDidLoad()
{
    // Has to run first: textPublish and publishLabel are used below without being created here.
    PublishTextViewController::viewDidLoad();
    const double W = Screen::main().bounds().size.width;
    titleLabel()->setText("发图片");
    textPublish->setFrame({ 0, 0, W, 100 });
    auto line = std::make_shared<View>(Rect { 10, 100, W - 20, 1 });
    line->setBackgroundColor(Color::rgb(236, 236, 236));
    view()->addSubview(line);
    auto panel = std::make_shared<View>(Rect { 0, 101, W, 100 });
    panel->setBackgroundColor(Color::whiteColor());
    view()->addSubview(panel);
    imageV = std::make_shared<ImageView>(Rect { 10, 110, 80, 80 });
    imageV->setImage(Image::imageNamed("default-image-small"));
    imageV->setContentMode(ContentMode::ScaleAspectFill);
    imageV->setClipsToBounds(true);
    view()->addSubview(imageV);
    paiAgainBt = std::make_shared<Button>(ButtonType::Custom, Rect { W - 90, 135, 80, 30 });
    paiAgainBt->setBackgroundColor(Color::rgb(0, 191, 111));
    paiAgainBt->setTitleColor(Color::whiteColor(), ControlState::Normal);
    paiAgainBt->titleLabel()->setFont(Font::systemFont(12));
    paiAgainBt->layer()->setCornerRadius(15);
    paiAgainBt->setTitle(m_imagePickerType != 0 ? "重拍一次" : "重选照片", ControlState::Normal);
    // The screen holds the button, so a strong capture in its action would keep both alive for
    // good.
    std::weak_ptr<PublishImageViewController> weak = selfAs<PublishImageViewController>();
    paiAgainBt->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->paiAgainBtClick();
    }, ControlEvent::TouchUpInside);
    view()->addSubview(paiAgainBt);
    publishLabel->setText("上传宝宝照片，配上情景文字，文字描述不超过140个字，图片大小不超过10M。");
    publishLabel->setFrame({ 10, 211, W - 20, 40 });
    // The placeholder in imageV does not count as a picture; rightBtnClick goes by this flag, not
    // by what the view shows.
    m_isSelectImage = false;
    if (!ossService)
        ossService = std::make_shared<OssService>(std::static_pointer_cast<BaseServiceDelegate>(selfAs<PublishImageViewController>()));
    if (m_imagePickerType == 0 || m_imagePickerType == 1)
        selectPhoto();
}

void PublishImageViewController::selectPhoto()
{
    if (m_imagePickerType != 0 && m_imagePickerType != 1)
        return;
    // The type is swapped for the call: 0 is passed as 1, and 1 as 0. With no handler set, nothing
    // opens.
    if (auto& show = AppSeams::shared().showSelectPhotoPopForActionWithCrop)
        show(shared_from_this(), std::static_pointer_cast<SelectPhotoPopDelegrate>(selfAs<PublishImageViewController>()),
            m_imagePickerType == 0 ? 1 : 0, true, 1);
}

void PublishImageViewController::paiAgainBtClick() { selectPhoto(); }

// The picker closes whatever it brought. An empty list or a null first image returns before any
// member changes, so an earlier picture stays selected.
void PublishImageViewController::selectOk(const std::vector<std::shared_ptr<Image>>& images)
{
    if (auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
    if (images.empty() || !images.front()) {
        ToastChannel::show(Bundle::localizedString("kVorloToastStringInvalidePicture", "图片无效，请重新选择"));
        return;
    }
    m_selectImage = images.front();
    imageV->setImage(m_selectImage);
    m_isSelectImage = true;
}

void PublishImageViewController::selectCancel()
{
    // Cancelling a second pick keeps the first picture; with none chosen yet, cancelling leaves
    // the screen.
    if (m_selectImage)
        return;
    if (auto nav = navigationController())
        nav->popViewController(false);
}

void PublishImageViewController::rightBtnClick()
{
    // Either text or a picture is enough. The test comes before startSubmission, so an empty post
    // never opens a submission.
    const bool hasText = !textPublish->text().empty();
    if (!m_isSelectImage && !hasText) {
        ToastChannel::show("提交的内容或图片不能为空");
        return;
    }
    if (!startSubmission())
        return;
    // Text alone skips signing and upload and is saved at once, with an empty picture name.
    if (!m_isSelectImage) {
        saveSpaceContent(1, "", "");
        return;
    }
    const std::string name = StringUtil::createImageOrVideoName("zone", "/zone", 0);
    m_aliYunRelativeUrl = name;
    auto user = UserInfo::sharedUserInfo();
    ossService->getOssUrl(ActivityRequest::deviceDigest(), user->userId, user->userType,
        Json::array({ { { "name", name }, { "contentType", "image/jpg" } } }));
}

// An empty result means failSubmission has already run, so the caller only has to return.
std::optional<std::string> PublishImageViewController::signedAddress(const Json& result, const std::string& name)
{
    const Json& info = json::member(result, "resultInfo");
    const std::string address = json::text(info, name);
    if (!info.is_object() || address.empty()) {
        failSubmission(kUploadFailure);
        return std::nullopt;
    }
    return address;
}

void PublishImageViewController::dataComplete(const Json& result, int tag)
{
    if (tag == OssService::signTag) {
        if (refusedOrLeft(result))
            return;
        auto address = signedAddress(result, m_aliYunRelativeUrl);
        if (!address)
            return;
        // The bytes go to the signed address, while the post later records only the relative name.
        zoneservice->putDataToOss(BaseService::OssData(std::shared_ptr<const Image>(imageV->image())), *address, OssService::putTag,
            "image/jpg");
        return;
    }
    if (tag == OssService::putTag) {
        // The post is saved only after the put is answered without refusal, so it does not name a
        // picture whose upload was refused.
        if (!refusedOrLeft(result))
            saveSpaceContent(1, "", m_aliYunRelativeUrl);
        return;
    }
    // Other tags, the save's answer among them, belong to the base screen.
    PublishTextViewController::dataComplete(result, tag);
}

void PublishImageViewController::leaveAfterSave()
{
    // Taken before the base call, which may take this screen off its stack; it is the fallback
    // when the app gives no current navigation.
    auto nav = navigationController();
    PublishTextViewController::leaveAfterSave();
    if (!m_isFromFirstPage)
        return;
    // The selected tab's navigation, or the one the screen was on when there is no tab bar.
    auto app = AppDelegate::shared();
    auto current = app ? app->getCurrentNavController() : nullptr;
    if (!current)
        current = nav;
    if (current)
        current->pushViewController(std::make_shared<MyZoneViewController>(), false);
}

}
