/*
 * Runs the home page: builds a scrolling column of sections and turns taps on them into pushed
 * screens. Building goes in stages, because the header and the activity section can change height
 * once their content has loaded: each calls back, and m_buildStage decides whether the call moves
 * the build on. The sections stack downwards through m_scrollViewFinalHeight, while the header
 * hangs above the content in the scroll view's top inset. A build starts in viewWillAppear when
 * the app-wide refresh flag is set; requests go out on each appearance, and the tagged answers
 * return through dataComplete.
 */
#include "home/VLMainViewController4_3.h"

#include "activities/ActivityService.h"
#include "core/StringUtil.h"
#include "core/background/VLBackgroundTaskManager.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/requests/MyTaskService.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "home/VLDynamicView.h"
#include "home/VLMainActivityView.h"
#include "home/VLMainGiftView.h"
#include "home/VLMainHeaderView.h"
#include "home/VLMainPlateView.h"
#include "home/VLMainScoreRankView.h"
#include "home/VLMainServiceView.h"
#include "mall/RankService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"

namespace vorlo {

namespace {

double pageWidth() { return Screen::main().size().width; }

bool homeUserIsTeacher() { return json::integerValue(UserInfo::sharedUserInfo()->userType) == 1; }
bool homeUserHasClass() { return json::integerValue(UserInfo::sharedUserInfo()->classId) != 0; }

void showHomeCard(const AppSeams::ConfirmDialog& dialog) { PopDialogView::showConfirmDialog(dialog); }

// A teacher's feature icon: the permission test, its alert text, the chooser type for a teacher
// without a class, and the screen otherwise (and for everybody else).
struct ClassFeature {
    bool (*permitted)();
    const char* alertKey;
    int chooserType;
    const char* screen;
};

}

std::shared_ptr<VLMainViewController4_3> VLMainViewController4_3::create() { return std::make_shared<VLMainViewController4_3>(); }

VLMainViewController4_3::~VLMainViewController4_3()
{
    // The title hangs in the navigation bar, not in this page's view, so it would stay there after
    // the page is gone.
    if (m_titleLabel)
        m_titleLabel->removeFromSuperview();
}

std::shared_ptr<VLMainViewController4_3> VLMainViewController4_3::self()
{
    return std::static_pointer_cast<VLMainViewController4_3>(shared_from_this());
}

unsigned VLMainViewController4_3::supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }

// ---- Life cycle ----

void VLMainViewController4_3::viewDidLoad()
{
    view()->setBackgroundColor(Color::whiteColor());
    // The label goes on the navigation bar, which other screens share, hence the hiding and
    // showing as the page leaves and returns.
    m_titleLabel = std::make_shared<Label>(Rect { 0, 0, pageWidth(), 44 });
    m_titleLabel->setBackgroundColor(UITool::mainBlueColor());
    m_titleLabel->setTextColor(Color::whiteColor());
    m_titleLabel->setFont(Font::boldSystemFont(20));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setText(UserInfo::sharedUserInfo()->schoolName);
    if (auto navigation = navigationController())
        navigation->navigationBar()->addSubview(m_titleLabel);
    m_marginBottom = kMarginBottom;
    m_scrollView = std::make_shared<ScrollView>(view()->bounds());
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_scrollView->setBackgroundColor(UITool::mainGrayColor());
    m_scrollView->setAlwaysBounceVertical(true);
    m_scrollView->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self()));
    view()->addSubview(m_scrollView);
    getUserScoreData();
    // Runs once per load of the view, so the question about unsent content isn't repeated on each
    // return.
    loadLocalTaskInfo();
}

