// RecordListScreen: the record lists of one kind each (the score-mall exchange records, the
// time-album order records, the service order records): a title, the header "全部记录（%d）" that
// the counting lists make with their first page of records, and the placeholder over the screen.
#pragma once

#include "orders/records/OrderListScreen.h"

namespace vorlo {

class Label;
class View;

class RecordListScreen : public OrderListScreen {
public:
    RecordListScreen(std::string title, std::string pageName, int listType);

    void viewDidLoad() override;

    std::optional<double> heightForHeaderInSection(TableView& tableView, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) override;

    const std::shared_ptr<View>& headView() const { return m_headView; }
    const std::shared_ptr<Label>& recordLabel() const { return m_recordLabel; }

protected:
    void showTotal(long long total) override;
    void createHeadView();

private:
    std::string m_title;
    std::shared_ptr<View> m_headView;
    std::shared_ptr<Label> m_recordLabel;
};

}
