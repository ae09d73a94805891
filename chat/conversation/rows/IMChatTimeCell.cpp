/*
 * A table row with no selection style whose built-in text label shows centred grey text.
 */
#include "chat/conversation/rows/IMChatTimeCell.h"

#include "platform/ui/Label.h"

namespace vorlo {

IMChatTimeCell::IMChatTimeCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    textLabel()->setTextAlignment(TextAlignment::Center);
    textLabel()->setTextColor(Color::rgb(128, 128, 128));
    textLabel()->setFont(Font::systemFont(14));
}

void IMChatTimeCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Set after the base layout so that this frame stays, centring the text across the whole row.
    textLabel()->setFrame(contentView()->bounds());
}

}
