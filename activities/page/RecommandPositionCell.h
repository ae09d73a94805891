// RecommandPositionCell: the recommend slot in an activity's hot list: the number of slots left,
// the countdown until the slot can be taken again (hours, minutes, seconds), the catch button and
// the rules button, from the layout "RecommandPositionCell" (screens up to 320 points wide),
// "RecommandPositionCell_6" (up to 375) or "RecommandPositionCell_6p". The activity page fills it.
//
//     auto slot = RecommandPositionCell::fromNib(width);
//     slot->updateTimeLabel("00", "00", "04");
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class Button;
class Label;

class RecommandPositionCell : public TableViewCell {
public:
    RecommandPositionCell();

    static void registerLayouts();
    static std::string nibNameForWidth(double width);
    static double rowHeightForWidth(double width);
    static std::shared_ptr<RecommandPositionCell> fromNib(double width);
    void awakeFromNib() { }

    void updateTimeLabel(const std::string& hour, const std::string& minute, const std::string& second);

    std::shared_ptr<Button> catchButton;
    std::shared_ptr<Label> leftlabel;
    std::shared_ptr<Button> readRuleButton;
    std::shared_ptr<Label> timeHour;
    std::shared_ptr<Label> timeMinute;
    std::shared_ptr<Label> timeSecond;
};

}
