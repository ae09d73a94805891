/*
 * Wires the activities screens into the application through the AppSeams object it is given. Cell
 * and screen layouts are registered first, then factories go into the tab roots, the screen
 * registry and the gallery, and two function seams are filled last. The factories capture nothing:
 * each builds a new controller when it is called, from the ScreenArgs it receives or from the
 * session at that moment. Tab root, screens and function seams yield to an entry that already
 * exists, so whatever must replace one of them has to be set before this runs.
 */
#include "activities/ActivitiesInstall.h"

#include "activities/ActivityCacheInfo.h"
#include "activities/centre/VorloActivityViewController.h"
#include "activities/join/JoinActivityViewController.h"
#include "activities/messages/ActivityCommentTimeLine.h"
#include "activities/messages/ActivityMessageViewController.h"
#include "activities/page/ActivityAttentionView.h"
#include "activities/page/ActivityMessageCell.h"
#include "activities/page/ActivityWorkViewController.h"
#include "activities/page/RecommandPositionCell.h"
#include "activities/page/SelectActivityWorkCell.h"
#include "activities/recommend/SelectRecommandWorkViewController.h"
#include "activities/works/ActivityPhotoBrowser.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "activities/zone/ZoneInstall.h"
#include "widgets/cells/ActivityEmptyCell.h"

#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"

#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo {

