/*
 * Runs the person centre: a bar with the join, messages and score entries above a three-column
 * grid, whose section header is made once and kept. Each appearance sends a batch of requests; the
 * services' answers come back through dataComplete and dataFailed, told apart by tag, while the
 * growth request answers in its own closure. Answers are written into shared state (the signed-in
 * user's record, the app's flags, the dot flags held here), and the views are then refreshed from
 * that state. viewDidLoad has to run before viewWillAppear, which uses the services and the
 * messages button without testing them. The header appears only once the collection view asks for
 * it, so code run on appearance or by an answer tests m_header first.
 */
#include "account/person/VLPersonCenterController.h"

#include "core/shell/ToastChannel.h"
#include "account/AccountText.h"
#include "account/login/LoginService.h"
#include "account/person/ApplyMessageService.h"
#include "account/person/moreCollectionViewCell.h"
#include "account/person/VLHeaderReusableView.h"
#include "account/school/SchoolService.h"
#include "activities/ActivityService.h"
#include "core/requests/AccountRequest.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/network/BaseService.h"
#include "core/network/HttpRequestData.h"
#include "core/requests/MyTaskService.h"
#include "core/network/ResponseEnvelope.h"
#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "core/network/VLBaseRequest.h"
#include "mall/RankService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

constexpr const char* kCentreLogTag = "VLPersonCenterController";
constexpr double kCentreBarHeight = 64;
constexpr double kCentreTabBarHeight = 49;
constexpr double kCentreGridSpacing = 5;
// The join entry spans x 4 to 74, so 78 puts the messages button just to its right;
// applySchoolMenu switches between this origin and the next one.
constexpr Point kCentreMessageButtonWithEntry { 78, 20 };
constexpr Point kCentreMessageButtonAlone { 0, 20 };
constexpr Size kCentreMessageButtonSize { 35, 36 };

double centreScreenWidth() { return Screen::main().size().width; }

// A userType other than 0 or 1 is neither teacher nor parent, so "not a teacher" and "is a parent"
// are not interchangeable: the join entry tests the first, the join-state dot the second.
bool centreIsTeacher() { return json::integerValue(UserInfo::sharedUserInfo()->userType) == 1; }
bool centreIsParent() { return json::integerValue(UserInfo::sharedUserInfo()->userType) == 0; }
bool centreIsVirtualSchoolParent() { return centreIsParent() && UserInfo::sharedUserInfo()->isVirtualSchoolAccount; }
// The join entry shows for a user who is not a teacher and whose account is the virtual school's.
bool centreMayApplyToSchool() { return !centreIsTeacher() && UserInfo::sharedUserInfo()->isVirtualSchoolAccount; }

struct PersonCentreGridItem {
    const char* picture;
    const char* screen;   // empty: the custom-services rule decides
};
// The row's position is the grid's item number. More rows than itemCount do not compile; fewer
// would leave null pointers, which didSelectItemAtIndexPath dereferences.
constexpr PersonCentreGridItem kCentreGrid[VLPersonCenterController::itemCount] = {
    { "zone", "MyZoneViewController" },
    { "2", "VLCouponController" },
    { "3", "VLMyOrderController" },
    { "4", "VLTimePhotoController" },
    { "5", "ScoreMallViewController" },
    { "6", "" },
    { "7", "RankViewController" },
    { "8", "GrowthSystemController" },
    { "9", "SetViewController" },
};

// The origin is in the coordinates of the view it is put on, so the dot moves and hides with that
// view. The caller keeps the returned view to switch it later.
std::shared_ptr<ImageView> centreRedPoint(const std::shared_ptr<View>& on, Point origin)
{
    auto dot = std::make_shared<ImageView>(Image::imageNamed("redPoint.png"));
    dot->setFrame({ origin.x, origin.y, 8, 8 });
    on->addSubview(dot);
    return dot;
}

