/*
 * Loads the user's delivery addresses page by page into a table and lets one be marked for the
 * caller or opened for change. Requests go out through send, with m_pager choosing the page; the
 * answers come back to dataComplete or dataFailed, which settle the ask with the pager before
 * touching the rows. Table callbacks draw from m_addrArr, m_selectIndex and m_curMode, so a change
 * to these needs a reloadData to show. The address form reports back through putTransferData,
 * which starts again at the first page. viewDidLoad has to run before the rest, as it creates the
 * service that send uses.
 */
#include "orders/address/AddressListViewController.h"

#include "core/requests/AddressManageService.h"
#include "orders/address/AddAndEditAddressViewController.h"
#include "orders/address/UserAddressCell.h"

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "orders/OrdersText.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

// Equals the button's top offset of 12, its height of 36 and 12 left beneath it.
constexpr double addressBarHeight = 60;

// Builds the view tree in code and fills the owner's outlets, which viewDidLoad uses without a
// null check.
Nib::Objects buildAddressList(AddressListViewController& owner)
{
    const Size screen = Screen::main().size();
    auto root = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    root->setBackgroundColor(Color::rgb(239, 239, 244));
    owner.addrTable = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 80 });
    owner.addrTable->setBackgroundColor(Color::rgb(239, 239, 244));
    root->addSubview(owner.addrTable);
    // On a screen 800 high the bar runs from 676 to 736.
    owner.manageView = std::make_shared<Control>(Rect { 0, screen.height - 64 - addressBarHeight, screen.width, addressBarHeight });
    owner.manageView->setBackgroundColor(Color::whiteColor());
    owner.manageButton = std::make_shared<Button>(ButtonType::Custom, Rect { 30, 12, screen.width - 60, 36 });
    owner.manageButton->setBackgroundColor(UITool::mainRedColor());
    owner.manageButton->setTitle(OrdersText::local("kVorloViewTextManageAddress"), ControlState::Normal);
    owner.manageButton->titleLabel()->setFont(Font::systemFont(16));
    owner.manageView->addSubview(owner.manageButton);
    // Both outlets hold the same button, so setMode may set the title through either one.
    owner.addressButton = owner.manageButton;
    root->addSubview(owner.manageView);
    return { root };
}

// Runs while the base class is being constructed, so the builder is registered before the name
// reaches BaseViewController. The exists check keeps a nib already known under that name and makes
// later lists reuse the first registration.
std::string addressListNibName()
{
    if (!Nib::exists(AddressListViewController::kNibName))
        Nib::registerBuilder<AddressListViewController>(AddressListViewController::kNibName, &buildAddressList);
    return AddressListViewController::kNibName;
}

}

AddressListViewController::AddressListViewController()
    : BaseViewController(addressListNibName())
{
}

// The presence of the id, not its value, is what turns on select mode: even a null Json fills
// m_selectAddressId.
AddressListViewController::AddressListViewController(Json selectAddressId)
    : BaseViewController(addressListNibName())
    , m_selectAddressId(std::move(selectAddressId))
{
}

AddressListViewController::~AddressListViewController() = default;

// The flag is inverted from what its name suggests: 0 means default, as with the form's tickedTag,
// and 1 means not. Numbers and strings are both read; a flag of another type, such as a boolean,
// counts as not default.
bool AddressListViewController::isDefaultAddress(const Json& record)
{
    // A record without the flag is no default one (a missing value must not read as 0).
    const Json& flag = json::member(record, "isDefault");
    return !json::isNull(flag) && (flag.is_number() || flag.is_string()) && json::integerValue(flag) == 0;
}

void AddressListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<AddressListViewController>(shared_from_this());
    const Size screen = Screen::main().size();
    // Made here and not in the constructor, because shared_from_this needs a shared_ptr that
    // already owns the screen.
    m_addressManageService = std::make_shared<AddressManageService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    titleLabel()->setText(OrdersText::local("kVorloTitleStringSelectAddress"));
    m_curMode = SelectMode;
    m_selectIndex = -1;
    m_addrArr = Json::array();

    addrTable->setFrame({ 0, 0, screen.width, screen.height - 80 });
    addrTable->setRowHeight(kRowHeight);
    addrTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    addrTable->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    addrTable->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // The table keeps this closure and the screen owns the table, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<AddressListViewController> weak = self;
    addrTable->addFooter([weak] {
        if (auto list = weak.lock())
            list->footerRefreshing();
    });
    manageButton->layer()->setCornerRadius(18);
    manageButton->addTarget(this, &AddressListViewController::manageButtonClickAction, ControlEvent::TouchUpInside);
    const double barHeight = manageView->frame().height();
    manageView->setFrame({ 0, screen.height - 64 - barHeight, screen.width, barHeight });

    send(m_pager.refresh());
    // Without a caller's id there is nothing to select for, so the screen leaves the select mode
    // set above at once.
    if (!m_selectAddressId)
        setMode(ManageMode);
}

void AddressListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void AddressListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

// Leaves m_selectIndex alone, so the mark is still there on return from manage mode. The reload is
// needed because cellForRowAtIndexPath picks each row's picture by mode.
void AddressListViewController::setMode(int mode)
{
    m_curMode = mode;
    if (mode == ManageMode) {
        titleLabel()->setText(m_selectAddressId ? OrdersText::local("kVorloTitleStringManageAddress") : std::string("地址管理"));
        addressButton->setTitle(OrdersText::local("kVorloViewTextAddAddress"), ControlState::Normal);
    } else {
        titleLabel()->setText(OrdersText::local("kVorloTitleStringSelectAddress"));
        manageButton->setTitle(OrdersText::local("kVorloViewTextManageAddress"), ControlState::Normal);
    }
    addrTable->reloadData();
}

// Sends nothing when the pager offers no ask.
void AddressListViewController::getAddressData()
{
    if (auto ask = m_pager.loadMore())
        send(*ask);
}

// The ask is given to the service before the query; the answer handlers use askOf to find which
// ask an answer belongs to.
void AddressListViewController::send(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    m_addressManageService->setParam(ask.carried());
    m_addressManageService->queryAddress(OrdersText::deviceDigest(), user->account, user->userId, user->userType, ask.page);
}

// Ends the footer's refreshing state first, since getAddressData may send nothing and then no
// answer would come to end it.
void AddressListViewController::footerRefreshing()
{
    addrTable->footerEndRefreshing();
    getAddressData();
}

// Falls back to m_selectIndex when there is no caller's id or its record is not loaded yet; after
// a fresh first page that is -1, no mark.
long AddressListViewController::findSelectAddressIndex() const
{
    if (!m_selectAddressId)
        return m_selectIndex;
    const long long wanted = json::integerValue(*m_selectAddressId);
    for (std::size_t i = 0; i < m_addrArr.size(); ++i)
        if (json::integerValue(m_addrArr[i], "id") == wanted)
            return static_cast<long>(i);
    return m_selectIndex;
}

void AddressListViewController::dataComplete(const Json& result, int tag)
{
    if (tag != AddressManageService::queryTag)
        return;
    // An answer that matches no ask of the pager is dropped without a toast and without touching
    // the rows.
    auto ask = m_pager.askOf(result);
    if (!ask)
        return;
    // The ask is reported as failed before returning; the rows and the mark stay as they were.
    if (hasBeenLeft() || !ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(*ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // A missing or non-array resultInfo gives no records, and entries that are not objects are
    // left out, so the pager is told the number of usable records.
    Json records = Json::array();
    for (const auto& record : json::member(result, "resultInfo").is_array() ? json::member(result, "resultInfo") : Json::array())
        if (record.is_object())
            records.push_back(record);
    m_pager.received(*ask, records.size());
    // Old rows are dropped only now that their replacement has arrived, so a failed refresh leaves
    // them on view. The index goes with them, as it would point into the old order.
    if (ask->replaces) {
        m_addrArr = Json::array();
        m_selectIndex = -1;
    }
    if (!records.empty()) {
        ListEmptyView::dismissFromSuperView(addrTable);
        ListPager::appendNew(m_addrArr, records, "id");
        // Has to come after the append, which supplies the rows to search, and before the reload,
        // which draws the mark from the index.
        m_selectIndex = findSelectAddressIndex();
        addrTable->reloadData();
        return;
    }
    // An empty first page must still be drawn: after the only address is deleted, the table goes
    // from one row to none here.
    if (ask->replaces)
        addrTable->reloadData();
    // True only when no rows are held at all; an empty later page leaves the list as it is and
    // just shows the toast below.
    if (m_addrArr.empty()) {
        const Size screen = Screen::main().size();
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, addrTable);
        ListEmptyView::setTitleText("暂无收货地址");
    }
    ToastChannel::show(OrdersText::local("TOAST_NO_MORE_DATA"));
}

void AddressListViewController::dataFailed(const Json& error, int tag)
{
    if (tag != AddressManageService::queryTag)
        return;
    if (auto ask = m_pager.askOf(error)) {
        m_pager.failed(*ask);
        ToastChannel::show(OrdersText::networkFailure);
    }
}

int AddressListViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_addrArr.size()); }

