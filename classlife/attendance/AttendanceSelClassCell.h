// AttendanceSelClassCell: one class of the class choice, by name.
#pragma once

#include "platform/ui/TableViewCell.h"

namespace vorlo {

class Label;

class AttendanceSelClassCell : public TableViewCell {
public:
    static constexpr const char* kIdentifier = "AttendanceSelClassCell";

    AttendanceSelClassCell();

    std::shared_ptr<Label> name;

    void layoutSubviews() override;
};

}
