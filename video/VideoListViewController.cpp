/*
 * Shows the cameras a user may watch, together with the prompts and buttons for ordering a video
 * package. Loading sends two requests: the authority answer starts the camera request and picks
 * the empty view and order buttons, while the prompt answer may raise one dialog. A camera answer
 * with rows replaces tableData and curTime and starts a timer that moves curTime on minute by
 * minute. The badges and the check on a tap therefore follow the server's time, not the device's
 * clock. One flag, m_isThreadRunning, keeps a second camera request from starting while one is
 * pending.
 */
#include "video/VideoListViewController.h"

#include "core/media/VideoUtil.h"
#include "video/OnlineVideoService.h"
#include "video/OnlineVideoViewController.h"
#include "video/VLCameraCell.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/VLAlertView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

// The camera request carries this digest in place of the device id itself.
std::string deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }

// The frame keeps the full screen height but starts 50 points higher, so on a screen 667 high it
// runs from -50 to 617 and centred content sits 50 points above the middle.
Rect emptyViewFrame()
{
    Size screen = Screen::main().bounds().size;
    return { 0, -50, screen.width, screen.height };
}

}

VideoListViewController::VideoListViewController(std::string nibName)
    : ViewController(std::move(nibName))
{
}

VideoListViewController::~VideoListViewController() = default;

void VideoListViewController::registerLayout()
{
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<VideoListViewController>(kNibName, [](VideoListViewController& owner) {
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::whiteColor());
        owner.table = std::make_shared<TableView>(root->bounds());
        root->addSubview(owner.table);
        return Nib::Objects { root };
    });
}

// Both layouts are registered before the screen exists, since its rows are later looked up under
// the cell's name.
std::shared_ptr<VideoListViewController> VideoListViewController::create()
{
    registerLayout();
    VLCameraCell::registerLayout();
    return std::make_shared<VideoListViewController>();
}

// Needs an object that a shared_ptr already owns, so it must not be called from the constructor,
// where shared_from_this would throw.
std::weak_ptr<VideoListViewController> VideoListViewController::weakSelf()
{
    return std::static_pointer_cast<VideoListViewController>(shared_from_this());
}

unsigned VideoListViewController::supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }

bool VideoListViewController::isParent() const { return json::integerValue(UserInfo::sharedUserInfo()->userType) == 0; }

void VideoListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    double width = Screen::main().bounds().size.width;
    m_titleLabel = std::make_shared<Label>(Rect { (width - 120) * 0.5, 0, 120, 44 });
    m_titleLabel->setBackgroundColor(UITool::mainBlueColor());
    m_titleLabel->setText("在线视频");
    m_titleLabel->setTextColor(Color::whiteColor());
    m_titleLabel->setFont(Font::boldSystemFont(20));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    // The title is a subview of the navigation bar, which other screens on the stack share. That
    // is why it is hidden when this screen disappears and shown again when it appears. Without a
    // navigation controller at this point, viewWillAppear adds it later.
    if (auto navigation = navigationController())
        navigation->navigationBar()->addSubview(m_titleLabel);
    // The observer outlives this call, so it holds the screen weakly and does nothing once the
    // screen is gone.
    m_becameActive = NotificationCenter::defaultCenter().addObserver(Application::DidBecomeActiveNotification,
        [weak = weakSelf()](const Notification&) {
            if (auto self = weak.lock())
                self->getCameraList();
        });
    m_isThreadRunning = false;
    // The service must exist before the requests at the end of this method, because the authority
    // answer goes straight on to getCameraList, which uses it without a null check.
    if (!m_videoService)
        m_videoService = std::make_shared<OnlineVideoService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
    if (!table) {
        table = std::make_shared<TableView>(view()->bounds());
        view()->addSubview(table);
    }
    Size screen = Screen::main().bounds().size;
    table->setFrame({ 0, 0, screen.width, screen.height - 70 });
    auto self = weakSelf().lock();
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // The requests go last, when the table has its data source and delegate, since their answers
    // lead to reloads.
    loadData();
    videoRunOutLoadData();
}

void VideoListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
    m_titleLabel->setHidden(false);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        if (!m_titleLabel->superview())
            navigation->navigationBar()->addSubview(m_titleLabel);
    }
    auto delegate = AppDelegate::shared();
    // The flag is cleared as it is used, so raising it once gives one refresh. The rows are
    // emptied before the reload below, which leaves the table blank until the answer arrives.
    if (delegate && delegate->flags().isVideoListNeedRefresh) {
        delegate->flags().isVideoListNeedRefresh = false;
        tableData = Json::array();
        getCameraList();
    }
    if (table)
        table->reloadData();
    // This second flag also puts the order button in the bar. When both flags are up, the second
    // getCameraList returns at once as long as the first request is still unanswered.
    if (delegate && delegate->flags().VideoListNeedRefresh) {
        delegate->flags().VideoListNeedRefresh = false;
        rightOrderBtn();
        tableData = Json::array();
        getCameraList();
    }
}

void VideoListViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    m_titleLabel->setHidden(true);
}

// Called on becoming active, on appearing and after the authority answer, which can fall close
// together, so calls made during a pending request are dropped. The flag is lowered in
// cameraListAnswered and dataFailed. An ending that skipped both would block later refreshes.
void VideoListViewController::getCameraList()
{
    if (m_isThreadRunning)
        return;
    m_isThreadRunning = true;
    auto user = UserInfo::sharedUserInfo();
    m_videoService->getCameraList(deviceDigest(), user->userType, user->userId, user->schoolId, user->classId);
}

// Shared by the two start-up requests, which add no fields of their own to the common request
// data. The answer goes to the given method only while the screen still exists, whereas the
// failure toast needs no screen and is shown either way.
void VideoListViewController::postCommon(const char* path, void (VideoListViewController::*answered)(const Json&))
{
    VLBaseRequest::requestDictionaryWithPostURL(path, HttpRequestData().data,
        [weak = weakSelf(), answered](const Json& answer) {
            if (auto self = weak.lock())
                (self.get()->*answered)(answer);
        },
        [] { ToastChannel::show(kNetworkFailure); });
}

void VideoListViewController::loadData() { postCommon("app/customServer/hasOnlineVedioAuthrity", &VideoListViewController::authorityAnswered); }

void VideoListViewController::videoRunOutLoadData() { postCommon("camera/getVideoPrompt", &VideoListViewController::promptAnswered); }

void VideoListViewController::authorityAnswered(const Json& answer)
{
    // The cameras are requested whatever the authority answer says, even when it is a refusal.
    // That later answer can hide again what is shown below.
    getCameraList();
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        ToastChannel::show(ResponseEnvelope::refusalText(answer, kNetworkFailure));
        return;
    }
    const Json& info = json::member(answer, "resultInfo");
    if (json::isNull(info))
        return;
    // A nonzero value offers the order buttons, to parents only, and other users see no change
    // here. Zero shows the empty view to everyone, without buttons.
    if (json::integerValue(info, "hasAuthority") != 0) {
        if (!isParent())
            return;
        showEmptyView();
        // Follows showEmptyView, because the button is brought to the front and would otherwise
        // end up underneath the empty view.
        creatOrderBtn();
        if (m_btn)
            m_btn->removeFromSuperview();
        rightOrderBtn();
    } else {
        showEmptyView();
    }
}

