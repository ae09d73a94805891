// AttendanceUserListCell: one older day of the day list: the day of the month, the weekday and the
// day's first entry and last exit.
#pragma once

#include "platform/ui/TableViewCell.h"

namespace vorlo {

class Label;

class AttendanceUserListCell : public TableViewCell {
public:
    static constexpr const char* kIdentifier = "AttendanceUserListCell";

    AttendanceUserListCell();

    std::shared_ptr<Label> week;
    std::shared_ptr<Label> day;
    std::shared_ptr<Label> inTime;
    std::shared_ptr<Label> outTime;

    void layoutSubviews() override;
};

}
