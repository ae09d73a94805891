// TaskCell: a score-task row from the layout "TaskCell": the task's text, the done mark, the score
// it earns and the arrow to the screen where it is done.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class ImageView;
class Label;

class TaskCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "TaskCell";
    static constexpr double kRowHeight = 50;

    explicit TaskCell(std::string reuseIdentifier = kNibName);
    static std::shared_ptr<TaskCell> fromNib();

    std::shared_ptr<Label> taskName;
    std::shared_ptr<ImageView> completeIcon;
    std::shared_ptr<Label> addScore;
    std::shared_ptr<ImageView> arrow;

private:
    static std::shared_ptr<TaskCell> build();
};

}
