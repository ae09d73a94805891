// MyServiceViewController: my custom services, the shipped service products that the school
// enables, in the server's order, each with a buy button that opens its package screen; the right
// button opens the service order records.
//
//     navigation->pushViewController(std::make_shared<MyServiceViewController>(), true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/ScreenRoles.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class MyServiceService;
class TableView;

// The screen is the table's data source and delegate and the service's delegate at once. It hands
// itself out through shared_from_this, so create it with make_shared before its view loads.
class MyServiceViewController : public BaseViewController, public TableViewDataSource, public TableViewDelegate,
                                public BaseServiceDelegate, public MyServiceScreen {
public:
    // Used for both the begin and the end of the page log, which pairs them.
    static constexpr const char* kPageName = "我的定制服务";

    MyServiceViewController();
    ~MyServiceViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The row is an index into m_serviceProducts, taken from the tapped button's tag.
    void buyButtonClickAction(int row);
    void rihghtButtonClickAction();
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    const Json& serviceProducts() const { return m_serviceProducts; }
    const std::shared_ptr<TableView>& recordTable() const { return m_recordTable; }
    bool isThreadRunning() const { return m_isThreadRunning; }

private:
    void initUiView();
    void showRightButton();
    void initRecordTable();
    void getProductData();
    void dealProductState(const Json& enabled);

    // Holds copies of the shipped product objects, not the server's entries. It starts as an empty
    // array, so the table has no rows until an answer arrives.
    Json m_serviceProducts = Json::array();
    // True from sending the product request until dataComplete or dataFailed.
    bool m_isThreadRunning { false };
    std::shared_ptr<MyServiceService> m_recordService;
    // Null until viewDidLoad has run.
    std::shared_ptr<TableView> m_recordTable;
};

}
