// ZoneItemHeadCell: the zone feed's day header: one rounded button that shows the day.
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vorlo {

class Button;

class ZoneItemHeadCell : public TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "ZoneItemHeadCell";
    static constexpr double height = 44;

    // The header as its nib lays it out: the button's corners rounded to half its height.
    static std::shared_ptr<ZoneItemHeadCell> fromNib();

    std::shared_ptr<Button> btnDate;

    ZoneItemHeadCell();
};

}
