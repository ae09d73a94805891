// ContactsViewController: the class contact book. A parent sees the class's teachers; a teacher
// sees the class's guardians (one entry per child) and its teachers. Each row calls or opens a chat
// (never for a virtual school account); the search bar filters by name, or by phone digits when the
// text is a whole number; a row opens the contact's detail.
//
//     auto contacts = ContactsViewController::initWithId(classId);   // or ContactsViewController::create()
//     navigationController->pushViewController(contacts, true);
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "widgets/screens/InteractionBaseViewController.h"

#include <memory>
#include <vector>

namespace vorlo {

class GetContactsListService;
class ImageView;
class Label;
class TableView;

class ContactsViewController : public InteractionBaseViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public SearchBarDelegate,
                               public BaseServiceDelegate {
public:
    static constexpr const char* pageName = "通讯录";

    // For the session's class.
    static std::shared_ptr<ContactsViewController> create();
    // For the class chosen in the class chooser.
    static std::shared_ptr<ContactsViewController> initWithId(std::int64_t classId);

    const std::vector<Json>& teachers() const { return m_teachers; }
    const std::vector<Json>& parents() const { return m_parents; }
    const std::shared_ptr<SearchBar>& serchbar() const { return m_serchbar; }
    const std::shared_ptr<TableView>& table() const { return m_table; }
    const std::shared_ptr<ImageView>& userLogo() const { return m_userLogo; }
    const std::shared_ptr<Label>& schoolName() const { return m_schoolName; }
    const std::shared_ptr<Label>& className() const { return m_className; }

    void initUiView() override;
    void searchContacts(const std::string& text);
    void btnCallAction(int row);
    void btnCallTeacherAction(int row);
    void messageBtClick(int row);
    void messageTeacherBtClick(int row);

    // Screen
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table
    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return false; }
    TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) override { return TableViewCellEditingStyle::None; }
    void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;

    // Search bar
    void searchBarTextDidBeginEditing(SearchBar& searchBar) override;
    void searchBarTextDidChange(SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(SearchBar& searchBar) override;

    // Request
    void dataComplete(const Json& result, int tag) override;
    void dataFailed(const Json& error, int tag) override;

private:
    template <typename Protocol>
    std::shared_ptr<Protocol> as()
    {
        return std::shared_ptr<Protocol>(shared_from_this(), static_cast<Protocol*>(this));
    }
    bool isTeacherLayout() const { return userType != 0; }
    // The section that lists the teachers (the guardians are section 0 of a teacher's book).
    bool isTeachersSection(int section) const { return !isTeacherLayout() || section == 1; }
    const std::vector<Json>& rowsOf(int section) const { return isTeachersSection(section) ? m_teachers : m_parents; }
    void buildViews();
    void showEmptyTip();
    void restoreLists();
    void takeAnswer(const Json& result);

    bool m_hasSelectClassId { false };
    std::shared_ptr<SearchBar> m_serchbar;
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<ImageView> m_userLogo;
    std::shared_ptr<Label> m_schoolName;
    std::shared_ptr<Label> m_className;
    std::vector<Json> m_teachers;
    std::vector<Json> m_parents;
    std::vector<Json> m_teachersTemp;
    std::vector<Json> m_parentsTemp;
    std::shared_ptr<GetContactsListService> m_getContactsListService;
};

}