// Changes only `seams` and the layout registrations. No controller is built and no session or
// cache is read here, since all of that sits inside the lambdas, so it can run before a user has
// signed in.
void installActivitiesFeature(AppSeams& seams)
{
    ActivityWorkCell::registerLayout();
    ActivityAttentionView::registerLayouts();
    ActivityEmptyCell::registerLayout();
    RecommandPositionCell::registerLayouts();
    ActivityMessageCell::registerLayout();
    SelectActivityWorkCell::registerLayout();
    JoinActivityViewController::registerLayout();
    ActivityCommentTimeLine::registerLayout();
    VorloActivityViewController::registerLayout();
    // The test is needed because assigning through operator[] would overwrite a root that is
    // already set. The lambda ignores its string argument and returns a new activity centre on
    // each call.
    if (!seams.tabRoots.contains(AppSeams::TabRoot::Activities))
        seams.tabRoots[AppSeams::TabRoot::Activities] = [](const std::string&) -> std::shared_ptr<ViewController> {
            return std::make_shared<VorloActivityViewController>();
        };
    // The same controller class is also reachable by name, apart from the tab. Each route makes
    // its own instance, so the two share no screen state.
    seams.screens.registerScreenIfAbsent("VorloActivityViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<VorloActivityViewController>();
    });
    seams.gallery.add("VorloActivityViewController");
    seams.screens.registerScreenIfAbsent("ActivityMessageViewController", [](const ScreenArgs&) -> std::shared_ptr<ViewController> {
        return std::make_shared<ActivityMessageViewController>();
    });
    seams.gallery.add("ActivityMessageViewController");
    // {"activityId", "needScore": the slot's price in score}.
    seams.screens.registerScreenIfAbsent("SelectRecommandWorkViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // The id is handed on as the JSON value it came as, while the price is converted to an
        // integer first; the gallery sample below gives 301 and 50.
        return std::make_shared<SelectRecommandWorkViewController>(json::member(args.values, "activityId"), json::integerValue(args.values, "needScore"));
    });
    seams.gallery.add("SelectRecommandWorkViewController", { { "activityId", 301 }, { "needScore", 50 } });
    // {"activityInfo": an activity or work dictionary}; anything else opens the page without one.
    seams.screens.registerScreenIfAbsent("ActivityWorkViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<ActivityWorkViewController>(json::member(args.values, "activityInfo"));
    });
    // Read through ActivityMode::initWithDic, this sample is a running activity the user may join:
    // leftTime 1296000 is above 0, so isOver becomes 0, and hasRight 1 makes mayJoin() true.
    seams.gallery.add("ActivityWorkViewController",
        { { "activityInfo", { { "activityId", 301 }, { "activityTitle", "我的家乡" }, { "leftTime", 1296000 }, { "hasRight", 1 } } } });
    // {"workInfo": the work record}, with "isOver" from an activity list and "fromComment" to focus the bar.
    seams.screens.registerScreenIfAbsent("ActivityWorkDetailViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        return std::make_shared<ActivityWorkDetailViewController>(json::member(args.values, "workInfo"));
    });
    seams.gallery.add("ActivityWorkDetailViewController", { { "workInfo", { { "product_id", 8801 } } } });
    // {"userId", "userType", "activityId" (none: the works of every activity), "isMyWork"}.
    seams.screens.registerScreenIfAbsent("MyActivityWorkViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // This reference points into `args`, so it is used only within this call; the optional
        // built below takes its own copy of the value.
        const Json& activityId = json::member(args.values, "activityId");
        // A null id becomes an empty optional instead of an optional holding null, so the screen
        // has a single way to be told that no activity was chosen.
        return std::make_shared<MyActivityWorkViewController>(json::member(args.values, "userId"), json::member(args.values, "userType"),
            activityId.is_null() ? std::nullopt : std::optional<Json>(activityId), json::boolValue(args.values, "isMyWork"));
    });
    // The signed-in user's own works, as the person centre opens them.
    seams.gallery.addMade("MyActivityWorkViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // The user is looked up when the gallery entry is opened, not when it is added, so it
        // shows whoever is signed in then. This entry has its own factory because the registered
        // one takes the user from its arguments.
        auto user = UserInfo::sharedUserInfo();
        return std::make_shared<MyActivityWorkViewController>(user->userId, user->userType, std::nullopt, json::boolValue(args.values, "isMyWork"));
    }, { { "isMyWork", true } });
    // Filled only while empty, so a replacement set earlier stays in force. The photos arrive by
    // value and are moved on, which spares a second copy of the list.
    if (!seams.showActivityPhotoBrowser)
        seams.showActivityPhotoBrowser = [](std::vector<BrowserPhoto> photos, int index, bool isShowBars) {
            auto browser = ActivityPhotoBrowser::create();
            browser->setCurrentPhotoIndex(index);
            browser->setPhotos(std::move(photos));
            browser->setIsShowBars(isShowBars);
            browser->show();
        };
    // The works' photo browser, presented by a work's pictures.
    seams.gallery.addMade("ActivityPhotoBrowser", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // Builds the browser without calling show(), unlike the seam above: the controller is
        // returned and the gallery is told to present it through ScreenGallery::Presented.
        auto browser = ActivityPhotoBrowser::create();
        browser->setCurrentPhotoIndex(0);
        browser->setPhotos(ScreenGallery::photosOf(json::member(args.values, "photos")));
        browser->setIsShowBars(false);
        browser->setActivityDescription(json::text(args.values, "activityProductDes"));
        return browser;
    }, { { "photos", { "{baseUrl}pictures/work1.jpg", "{baseUrl}pictures/work2.jpg" } }, { "activityProductDes", "我和妈妈一起画的家乡" } },
        ScreenGallery::Presented);
    // The join screen, opened by an activity's page.
    seams.gallery.addMade("JoinActivityViewController", [](const ScreenArgs& args) -> std::shared_ptr<ViewController> {
        // The sample type 0 opens the picture form of joining; by ActivityMode's numbering 1 would
        // be a video and 2 a text.
        return std::make_shared<JoinActivityViewController>(json::member(args.values, "activityId"), json::intValue(args.values, "activityType"));
    }, { { "activityId", 301 }, { "activityType", 0 } }, ScreenGallery::EmptyByDesign);
    installZoneScreens(seams);
    // The cache is reached when the seam is called, not now. Clearing empties the dictionary but
    // leaves it installed, so stores made after a logout are still kept.
    if (!seams.clearActivityCache)
        seams.clearActivityCache = [] { ActivityCacheInfo::sharedInstance().clearCacheInfo(); };
}

}