// Cells are reused, so the picture is set in every case, with nullptr clearing a check mark left
// by an earlier row.
std::shared_ptr<TableViewCell> AddressListViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<UserAddressCell>(table.dequeueReusableCellWithIdentifier(UserAddressCell::kNibName));
    if (!cell)
        cell = UserAddressCell::fromNib();
    const Json& record = json::at(m_addrArr, static_cast<std::size_t>(indexPath.row));
    if (m_curMode == ManageMode)
        cell->selectPic->setImage(Image::imageNamed("left-arrow.png"));
    else
        cell->selectPic->setImage(indexPath.row == m_selectIndex ? Image::imageNamed("addr-check.png") : nullptr);
    cell->nameLabel->setText(format("%@   %@", json::text(record, "name"), json::text(record, "phone")));
    const std::string address = json::text(record, "province") + json::text(record, "city") + json::text(record, "county")
        + json::text(record, "street");
    if (isDefaultAddress(record)) {
        // The 4 covers the prefix's characters: two brackets and the two between them. It must
        // change along with the prefix.
        OrdersText::showWithColouredPrefix(*cell->addrLabel, format("[默认]%@", address), 4, Color::rgb(255, 0, 0));
    } else {
        cell->addrLabel->setText(address);
    }
    return cell;
}

std::optional<double> AddressListViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

// In select mode a tap only moves the mark; the record is handed over later, by backClick.
void AddressListViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    if (m_curMode == ManageMode) {
        openForm(AddAndEditAddressViewController::editAction, json::at(m_addrArr, static_cast<std::size_t>(indexPath.row)));
        return;
    }
    m_selectIndex = indexPath.row;
    table.reloadData();
}

// The form gets its own copy of the record, so a reload of the list does not alter what is being
// edited. It holds the list weakly and reports through putTransferData.
void AddressListViewController::openForm(int actionType, const Json& record)
{
    auto form = std::make_shared<AddAndEditAddressViewController>(actionType, record);
    form->setDelegate(std::static_pointer_cast<AddressListViewController>(shared_from_this()));
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

// From select mode the first press only switches mode; it takes a second press to open an empty
// form.
void AddressListViewController::manageButtonClickAction()
{
    if (m_curMode == ManageMode) {
        openForm(AddAndEditAddressViewController::addAction, nullptr);
        return;
    }
    setMode(ManageMode);
}

// With a caller's id, back from manage mode returns to select mode, and only the next back leaves.
// The opener is then given the marked record, or a null Json when the index is -1 or past the end.
// A manage-only list leaves at once and hands over nothing.
void AddressListViewController::backClick()
{
    if (m_selectAddressId && m_curMode == ManageMode) {
        setMode(SelectMode);
        return;
    }
    if (m_selectAddressId) {
        const bool marked = m_selectIndex >= 0 && static_cast<std::size_t>(m_selectIndex) < m_addrArr.size();
        if (auto opener = m_delegate.lock())
            opener->putTransferData(marked ? m_addrArr[static_cast<std::size_t>(m_selectIndex)] : Json(), 0);
    }
    BaseViewController::backClick();
}

// The record handed back is ignored: the list is asked for again, so its rows come from the
// server's answer. Other action types do nothing.
void AddressListViewController::putTransferData(const Json&, int actionType)
{
    if (actionType != addedAction && actionType != deletedAction && actionType != modifiedAction)
        return;
    // The first page again; the rows it brings replace the list when it comes.
    std::weak_ptr<AddressListViewController> weak = std::static_pointer_cast<AddressListViewController>(shared_from_this());
    addrTable->addFooter([weak] {
        if (auto list = weak.lock())
            list->footerRefreshing();
    });
    send(m_pager.refresh());
}

}
