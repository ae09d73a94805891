/*
 * Shows the settings as an unscrolled table of two sections with a logout button below it. Both
 * sections come from SetRow tables: setRowAt turns an index path into a row, cellForRowAtIndexPath
 * draws it, and didSelectRowAtIndexPath opens the screen its maker returns. The first section
 * depends on the session's user type and is worked out anew on each call, while the second is
 * constant. The cache row has no maker and asks in a dialog before clearing; logout asks in the
 * same way. The layouts must be registered before the view is loaded, which the constructor sees
 * to.
 */
#include "account/person/SetViewController.h"

#include "account/codes/BankCardViewController.h"
#include "account/codes/BindAccountViewController.h"
#include "account/codes/ChangePsdViewController.h"
#include "account/person/SetTableViewCell.h"
#include "core/media/AudioUtil.h"
#include "core/media/VideoUtil.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/DataManager.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <array>
#include <vector>

namespace vorlo {

namespace {

using ScreenMaker = std::shared_ptr<ViewController> (*)();

// One row: its title, its icon and the screen a tap opens (none: the cache row, which clears).
struct SetRow {
    const char* title;
    const char* icon;
    // A plain function pointer, so the makers are lambdas without captures. The screen is built
    // when the row is tapped, not when the list is drawn.
    ScreenMaker screen;
};

// The name must match a registered screen; push ignores a null result, so the tap then does
// nothing.
std::shared_ptr<ViewController> registeredScreen(const char* className) { return AppSeams::shared().screens.make(className); }

const SetRow bindAccountRow { "账号绑定", "icon-bind-account.png", [] { return std::static_pointer_cast<ViewController>(BindAccountViewController::create()); } };
const SetRow managePwdRow { "密码管理", "icon-manage-pwd.png", [] { return std::static_pointer_cast<ViewController>(ManagePwdViewController::create()); } };
// The session flag is read at the tap, not when the list is built. Both branches cast to the same
// pointer type because a lambda with two returns must deduce a single one.
const SetRow bankCardRow { "银行卡绑定", "icon-bind-card.png", [] {
    if (UserInfo::sharedUserInfo()->hasBindBankCard)
        return std::static_pointer_cast<ViewController>(BindBankCardViewController::create());
    return std::static_pointer_cast<ViewController>(ChangeBankCardViewController::create());
} };
const SetRow addressRow { "收货地址管理", "address.png", [] { return registeredScreen("AddressListViewController"); } };

const std::array<SetRow, 4> appRows { {
    { "推送管理", "icon-push-manage.png", [] { return registeredScreen("PushManageViewController"); } },
    { "关于Vorlo", "icon-about-vorlo.png", [] { return registeredScreen("AboutViewController"); } },
    { "缓存管理", "icon-clear-cache.png", nullptr },
    { "用户反馈", "icon-feedback.png", [] { return registeredScreen("feedbackViewController"); } },
} };
// Must stay the index of the row without a maker in appRows; after a reorder another row would
// show the cache size and offer to clear.
constexpr int cacheRow = 2;

// The account rows of the signed-in user: teachers (any type but 0) also get the bank card.
std::vector<const SetRow*> accountRows()
{
    if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 0)
        return { &bindAccountRow, &managePwdRow, &addressRow };
    return { &bindAccountRow, &managePwdRow, &bankCardRow, &addressRow };
}

// Gives null for a path outside the tables. The same path can mean different rows: section 0, row
// 2 is the address row for type 0 and the bank card row for the other types, and row 3 exists for
// the latter alone.
const SetRow* setRowAt(const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        // The vector is temporary, but its pointers refer to constants at file level, so the
        // returned row stays valid after it is gone.
        auto rows = accountRows();
        return indexPath.row >= 0 && indexPath.row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(indexPath.row)] : nullptr;
    }
    if (indexPath.section == 1 && indexPath.row >= 0 && indexPath.row < static_cast<int>(appRows.size()))
        return &appRows[static_cast<std::size_t>(indexPath.row)];
    return nullptr;
}

bool isCacheRow(const IndexPath& indexPath) { return indexPath.section == 1 && indexPath.row == cacheRow; }

constexpr std::uint64_t cacheMebibyte = 1048576;

}

std::shared_ptr<SetViewController> SetViewController::create() { return std::make_shared<SetViewController>(); }

SetViewController::SetViewController()
    : AnalyticsPageScreen(kPageName, kNibName)
{
    registerLayout();
}

SetViewController::~SetViewController() = default;

void SetViewController::registerLayout()
{
    // Stands before the early return because the cell layout has its own check and is needed even
    // when the screen's layout is registered already.
    SetTableViewCell::registerLayout();
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<SetViewController>(kNibName, [](SetViewController& owner) {
        Rect screen = Screen::main().bounds();
        auto root = std::make_shared<View>(screen);
        double w = screen.width();
        // Room for the longest list, 4 + 4 rows: 8 times 45 is 360 points, plus two headers. Type
        // 0 has 7 rows, which leaves 45 points blank above the button. Scrolling is off, so an
        // added row needs this count raised or it would be cut off.
        double tableHeight = 2 * kSectionHeaderHeight + 8 * SetTableViewCell::kRowHeight;
        owner.setTBView = std::make_shared<TableView>(Rect { 0, 0, w, tableHeight }, TableViewStyle::Plain);
        owner.setTBView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        owner.setTBView->setScrollEnabled(false);
        root->addSubview(owner.setTBView);
        owner.logoutButton = std::make_shared<Button>(ButtonType::Custom, Rect { 15, tableHeight + 30, w - 30, 44 });
        owner.logoutButton->setBackgroundColor(UITool::mainRedColor());
        owner.logoutButton->setTitle("退出登录", ControlState::Normal);
        owner.logoutButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        owner.logoutButton->addTarget(&owner, &SetViewController::logoutClickBT, ControlEvent::TouchUpInside);
        root->addSubview(owner.logoutButton);
        return Nib::Objects { root };
    });
}

