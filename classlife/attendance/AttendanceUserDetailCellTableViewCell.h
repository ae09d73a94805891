// AttendanceUserDetailCellTableViewCell: one event of a day: a coloured badge ("入园" or "出园") and
// the moment.
#pragma once

#include "platform/ui/TableViewCell.h"

namespace vorlo {

class Label;

class AttendanceUserDetailCellTableViewCell : public TableViewCell {
public:
    static constexpr const char* kIdentifier = "AttendanceUserDetailCellTableViewCell";

    AttendanceUserDetailCellTableViewCell();

    std::shared_ptr<Label> flag;
    std::shared_ptr<Label> time;

    void layoutSubviews() override;
};

}
