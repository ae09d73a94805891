// ZoneTypeSelectView: the zone feed's kind filter: a screen-wide view over the key window's root
// view with a small list of the eight choices under the filter button, a clear area above it and a
// dimmed one below. A row tells the delegate its kind and title and closes the list; a tap beside
// the list closes it without a choice.
//
//     auto filter = ZoneTypeSelectView::create({ W - 130, 100, 120, 264 });
//     filter->setTypeDelegate(self);
//     filter->show();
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

struct ZoneTypeSelectViewDelegate {
    virtual ~ZoneTypeSelectViewDelegate() = default;
    virtual void typeDidSelected(long long type, const std::string& title) = 0;
};

class ZoneTypeSelectView : public View, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr double rowHeight = 33;

    static std::shared_ptr<ZoneTypeSelectView> create(const Rect& listFrame);

    void setTypeDelegate(std::weak_ptr<ZoneTypeSelectViewDelegate> delegate) { m_typeDelegate = std::move(delegate); }
    void updateFrame(const Rect& listFrame);
    void show();
    void dissmiss();
    // Selects "全部" again, telling no one.
    void reset();
    bool isShowing() const { return m_isShowing; }

    const std::vector<std::string>& dataSourceArr() const { return m_dataSourceArr; }
    const std::vector<long long>& typeArr() const { return m_typeArr; }
    const std::shared_ptr<TableView>& table() const { return m_table; }
    const std::shared_ptr<Button>& headBtn() const { return m_headBtn; }
    const std::shared_ptr<Button>& footBtn() const { return m_footBtn; }

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    ZoneTypeSelectView() = default;
    void build(const Rect& listFrame);

    std::vector<std::string> m_dataSourceArr { "全部", "资讯", "照片", "文本", "语音", "位置", "短视频", "活动" };
    std::vector<long long> m_typeArr { -1, 6, 1, 0, 3, 2, 4, 5 };
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<Button> m_headBtn;
    std::shared_ptr<Button> m_footBtn;
    std::weak_ptr<ZoneTypeSelectViewDelegate> m_typeDelegate;
    bool m_isShowing { false };
};

}