// Fills the owner's view fields as it builds, so it serves both as the registered layout builder
// and as viewDidLoad's own fallback. The owner must already be held by a shared_ptr, because the
// button closures are made from shared_from_this.
std::shared_ptr<View> centreBuildLayout(VLPersonCenterController& owner)
{
    const Rect screen = Screen::main().bounds();
    const double w = screen.width();
    auto root = std::make_shared<View>(screen);
    root->setBackgroundColor(UITool::mainGrayColor());

    auto bar = std::make_shared<View>(Rect { 0, 0, w, kCentreBarHeight });
    bar->setBackgroundColor(UITool::mainBlueColor());
    bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    owner.personCenterLB = std::make_shared<Label>(Rect { 120, 20, w - 240, 44 });
    owner.personCenterLB->setText("个人中心");
    owner.personCenterLB->setTextColor(Color::whiteColor());
    owner.personCenterLB->setTextAlignment(TextAlignment::Center);
    bar->addSubview(owner.personCenterLB);

    owner.rightImage = std::make_shared<ImageView>(Image::imageNamed("person_join_bg"));
    owner.rightImage->setFrame({ 4, 26, 70, 32 });
    owner.schoolImage = std::make_shared<ImageView>(Image::imageNamed("person_join_school"));
    owner.schoolImage->setFrame({ 10, 31, 22, 22 });
    auto joinTitle = std::make_shared<Label>(Rect { 34, 0, 36, 32 });
    joinTitle->setText("入园");
    joinTitle->setTextColor(Color::whiteColor());
    joinTitle->setFont(Font::systemFont(14));
    owner.rightImage->addSubview(joinTitle);
    // The button has the same frame as the join picture and is added after it and the school icon,
    // so it lies on top and takes the taps. The three are siblings on the bar, which is why
    // applySchoolMenu has to hide each of them.
    owner.schoolBT = std::make_shared<Button>(ButtonType::Custom, Rect { 4, 26, 70, 32 });
    bar->addSubview(owner.rightImage);
    bar->addSubview(owner.schoolImage);
    bar->addSubview(owner.schoolBT);

    owner.scoreBT = std::make_shared<Button>(ButtonType::Custom, Rect { w - 78, 20, 78, 44 });
    owner.glodImage = std::make_shared<ImageView>(Image::imageNamed("person_task_gold"));
    owner.glodImage->setFrame({ 36, 6, 32, 32 });
    owner.scoreBT->addSubview(owner.glodImage);
    bar->addSubview(owner.scoreBT);
    root->addSubview(bar);

    CollectionViewFlowLayout layout;
    // The grid takes what the bar and the tab bar leave: on a screen 667 high, 667 - 64 - 49 =
    // 554.
    owner.personCollectionView = std::make_shared<CollectionView>(Rect { 0, kCentreBarHeight, w, screen.height() - kCentreBarHeight - kCentreTabBarHeight }, layout);
    owner.personCollectionView->setBackgroundColor(UITool::mainGrayColor());
    owner.personCollectionView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    owner.personCollectionView->setAlwaysBounceVertical(true);
    root->addSubview(owner.personCollectionView);

    // The two entries wired as the layout file wires them.
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(owner.shared_from_this());
    // The controller owns the button and the button owns this closure, so a strong capture would
    // keep the controller alive for good; with a weak one a late tap does nothing.
    owner.schoolBT->addTarget([weak](Control&) {
        if (auto screen = std::static_pointer_cast<VLPersonCenterController>(weak.lock()))
            screen->attendSchoolClick();
    }, ControlEvent::TouchUpInside);
    owner.scoreBT->addTarget([weak](Control&) {
        if (auto screen = std::static_pointer_cast<VLPersonCenterController>(weak.lock()))
            screen->makeScoreClick();
    }, ControlEvent::TouchUpInside);
    return root;
}

}

// ---- Layout files and creation ----

void VLPersonCenterController::registerLayout()
{
    // The header and the grid cell are registered along with the screen, because viewDidLoad hands
    // the collection view factories that load both.
    Nib::registerBuilder<VLPersonCenterController>(layoutName,
        std::function<Nib::Objects(VLPersonCenterController&)>([](VLPersonCenterController& owner) { return Nib::Objects { centreBuildLayout(owner) }; }));
    VLHeaderReusableView::registerLayout();
    moreCollectionViewCell::registerLayout();
}

