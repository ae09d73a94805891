/*
 * Shows one application record as a five-row table, a message and, in two states, a bottom button.
 * viewDidLoad() reads the record's type and is_pass and lays the screen out by lookFor(), so the
 * record has to be set before the view loads; a later one would not change the title, message or
 * bar. The button reads the same two values again when tapped, so lookFor() and
 * bottomButtonClickAction() have to change together. The action either opens the school search or
 * asks for confirmation and signs out.
 */
#include "account/school/ApplyInforViewController.h"

#include "account/CodeForm.h"
#include "account/school/AddSchoolViewController.h"
#include "account/school/SchoolForm.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/popups/PopDialogView.h"

#include <array>

namespace vorlo {

namespace {

constexpr const char* stateCellIdentifier = "ApplyInforCell";
// Marks the value label inside a cell, so that cellForRowAtIndexPath() can find it again when the
// cell is reused.
constexpr int stateValueTag = 21;
constexpr Color stateBackgroundColor = Color::rgb(230, 230, 230);
constexpr Color stateButtonColor = Color::rgb(246, 53, 97);
constexpr const char* stateJoinTitle = "加入幼儿园";
constexpr const char* stateSignOutTitle = "退出当前账号";

// rowValue() looks the key up exactly as it is spelled here, so correcting a spelling would read
// another field of the record.
struct stateRow {
    const char* title;
    const char* key;
};
// The order is the order on screen. rowValue() masks the phone by its index 4, so moving or
// inserting rows means changing that index as well.
constexpr std::array<stateRow, 5> stateRows { { { "幼儿园", "school_name" }, { "班级", "class_name" }, { "宝宝姓名", "baby_name" },
    { "监护人姓名", "gaurdian_name" }, { "监护人电话", "gaurdian_phone" } } };

std::shared_ptr<TableViewCell> stateMakeRowCell(const std::string& identifier)
{
    double width = Screen::main().size().width;
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(Font::systemFont(12));
    cell->textLabel()->setTextColor(Color::rgb(51, 51, 51));
    // At a width of 375 the label starts at 172.5 and is 187.5 wide, so the right-aligned text
    // ends at 360, 15 points from the edge.
    auto value = std::make_shared<Label>(Rect { width / 2 - 15, 0, width / 2, ApplyInforViewController::kRowHeight });
    value->setFont(Font::systemFont(12));
    value->setTextColor(Color::rgb(102, 102, 102));
    value->setTextAlignment(TextAlignment::Right);
    value->setTag(stateValueTag);
    cell->contentView()->addSubview(value);
    return cell;
}

}

// Any type other than 0 wins over the state: lookFor(1, 1) gives the leaving message and no
// button. An unknown state of type 0 keeps the title with an empty message.
ApplyInforViewController::Look ApplyInforViewController::lookFor(int type, int isPass)
{
    if (type != 0)
        return { "离园消息", "您已离开该幼儿园", std::nullopt };
    switch (isPass) {
    case 0:
        return { "幼儿园申请", "您的申请信息未被幼儿园处理，请重新提交申请", std::string(stateJoinTitle) };
    case 1:
        return { "幼儿园申请", "该申请已通过，请退出后重新登录就可以进入幼儿园了", std::string(stateSignOutTitle) };
    case 2:
        return { "幼儿园申请", "该申请已被拒绝", std::nullopt };
    default:
        return { "幼儿园申请", "", std::nullopt };
    }
}

std::string ApplyInforViewController::rowTitle(int row) { return row >= 0 && row < static_cast<int>(stateRows.size()) ? stateRows[row].title : ""; }

// A row outside 0 to 4 gives an empty string, the same bounds as rowTitle(). Row 4 is the phone
// and goes through the mask; the others are shown as they stand.
std::string ApplyInforViewController::rowValue(const Json& record, int row)
{
    if (row < 0 || row >= static_cast<int>(stateRows.size()))
        return {};
    std::string value = json::text(record, stateRows[row].key);
    return row == 4 ? UserInfo::phoneMask(value) : value;
}

std::shared_ptr<ApplyInforViewController> ApplyInforViewController::create() { return std::make_shared<ApplyInforViewController>(); }

// Starts as an empty object, where a default Json would be null, so the screen has a record to
// look into even if none is set.
ApplyInforViewController::ApplyInforViewController()
    : m_applyAttendModelData(Json::object())
{
}

ApplyInforViewController::~ApplyInforViewController() = default;

void ApplyInforViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<ApplyInforViewController>(shared_from_this());
    Look look = lookFor(json::intValue(m_applyAttendModelData, "type"), json::intValue(m_applyAttendModelData, "is_pass"));
    titleLabel()->setText(look.title);
    double width = Screen::main().size().width;
    double height = SchoolForm::contentHeight();
    view()->setBackgroundColor(stateBackgroundColor);