void VideoListViewController::promptAnswered(const Json& answer)
{
    auto delegate = AppDelegate::shared();
    if (!ResponseEnvelope::hasSuccessResult(answer))
        return;
    const Json& info = json::member(answer, "resultInfo");
    if (json::isNull(info) || !delegate || !delegate->flags().isVideoRunOut)
        return;
    // Cleared only once a usable answer is in hand, so a refused or empty answer leaves the prompt
    // due for the next load.
    delegate->flags().isVideoRunOut = false;
    long long state = json::integerValue(info, "videoState");
    // State 0 means no package was bought and 2 means it has expired. Any other value is treated
    // as running out soon, so a deadlineDay of 3 gives a card that says the package expires in 3
    // days.
    if (state == 0) {
        m_isShowWindoW = UserDefaults::standard().integerForKey("nextSelect");
        // A stored 1 comes from the tick box in the alert and suppresses this prompt. The expired
        // state has its own key, so silencing one leaves the other active, and the card for a
        // package about to expire has no tick box.
        if (m_isShowWindoW != 1)
            haveNoVideo();
    } else if (state == 2) {
        m_isaleadyRunOut = UserDefaults::standard().integerForKey("aleadySelect");
        if (m_isaleadyRunOut != 1)
            videoAlreadyRunOut();
    } else {
        auto card = std::make_shared<PopDialogView>("提示",
            format("您订购的视频套餐将在%ld天后过期!为了不影响使用,请及时续费!", json::integerValue(info, "deadlineDay")), "暂不订购", "去续费");
        card->rightBlock = [weak = weakSelf()] {
            if (auto self = weak.lock())
                self->orderBtnClick();
        };
        card->show();
    }
}

void VideoListViewController::haveNoVideo()
{
    showPackageAlert("您还未购买视频套餐,购买后可以观看幼儿园在线视频哦!", "去订购", "nextSelect");
}

void VideoListViewController::videoAlreadyRunOut()
{
    showPackageAlert("您订购的视频套餐已过期!为了不影响使用,请及时续费!", "去续费", "aleadySelect");
}

// The key must be the one promptAnswered reads for the same state, since it is the only link
// between the tick box and the later decision to show the alert.
void VideoListViewController::showPackageAlert(const std::string& text, const std::string& rightTitle, const std::string& key)
{
    auto alert = std::make_shared<VLAlertView>("提示", text, "暂不订购", rightTitle);
    auto label = std::make_shared<Label>(Rect { 32, 97, 120, 17 });
    label->setText("下次不再显示");
    label->setFont(Font::systemFont(13));
    label->setTextColor(Color::rgb(56, 64, 71));
    auto box = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 97, 20, 20 });
    box->setTag(1);
    box->setImage(Image::imageNamed("check-box-unsel"), ControlState::Normal);
    box->addTarget(
        [key](Control& sender) {
            auto& button = static_cast<Button&>(sender);
            // The state is flipped first, and both picture and stored value are taken from the new
            // state: a first tap stores 1, a second stores 0. The value is written on each tap, so
            // it holds whichever button then closes the alert.
            button.setSelected(!button.isSelected());
            button.setImage(Image::imageNamed(button.isSelected() ? "check-box-sel" : "check-box-unsel"), ControlState::Normal);
            UserDefaults::standard().setInteger(button.isSelected() ? 1 : 0, key);
            UserDefaults::standard().synchronize();
        },
        ControlEvent::TouchUpInside);
    alert->addSubview(label);
    alert->addSubview(box);
    alert->rightBlock = [weak = weakSelf()] {
        if (auto self = weak.lock())
            self->orderBtnClick();
    };
    alert->show();
}

void VideoListViewController::showEmptyView()
{
    ListEmptyView::show(emptyViewFrame(), view());
    ListEmptyView::setTitleText(kEmptyText);
}

// Makes a new button on each call and replaces the bar item, so a button that an earlier answer
// had hidden comes back visible.
void VideoListViewController::rightOrderBtn()
{
    double width = Screen::main().bounds().size.width;
    m_btn = std::make_shared<Button>(ButtonType::Custom, Rect { width - 60, 0, 60, 30 });
    m_btn->setBackgroundImage(Image::imageNamed("done-btn-bg-sel.png"), ControlState::Normal);
    m_btn->setTitle("订购", ControlState::Normal);
    m_btn->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_btn->titleLabel()->setFont(Font::systemFont(15));
    m_btn->addTarget(this, &VideoListViewController::orderBtnClick, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(m_btn));
}

