// AddressListViewController: the user's delivery addresses, page by page. Opened with the caller's
// current address id it starts in select mode (a tap moves the check mark; back hands the marked
// record to the opener with action type 0); its manage button switches to manage mode, where a
// row opens the address form and the button adds an address. Opened without an id it manages only.
// Every add, change or delete in the form reloads the list from its first page.
//
//     auto list = std::make_shared<AddressListViewController>(Json(addressId));   // select mode
//     list->setDelegate(weak_from_this());
//     auto manage = std::make_shared<AddressListViewController>();               // manage only
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/ListPager.h"
#include "core/protocols/CommonTransferDataBackDelegate.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/NoSwipeBackScreen.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace vorlo {

class AddressManageService;
class Button;
class Control;
class TableView;

class AddressListViewController : public BaseViewController,
                                  public NoSwipeBackScreen,
                                  public BaseServiceDelegate,
                                  public CommonTransferDataBackDelegate,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public ListPagerOwner {
public:
    static constexpr const char* kNibName = "AddressListViewController";
    static constexpr const char* kPageName = "地址列表";
    static constexpr double kRowHeight = 90;
    enum Mode { SelectMode = 0, ManageMode = 1 };
    // The form's hand-backs that change the list.
    static constexpr int addedAction = 1;
    static constexpr int deletedAction = 2;
    static constexpr int modifiedAction = 3;

    // A manage-only list.
    AddressListViewController();
    // A list in select mode with the caller's address id (none: nothing marked at first).
    explicit AddressListViewController(Json selectAddressId);
    ~AddressListViewController() override;

    std::shared_ptr<CommonTransferDataBackDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CommonTransferDataBackDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backClick() override;

    void getAddressData();
    void footerRefreshing();
    void manageButtonClickAction();
    // The row of the first record whose "id" has the caller's id's integer value; the current
    // selection when none has.
    long findSelectAddressIndex() const;
    // "[默认]" and the full address, its first four characters red, for the default address.
    static bool isDefaultAddress(const Json& record);

    void putTransferData(const Json& data, int actionType) override;
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int curMode() const { return m_curMode; }
    const ListPager& listPager() const override { return m_pager; }
    long selectIndex() const { return m_selectIndex; }
    const Json& addrArr() const { return m_addrArr; }

    // The nib's outlets; the address button is the manage button, whose title follows the mode.
    std::shared_ptr<TableView> addrTable;
    std::shared_ptr<Control> manageView;
    std::shared_ptr<Button> manageButton;
    std::shared_ptr<Button> addressButton;

private:
    void setMode(int mode);
    void openForm(int actionType, const Json& record);
    void send(const ListPager::Ask& ask);

    std::optional<Json> m_selectAddressId;
    std::weak_ptr<CommonTransferDataBackDelegate> m_delegate;
    Json m_addrArr = Json::array();
    int m_curMode { SelectMode };
    // Every answer that counts moves the page on, with rows or without.
    ListPager m_pager { 1, ListPager::Advance::OnSuccess };
    long m_selectIndex { -1 };
    std::shared_ptr<AddressManageService> m_addressManageService;
};

}
