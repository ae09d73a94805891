/*
 * Lays out a badge and a text beside it for a row 60 points high. The constructor sets fonts and
 * text colours; the texts and the badge's background come from outside.
 */
#include "classlife/attendance/AttendanceUserDetailCellTableViewCell.h"

#include "platform/ui/Label.h"

namespace vorlo {

AttendanceUserDetailCellTableViewCell::AttendanceUserDetailCellTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kIdentifier)
{
    flag = std::make_shared<Label>();
    flag->setFont(Font::systemFont(14));
    flag->setTextColor(Color::whiteColor());
    flag->setTextAlignment(TextAlignment::Center);
    time = std::make_shared<Label>();
    time->setFont(Font::systemFont(16));
    time->setTextColor(Color::rgb(133, 133, 133));
    contentView()->addSubview(flag);
    contentView()->addSubview(time);
}

void AttendanceUserDetailCellTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // 17 + 26 + 17 = 60 centres the badge.
    flag->setFrame({ 20, 17, 56, 26 });
    // Starts 20 after the badge's end at 76 and leaves 20 at the right.
    time->setFrame({ 96, 0, contentView()->bounds().width() - 116, 60 });
}

}
