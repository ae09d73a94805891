// AttendanceCountHeader: the head of the class choice and of the management view: the day, the
// weekday and the counts in and out, today's until a count answer names them.
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/text/ParagraphStyle.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace vorlo {

class Label;

class AttendanceCountHeader : public View {
public:
    static constexpr double kHeight = 80;

    AttendanceCountHeader();

    std::shared_ptr<Label> dateLabel;
    std::shared_ptr<Label> weekLabel;
    std::shared_ptr<Label> inNumLabel;
    std::shared_ptr<Label> outNumLabel;

    // Today's date and weekday.
    void showToday();
    // The count answer's "resultInfo": "date", "week", "inCount" and "outCount".
    void showSummary(const Json& summary);

    void layoutSubviews() override;

private:
    std::shared_ptr<Label> m_inCaption;
    std::shared_ptr<Label> m_outCaption;
};

// The base of the views headed by today's counts (the class choice, the management view): the
// header at the top and its labels under the names those views give them.
class AttendanceCountedView : public View {
public:
    explicit AttendanceCountedView(const Rect& frame);

    std::shared_ptr<Label> dateLabel;
    std::shared_ptr<Label> weekLabel;
    std::shared_ptr<Label> inNumLabel;
    std::shared_ptr<Label> outNumLabel;

protected:
    std::shared_ptr<AttendanceCountHeader> m_header;
};

// A label of the attendance views.
std::shared_ptr<Label> attendanceLabel(double size, const Color& color, TextAlignment alignment = TextAlignment::Left, const std::string& text = {});

}
