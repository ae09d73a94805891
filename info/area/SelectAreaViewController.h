// SelectAreaViewController: the three-level place picker: a province, then one of its cities,
// then a county or district, each level asked of the server when its parent is tapped. The third
// tap hands "province#city#county" to the opener with action type 0 and closes the picker; back
// steps up a level (showing the list it had) and closes it on the first. A level's answer counts
// only for the parent tapped last.
//
//     auto picker = std::make_shared<SelectAreaViewController>();
//     picker->setDelegate(weak_from_this());      // a CommonTransferDataBackDelegate
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class AddressManageService;
class TableView;
struct CommonTransferDataBackDelegate;

class SelectAreaViewController : public BaseViewController,
                                 public BaseServiceDelegate,
                                 public TableViewDataSource,
                                 public TableViewDelegate {
public:
    static constexpr const char* kPageName = "选择区域";
    static constexpr double kRowHeight = 50;
    enum Level { ProvinceLevel = 1, CityLevel = 2, CountyLevel = 3 };

    SelectAreaViewController();
    // The action type is kept and not used otherwise: the hand-back always carries 0.
    explicit SelectAreaViewController(int actionType);
    ~SelectAreaViewController() override;

    std::shared_ptr<CommonTransferDataBackDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CommonTransferDataBackDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backClick() override;

    // Asks for the names of a level under its parent (empty for the provinces).
    void getAddressAreaData(int level, const std::string& queryName);

    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int curLevel() const { return m_curLevel; }
    int actionType() const { return m_actionType; }
    const std::vector<std::string>& curDataArr() const { return *m_curDataArr; }
    const std::shared_ptr<TableView>& areaTable() const { return m_areaTable; }

private:
    void showLevel(int level);

    int m_actionType { 0 };
    int m_curLevel { ProvinceLevel };
    std::vector<std::string> m_provinceArr;
    std::vector<std::string> m_cityArr;
    std::vector<std::string> m_districtArr;
    const std::vector<std::string>* m_curDataArr { &m_provinceArr };
    std::string m_selectProvince;
    std::string m_selectCity;
    std::string m_selectDistrict;
    std::weak_ptr<CommonTransferDataBackDelegate> m_delegate;
    std::shared_ptr<AddressManageService> m_addressManageService;
    std::shared_ptr<TableView> m_areaTable;
};

}