// An empty name selects the standard layout file.
std::shared_ptr<VLPersonCenterController> VLPersonCenterController::create(const std::string& nibName)
{
    return std::make_shared<VLPersonCenterController>(nibName.empty() ? std::string(layoutName) : nibName);
}

VLPersonCenterController::VLPersonCenterController(std::string nibName)
    : ViewController(std::move(nibName))
{
}

VLPersonCenterController::~VLPersonCenterController() = default;

// Works only while a shared_ptr owns the controller, so it cannot be used in the constructor; the
// services that need it are made in viewDidLoad.
std::shared_ptr<VLPersonCenterController> VLPersonCenterController::self()
{
    return std::static_pointer_cast<VLPersonCenterController>(shared_from_this());
}

unsigned VLPersonCenterController::supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }

// A waiting join application counts only for non-teachers: with applyMenu alone set, a teacher
// gets false and anyone else true.
bool VLPersonCenterController::userCenterRedPoint(bool teacher, bool task, bool applyMenu, bool myMessage, bool teacherMessage)
{
    if (teacher)
        return task || myMessage || teacherMessage;
    return task || applyMenu || myMessage || teacherMessage;
}

const char* VLPersonCenterController::itemPicture(int item) { return item >= 0 && item < itemCount ? kCentreGrid[item].picture : ""; }

// The empty string has two meanings, an item out of range and the custom-services entry, so a
// caller must check the range before acting on it.
const char* VLPersonCenterController::itemScreen(int item) { return item >= 0 && item < itemCount ? kCentreGrid[item].screen : ""; }

// Shortens only at a width of exactly 320 and from 7 UTF-16 units on: "Alexander" becomes
// "Alexa...", while a name of 6 units stays whole. A character outside the basic plane counts as
// two units.
std::string VLPersonCenterController::shownName(const std::string& name, double width)
{
    if (width == 320 && utf16Length(name) >= 7)
        return utf16Prefix(name, 5) + "...";
    return name;
}

// ---- Life cycle ----

void VLPersonCenterController::viewDidLoad()
{
    auto page = self();
    // The layout builder sets this field, so null means that no layout was loaded. The fallback
    // must finish before the lines below, which use the collection view, the title label and
    // view().
    if (!personCollectionView) {
        // No layout file: the screen builds the same views itself.
        auto root = centreBuildLayout(*this);
        setView(root);
    }
    personCollectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(page));
    personCollectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(page));
    // The factory runs when the collection view needs a header; viewForSupplementaryElementOfKind
    // then keeps the result, so later reloads do not ask for another.
    personCollectionView->registerSupplementaryClass([](const std::string&) { return VLHeaderReusableView::load(); },
        kCollectionElementKindSectionHeader, VLHeaderReusableView::reuseIdentifier);
    personCollectionView->registerClass([](const std::string&) { return moreCollectionViewCell::load(); }, cellReuseIdentifier);

    // This button is added to the root view, not to the bar, so its origins are in screen-wide
    // coordinates and it stays visible when the join entry is hidden.
    m_messageButton = std::make_shared<Button>(ButtonType::Custom, Rect { kCentreMessageButtonWithEntry, kCentreMessageButtonSize });
    m_messageButton->setImage(Image::imageNamed("person_message.png"), ControlState::Normal);
    std::weak_ptr<VLPersonCenterController> weak = page;
    m_messageButton->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->handleAction();
    }, ControlEvent::TouchUpInside);
    view()->addSubview(m_messageButton);
    personCenterLB->setFont(Font::boldSystemFont(20));

    m_isJudgeThreadRunning = false;
    m_schoolService = std::make_shared<SchoolService>(page);
    m_rankService = std::make_shared<RankService>(page);
    m_taskService = std::make_shared<MyTaskService>(page);
    m_loginService = std::make_shared<LoginService>(page);
    m_applyMessageService = std::make_shared<ApplyMessageService>(page);

    m_userUnReadMessageCout = 0;
    m_showTeacherMessageRedPoint = false;
    // Worked out here and again only when the app's refresh flag is handled; an account change has
    // to raise that flag for the join entry to follow.
    m_showApplySchoolMenu = centreMayApplyToSchool();
    m_showApplyMenuRedPoint = false;

    // The notification can arrive while another screen is showing, so updateMessage also refreshes
    // the tab's dot. The weak capture keeps the registration from holding the controller.
    m_sendMessageObserver = NotificationCenter::defaultCenter().addObserver("sendMessage", [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->updateMessage();
    });
}

