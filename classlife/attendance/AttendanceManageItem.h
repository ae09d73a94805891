// AttendanceManageItem: one person of a management grid, 80 × 100: the round avatar, a check box
// shown in selection mode, and the name.
#pragma once

#include "platform/ui/View.h"

namespace vorlo {

class ImageView;
class Label;
class UICheckBox;

class AttendanceManageItem : public View {
public:
    static constexpr const char* kNibName = "AttendanceManageItem";
    static constexpr double kWidth = 80;
    static constexpr double kHeight = 100;

    explicit AttendanceManageItem(const Rect& frame = {});

    static std::shared_ptr<AttendanceManageItem> create(const Rect& frame);

    std::shared_ptr<ImageView> logo;
    std::shared_ptr<UICheckBox> check;
    std::shared_ptr<Label> name;
};

}