    // The height is exactly the rows' own, 5 * 40 = 200, so nothing needs scrolling and
    // interaction can be off. The message then starts at 220.
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, width, kRowHeight * stateRows.size() });
    m_tableView->setUserInteractionEnabled(false);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->registerClass(stateMakeRowCell, stateCellIdentifier);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    view()->addSubview(m_tableView);

    m_messageLabel = std::make_shared<Label>(Rect { 15, m_tableView->frame().maxY() + 20, width - 30, 40 });
    m_messageLabel->setText(look.message);
    m_messageLabel->setFont(Font::systemFont(12));
    m_messageLabel->setTextColor(Color::rgb(102, 102, 102));
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    view()->addSubview(m_messageLabel);

    m_bottomBar = std::make_shared<View>(Rect { 0, height - kBarHeight, width, kBarHeight });
    m_bottomBar->setBackgroundColor(Color::whiteColor());
    // The bar and its button are built in every state and only hidden, so bottomButton() is not
    // null after loading, whatever the record says.
    m_bottomBar->setHidden(!look.button);
    view()->addSubview(m_bottomBar);
    m_bottomButton = CodeForm::submitButton(*m_bottomBar, { 40, 10, width - 80, 30 }, look.button.value_or(""));
    m_bottomButton->setBackgroundColor(stateButtonColor);
    m_bottomButton->addTarget(this, &ApplyInforViewController::bottomButtonClickAction, ControlEvent::TouchUpInside);
}

int ApplyInforViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(stateRows.size()); }

// Both texts are set on every call, since a reused cell still carries those of its former row.
std::shared_ptr<TableViewCell> ApplyInforViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(stateCellIdentifier, indexPath);
    cell->textLabel()->setText(rowTitle(indexPath.row));
    if (auto value = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(stateValueTag)))
        value->setText(rowValue(m_applyAttendModelData, indexPath.row));
    return cell;
}

// Repeats the choice made by lookFor(): type 0 with state 0 starts a new application, state 1 asks
// to sign out, and everything else does nothing.
void ApplyInforViewController::bottomButtonClickAction()
{
    if (json::intValue(m_applyAttendModelData, "type") != 0)
        return;
    switch (json::intValue(m_applyAttendModelData, "is_pass")) {
    case 0:
        if (auto navigation = navigationController())
            navigation->pushViewController(AddSchoolViewController::initWithFlag(false), true);
        return;
    case 1:
        showSignOutCard();
        return;
    default:
        return;
    }
}

void ApplyInforViewController::showSignOutCard()
{
    AppSeams::ConfirmDialog dialog { "提示", "您已通过幼儿园申请，请退出后重新登录", "暂不退出", "确认退出", nullptr };
    // The card may outlast this screen, so its action holds the screen weakly and does nothing
    // once it is gone.
    std::weak_ptr<ViewController> weak = weak_from_this();
    dialog.rightAction = [weak] {
        if (auto self = std::static_pointer_cast<ApplyInforViewController>(weak.lock()))
            self->signOut();
    };
    PopDialogView::showConfirmDialog(dialog);
}

void ApplyInforViewController::signOut()
{
    // The application delegate's own sign-out, as the accepted-application push does: it also turns
    // automatic login off and stops the album uploads of the user who leaves.
    auto keep = shared_from_this();
    // Fetched before the sign-out, which may take this screen off its navigation. The reference
    // kept above serves the same end: the pop below may drop the last other owner while backBtn()
    // is still to be used.
    auto navigation = navigationController();
    if (auto app = AppDelegate::shared()) {
        if (auto tabs = app->tabBarController())
            tabs->setSelectedIndex(0);
        app->loginOut();
    }
    if (navigation)
        navigation->popToRootViewController(false);
    backBtn()->removeFromSuperview();
    backBtn()->setHidden(true);
}

}
