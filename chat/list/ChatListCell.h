// ChatListCell: one row of the conversation list, 60 points high: the round avatar, the peer's name,
// the last message's text, its time and a red dot while anything is unread (the count itself is
// not shown).
//
//     auto cell = std::make_shared<ChatListCell>("chatListCell");
//     cell->setName("王老师");
//     cell->setUnreadCount(3);
#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class Image;
class ImageView;
class Label;
class TableView;

class ChatListCell : public TableViewCell {
public:
    static constexpr double rowHeight = 60;

    explicit ChatListCell(std::string reuseIdentifier);

    // The row height of every conversation row.
    static double tableView(TableView*, const IndexPath&) { return rowHeight; }

    const std::string& imageURL() const { return m_imageURL; }
    void setImageURL(std::string url) { m_imageURL = std::move(url); }
    const std::shared_ptr<Image>& placeholderImage() const { return m_placeholderImage; }
    void setPlaceholderImage(std::shared_ptr<Image> image) { m_placeholderImage = std::move(image); }
    const std::string& name() const { return m_name; }
    // Also the text label's text.
    void setName(std::string name);
    const std::string& detailMsg() const { return m_detailMsg; }
    void setDetailMsg(std::string text);
    const std::string& time() const { return m_time; }
    void setTime(std::string text);
    std::int64_t unreadCount() const { return m_unreadCount; }
    void setUnreadCount(std::int64_t count);

    // The avatar path as the message extension holds it (not yet a URL), and copies of the path
    // and the name given to the row.
    std::string ImageURLstr;
    std::string lastImageURLstr;
    std::string lastName;

    const std::shared_ptr<Label>& detailLabel() const { return m_detailLabel; }
    const std::shared_ptr<Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<ImageView>& unreadMark() const { return m_unreadMark; }

    // Loads the avatar from imageURL with the placeholder.
    void loadAvatar();

protected:
    void layoutSubviews() override;

private:
    std::string m_imageURL;
    std::shared_ptr<Image> m_placeholderImage;
    std::string m_name;
    std::string m_detailMsg;
    std::string m_time;
    std::int64_t m_unreadCount { 0 };
    std::shared_ptr<Label> m_detailLabel;
    std::shared_ptr<Label> m_timeLabel;
    std::shared_ptr<ImageView> m_unreadMark;
    std::shared_ptr<View> m_separator;
};

}
