/*
 * Fetches the classes of the signed-in user's school when the view loads and turns a tap on a row
 * into a pushed screen. The constructor registers the layout whose builder fills the public
 * tableView, and viewDidLoad then wires that table to this object and sends the request. The
 * answer arrives in dataComplete, which adds to m_tableData and reloads the table; the data source
 * methods read that array by row. The type given at construction has no effect until a tap, when
 * routeFor joins it with the class id.
 */
#include "account/school/ClassListViewController.h"

#include "core/network/ResponseEnvelope.h"
#include "core/requests/GetClassListService.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace vorlo {

namespace {

constexpr Color headerTextColor = Color::rgb(85, 85, 85);
constexpr Color headerLineColor = Color::rgb(221, 221, 221);
constexpr Color classRowTextColor = Color::rgb(51, 51, 51);

// Handed to the table as the builder for kCellIdentifier. It sets only what is the same for every
// row, so a reused cell needs nothing but a new text from cellForRowAtIndexPath.
std::shared_ptr<TableViewCell> makeClassCell(const std::string& identifier)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    cell->textLabel()->setFont(Font::systemFont(16));
    cell->textLabel()->setTextColor(classRowTextColor);
    auto arrow = std::make_shared<ImageView>(Image::imageNamed("left-arrow"));
    arrow->setFrame({ 0, 0, 8, 14 });
    cell->setAccessoryView(arrow);
    return cell;
}

}

std::shared_ptr<ClassListViewController> ClassListViewController::initWithType(int type)
{
    return std::make_shared<ClassListViewController>(type);
}

// The base class receives just the layout's name, and the builder for that name is registered in
// the body, so nothing may ask for the view before this constructor has finished.
ClassListViewController::ClassListViewController(int type)
    : BaseViewController(kNibName)
    , m_detailType(type)
    , m_tableData(Json::array())
{
    registerLayout();
}

ClassListViewController::~ClassListViewController() = default;

void ClassListViewController::registerLayout()
{
    // One registration serves every instance: the builder captures nothing and is given the owner
    // it has to fill, so later constructors can return here.
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<ClassListViewController>(kNibName, [](ClassListViewController& owner) {
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::whiteColor());
        owner.tableView = std::make_shared<TableView>(root->bounds());
        owner.tableView->setBackgroundColor(Color::whiteColor());
        root->addSubview(owner.tableView);
        return Nib::Objects { root };
    });
}

// The id is passed on in the Json form it came in, without conversion. Type 7 with class id 12
// gives "ContactsViewController" with {"id": 12}; type 2 gives no route.
std::optional<ClassListViewController::Route> ClassListViewController::routeFor(int type, const Json& classId)
{
    switch (type) {
    case 0:
        return Route { "HomeworkViewController", Json { { "id", classId } } };
    case 1:
        return Route { "VLCourseController", Json { { "id", classId } } };
    case 7:
        return Route { "ContactsViewController", Json { { "id", classId } } };
    case 8:
        // The two publishing screens take the class under "classId" instead of "id", and they get
        // a "title" key that is present but null.
        return Route { "VLSubmitHomeworkViewController", Json { { "title", nullptr }, { "classId", classId } } };
    case 9:
        return Route { "VLSubmitCourseViewController", Json { { "title", nullptr }, { "classId", classId } } };
    default:
        return std::nullopt;
    }
}

void ClassListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // shared_from_this works only once a shared_ptr owns the object, so this cannot move into the
    // constructor. initWithType provides that owner.
    auto self = std::static_pointer_cast<ClassListViewController>(shared_from_this());
    if (!m_getClassListService)
        m_getClassListService = std::make_shared<GetClassListService>(self);
    tableView->setFrame(view()->bounds());
    tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The identifier has to be registered before the first reload, because cellForRowAtIndexPath
    // dequeues by it and uses the cell without a null check.
    tableView->registerClass(makeClassCell, kCellIdentifier);
    tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_tableData = Json::array();
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringSelectClass", "", "VorloLocal"));

    auto user = UserInfo::sharedUserInfo();
    // Sent last, so that an answer finds the table wired and m_tableData emptied.
    m_getClassListService->getService(MD5::md5(DeviceIdTool::UDID16()), user->userId, user->userType, user->schoolId);
}

void ClassListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void ClassListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
    // A request still under way is given up when the screen goes out of view, which includes
    // another screen being pushed over it.
    if (m_getClassListService)
        m_getClassListService->cancel();
}

void ClassListViewController::dataComplete(const Json& result, int tag)
{
    if (tag != GetClassListService::classListTag)
        return;
    ResponseEnvelope envelope(result);
    if (envelope.isSuccess()) {
        const Json& list = envelope.resultInfo();
        if (!list.is_array() || list.empty())
            return;
        // Entries that are not objects are dropped, so a row number is an index into m_tableData
        // and can differ from the position in the server's list. Entries are added after those
        // already there, not put in their place.
        for (const Json& entry : list)
            if (entry.is_object())
                m_tableData.push_back(entry);
        tableView->reloadData();
    } else if (ResponseEnvelope::isEnvelope(result) && envelope.isSignedInElsewhere()) {
        ToastChannel::show(ResponseEnvelope::signedInElsewhereMessage);
    }
}

void ClassListViewController::dataFailed(const Json& error, int tag)
{
    // The request layer has shown its own message; the list stays empty.
    (void)error;
    (void)tag;
}

int ClassListViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_tableData.size()); }

std::shared_ptr<TableViewCell> ClassListViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    cell->textLabel()->setText(json::text(json::at(m_tableData, indexPath.row), "className"));
    return cell;
}

std::optional<double> ClassListViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

std::optional<double> ClassListViewController::heightForHeaderInSection(TableView&, int) { return kHeaderHeight; }

std::shared_ptr<View> ClassListViewController::viewForHeaderInSection(TableView& table, int)
{
    // The header is built anew on each call from the table's present width. The label stops one
    // point short of the bottom to leave room for the line: with a height of 55 and a width of
    // 320, the label is 290 by 54 and the line lies at y 54.
    double width = table.bounds().width();
    auto header = std::make_shared<View>(Rect { 0, 0, width, kHeaderHeight });
    header->setBackgroundColor(Color::whiteColor());
    auto label = std::make_shared<Label>(Rect { 15, 0, width - 30, kHeaderHeight - 1 });
    label->setText(kHeaderText);
    label->setFont(Font::systemFont(17));
    label->setTextColor(headerTextColor);
    header->addSubview(label);
    auto line = std::make_shared<View>(Rect { 0, kHeaderHeight - 1, width, 1 });
    line->setBackgroundColor(headerLineColor);
    header->addSubview(line);
    return header;
}

void ClassListViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    // Done before the route is looked up, so the row loses its highlight even when the type opens
    // nothing.
    table.deselectRowAtIndexPath(indexPath, true);
    auto route = routeFor(m_detailType, json::member(json::at(m_tableData, indexPath.row), "id"));
    if (!route)
        return;
    auto screen = AppSeams::shared().screens.make(route->className, ScreenArgs(route->values));
    auto navigation = navigationController();
    // The registry may have no screen under the name, and this screen may stand outside a
    // navigation stack; in both cases the tap ends here.
    if (screen && navigation)
        navigation->pushViewController(screen, true);
}

}
