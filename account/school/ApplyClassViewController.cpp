/*
 * Draws the class list of one school as a table with a tick on the chosen row, and passes the
 * choice on to the next screen. viewDidLoad builds the table and the button and then asks the
 * service for the classes; the answer comes back through dataComplete, which fills m_classList and
 * reloads the table. The table callbacks read m_classList and m_selectIndex, and a tapped row
 * changes only the index. The button turns the same two fields, with the school entry and the
 * user's phone number, into an ApplyInfo at the moment of the press.
 */
#include "account/school/ApplyClassViewController.h"

#include "account/CodeForm.h"
#include "account/school/ApplyInfo.h"
#include "account/school/ApplyInfoViewController.h"
#include "account/school/SchoolForm.h"
#include "account/school/SchoolService.h"
#include "core/network/BaseService.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/AccountRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/cells/ListEmptyView.h"

namespace vorlo {

namespace {

constexpr const char* classStepCellIdentifier = "ApplyClassCell";
constexpr double classStepBottomBarHeight = 64;
constexpr Color classStepHeaderColor = Color::rgb(230, 230, 230);
constexpr Color classStepRowTextColor = Color::rgb(51, 51, 51);
constexpr Color classStepLineColor = Color::rgb(230, 230, 230);

// Builds a row with its tick already in place; cellForRowAtIndexPath later finds the tick by
// kTickTag and shows or hides it, so the tag must stay the same in both.
std::shared_ptr<TableViewCell> classStepMakeClassCell(const std::string& identifier)
{
    double width = Screen::main().size().width;
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(Font::systemFont(16));
    cell->textLabel()->setTextColor(classStepRowTextColor);
    auto tick = std::make_shared<ImageView>(Image::imageNamed("task-complete"));
    // The tick is centred in the row, 15 + 20 + 15 = 50 points, and ends 20 points from the right
    // edge: on a screen 375 wide it spans 335 to 355.
    tick->setFrame({ width - 40, 15, 20, 20 });
    tick->setTag(ApplyClassViewController::kTickTag);
    cell->contentView()->addSubview(tick);
    // The table's own separators are turned off in viewDidLoad, so the row draws its line in its
    // last point, y = 49 of 50.
    auto line = std::make_shared<View>(Rect { 0, ApplyClassViewController::kRowHeight - 1, width, 1 });
    line->setBackgroundColor(classStepLineColor);
    cell->contentView()->addSubview(line);
    return cell;
}

}

std::shared_ptr<ApplyClassViewController> ApplyClassViewController::initWithSchoolInfo(Json schoolInfo)
{
    return std::make_shared<ApplyClassViewController>(std::move(schoolInfo));
}

ApplyClassViewController::ApplyClassViewController(Json schoolInfo)
    : AnalyticsPageScreen(kPageName)
    , m_schoolInfo(std::move(schoolInfo))
    , m_classList(Json::array())
{
}

ApplyClassViewController::~ApplyClassViewController() = default;

std::string ApplyClassViewController::classTitle(const Json& classEntry)
{
    return SchoolForm::classTitle(json::text(classEntry, "class_name"), json::text(classEntry, "nick_name"));
}

// Returns null while the list is empty, which btnApplyClickAction relies on. Otherwise
// m_selectIndex is a valid row, since dataComplete sets it to 0 with each new list and later
// values come from tapped rows.
std::shared_ptr<ApplyInfo> ApplyClassViewController::makeApplyInfo() const
{
    if (m_classList.empty())
        return nullptr;
    const Json& chosen = json::at(m_classList, static_cast<std::size_t>(m_selectIndex));
    auto info = std::make_shared<ApplyInfo>();
    info->schoolName = json::text(m_schoolInfo, "school_name");
    info->schoolId = json::member(m_schoolInfo, "id");
    info->classId = json::member(chosen, "id");
    info->className = json::text(chosen, "class_name");
    info->classNickName = json::text(chosen, "nick_name");
    info->phoneNumber = UserInfo::sharedUserInfo()->phoneNumber;
    return info;
}

void ApplyClassViewController::viewDidLoad()
{
    AnalyticsPageScreen::viewDidLoad();
    titleLabel()->setText("选择班级");
    // shared_from_this needs a controller already owned by a shared_ptr, as initWithSchoolInfo
    // makes it, so this wiring cannot move into the constructor.
    auto self = std::static_pointer_cast<ApplyClassViewController>(shared_from_this());
    double width = Screen::main().size().width;
    double height = SchoolForm::contentHeight();
    view()->setBackgroundColor(Color::whiteColor());

    m_tableView = std::make_shared<TableView>(Rect { 0, 0, width, height - classStepBottomBarHeight });
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->registerClass(classStepMakeClassCell, classStepCellIdentifier);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_tableView);