void VLPersonCenterController::viewWillAppear(bool animated)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    auto user = UserInfo::sharedUserInfo();
    // fillHeader reads the avatar from this copy, so a new picture reaches the header at the next
    // appearance. With an empty address there is nothing new to draw and the reload is left out.
    m_userLogo = user->logoUrl();
    if (!m_userLogo.empty())
        personCollectionView->reloadData();

    m_rankService->userRankOfSignedInUser();
    getPersonalInfo();

    auto app = AppDelegate::shared();
    if (app && app->flags().isUserInfoNeedRefresh) {
        // Lowered before the work, so each raising of the flag causes one refresh. The header may
        // not exist yet, in which case only the grid and the flags are renewed.
        app->flags().isUserInfoNeedRefresh = false;
        personCollectionView->reloadData();
        m_showTeacherMessageRedPoint = false;
        m_showApplySchoolMenu = centreMayApplyToSchool();
        if (m_header) {
            m_header->loadData();
            m_header->getAlumData();
            m_header->updateLoginScore();
        }
        personCollectionView->reloadData();
        personCollectionView->setContentOffset({ 0, 0 });
    }

    // Starts hidden at each appearance and is raised only by a successful judgeForDotTag answer,
    // so a state from an earlier visit or account does not linger.
    m_showApplyMenuRedPoint = false;
    if (m_header)
        m_header->addiconImage();
    // Comes after the flags above are settled, since it draws from them, and before
    // getUnreadMessage, which needs the message dot to exist in order to redraw it.
    LoadshowRedPoint();
    getMyMessageRedShowState();
    getUnreadMessage();
    if (centreIsVirtualSchoolParent())
        judgeApplyState(judgeForDotTag);
    getUserNewTask();
    // Custom services are for parents: other users lose the menu flag at once without a request,
    // while for a parent the answer goes to LoginService::takeAuthority.
    if (!centreIsParent()) {
        user->showServiceMenu = false;
    } else {
        m_loginService->askForAuthority();
    }
    getActivityRedDotState();
    AnalyticsClient::shared().beginLogPageView(pageName);
}

// Undoes viewWillAppear: the next screen gets its navigation bar back, and the page view begun
// there is ended under the same name.
void VLPersonCenterController::viewWillDisappear(bool)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    AnalyticsClient::shared().endLogPageView(pageName);
}

// ---- Bar ----

void VLPersonCenterController::openScreen(const std::string& className, const Json& values)
{
    AppSeams::shared().screens.push(*this, className, ScreenArgs(values));
}

void VLPersonCenterController::handleAction() { openScreen("ChatListViewController"); }

void VLPersonCenterController::makeScoreClick() { openScreen("ScoreTaskViewController"); }

void VLPersonCenterController::attendSchoolClick()
{
    // Without a bound phone number the tap ends here, and no join request is sent.
    if (!UITool::checkIfUserBindAccount("请在加入幼儿园前，填写正确的手机号！", self()))
        return;
    judgeApplyState(judgeOnTapTag);
}

// Lets one join-state request out at a time, whichever tag asks: a tap while the dot's request is
// still out is dropped. Both tags must therefore clear the flag on success and on failure; a new
// tag has to be added in dataComplete and dataFailed alike.
void VLPersonCenterController::judgeApplyState(RequestTagValue tag)
{
    if (m_isJudgeThreadRunning)
        return;
    m_isJudgeThreadRunning = true;
    auto user = UserInfo::sharedUserInfo();
    m_schoolService->judgeApplyState(AccountRequest::deviceDigest(), user->account, user->userId, tag);
}

