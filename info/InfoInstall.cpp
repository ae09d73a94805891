#include "info/InfoInstall.h"

#include "core/protocols/SelectCityResultDelegate.h"
#include "info/about/AboutPages.h"
#include "info/area/SelectAreaViewController.h"
#include "info/area/SelectCityViewController.h"
#include "info/articles/VLInformationVideoViewController.h"
#include "info/articles/VorloInfoDetailViewController.h"
#include "info/articles/VorloInfoViewController.h"
#include "info/feedback/FeedbackHistory.h"
#include "info/feedback/feedbackViewController.h"
#include "info/location/LocationSearchViewController.h"
#include "info/problems/ProblemDetailViewController.h"
#include "info/problems/ProblemViewController.h"
#include "info/share/ShareView.h"

#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "core/shell/AppSeams.h"

#include "platform/foundation/HttpRequest.h"
#include "platform/foundation/JsonReaders.h"

#include <optional>

namespace vorlo {

namespace {

std::optional<std::string> textOrNone(const Json& values, std::string_view key)
{
    const Json& value = json::member(values, key);
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

}

void installInfoFeature(AppSeams& seams)
{
    // {"shareData": the page address, "shareTitle", "shareText", "shareLogoUrl" (each null for
    // none), "shareType"}: the one panel, to be presented over the opener's screen.
    seams.screens.registerScreenIfAbsent("ShareView", [](const ScreenArgs& args) {
        auto panel = ShareView::instance();
        panel->detach();
        const Json& values = args.values;
        panel->setShareData(json::text(values, "shareData"), textOrNone(values, "shareTitle"), textOrNone(values, "shareText"),
            textOrNone(values, "shareLogoUrl"), json::integerValue(values, "shareType"));
        return panel;
    });
    seams.gallery.add("ShareView",
        { { "shareData", "{baseUrl}share/info/1" }, { "shareTitle", nullptr }, { "shareText", nullptr }, { "shareLogoUrl", "pictures/album1.jpg" },
            { "shareType", 2 } },
        ScreenGallery::EmptyByDesign | ScreenGallery::Presented);
    // No values (the home page's quick entry).
    seams.screens.registerScreenIfAbsent("VorloInfoViewController", [](const ScreenArgs&) { return std::make_shared<VorloInfoViewController>(); });
    seams.gallery.add("VorloInfoViewController");
    // {"inforId": the article id, "inforLogoUrl": its picture path} (the home page's banners, the zone).
    seams.screens.registerScreenIfAbsent("VorloInfoDetailViewController", [](const ScreenArgs& args) {
        return std::make_shared<VorloInfoDetailViewController>(json::integerValue(args.values, "inforId"), json::text(args.values, "inforLogoUrl"));
    });
    // Its extra box and comments come a second after the body.
    seams.gallery.add("VorloInfoDetailViewController", { { "inforId", 601 }, { "inforLogoUrl", "pictures/album2.jpg" } },
        ScreenGallery::AfterItsTimers);
    // No values (the settings' about row).
    seams.screens.registerScreenIfAbsent("AboutViewController", [](const ScreenArgs&) { return std::make_shared<AboutViewController>(); });
    seams.gallery.add("AboutViewController", {}, ScreenGallery::EmptyByDesign);
    // No values (the about screen's common problems entry).
    seams.screens.registerScreenIfAbsent("ProblemViewController", [](const ScreenArgs&) { return std::make_shared<ProblemViewController>(); });
    seams.gallery.add("ProblemViewController");
    // {"id": the question's id, "title": its title} (the question list's rows).
    seams.screens.registerScreenIfAbsent("ProblemDetailViewController", [](const ScreenArgs& args) {
        return std::make_shared<ProblemDetailViewController>(json::integerValue(args.values, "id"), json::text(args.values, "title"));
    });
    seams.gallery.add("ProblemDetailViewController", { { "id", 701 }, { "title", "怎样查看孩子在园的照片？" } });
    // {"tag": false} the service agreement (the registration screens), {"tag": true} the activity
    // recommendation rules.
    seams.screens.registerScreenIfAbsent("VorloProtocalViewController", [](const ScreenArgs& args) {
        const Json& tag = json::member(args.values, "tag");
        return std::make_shared<VorloProtocalViewController>(tag.is_boolean() ? tag.get<bool>() : json::integerValue(tag) != 0);
    });
    seams.gallery.add("VorloProtocalViewController", { { "tag", false } }, ScreenGallery::EmptyByDesign);
    // No values (the settings' feedback row).
    seams.screens.registerScreenIfAbsent("feedbackViewController", [](const ScreenArgs&) { return std::make_shared<feedbackViewController>(); });
    seams.gallery.add("feedbackViewController");
    // No values; the zone list as its opener (a ZoneContentPublishDelegate).
    seams.screens.registerScreenIfAbsent("LocationSearchViewController", [](const ScreenArgs& args) {
        auto search = std::make_shared<LocationSearchViewController>();
        search->setDelegate(args.opener<ZoneContentPublishDelegate>());
        return search;
    });
    seams.gallery.add("LocationSearchViewController");
    // {"actionType": 5} from the profile and the school application, nothing from the address
    // form; the opener as its CommonTransferDataBackDelegate.
    seams.screens.registerScreenIfAbsent("SelectAreaViewController", [](const ScreenArgs& args) {
        auto picker = args.values.contains("actionType") ? std::make_shared<SelectAreaViewController>(json::intValue(args.values, "actionType"))
                                                         : std::make_shared<SelectAreaViewController>();
        picker->setDelegate(args.opener<CommonTransferDataBackDelegate>());
        return picker;
    });
    seams.gallery.add("SelectAreaViewController", { { "actionType", 5 } });
    // No values; the add-school screen as its SelectCityResultDelegate.
    seams.screens.registerScreenIfAbsent("SelectCityViewController", [](const ScreenArgs& args) {
        auto picker = std::make_shared<SelectCityViewController>();
        picker->setDelegate(args.opener<SelectCityResultDelegate>());
        return picker;
    });
    seams.gallery.add("SelectCityViewController");
    // The about page's two pages.
    seams.gallery.addMade("AboutVorloViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<AboutVorloViewController>();
    }, Json::object(), ScreenGallery::EmptyByDesign);
    seams.gallery.addMade("FunctionViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<FunctionViewController>();
    }, Json::object(), ScreenGallery::EmptyByDesign);
    // A web page that an article's body links to: {"url", "title"}.
    seams.gallery.addMade("VLInformationVideoViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<VLInformationVideoViewController>(HttpRequest(HttpMethod::Get, json::text(args.values, "url")),
            json::text(args.values, "title"));
    }, { { "url", "{baseUrl}infor/video/601.html" }, { "title", "视频" } });
    // The feedback form's history and one feedback of it: {"record": the feedback}.
    seams.gallery.addMade("feedbackHistoryViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<feedbackHistoryViewController>();
    });
    seams.gallery.addMade("feedbackDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        auto detail = std::make_shared<feedbackDetailViewController>();
        detail->setModelData(feedbackHistoryMode::initWithDic(json::member(args.values, "record")));
        return detail;
    }, { { "record", { { "feedbackId", 901 }, { "feedbackState", 1 }, { "feedbackTime", "2026-05-10 09:00:00" }, { "feedbackType", "功能意见" },
                         { "feedbackUrl", "pictures/album1.jpg" }, { "feedbackContent", "<p>相册上传的照片能不能按日期排列？[微笑]</p>" } } } });
}

}