void SetViewController::viewDidLoad()
{
    AnalyticsPageScreen::viewDidLoad();
    titleLabel()->setText("设置");
    view()->setBackgroundColor(UITool::mainGrayColor());
    // The layout builder makes the table and the logout button together, so this one test covers
    // both.
    if (!setTBView)
        return;
    setTBView->setBackgroundColor(UITool::mainGrayColor());
    setTBView->registerNib(SetTableViewCell::kNibName, kCellIdentifier);
    setTBView->setRowHeight(SetTableViewCell::kRowHeight);
    auto self = std::static_pointer_cast<SetViewController>(shared_from_this());
    setTBView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    setTBView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    logoutButton->layer()->setCornerRadius(15);
    // Comes last because the reload relies on the cell layout, the data source and the delegate
    // set above.
    setTBView->reloadData();
}

// From 1 MiB up the size is shown in MB with two decimals: 1572864 bytes give "1.50MB". Below that
// it is whole KB, rounded down: 1048575 bytes give "1023KB" and 1023 bytes give "0KB". The cast to
// int cannot overflow, as the KB value stays under 1024.
std::string SetViewController::cacheSizeText(std::uint64_t bytes)
{
    if (bytes >= cacheMebibyte)
        return format("%.2fMB", static_cast<double>(bytes) / static_cast<double>(cacheMebibyte));
    return format("%dKB", static_cast<int>(bytes / 1024));
}

void SetViewController::clearCaches()
{
    ImageLoader::shared().clearDisk();
    VideoUtil::clearScreenshotCache();
    VideoUtil::clearZoneVideoCache();
    AudioUtil::clearZoneVoiceCache();
    VideoUtil::clearComposePhotoFile();
    // The two database calls belong together in this order; initialising first would have its
    // result cleared again.
    DataManager::clearDatabase();
    DataManager::initDatabase();
}

int SetViewController::numberOfSectionsInTableView(TableView&) { return 2; }

// The counts come from the same tables setRowAt reads, so each counted row has an entry. A change
// of the user type needs a reload to keep the table in step.
int SetViewController::numberOfRowsInSection(TableView&, int section)
{
    return section == 0 ? static_cast<int>(accountRows().size()) : static_cast<int>(appRows.size());
}

std::shared_ptr<TableViewCell> SetViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SetTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    const SetRow* row = setRowAt(indexPath);
    // A failed cast gives a null cell, which is returned as it is; a path without a row gets its
    // cell back unfilled.
    if (!cell || !row)
        return cell;
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->leftImage->setImage(Image::imageNamed(row->icon));
    cell->titleLB->setText(row->title);
    // The last row of a section has no line under it: with 4 rows that is row 3.
    cell->lineView->setHidden(indexPath.row == numberOfRowsInSection(tableView, indexPath.section) - 1);
    if (isCacheRow(indexPath)) {
        cell->rightLB->setHidden(false);
        cell->rightLB->setTextAlignment(TextAlignment::Right);
        cell->rightLB->setFont(Font::systemFont(12));
        cell->rightLB->setTextColor(Color::rgb(255, 0, 0));
        // The size is read from the image loader each time the row is drawn, which is why a reload
        // after clearing is enough to update it.
        cell->rightLB->setText(cacheSizeText(ImageLoader::shared().diskCacheSize()));
    } else {
        // A reused cell keeps its earlier content, so the size left by the cache row has to be
        // cleared and hidden here.
        cell->rightLB->setText("");
        cell->rightLB->setHidden(true);
    }
    return cell;
}

std::optional<double> SetViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return SetTableViewCell::kRowHeight; }

std::optional<double> SetViewController::heightForHeaderInSection(TableView&, int) { return kSectionHeaderHeight; }

std::shared_ptr<View> SetViewController::viewForHeaderInSection(TableView& tableView, int)
{
    auto header = std::make_shared<View>(Rect { 0, 0, tableView.bounds().width(), kSectionHeaderHeight });
    header->setBackgroundColor(UITool::mainGrayColor());
    return header;
}

void SetViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (isCacheRow(indexPath)) {
        askToClearCaches();
        return;
    }
    // The maker is tested as well as the row, since calling a null function pointer is undefined
    // behaviour.
    if (const SetRow* row = setRowAt(indexPath); row && row->screen)
        push(row->screen());
}

// Does nothing when there is no screen to show or this screen is not inside a navigation
// controller.
void SetViewController::push(const std::shared_ptr<ViewController>& screen)
{
    auto navigation = navigationController();
    if (screen && navigation)
        navigation->pushViewController(screen, true);
}

void SetViewController::askToClearCaches()
{
    auto card = std::make_shared<PopDialogView>("提示", "要清理所有缓存吗？", "取消", "确定");
    std::weak_ptr<SetViewController> weak = std::static_pointer_cast<SetViewController>(shared_from_this());
    // Clearing goes ahead even if the screen has gone while the dialog was up; only the reload
    // needs the screen, so it is held weakly.
    card->rightBlock = [weak] {
        clearCaches();
        if (auto screen = weak.lock(); screen && screen->setTBView)
            screen->setTBView->reloadData();
    };
    card->show();
}

void SetViewController::logoutClickBT()
{
    auto card = std::make_shared<PopDialogView>("提示", "确定退出登录吗？", "取消", "确定");
    // Captures nothing, because logging out goes through the app delegate and does not need this
    // screen. Only the confirming button is given a block, so cancelling starts no logout.
    card->rightBlock = [] {
        if (auto app = AppDelegate::shared())
            app->loginOut();
    };
    card->show();
}

}
