/*
 * Builds one text label in code and fits it to the content view again on each layout pass, at full
 * height.
 */
#include "classlife/attendance/AttendanceSelClassCell.h"

#include "platform/ui/Label.h"

namespace vorlo {

AttendanceSelClassCell::AttendanceSelClassCell()
    : TableViewCell(TableViewCellStyle::Default, kIdentifier)
{
    name = std::make_shared<Label>();
    name->setFont(Font::systemFont(16));
    name->setTextColor(Color::rgb(85, 85, 85));
    contentView()->addSubview(name);
}

void AttendanceSelClassCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // 20 points stay free on both sides: a width of 320 leaves 280.
    name->setFrame({ 20, 0, contentView()->bounds().width() - 40, contentView()->bounds().height() });
}

}
