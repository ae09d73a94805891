// SetViewController: the signed-in user's settings list. Section 0 holds the account rows (binding,
// passwords, the bank card for teachers, the delivery addresses), section 1 the app rows (push
// settings, about, the cache with its size, feedback). The cache row clears the local caches after
// a confirmation; the log-out button signs out through the application delegate. The rows follow
// from the session record's user type each time the table draws.
//
//     navigation->pushViewController(SetViewController::create(), true);
#pragma once

#include "account/AnalyticsPageScreen.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class TableView;

class SetViewController : public AnalyticsPageScreen, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr const char* kNibName = "SetViewController";
    static constexpr const char* kPageName = "设置";
    static constexpr const char* kCellIdentifier = "set";
    static constexpr double kSectionHeaderHeight = 8;

    static std::shared_ptr<SetViewController> create();
    SetViewController();
    ~SetViewController() override;

    static void registerLayout();

    void viewDidLoad() override;

    // The cache size as the cache row shows it: "%.2fMB" from 1 MiB on, else whole KiB as "%dKB".
    static std::string cacheSizeText(std::uint64_t bytes);
    // Empties the picture cache on disk, the video, voice and composed-photo folders, and makes the
    // list cache anew with every table empty.
    static void clearCaches();

    // Asks whether to sign out; "确定" signs out through the application delegate.
    void logoutClickBT();

    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // From the layout.
    std::shared_ptr<TableView> setTBView;
    std::shared_ptr<Button> logoutButton;

private:
    void askToClearCaches();
    void push(const std::shared_ptr<ViewController>& screen);
};

}
