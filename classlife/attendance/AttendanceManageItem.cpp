/*
 * Builds one grid cell, the picture with a check box over its corner and the name below; create
 * makes it through the nib helper and gives it the caller's frame.
 */
#include "classlife/attendance/AttendanceManageItem.h"

#include "classlife/attendance/AttendanceNib.h"

#include "widgets/controls/UICheckBox.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo {

AttendanceManageItem::AttendanceManageItem(const Rect& frame)
    : View(frame)
{
    logo = std::make_shared<ImageView>(Rect { 10, 6, 60, 60 });
    logo->setContentMode(ContentMode::ScaleAspectFill);
    logo->setUserInteractionEnabled(true);
    check = std::make_shared<UICheckBox>(Rect { 52, 4, 22, 22 });
    // The box covers the picture from x 52 to 70, so it leaves taps there to the logo, whose
    // recogniser showGrid adds.
    check->setUserInteractionEnabled(false);
    check->setHidden(true);
    name = std::make_shared<Label>(Rect { 0, 70, kWidth, 24 });
    name->setFont(Font::systemFont(13));
    name->setTextColor(Color::rgb(85, 85, 85));
    name->setTextAlignment(TextAlignment::Center);
    addSubview(logo);
    addSubview(check);
    addSubview(name);
}

std::shared_ptr<AttendanceManageItem> AttendanceManageItem::create(const Rect& frame)
{
    return attendanceNibView<AttendanceManageItem>(kNibName, frame);
}

}