void VLMainViewController4_3::viewWillAppear(bool)
{
    if (m_titleLabel) {
        // Covers the case that viewDidLoad ran before the page had a navigation controller.
        if (auto navigation = navigationController(); navigation && !m_titleLabel->superview())
            navigation->navigationBar()->addSubview(m_titleLabel);
        m_titleLabel->setHidden(false);
    }
    AnalyticsClient::shared().beginLogPageView(pageName);
    if (auto tabs = tabBarController())
        tabs->tabBar()->setHidden(false);
    auto app = AppDelegate::shared();
    // The sections are built from this branch; without the flag, a return to the page just
    // refreshes the header. The flag is cleared first so the next appearance doesn't rebuild
    // again.
    if (app && app->flags().isMainNeedRefresh) {
        app->flags().isMainNeedRefresh = false;
        m_titleLabel->setText(UserInfo::sharedUserInfo()->schoolName);
        // auto makes a copy of the list, so removing views from their parent can't upset the loop.
        auto subviews = m_scrollView->subviews();
        for (auto& subview : subviews)
            subview->removeFromSuperview();
        // The callbacks test these pointers, and null means the section isn't on the page. A stale
        // one could be put back on the page by stack() after its view was removed.
        m_headerView = nullptr;
        m_activityView = nullptr;
        m_dynamicView = nullptr;
        m_giftView = nullptr;
        m_serviceView = nullptr;
        m_rankView = nullptr;
        // Stacking adds to this height, so a rebuild has to begin at 0, or the new sections would
        // start below the place of the old ones.
        m_scrollViewFinalHeight = 0;
        setupFirstScreenView();
    } else if (m_headerView) {
        m_headerView->updateData();
    }
    getUserNewTask();
    getActivityRedDotState();
    getUserScoreData();
    getUserGrowthData();
}

void VLMainViewController4_3::viewWillDisappear(bool)
{
    if (m_titleLabel)
        m_titleLabel->setHidden(true);
}

void VLMainViewController4_3::viewDidDisappear(bool) { AnalyticsClient::shared().endLogPageView(pageName); }

// ---- Building ----

void VLMainViewController4_3::placeHeader()
{
    // The old height is needed below to tell whether the page is at rest. If a header of 200 grows
    // to 260, an offset of -200 moves to -260 so the header is seen whole, while an offset of 50
    // is left where the reader scrolled.
    double oldHeight = m_kHeaderOriginHeight;
    m_kHeaderOriginHeight = m_headerView->viewHeight();
    EdgeInsets inset = m_scrollView->contentInset();
    // The header sits at a negative y above the content origin, and a top inset of the same size
    // makes room for it. With height 200, the frame starts at -200 and the resting offset is -200
    // too.
    inset.top = m_kHeaderOriginHeight;
    m_scrollView->setContentInset(inset);
    m_headerView->setFrame({ 0, -m_kHeaderOriginHeight, pageWidth(), m_kHeaderOriginHeight });
    m_headerView->caculateMaxViewHeight();
    // The page at rest shows the header whole.
    if (m_scrollView->contentOffset().y == -oldHeight || m_scrollView->contentOffset().y < -m_kHeaderOriginHeight)
        m_scrollView->setContentOffset({ 0, -m_kHeaderOriginHeight });
}

void VLMainViewController4_3::updateContentHeight()
{
    m_scrollView->setContentSize({ pageWidth(), m_scrollViewFinalHeight + m_marginBottom });
}

void VLMainViewController4_3::setupFirstScreenView()
{
    m_headerView = VLMainHeaderView::create({});
    m_headerView->setDelegate(std::static_pointer_cast<VLMainHeaderViewDelegate>(self()));
    m_scrollView->addSubview(m_headerView);
    placeHeader();
    // With showAdvPlate() true the build stops here, and headerViewDidLoadSubview takes it up
    // again with the header's new height.
    if (VLMainPlateView::showAdvPlate()) {
        m_buildStage = BuildStage::WaitingForHeader;
        return;
    }
    setupSecondScreenView();
}

void VLMainViewController4_3::headerViewDidLoadSubview()
{
    // The stage test lets the call through once: building on moves the stage past
    // WaitingForHeader, so a repeated call can't add the sections twice.
    if (m_buildStage != BuildStage::WaitingForHeader || !m_headerView)
        return;
    placeHeader();
    setupSecondScreenView();
}