// Reached only from a tap. A success opens the join screen; result 3 means the application was
// already accepted and offers to log out, result 5 reports a login on another phone, and any other
// refusal shows the server's text or the network failure text.
void VLPersonCenterController::answerJoinState(const Json& result)
{
    if (ResponseEnvelope::hasSuccessResult(result)) {
        openScreen("AddSchoolViewController", Json { { "flag", false } });
        return;
    }
    switch (json::intValue(result, "result")) {
    case 5:
        ToastChannel::show("此账号已在其他手机登录，请退出重新登录！");
        break;
    case 3: {
        AppSeams::ConfirmDialog dialog { "提示", "您已通过幼儿园申请，请退出重新登录", "暂不退出", "确认退出", [] {
            if (auto app = AppDelegate::shared())
                app->loginOut();
        } };
        dialog.leftAction = [] { };
        PopDialogView::showConfirmDialog(dialog);
        break;
    }
    default:
        PopDialogView::showConfirmDialog({ "提示", ResponseEnvelope::refusalText(result, networkFailedToast), "", "确定", [] { } });
        break;
    }
}

void VLPersonCenterController::updateMessage()
{
    // The count must be read first, because the tab's dot is worked out from the flag it sets.
    getUnreadMessage();
    pushUserCenterRedPoint();
}

// ---- Dots ----

bool VLPersonCenterController::showUserCenterRedPoint() const
{
    auto app = AppDelegate::shared();
    const bool task = app && app->flags().showMyTaskRedPoint;
    return userCenterRedPoint(centreIsTeacher(), task, m_showApplyMenuRedPoint, m_showMyMessageRedPoint, m_showTeacherMessageRedPoint);
}

// Recomputes the tab's dot from the current flags, so callers change their flag first and call
// this afterwards.
void VLPersonCenterController::pushUserCenterRedPoint() const
{
    if (auto app = AppDelegate::shared())
        app->updateTabBarItem4BackgroundImage(showUserCenterRedPoint());
}

// One dot stands for two sources, unread chat messages and application messages, so clearing one
// source leaves it showing while the other is set. Before the first appearance there is no dot and
// the call does nothing.
void VLPersonCenterController::showMessageDot()
{
    if (m_messageRedPoint)
        m_messageRedPoint->setHidden(!(m_showMyMessageRedPoint || m_showTeacherMessageRedPoint));
}

// Creates the three dots on the first appearance and only updates them later, so repeated visits
// do not stack copies. applySchoolMenu comes last: it uses the school dot without a null test and
// may hide it again when there is no join entry.
void VLPersonCenterController::LoadshowRedPoint()
{
    if (!m_messageRedPoint)
        m_messageRedPoint = centreRedPoint(m_messageButton, { 23, 5 });
    if (!m_scoreRedPoint)
        m_scoreRedPoint = centreRedPoint(scoreBT, { 60, 2 });
    if (!m_schoolRedPoint)
        m_schoolRedPoint = centreRedPoint(rightImage, { 60, 2 });
    showMessageDot();
    auto app = AppDelegate::shared();
    m_scoreRedPoint->setHidden(!(app && app->flags().showMyTaskRedPoint));
    m_schoolRedPoint->setHidden(!m_showApplyMenuRedPoint);
    applySchoolMenu();
}

// Without the join entry the messages button takes its place at the bar's left.
void VLPersonCenterController::applySchoolMenu()
{
    // The explicit conversions give the list one element type; the three pointers have different
    // view types and would not deduce otherwise.
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(rightImage), std::shared_ptr<View>(schoolBT), std::shared_ptr<View>(schoolImage) })
        view->setHidden(!m_showApplySchoolMenu);
    if (!m_showApplySchoolMenu)
        m_schoolRedPoint->setHidden(true);
    m_messageButton->setFrame({ m_showApplySchoolMenu ? kCentreMessageButtonWithEntry : kCentreMessageButtonAlone, kCentreMessageButtonSize });
}

