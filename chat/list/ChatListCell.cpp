#include "chat/list/ChatListCell.h"

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

std::shared_ptr<Label> smallLabel(const Color& colour)
{
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(12));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    return label;
}

}

ChatListCell::ChatListCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setFrame({ 0, 0, Screen::main().size().width, rowHeight });
    imageView()->layer()->setCornerRadius(22.5);
    imageView()->layer()->setBorderWidth(2);
    imageView()->layer()->setBorderColor(UITool::mainGrayColor());
    imageView()->setClipsToBounds(true);
    imageView()->setContentMode(ContentMode::ScaleAspectFill);
    textLabel()->setBackgroundColor(Color::clear());
    textLabel()->setFont(Font::systemFont(15));
    m_detailLabel = smallLabel(Color::white(2.0 / 3));
    m_timeLabel = smallLabel(Color::white(0.5));
    m_timeLabel->setTextAlignment(TextAlignment::Right);
    m_unreadMark = std::make_shared<ImageView>(Image::imageNamed("redPoint"));
    m_unreadMark->setHidden(true);
    m_separator = std::make_shared<View>();
    m_separator->setBackgroundColor(Color::rgb(207, 210, 213, 0.7));
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(m_detailLabel), std::shared_ptr<View>(m_timeLabel),
             std::shared_ptr<View>(m_unreadMark), m_separator })
        contentView()->addSubview(view);
}

void ChatListCell::setName(std::string name)
{
    m_name = std::move(name);
    textLabel()->setText(m_name);
}

void ChatListCell::setDetailMsg(std::string text)
{
    m_detailMsg = std::move(text);
    m_detailLabel->setText(m_detailMsg);
}

void ChatListCell::setTime(std::string text)
{
    m_time = std::move(text);
    m_timeLabel->setText(m_time);
}

void ChatListCell::setUnreadCount(std::int64_t count)
{
    m_unreadCount = count;
    m_unreadMark->setHidden(count < 1);
}

void ChatListCell::loadAvatar()
{
    imageView()->setImageWithURL(m_imageURL, m_placeholderImage);
}

void ChatListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = Screen::main().size().width;
    imageView()->setFrame({ 10, 7, 45, 45 });
    textLabel()->setFrame({ 65, 7, 175, 20 });
    m_detailLabel->setFrame({ 65, 30, width - 100, 20 });
    m_timeLabel->setFrame({ width - 150, 7, 140, 16 });
    m_unreadMark->setFrame({ width - 30, 30, 10, 10 });
    m_separator->setFrame({ 0, bounds().height() - 1, bounds().width(), 1 });
}

}