void VLMainViewController4_3::stack(const std::shared_ptr<View>& section, double height)
{
    // Places the section at the current bottom and moves the bottom down: from 300, a height of
    // 120 gives 420. Sections must be stacked from top to bottom.
    section->setFrame({ 0, m_scrollViewFinalHeight, pageWidth(), height });
    // A section may be stacked again when heights change; it is then moved, not added twice.
    if (!section->superview())
        m_scrollView->addSubview(section);
    m_scrollViewFinalHeight = section->frame().maxY();
}

void VLMainViewController4_3::setupSecondScreenView()
{
    if (!VLMainPlateView::showActivityPlate()) {
        setupThirdScreenView();
        return;
    }
    m_activityView = VLMainActivityView::initWithFrame({});
    m_activityView->setMainViewDelegate(std::static_pointer_cast<VLMainActivityViewDelegate>(self()));
    m_scrollViewFinalHeight = 0;
    stack(m_activityView, m_activityView->viewHeight());
    updateContentHeight();
    // The section stands at a provisional height until didLoadSubview; the sections below are made
    // after that, so they needn't move.
    m_buildStage = BuildStage::WaitingForActivity;
}

void VLMainViewController4_3::didLoadSubview()
{
    if (m_buildStage != BuildStage::WaitingForActivity || !m_activityView)
        return;
    // The activity section is laid out a second time with its loaded height, so the count goes
    // back to 0 rather than adding to the first height.
    m_scrollViewFinalHeight = 0;
    stack(m_activityView, m_activityView->viewHeight());
    updateContentHeight();
    setupThirdScreenView();
}

void VLMainViewController4_3::setupThirdScreenView()
{
    auto page = self();
    // The order of these blocks is the order on the page. giftViewDidLoadSubview repeats the part
    // below the gifts, so a section added after them must be added there as well.
    if (VLMainPlateView::showDynamicPalte()) {
        m_dynamicView = VLDynamicView::initWithFrame({});
        m_dynamicView->setDelegate(std::static_pointer_cast<VLDynamicViewDelegate>(page));
        stack(m_dynamicView, m_dynamicView->viewHeight());
    }
    if (VLMainPlateView::showExchangePalte()) {
        const double width = pageWidth();
        m_giftView = VLMainGiftView::initWithFrame({ 0, m_scrollViewFinalHeight, width, width * 8 / 9 + 10 });
        m_giftView->setDelegate(std::static_pointer_cast<VLMainGiftViewDelegate>(page));
        stack(m_giftView, width * 8 / 9 + 10);
    }
    if (VLMainPlateView::showServicePlate()) {
        m_serviceView = VLMainServiceView::initWithFrame({});
        m_serviceView->setDelegate(std::static_pointer_cast<VLMainServiceDelegate>(page));
        stack(m_serviceView, m_serviceView->viewHeight());
    }
    if (VLMainPlateView::showRankPalte()) {
        m_rankView = VLMainScoreRankView::initWithFrame({});
        m_rankView->setUserInteractionEnabled(true);
        // The page owns the rank view and, through its recognizer, this handler; a strong capture
        // would close a cycle and the page would never be freed.
        std::weak_ptr<VLMainViewController4_3> weak = page;
        m_rankView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto strong = weak.lock())
                strong->rankViewClickAction();
        }));
        stack(m_rankView, m_rankView->viewHeight());
    }
    updateContentHeight();
    m_buildStage = BuildStage::Complete;
}

// The gift section found nothing to show: it folds to nothing and what is below moves up.
void VLMainViewController4_3::giftViewDidLoadSubview()
{
    if (!m_giftView)
        return;
    // The bottom is rewound to the gift section's own top and what follows is stacked from there.
    // With gifts at y 300 and height 330, the service section moves from 630 to 300.
    Rect frame = m_giftView->frame();
    m_giftView->setFrame({ frame.x(), frame.y(), frame.width(), 0 });
    m_scrollViewFinalHeight = frame.y();
    if (m_serviceView)
        stack(m_serviceView, m_serviceView->viewHeight());
    if (m_rankView)
        stack(m_rankView, m_rankView->viewHeight());
    updateContentHeight();
}

// ---- The stretching header ----

