// ApplyHistoryTableViewCell: the row class of the custom-album order records; it adds nothing to
// the platform's table cell.
#pragma once

#include "platform/ui/TableViewCell.h"

namespace vorlo {

class ApplyHistoryTableViewCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
};

}
