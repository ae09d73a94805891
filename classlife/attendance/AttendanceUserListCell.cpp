/*
 * Builds four empty labels once and places them by the cell's width at each layout.
 * AttendanceUserListView fills in their text and colour for each row.
 */
#include "classlife/attendance/AttendanceUserListCell.h"

#include "platform/ui/Label.h"

namespace vorlo {

namespace {

std::shared_ptr<Label> cellLabel(double size, TextAlignment alignment)
{
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(size));
    label->setTextAlignment(alignment);
    return label;
}

}

AttendanceUserListCell::AttendanceUserListCell()
    : TableViewCell(TableViewCellStyle::Default, kIdentifier)
{
    day = cellLabel(17, TextAlignment::Left);
    week = cellLabel(12, TextAlignment::Left);
    inTime = cellLabel(15, TextAlignment::Center);
    outTime = cellLabel(15, TextAlignment::Center);
    for (const auto& label : { day, week, inTime, outTime })
        contentView()->addSubview(label);
}

void AttendanceUserListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    day->setFrame({ 20, 10, 80, 22 });
    week->setFrame({ 20, 32, 80, 18 });
    // At a width of 320 the entry time spans 100 to 190 and the exit time 210 to 300; both fill
    // the 60-point row height.
    inTime->setFrame({ w / 2 - 60, 0, 90, 60 });
    outTime->setFrame({ w - 110, 0, 90, 60 });
}

}