void VLMainViewController4_3::scrollViewDidScroll(ScrollView& scrollView)
{
    if (&scrollView != m_scrollView.get() || !m_headerView)
        return;
    double y = scrollView.contentOffset().y;
    if (y >= -m_kHeaderOriginHeight) {
        // Back at rest after a pull: the header its own height again.
        if (m_headerView->frame().height() != m_kHeaderOriginHeight) {
            m_headerView->setFrame({ 0, -m_kHeaderOriginHeight, pageWidth(), m_kHeaderOriginHeight });
            m_headerView->updateSubviewsFrame();
        }
        return;
    }
    // The stretched header's top follows the visible edge: a header of 200 pulled to -250 gets y
    // -250 and height 250. With a limit of 230 it stops at y -230 and height 230.
    double height = -y;
    double most = m_headerView->maxViewHeight();
    if (most > 0)
        height = std::min(height, most);
    Rect frame = m_headerView->frame();
    m_headerView->setFrame({ frame.x(), -height, frame.width(), height });
    m_headerView->updateSubviewsFrame();
}

// ---- Opening screens ----

void VLMainViewController4_3::openScreen(const std::string& className, const ScreenArgs& args)
{
    AppSeams::shared().screens.push(*this, className, args);
}

void VLMainViewController4_3::openScreen(const std::string& className, const Json& values) { openScreen(className, ScreenArgs(values)); }

void VLMainViewController4_3::showPermissionAlert(const char* key)
{
    showHomeCard({ "提示", Bundle::localizedString(key, ""), "", Bundle::localizedString("BTN_TEXT_OK", ""), nullptr });
}

void VLMainViewController4_3::quikEnterItemClickAction(int index)
{
    // The permission functions are held as pointers and called at each tap, so these static
    // records keep no earlier answer.
    static const ClassFeature homework { &UserPermission::hasHomeworkViewPermission, "TOAST_NO_HOMEWORK_PERMISSION", 0, "HomeworkViewController" };
    static const ClassFeature course { &UserPermission::hasCourseViewPermission, "TOAST_NO_COURSE_PERMISSION", 1, "VLCourseController" };
    static const ClassFeature contacts { &UserPermission::hasContactsViewPermission, "TOAST_NO_CONTACTS_PERMISSION", 7, "ContactsViewController" };
    auto openClassFeature = [this](const ClassFeature& feature) {
        // Anyone but a teacher goes straight to the screen. A teacher must pass the permission
        // test first and have a class second; without a class the class list opens instead, told
        // by type which feature asked, such as 7 for contacts.
        if (!homeUserIsTeacher()) {
            openScreen(feature.screen);
        } else if (!feature.permitted()) {
            showPermissionAlert(feature.alertKey);
        } else if (!homeUserHasClass()) {
            openScreen("ClassListViewController", Json { { "type", feature.chooserType } });
        } else {
            openScreen(feature.screen);
        }
    };
    switch (index) {
    case 0:
        openScreen("AlbumListViewController");
        break;
    case 1: {
        if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 0) {
            openScreen("AttendanceUserLidtViewController");
            break;
        }
        bool teacherRight = UserPermission::hasTeacherInOutPermission();
        bool studentRight = UserPermission::hasStudentInOutPermission();
        // Either right, or a class of one's own, is enough for the pager screen, which is handed
        // both rights separately.
        if (teacherRight || studentRight || homeUserHasClass())
            openScreen("AttendancePagerViewController", Json { { "haveTeacherPermission", teacherRight }, { "haveStudentsPermission", studentRight } });
        else
            openScreen("AttendanceUserLidtViewController");
        break;
    }
    case 2:
        openScreen("VLNoticeListViewController");
        break;
    case 3:
        openScreen("VorloInfoViewController");
        break;
    case 4:
        openClassFeature(homework);
        break;
    case 5:
        openClassFeature(course);
        break;
    case 6:
        openScreen("VLRecipeViewController");
        break;
    case 7:
        openClassFeature(contacts);
        break;
    default:
        break;
    }
}

void VLMainViewController4_3::informationBannerItemClickAction(std::int64_t linkId, const std::string& logoUrl, int type)
{
    if (type != 0)
        openScreen("NoticeDetailViewController", Json { { "obj", linkId } });
    else
        openScreen("VorloInfoDetailViewController", Json { { "inforId", linkId }, { "inforLogoUrl", logoUrl } });
}

