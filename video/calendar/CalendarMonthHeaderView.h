// CalendarMonthHeaderView: the video calendar's month header ("MonthHeaderView"): the year and
// month, and the weekday names from Sunday.
#pragma once

#include "platform/ui/CollectionReusableView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Label;

class CalendarMonthHeaderView : public CollectionReusableView {
public:
    static constexpr const char* kReuseIdentifier = "MonthHeaderView";

    explicit CalendarMonthHeaderView(const Rect& frame);

    // The first seven names, in order; a shorter list leaves the other labels as they are.
    void updateWithDayNames(const std::vector<std::string>& names);

    const std::shared_ptr<Label>& masterLabel() const { return m_masterLabel; }
    const std::array<std::shared_ptr<Label>, 7>& dayLabels() const { return m_dayLabels; }

private:
    std::shared_ptr<Label> m_masterLabel;
    std::array<std::shared_ptr<Label>, 7> m_dayLabels;
};

}