// The button is created once and afterwards only shown again. It is half as wide as the screen and
// starts at a quarter, which centres it: at 375 it runs from 93.75 to 281.25.
void VideoListViewController::creatOrderBtn()
{
    if (!m_orederButton) {
        double width = Screen::main().bounds().size.width;
        m_orederButton = std::make_shared<Button>(ButtonType::Custom, Rect { width / 4, 60, width / 2, 40 });
        m_orederButton->setTitle("订购", ControlState::Normal);
        m_orederButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        m_orederButton->setBackgroundColor(Color::rgb(35, 203, 128));
        m_orederButton->layer()->setCornerRadius(2);
        m_orederButton->setClipsToBounds(true);
        m_orederButton->addTarget(this, &VideoListViewController::orderBtnClick, ControlEvent::TouchUpInside);
        view()->addSubview(m_orederButton);
    }
    // Needed because camera answers hide this button but leave it in the view.
    m_orederButton->setHidden(false);
    view()->bringSubviewToFront(m_orederButton);
}

// The order screen is made by name through the screen registry. Nothing happens when the registry
// returns none or when this screen has no navigation controller.
void VideoListViewController::orderBtnClick()
{
    ScreenArgs args(Json { { "productId", 1 }, { "productName", Bundle::localizedString("kVorloViewTextVideoProduct", "") } });
    auto screen = AppSeams::shared().screens.make("ServiceDetailViewController", args);
    auto navigation = navigationController();
    if (screen && navigation)
        navigation->pushViewController(screen, true);
}

// The interval has to stay at 60 seconds, because doTimer moves the clock on by exactly one minute
// per call.
void VideoListViewController::startTimer() { m_timer.start(seconds(60), weakSelf(), &VideoListViewController::doTimer, ScreenTimer::FireNow::yes); }

// Pads to two digits, so 7 gives "07" and 12 gives "12". doTimer relies on this, as it accepts
// only a clock of five characters.
std::string VideoListViewController::getFillZeroStr(long long value)
{
    return value > 9 ? format("%ld", value) : format("0%ld", value);
}

// Advances the text clock by a minute with carry: "09:59" becomes "10:00" and "23:59" wraps to
// "00:00". A clock it cannot read comes out as "00:01" after the first step.
void VideoListViewController::doTimer()
{
    std::size_t colon = curTime.find(':');
    long long hour = 0;
    long long minute = 0;
    // A clock not of the form "HH:mm" counts as "00:00".
    if (curTime.size() == 5 && colon == 2) {
        hour = json::integerValue(Json(curTime.substr(0, colon)));
        minute = json::integerValue(Json(curTime.substr(colon + 1)));
    }
    if (minute == 59) {
        minute = 0;
        hour = hour == 23 ? 0 : hour + 1;
    } else {
        ++minute;
    }
    curTime = format("%@:%@", getFillZeroStr(hour), getFillZeroStr(minute));
    // The reload redraws the badges against the new time, so a camera opens or closes on screen
    // without a new request.
    if (table && tableData.is_array() && !tableData.empty())
        table->reloadData();
}

// Answers with another tag are ignored and leave the pending flag as it is.
void VideoListViewController::dataComplete(const Json& result, int tag)
{
    if (tag == OnlineVideoService::cameraListTag)
        cameraListAnswered(result);
}