void VLMainViewController4_3::advBannerItemClickAction(const Json& ad)
{
    if (!ad.is_object())
        return;
    const int type = json::intValue(ad, "type");
    switch (type) {
    case 1:
        openActivityDetail(ad);
        return;
    case 3:
        openScreen("VLTimePhotoController");
        return;
    case 4:
        openScreen("CouponRoomViewController");
        return;
    case 2:
    case 5:
    case 6:
    case 7: {
        // The detail screen gets a copy in which linkId fills both id fields. An ad with id 5 and
        // linkId 88 goes out with id 88 and productId 88; if either field is missing, the copy
        // stays as it came.
        Json product = ad;
        if (ad.contains("id") && ad.contains("linkId")) {
            product["productId"] = ad["linkId"];
            product["id"] = ad["linkId"];
        }
        int giftType = type == 6 ? 1 : type == 7 ? 2 : 0;
        openScreen("GiftDetailViewController", Json { { "giftInfo", product }, { "giftType", giftType } });
        return;
    }
    default:
        openScreen("VorloInfoDetailViewController",
            Json { { "inforId", json::integerValue(ad, "linkId") }, { "inforLogoUrl", json::text(ad, "url") } });
        return;
    }
}

// The activity of an ad: its record when the server gives it, the page without one otherwise.
void VLMainViewController4_3::openActivityDetail(const Json& ad)
{
    HttpRequestData request;
    request.data["activityId"] = json::member(ad, "linkId");
    // The screen is pushed when the answer arrives, not at the tap; if the page is gone by then,
    // nothing opens.
    std::weak_ptr<VLMainViewController4_3> weak = self();
    VLBaseRequest::requestDictionaryWithPostURL("app/action/getActivityDetail", request.data,
        [weak](const Json& answer) {
            auto page = weak.lock();
            if (!page)
                return;
            bool found = ResponseEnvelope::hasSuccessResult(answer);
            page->openScreen("ActivityWorkViewController", Json { { "activityInfo", found ? json::member(answer, "resultInfo") : Json() } });
        },
        [weak] {
            if (auto page = weak.lock())
                page->openScreen("ActivityWorkViewController", Json { { "activityInfo", nullptr } });
        });
}

void VLMainViewController4_3::activityItemClickAction(const Json& work) { openScreen("ActivityWorkDetailViewController", Json { { "workInfo", work } }); }

void VLMainViewController4_3::activityLogoClickAction(const Json& work) { openScreen("ActivityWorkViewController", Json { { "activityInfo", work } }); }

void VLMainViewController4_3::dynamicItemClickAction(const Json& item, int dynamicType)
{
    // Cases 0, 1, 3 and 4 pass this id on as the JSON value it came as, case 2 turns it into text,
    // and case 5 doesn't use it.
    const Json& id = json::member(item, "originalId");
    switch (dynamicType) {
    case 0:
        openScreen("SchoolPhotoListViewController", Json { { "albumId", id }, { "albumName", "Vorlo相册" }, { "classIds", nullptr } });
        break;
    case 1:
        openScreen("VLHomeworkDetailViewController", Json { { "data", id }, { "senderId", nullptr }, { "classId", json::member(item, "classId") } });
        break;
    case 2:
        openScreen("CookBookDetailController", Json { { "recipeID", json::text(id) } });
        break;
    case 3:
        openScreen("NoticeDetailViewController", Json { { "obj", id } });
        break;
    case 4:
        openScreen("VLCourseDetailController", Json { { "courseID", id } });
        break;
    case 5:
        openScreen("AttendanceUserLidtViewController");
        break;
    default:
        break;
    }
}

void VLMainViewController4_3::giftItemClickAction(const Json& gift) { openScreen("GiftDetailViewController", Json { { "giftInfo", gift }, { "giftType", 0 } }); }

