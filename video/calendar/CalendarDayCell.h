// CalendarDayCell: one day of the video calendar's grid ("DayCell"): the day number or festival,
// the lunar day below it, and a check mark on the picked day.
#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace vorlo {

class CalendarDayModel;
class ImageView;
class Label;

class CalendarDayCell : public CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DayCell";

    // The labels and the check mark are placed for the frame's size, once.
    explicit CalendarDayCell(const Rect& frame);

    void setModel(const std::shared_ptr<CalendarDayModel>& model);
    const std::shared_ptr<CalendarDayModel>& model() const { return m_model; }

    const std::shared_ptr<Label>& dayLabel() const { return m_dayLabel; }
    const std::shared_ptr<Label>& dayTitle() const { return m_dayTitle; }
    const std::shared_ptr<ImageView>& imgview() const { return m_imgview; }

private:
    std::shared_ptr<CalendarDayModel> m_model;
    std::shared_ptr<ImageView> m_imgview;
    std::shared_ptr<Label> m_dayLabel;
    std::shared_ptr<Label> m_dayTitle;
};

}