// Only teachers with audit permission and parents of the virtual school ask. For anyone else
// m_showTeacherMessageRedPoint keeps its value, which is why the refresh in viewWillAppear resets
// it.
void VLPersonCenterController::getMyMessageRedShowState()
{
    auto user = UserInfo::sharedUserInfo();
    if ((centreIsTeacher() && UserPermission::hasAuditPermission()) || centreIsVirtualSchoolParent())
        m_applyMessageService->teacherRedShow(user->account, user->userId);
}

void VLPersonCenterController::getUnreadMessage()
{
    const int unread = ImClient::shared()->unreadMessagesCount();
    m_showMyMessageRedPoint = unread != 0;
    // The dot is redrawn only when the count changes: 3 to 0 hides it, 0 to 0 does nothing. The
    // flag itself is set either way, so the tab's dot can rely on it.
    if (unread != m_userUnReadMessageCout) {
        m_userUnReadMessageCout = unread;
        showMessageDot();
    }
}

void VLPersonCenterController::getUserNewTask()
{
    m_taskService->hasNewTaskOfSignedInUser();
}

void VLPersonCenterController::getActivityRedDotState()
{
    // Made at the first call, unlike the other services; its answer is passed to
    // ActivityService::takeNewActivity and changes no dot here.
    if (!m_activityService)
        m_activityService = std::make_shared<ActivityService>(self());
    m_activityService->askForNewActivity();
}

// ---- Growth information ----

void VLPersonCenterController::getPersonalInfo()
{
    // The request may outlast the screen, so the closure holds it weakly and drops the answer once
    // it is gone.
    std::weak_ptr<VLPersonCenterController> weak = self();
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/getPersonalInfo", HttpRequestData().data,
        [weak](const Json& answer) {
            auto screen = weak.lock();
            if (!screen)
                return;
            if (!ResponseEnvelope::hasSuccessResult(answer)) {
                ToastChannel::show(ResponseEnvelope::refusalText(answer, networkFailedToast));
                return;
            }
            // Kept in a member because fillHeader takes the level for its colours from it later. A
            // refused answer returns above, so the last good values stay.
            screen->m_dictionary = json::member(answer, "resultInfo");
            const Json& info = screen->m_dictionary;
            auto user = UserInfo::sharedUserInfo();
            user->userGrowth = json::intValue(info, "growValue");
            user->growValue = user->userGrowth;
            user->levelName = json::text(info, "levelName");
            user->levelLB = json::intValue(info, "level");
            user->beginValue = json::intValue(info, "beginValue");
            user->endValue = json::intValue(info, "endValue");
            screen->drawGrowthBar(user->beginValue, user->endValue, user->userGrowth);
            // The reload makes the collection view ask for its header again, and fillHeader then
            // copies the new values from the user record into the labels.
            screen->personCollectionView->reloadData();
        },
        [] { Log::info(kCentreLogTag, "getPersonalInfo failed"); });
}

// A bar as wide as the screen whose picture shows only over the part of the level reached; none
// while the level has no span.
void VLPersonCenterController::drawGrowthBar(int begin, int end, int grow)
{
    // The old bar goes first, so repeated answers never stack bars, and a level without a span
    // ends with none.
    if (m_growthBar) {
        m_growthBar->removeFromSuperview();
        m_growthBar = nullptr;
    }
    // The differences are taken in long long, so that no level of the answer overflows them.
    const long long span = static_cast<long long>(end) - begin;
    // The bar lives inside the header, so an answer that arrives before the header draws nothing;
    // the next appearance asks again. A span of at least 1 also keeps the division below from
    // dividing by zero.
    if (!m_header || span < 1)
        return;
    const double w = centreScreenWidth();
    // With begin 100, end 300, grow 150 and a width of 375, 50 / 200 gives 0.25 and reached is
    // 93.75; the white cover then hides the remaining 281.25. The clamp keeps growth below begin
    // at 0 and growth past end at the full width.
    const double reached = std::clamp(static_cast<double>(static_cast<long long>(grow) - begin) / static_cast<double>(span), 0.0, 1.0) * w;
    m_growthBar = std::make_shared<ImageView>(Image::imageNamed("person_center_line_bg"));
    m_growthBar->setFrame({ 0, 0, w, 4 });
    auto cover = std::make_shared<View>(Rect { reached, 0, w - reached, 4 });
    cover->setBackgroundColor(Color::whiteColor());
    m_growthBar->addSubview(cover);
    m_header->progressView->addSubview(m_growthBar);
}