void VLMainViewController4_3::mainServiceInfoViewDetailButtonClickAction(std::int64_t, int serviceType)
{
    // serviceType is the row times 4 plus the item, and these four cases are the indexes
    // showsDetailButton can answer true for. The server id isn't used.
    switch (serviceType) {
    case 0:
        openScreen("ServiceDetailViewController", Json { { "productId", 1 }, { "productName", Bundle::localizedString("kVorloViewTextVideoProduct", "") } });
        break;
    case 1:
        openScreen("VLTimePhotoController");
        break;
    case 2:
        openScreen("AlbumProductViewController", Json { { "productId", 6 }, { "productName", Bundle::localizedString("kVorloViewTextAlbumProduct", "") } });
        break;
    case 6:
        openScreen("ScoreMallViewController");
        break;
    default:
        break;
    }
}

void VLMainViewController4_3::rankViewClickAction()
{
    openScreen("RankViewController", Json { { "showScoreRank", !m_rankView || m_rankView->curSubViewType() == 0 } });
}

// ---- Requests ----

void VLMainViewController4_3::getUserScoreData()
{
    // The request object is made on first use and kept for later appearances. Its answer comes
    // back to dataComplete under its own tag.
    if (!m_rankService)
        m_rankService = std::make_shared<RankService>(self());
    m_rankService->userRankOfSignedInUser();
}

void VLMainViewController4_3::getUserNewTask()
{
    if (!m_taskService)
        m_taskService = std::make_shared<MyTaskService>(self());
    m_taskService->hasNewTaskOfSignedInUser();
}

void VLMainViewController4_3::getActivityRedDotState()
{
    if (!m_activityServ)
        m_activityServ = std::make_shared<ActivityService>(self());
    m_activityServ->askForNewActivity();
}

void VLMainViewController4_3::getUserGrowthData()
{
    // This answer goes straight to the shared user record without touching the page, so it needs
    // no weak reference and still counts if the page has closed.
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/getPersonalInfo", HttpRequestData().data,
        [](const Json& answer) {
            if (!ResponseEnvelope::hasSuccessResult(answer))
                return;
            const Json& info = json::member(answer, "resultInfo");
            auto user = UserInfo::sharedUserInfo();
            user->userGrowth = json::intValue(info, "growValue");
            user->levelLB = json::intValue(info, "level");
        },
        [] { });
}

void VLMainViewController4_3::dataComplete(const Json& result, int tag)
{
    // A refused answer changes nothing, so the last stored rank and red dots stay.
    if (!ResponseEnvelope::hasSuccessResult(result))
        return;
    const Json& info = json::member(result, "resultInfo");
    auto app = AppDelegate::shared();
    switch (tag) {
    case RankService::kUserRankTag:
        if (!json::isNull(info))
            RankService::storeUserRank(info);
        break;
    case MyTaskService::hasNewTaskTag: {
        // Here resultInfo is itself the number, not an object; nonzero means there are unfinished
        // tasks. The flag and the tab bar image are set together so they agree.
        bool unfinished = json::intValue(info) != 0;
        if (app) {
            app->flags().showMyTaskRedPoint = unfinished;
            app->updateTabBarItem4BackgroundImage(unfinished);
        }
        break;
    }
    case ActivityService::newActivityTag:
        ActivityService::takeNewActivity(result);
        break;
    default:
        break;
    }
}

// A failed request leaves the stored values as they are; the next appearance asks again.
void VLMainViewController4_3::dataFailed(const Json&, int) { }

// ---- Saved publish tasks ----

void VLMainViewController4_3::loadLocalTaskInfo()
{
    auto queue = VLBackgroundTaskManager::sharedInstance();
    // Tasks saved on disk have to be loaded first, or existUncompletedTask() would miss them.
    queue->loadBackgroundTasksFromSandbox();
    if (!queue->existUncompletedTask())
        return;
    AppSeams::ConfirmDialog dialog { "提示", "有内容未发送成功，是否继续发送？", "取消发送", "继续发送", [] { } };
    // The left button drops all the queued tasks. The other one has an empty action, since the
    // loaded tasks simply stay in the queue.
    dialog.leftAction = [] { VLBackgroundTaskManager::sharedInstance()->removeAllTasks(); };
    showHomeCard(dialog);
}

}
