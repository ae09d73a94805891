/*
 * Runs the actions of the user's own album while its photos are shown full screen: sharing,
 * deleting and editing a description. Each action takes the record at the current index, sends its
 * request and handles the answer through a weak pointer, so a closed browser is left alone. The
 * page may have changed by the time an answer comes, so answers work with the record or photo id
 * captured at the send. Edited descriptions are looked up in the photo info cache before the
 * record's own text.
 */
#include "albums/browser/VLMyAlbumPhotoBrowser.h"

#include "albums/photos/SchoolPhotoBaseViewController.h"
#include "albums/requests/PhotoService.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/VorloPopView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

constexpr int myAlbumShareType = 2;

}

std::shared_ptr<VLMyAlbumPhotoBrowser> VLMyAlbumPhotoBrowser::create() { return std::make_shared<VLMyAlbumPhotoBrowser>(); }

std::weak_ptr<VLMyAlbumPhotoBrowser> VLMyAlbumPhotoBrowser::weakSelf()
{
    return std::static_pointer_cast<VLMyAlbumPhotoBrowser>(shared_from_this());
}

void VLMyAlbumPhotoBrowser::viewWillAppear(bool animated)
{
    PhotoBrowser::viewWillAppear(animated);
    // Either bar may be absent, so each is tested. The hiding follows the base's own appearance
    // work and is repeated on each appearance.
    if (topbar())
        topbar()->hideSeeLabel();
    if (toolbar())
        toolbar()->hidePraiseButton();
    AnalyticsClient::shared().beginLogPageView(analyticsPage);
}

void VLMyAlbumPhotoBrowser::viewWillDisappear(bool animated)
{
    PhotoBrowser::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(analyticsPage);
}

void VLMyAlbumPhotoBrowser::moreAction()
{
    auto menu = VorloPopView::initWithTitles({ "分享", "删除", "修改描述" });
    auto weak = weakSelf();
    // The index follows the order of the titles above, and an index other than 0 or 1 opens the
    // description editor. A title added in the middle shifts the numbers tested here.
    menu->clickBlock = [weak](int index) {
        auto browser = weak.lock();
        if (!browser)
            return;
        if (index == 0)
            browser->shareAction();
        else if (index == 1)
            browser->deleteAction();
        else
            browser->showEditView();
    };
    menu->show();
}

std::string VLMyAlbumPhotoBrowser::currentDescription(const MyAlbumPhotoRecord& record)
{
    // A null entry means the photo has no edit in the cache. An edit to an empty text is not null,
    // so a cleared description stays cleared instead of falling back to the record's old one.
    const Json& edited = json::member(photoInfoDic(), PhotoStateKey::info(json::member(record, "id")));
    return edited.is_null() ? json::text(record, "description") : json::text(edited);
}

void VLMyAlbumPhotoBrowser::shareAction()
{
    if (!indexInRecords(currentPhotoIndex()))
        return;
    // This is a copy, captured by the answer's handler below, so a swipe during the request cannot
    // make the panel show another photo's logo or text.
    const MyAlbumPhotoRecord shared = record(currentPhotoIndex());
    auto user = UserInfo::sharedUserInfo();
    HttpRequestData request;
    request.data["nickName"] = user->userNickNameForShow;
    request.data["imgLogoUrl"] = user->logoUrl();
    request.data["description"] = json::text(shared, "description");
    request.data["photoId"] = json::member(shared, "id");
    auto weak = weakSelf();
    VLBaseRequest::requestDictionaryWithPostURL("app/myalbum/shareMyAlbumPho", request.data,
        [weak, shared](const Json& answer) {
            auto browser = weak.lock();
            if (!browser)
                return;
            if (!ResponseEnvelope::hasSuccessResult(answer)) {
                ToastChannel::show("获取分享地址失败");
                return;
            }
            // The description is read when the answer arrives, so an edit saved while the request
            // was out reaches the panel. An empty text is passed on as null.
            const std::string text = browser->currentDescription(shared);
            Json args = { { "shareData", json::text(json::member(answer, "resultInfo"), "htmlUrl") }, { "shareTitle", nullptr },
                { "shareText", text.empty() ? Json() : Json(text) }, { "shareLogoUrl", json::text(shared, "logoUrl") },
                { "shareType", myAlbumShareType } };
            if (auto panel = AppSeams::shared().screens.make("ShareView", ScreenArgs(args)))
                browser->presentViewController(panel, true);
        },
        [] { ToastChannel::show("获取分享地址失败"); });
}

void VLMyAlbumPhotoBrowser::deleteAction()
{
    if (!indexInRecords(currentPhotoIndex()))
        return;
    const MyAlbumPhotoRecord doomed = record(currentPhotoIndex());
    const Json photoId = json::member(doomed, "id");
    const std::string ids = json::text(photoId);
    // The overlay shows until this photo's delete ends, this browser's or the album's.
    progressOverlay()->start("正在删除");
    auto weak = weakSelf();
    // The watch is set before the request goes out, so an end reported at once is still heard.
    // Ends of other sends are told apart by the key, which is built from this photo's id.
    m_deleteWatch = SendLedger::shared().observe([weak, key = PhotoService::photosKey("myAlbumDelete", ids)](const std::string& ended, const Json&) {
        if (auto browser = weak.lock(); browser && ended == key)
            browser->progressOverlay()->stop();
    });
    PhotoService::sendDeleteMyAlbumPhotos(ids, [weak, photoId](const Json* answer) {
        if (auto browser = weak.lock())
            browser->deleteAnswered(answer, photoId);
    });
}

void VLMyAlbumPhotoBrowser::deleteAnswered(const Json* answer, const Json& photoId)
{
    // The overlay goes first, whatever the outcome. A null answer means there is no reply to read
    // and gets a fixed toast; a refusal shows the reply's own failInfo.
    progressOverlay()->stop();
    if (!answer) {
        ToastChannel::show("删除失败");
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        ToastChannel::show(json::text(*answer, "failInfo"));
        return;
    }
    ToastChannel::show("删除成功");
    // The answer names the photo it was sent for, wherever the user has swiped since.
    const std::size_t index = SchoolPhotoBaseViewController::getClickCellRealIndex(photoId, photoData());
    // An index at or past the end means the photo is no longer in this browser's records, so there
    // is nothing left to remove.
    if (index >= photoData().size())
        return;
    removePhotoAtIndex(static_cast<int>(index));
    // With its last page removed the browser has nothing to show and closes.
    if (photos().empty())
        dismissViewController(true);
}

bool VLMyAlbumPhotoBrowser::saveEditInfo(const Json& edited, const std::string& newInfo)
{
    // A failed save leaves the editor open with the user's text still in it. On success the page's
    // details are refreshed first and the editor is dismissed afterwards.
    auto weak = weakSelf();
    // The saved description is recorded with the answer whether or not this browser is still there.
    return PhotoService::sendMyAlbumPhotoDescription(json::member(edited, "id"), newInfo, [weak](const Json* answer) {
        auto browser = weak.lock();
        if (!browser)
            return;
        browser->progressOverlay()->stop();
        if (!answer || !ResponseEnvelope::hasSuccessResult(*answer)) {
            ToastChannel::show("修改失败");
            return;
        }
        browser->updatePhotoDetailInfo();
        browser->dismissEditView();
        ToastChannel::show("修改成功");
    });
}

}