// ---- Answers ----

void VLPersonCenterController::dataComplete(const Json& result, int tag)
{
    const bool ok = ResponseEnvelope::hasSuccessResult(result);
    const Json& info = json::member(result, "resultInfo");
    auto app = AppDelegate::shared();
    auto user = UserInfo::sharedUserInfo();
    switch (tag) {
    case RankService::kUserRankTag:
        if (ok && info.is_object()) {
            RankService::storeUserRank(info);
            pushUserCenterRedPoint();
        }
        break;
    case MyTaskService::hasNewTaskTag:
        // A missing value leaves the flag as it was instead of reading as "no task". The flag
        // belongs to the app, and showUserCenterRedPoint reads it from there.
        if (ok && !json::isNull(info) && app) {
            app->flags().showMyTaskRedPoint = json::integerValue(info) != 0;
            // The answer may come before the dots exist; LoadshowRedPoint then draws from the
            // stored flag.
            if (m_scoreRedPoint)
                m_scoreRedPoint->setHidden(!app->flags().showMyTaskRedPoint);
            pushUserCenterRedPoint();
        }
        break;
    case LoginService::authorityTag:
        LoginService::takeAuthority(result);
        break;
    case ActivityService::newActivityTag:
        ActivityService::takeNewActivity(result);
        break;
    case judgeOnTapTag:
        // Cleared before the answer is shown, so the user can tap again after closing a dialog.
        m_isJudgeThreadRunning = false;
        answerJoinState(result);
        break;
    case judgeForDotTag:
        m_isJudgeThreadRunning = false;
        // Here a refusal only means no dot: this request was not started by a tap, so no dialog or
        // message is shown.
        m_showApplyMenuRedPoint = ok;
        if (m_schoolRedPoint)
            m_schoolRedPoint->setHidden(!m_showApplyMenuRedPoint || !m_showApplySchoolMenu);
        pushUserCenterRedPoint();
        break;
    case ApplyMessageService::teacherRedShowTag:
        m_showTeacherMessageRedPoint = json::integerValue(info) != 0;
        showMessageDot();
        pushUserCenterRedPoint();
        break;
    default:
        break;
    }
}

void VLPersonCenterController::dataFailed(const Json&, int tag)
{
    ToastChannel::show(networkFailedToast);
    // Without this, one lost connection would block every later join request for the life of the
    // screen.
    if (tag == judgeOnTapTag || tag == judgeForDotTag)
        m_isJudgeThreadRunning = false;
}

// ---- Collection view ----

int VLPersonCenterController::numberOfItemsInSection(CollectionView&, int) { return itemCount; }

std::shared_ptr<CollectionViewCell> VLPersonCenterController::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(cellReuseIdentifier, indexPath);
    // Cells are reused, so the picture is set on each request and not just when a cell is made.
    if (auto grid = std::dynamic_pointer_cast<moreCollectionViewCell>(cell))
        grid->backImageView()->setImage(Image::imageNamed(itemPicture(indexPath.item())));
    return cell;
}

std::shared_ptr<CollectionReusableView> VLPersonCenterController::viewForSupplementaryElementOfKind(CollectionView& collectionView,
    const std::string& kind, const IndexPath& indexPath)
{
    if (kind != kCollectionElementKindSectionHeader)
        return nullptr;
    // Keeping the first header preserves what it has loaded and what the user has typed across
    // reloads. fillHeader still runs each time, which is how changed user values reach it.
    if (!m_header) {
        m_header = std::dynamic_pointer_cast<VLHeaderReusableView>(
            collectionView.dequeueReusableSupplementaryViewOfKind(kind, VLHeaderReusableView::reuseIdentifier, indexPath));
        if (!m_header)
            return nullptr;
    }
    fillHeader();
    // The header stores this pointer weakly, so the controller owning the header and the header
    // knowing the controller form no cycle.
    m_header->setVLViewController(self());
    return m_header;
}

