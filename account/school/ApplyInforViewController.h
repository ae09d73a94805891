// ApplyInforViewController: the state of the parent's latest application, as the message list opens
// it with the application record: the school, class, child, guardian and masked phone, a message by
// the record's type and state, and the one way on: a new application while it was not handled, or
// signing out (to sign in again as a member of the kindergarten) once it was accepted.
//
//     auto state = ApplyInforViewController::create();
//     state->setApplyAttendModelData(record);   // the record's dictionary as the server gave it
//     navigation->pushViewController(state, true);
#pragma once

#include "widgets/screens/BaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class Label;
class TableView;

class ApplyInforViewController : public BaseViewController, public TableViewDataSource {
public:
    static constexpr double kRowHeight = 40;
    static constexpr double kBarHeight = 50;

    // What the screen shows for a record's type and state.
    struct Look {
        std::string title;
        std::string message;
        // The bottom button's title; none hides the bar.
        std::optional<std::string> button;
    };
    static Look lookFor(int type, int isPass);
    // The five rows' titles and the record's values for them (the phone masked).
    static std::string rowTitle(int row);
    static std::string rowValue(const Json& record, int row);

    static std::shared_ptr<ApplyInforViewController> create();
    ApplyInforViewController();
    ~ApplyInforViewController() override;

    const Json& applyAttendModelData() const { return m_applyAttendModelData; }
    void setApplyAttendModelData(Json record) { m_applyAttendModelData = std::move(record); }

    void viewDidLoad() override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void bottomButtonClickAction();
    // "确认退出" of the sign-out card.
    void signOut();

    const std::shared_ptr<TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<Label>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<View>& bottomBar() const { return m_bottomBar; }
    const std::shared_ptr<Button>& bottomButton() const { return m_bottomButton; }

private:
    void showSignOutCard();

    Json m_applyAttendModelData;
    std::shared_ptr<TableView> m_tableView;
    std::shared_ptr<Label> m_messageLabel;
    std::shared_ptr<View> m_bottomBar;
    std::shared_ptr<Button> m_bottomButton;
};

}