void VideoListViewController::cameraListAnswered(const Json& result)
{
    // Lowered before the branches, so that each outcome, refusals included, allows the next
    // request.
    m_isThreadRunning = false;
    bool parent = isParent();
    long long code = result.is_object() ? json::integerValue(result, "result") : -1;
    const Json& list = json::member(result, "resultInfo");
    if (ResponseEnvelope::hasSuccessResult(result) && list.is_array() && !list.empty()) {
        // Set before the reload, because each row's badge is worked out from curTime.
        curTime = json::description(result, "time");
        ListEmptyView::dismissFromSuperView(view());
        // The bar button is taken from users who are not parents. Parents keep theirs beside the
        // list, while the large button in the view goes for everyone.
        if (!parent && m_btn)
            m_btn->setHidden(true);
        if (m_orederButton)
            m_orederButton->setHidden(true);
        tableData = list;
        table->reloadData();
        // Started only here, so a clock begins to run once there are rows whose badges depend on
        // it.
        startTimer();
    } else if (ResponseEnvelope::hasSuccessResult(result)) {
        curTime = json::description(result, "time");
        if (m_orederButton)
            m_orederButton->setHidden(true);
        if (parent) {
            ListEmptyView::dismissFromSuperView(view());
            rightOrderBtn();
        }
    } else if (result.is_object() && code == 6) {
        if (m_btn)
            m_btn->setHidden(true);
    } else {
        if (m_btn)
            m_btn->setHidden(true);
        if (m_orederButton)
            m_orederButton->setHidden(true);
        showEmptyView();
        // The table is cleared only when tableData is already an array. Otherwise it counts as
        // zero rows anyway.
        if (tableData.is_array()) {
            tableData = Json::array();
            table->reloadData();
        }
        // The refusal is shown only while a camera list is the top screen of the current
        // navigation stack. A refresh on becoming active can be answered when another screen is on
        // top, and the message would make no sense there.
        auto delegate = AppDelegate::shared();
        auto navigation = delegate ? delegate->getCurrentNavController() : nullptr;
        auto top = navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().back() : nullptr;
        if (std::dynamic_pointer_cast<VideoListViewController>(top))
            ToastChannel::show(ResponseEnvelope::refusalText(result, kNetworkFailure));
    }
}

// Unlike a refused answer, a failed request leaves the rows and the empty view alone. The flag is
// lowered whatever the tag, so the next refresh can go out.
void VideoListViewController::dataFailed(const Json& error, int tag)
{
    (void)error;
    (void)tag;
    m_isThreadRunning = false;
    ToastChannel::show(kNetworkFailure);
}

int VideoListViewController::numberOfRowsInSection(TableView&, int)
{
    return tableData.is_array() ? static_cast<int>(tableData.size()) : 0;
}

std::shared_ptr<TableViewCell> VideoListViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<VLCameraCell>(tableView.dequeueReusableCellWithIdentifier(VLCameraCell::kNibName));
    // The table has no cell to reuse at first, so a new one is built from the layout.
    if (!cell)
        cell = VLCameraCell::fromNib();
    cell->setData(tableData.at(static_cast<std::size_t>(indexPath.row)), curTime);
    return cell;
}

std::optional<double> VideoListViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return VLCameraCell::kRowHeight; }

void VideoListViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The row is checked against the current data, which an answer may have replaced since the
    // table was last drawn.
    if (!tableData.is_array() || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= tableData.size())
        return;
    const Json& camera = tableData.at(static_cast<std::size_t>(indexPath.row));
    // Users of type 1 are judged by their video permission alone and may open a camera outside its
    // hours. All others need the camera to be open at the list's clock.
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 1) {
        if (!UserPermission::hasVideoPermission()) {
            auto card = std::make_shared<PopDialogView>("提示", Bundle::localizedString("TOAST_NO_VIDEO_PERMISSION", ""),
                Bundle::localizedString("BTN_TEXT_OK", ""), Bundle::localizedString("BTN_TEXT_CANCEL", ""));
            card->show();
            return;
        }
        openCamera(camera);
        return;
    }
    if (!VideoUtil::cameraIsOpen(camera, Json(curTime))) {
        ToastChannel::show(Bundle::localizedString("TOAST_CAMERA_OFFLINE", ""));
        return;
    }
    openCamera(camera);
}

// Shared end of both paths in didSelectRowAtIndexPath, which has made the permission or opening
// check by then, so none is repeated here.
void VideoListViewController::openCamera(const Json& camera)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto black = Image::imageWithColor(Color::black());
    // The bar belongs to the navigation controller, so the black background and shadow set here
    // carry over to the pushed screen.
    navigation->navigationBar()->setBackgroundImage(black);
    navigation->navigationBar()->setShadowImage(black);
    // Passes on the list's running clock, so the video screen starts from the same time that the
    // opening check used.
    navigation->pushViewController(OnlineVideoViewController::create(camera, curTime), true);
}

}