void VLPersonCenterController::fillHeader()
{
    auto user = UserInfo::sharedUserInfo();
    const double w = centreScreenWidth();
    m_header->progressView->setBackgroundColor(UITool::mainGrayColor());
    m_header->scoreLB->setText(format("%d", user->userScoreAmount));
    m_header->growthLB->setText(format("%d", user->userGrowth));
    // A level below 1 counts as not known and shows "--"; level 3 shows "LV3".
    m_header->levelLB->setText(user->levelLB < 1 ? std::string("--") : format("LV%d", user->levelLB));
    // This level comes from the last growth answer and drives only the colours, while the text
    // above comes from the user record, so before the first answer the two can differ.
    const int level = json::intValue(m_dictionary, "level");
    m_header->levelNameLB->setText(StringUtil::checkIfNotNull(user->levelName) ? user->levelName : std::string("--"));
    m_header->levelNameLB->setTextColor(level < 2 ? Color::black() : Color::whiteColor());
    // Scales with the screen: 13 points at a width of 375, about 11.1 at 320.
    m_header->levelNameLB->setFont(Font::systemFont(w * 13 / 375));
    m_header->levelNameLB->setBackgroundColor(UITool::colorByLevel(level));
    m_header->userIamgeView->layer()->setBorderColor(UITool::colorByLevel(level));
    // fillHeader runs on every reload, so the avatar is set only when its address changed or no
    // picture is there yet; a plain reload leaves a shown avatar alone.
    if (m_header->userIamgeView->imageUrl() != UserInfo::getImgUrl(Json(m_userLogo)) || !m_header->userIamgeView->image())
        m_header->userIamgeView->setImageWithURL(m_userLogo.empty() ? std::string() : UserInfo::getImgUrl(Json(m_userLogo)),
            Image::imageNamed("user-logo"));
    m_header->userNameLB->setText(shownName(user->userNickNameForShow, w));
}

void VLPersonCenterController::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    const int item = indexPath.item();
    // Must precede the screen lookup: out of range, itemScreen also returns an empty string, which
    // would be taken for the custom-services entry.
    if (item < 0 || item >= itemCount)
        return;
    if (*itemScreen(item) == '\0') {
        openCustomServices();
        return;
    }
    openScreen(itemScreen(item));
}

void VLPersonCenterController::openCustomServices()
{
    // Tested before the phone binding, so a user without the service is told so instead of first
    // being asked to bind a number. Teachers and virtual-school parents are turned away whatever
    // the menu flag says.
    if (centreIsTeacher() || centreIsVirtualSchoolParent() || !UserInfo::sharedUserInfo()->showServiceMenu) {
        ToastChannel::show("暂未开通定制服务");
        return;
    }
    if (!UITool::checkIfUserBindAccount("请先绑定手机号码！", self()))
        return;
    openScreen("MyServiceViewController");
}

std::optional<Size> VLPersonCenterController::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    // The 20 is two side insets plus two gaps of kCentreGridSpacing, so it must change with that
    // constant. At a width of 375 a side is about 118.3, and three cells fill the row exactly.
    const double side = (centreScreenWidth() - 20) / 3;
    return Size { side, side };
}

// The height comes from the header class, so the space reserved here follows the header's own
// layout at each screen width.
std::optional<Size> VLPersonCenterController::referenceSizeForHeaderInSection(CollectionView&, int)
{
    const double w = centreScreenWidth();
    return Size { w, VLHeaderReusableView::heightForWidth(w) };
}

std::optional<EdgeInsets> VLPersonCenterController::insetForSectionAtIndex(CollectionView&, int)
{
    return EdgeInsets { kCentreGridSpacing, kCentreGridSpacing, kCentreGridSpacing, kCentreGridSpacing };
}

std::optional<double> VLPersonCenterController::minimumLineSpacingForSectionAtIndex(CollectionView&, int) { return kCentreGridSpacing; }

std::optional<double> VLPersonCenterController::minimumInteritemSpacingForSectionAtIndex(CollectionView&, int) { return kCentreGridSpacing; }

}
