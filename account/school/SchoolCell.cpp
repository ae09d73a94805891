/*
 * Builds the fixed layout of a school row once, in the constructor, and leaves both labels without
 * text for the holder of the cell to fill through the accessors.
 */
#include "account/school/SchoolCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

SchoolCell::SchoolCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    // Widths follow the main screen at construction and not the table: at 375 points both labels
    // are 345 wide.
    double width = Screen::main().size().width;
    setFrame({ 0, 0, width, height });
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_schoolName = std::make_shared<Label>(Rect { 15, 14, width - 30, 22 });
    m_schoolName->setFont(Font::systemFont(16));
    m_schoolName->setTextColor(Color::rgb(51, 51, 51));
    contentView()->addSubview(m_schoolName);
    m_schoolAddr = std::make_shared<Label>(Rect { 15, 40, width - 30, 20 });
    m_schoolAddr->setFont(Font::systemFont(13));
    m_schoolAddr->setTextColor(Color::rgb(136, 136, 136));
    contentView()->addSubview(m_schoolAddr);
    // The separator takes the last point of the height, y 71 of 72.
    auto line = std::make_shared<View>(Rect { 15, height - 1, width - 15, 1 });
    line->setBackgroundColor(Color::rgb(230, 230, 230));
    contentView()->addSubview(line);
}

}
