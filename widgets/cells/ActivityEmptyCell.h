// ActivityEmptyCell: the one row an empty activity list shows, from the layout "ActivityEmptyCell":
// a picture and a line that says there is nothing yet.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class ActivityEmptyCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "ActivityEmptyCell";
    ActivityEmptyCell();

    static void registerLayout();
    static std::shared_ptr<ActivityEmptyCell> fromNib();
    void awakeFromNib() { }
};

}
