// VLOrderTypeSelectView: the kind filter of my orders, a full-screen view with a small table of the
// five kinds under the filter button; the area above and the grey area below close it without a
// choice. The choice stays selected for the next opening.
//
//     typeView = std::make_shared<VLOrderTypeSelectView>(frame);
//     typeView->typeDelegate = screen;
//     typeView->show();
#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class TableView;

struct OrderTypeSelectViewDelegate {
    virtual ~OrderTypeSelectViewDelegate() = default;
    virtual void typeDidSelected(int type, const std::string& title) = 0;
};

class VLOrderTypeSelectView : public View, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr double kRowHeight = 33;

    // The table's frame in the window; the view covers the screen.
    static std::shared_ptr<VLOrderTypeSelectView> create(const Rect& tableFrame);

    void updateFrame(const Rect& tableFrame);
    void show();
    void dissmiss();
    // Selects the row of "全部" (a forced reload).
    void selectFirst();

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    bool isShowing() const { return m_isShowing; }
    const std::shared_ptr<TableView>& table() const { return m_table; }
    const std::shared_ptr<Button>& headBtn() const { return m_headBtn; }
    const std::shared_ptr<Button>& footBtn() const { return m_footBtn; }

    std::weak_ptr<OrderTypeSelectViewDelegate> typeDelegate;
    const std::vector<std::string> dataSourceArr { "全部", "在线视频", "定制相册", "时光相册", "积分商城" };
    const std::vector<int> typeArr { 0, 2, 4, 3, 1 };

    VLOrderTypeSelectView() = default;

private:
    void build(const Rect& tableFrame);

    std::shared_ptr<TableView> m_table;
    std::shared_ptr<Button> m_headBtn;
    std::shared_ptr<Button> m_footBtn;
    int m_selected { 0 };
    bool m_isShowing { false };
};

}
