// HomeworkCell: one day of the homework list: the day's dot and date on the time line, the arrow
// that opens or closes it and, open, one HomeworkItem per homework or pending task of that day.
// HomeworkDayGroup is the day as the list keeps it.
//
//     cell->setData(group, row);          // then the row's height is cell->cellHeight
#pragma once

#include "core/background/VLBackgroundTask.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vorlo {

class Button;
class HomeworkItem;
class ImageView;
struct HomeworkDelegate;

struct HomeworkDayGroup {
    // A homework record of the server, or a pending publish task of the queue.
    using Row = std::variant<Json, std::shared_ptr<VLBackgroundTask>>;

    // "yyyy-MM-dd".
    std::string publishDate;
    // 1 shown, 0 closed; the pending group carries the text "1".
    Json open = 1;
    std::vector<Row> item;

    bool isOpen() const;
    static const VLBackgroundTask* taskOf(const Row& row);
};

class HomeworkCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HomeworkCell";
    static constexpr double kClosedHeight = 60;

    HomeworkCell();

    void setData(const HomeworkDayGroup& group, int index);
    void initHomeworkItem();

    // Taps on a row's button and retry button, passed on with the group's index.
    void homeworkItemClick(Button& sender);
    void retryButtonClickAction(Button& sender);

    std::shared_ptr<View> line;
    std::shared_ptr<Button> btnOpen;
    std::shared_ptr<ImageView> imgOpen;
    std::shared_ptr<Button> time;
    std::shared_ptr<View> homeworkView;
    std::shared_ptr<Button> retryButton;
    std::vector<HomeworkDayGroup::Row> items;
    int index { 0 };
    int state { 0 };
    int cellHeight { 0 };
    std::weak_ptr<HomeworkDelegate> delegate;

    // The rows' views now in the container.
    const std::vector<std::shared_ptr<HomeworkItem>>& itemViews() const { return m_itemViews; }

private:
    std::vector<std::shared_ptr<HomeworkItem>> m_itemViews;
};

}
