// SetTableViewCell: one row of the settings list: an icon, a title, an arrow at the right, a
// right-hand text (the cache row's size) and the separator line under the row. Loaded from its
// layout "SetTableViewCell".
//
//     table->registerNib(SetTableViewCell::kNibName, "set");
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class SetTableViewCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "SetTableViewCell";
    static constexpr double kRowHeight = 45;

    explicit SetTableViewCell(std::string reuseIdentifier = {});

    static void registerLayout();

    std::shared_ptr<ImageView> leftImage;
    std::shared_ptr<Label> titleLB;
    std::shared_ptr<ImageView> rightImage;
    std::shared_ptr<Label> rightLB;
    std::shared_ptr<View> lineView;
};

}