    // The button fills the 64 points left free below the table: 15 above it, 34 of height and 15
    // below.
    m_btnApply = CodeForm::submitButton(*view(), { 20, height - classStepBottomBarHeight + 15, width - 40, 34 }, "下一步");
    m_btnApply->addTarget(this, &ApplyClassViewController::btnApplyClickAction, ControlEvent::TouchUpInside);

    m_schoolService = std::make_shared<SchoolService>(self);
    // Asked for last, so that the table which dataComplete reloads exists before an answer can
    // arrive.
    m_schoolService->getClassList(AccountRequest::deviceDigest(), UserInfo::sharedUserInfo()->account, json::member(m_schoolInfo, "id"));
}

void ApplyClassViewController::dataComplete(const Json& result, int tag)
{
    if (tag != SchoolService::classListTag)
        return;
    ResponseEnvelope envelope(result);
    if (!envelope.isSuccess()) {
        ToastChannel::show(ResponseEnvelope::refusalText(result, BaseService::networkFailureToast));
        return;
    }
    const Json& list = envelope.resultInfo();
    // With no classes m_classList stays empty, so the button still does nothing behind the empty
    // view.
    if (!list.is_array() || list.empty()) {
        ListEmptyView::show(view()->bounds(), view());
        return;
    }
    // The list and the index are both set before the reload, because the row callbacks read them.
    m_classList = list;
    m_selectIndex = 0;
    m_tableView->reloadData();
    m_tableView->selectRowAtIndexPath({ 0, 0 }, false, TableViewScrollPosition::None);
}

int ApplyClassViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_classList.size()); }

std::shared_ptr<TableViewCell> ApplyClassViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(classStepCellIdentifier, indexPath);
    cell->textLabel()->setText(classTitle(json::at(m_classList, static_cast<std::size_t>(indexPath.row))));
    // The tick is set either way, not only shown, because a reused cell may still carry the state
    // of another row.
    if (auto tick = cell->contentView()->viewWithTag(ApplyClassViewController::kTickTag))
        tick->setHidden(indexPath.row != m_selectIndex);
    return cell;
}

std::optional<double> ApplyClassViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

std::optional<double> ApplyClassViewController::heightForHeaderInSection(TableView&, int) { return kHeaderHeight; }

std::shared_ptr<View> ApplyClassViewController::viewForHeaderInSection(TableView& table, int)
{
    auto header = std::make_shared<View>(Rect { 0, 0, table.bounds().width(), kHeaderHeight });
    header->setBackgroundColor(classStepHeaderColor);
    auto label = std::make_shared<Label>(header->bounds());
    // The label starts at the header's left edge, so the four leading spaces serve as its indent.
    label->setText(format("    %@", json::text(m_schoolInfo, "school_name")));
    label->setFont(Font::systemFont(16));
    label->setTextColor(Color::white(1.0 / 3));
    header->addSubview(label);
    return header;
}

void ApplyClassViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // The index changes first; the reload then hides the old tick and shows the new one.
    m_selectIndex = indexPath.row;
    table.reloadData();
}

void ApplyClassViewController::btnApplyClickAction()
{
    // The application needs a class: with none listed (or none arrived yet) there is nothing to apply to.
    auto info = makeApplyInfo();
    if (!info)
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(ApplyInfoViewController::initWithApplyInfo(info), true);
}

}
