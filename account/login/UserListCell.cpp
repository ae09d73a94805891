/*
 * Builds the row's fixed subviews once in the constructor and refills them from a JSON entry
 * whenever showEntry runs, so a reused row gets a new picture, title and subtitle together. The
 * two static functions turn an entry into text without needing a cell, and showEntry passes their
 * results to the labels.
 */
#include "account/login/UserListCell.h"

#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/text/GetRelationString.h"

#include <nlohmann/json.hpp>

namespace vorlo {

UserListCell::UserListCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    double width = Screen::main().size().width;
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::whiteColor());
    contentView()->setBackgroundColor(Color::whiteColor());

    m_logoImage = std::make_shared<ImageView>(Rect { 10, 12, 35, 35 });
    m_logoImage->setContentMode(ContentMode::ScaleAspectFill);
    m_logoImage->setClipsToBounds(true);
    contentView()->addSubview(m_logoImage);
    // Added after the picture and with the same rectangle, so the frame is drawn over it.
    m_logoFrame = std::make_shared<ImageView>(Image::imageNamed("logo-frame"));
    m_logoFrame->setFrame({ 10, 12, 35, 35 });
    contentView()->addSubview(m_logoFrame);

    m_titleLabel = std::make_shared<Label>(Rect { 65, 9, 180, 21 });
    m_titleLabel->setFont(Font::boldSystemFont(15));
    m_titleLabel->setTextColor(Color::black());
    contentView()->addSubview(m_titleLabel);
    m_subtitleLabel = std::make_shared<Label>(Rect { 65, 30, 180, 21 });
    m_subtitleLabel->setFont(Font::systemFont(13));
    m_subtitleLabel->setTextColor(Color::rgb(170, 170, 170));
    contentView()->addSubview(m_subtitleLabel);

    // Placed from the screen's width: at 375 points the button runs from x 305 to 325, which
    // leaves 50 points free at the right.
    m_deleteUserBtn = std::make_shared<Button>(ButtonType::Custom, Rect { width - 70, 18, 20, 20 });
    m_deleteUserBtn->setBackgroundImage(Image::imageNamed("delete-user-btn.png"), ControlState::Normal);
    contentView()->addSubview(m_deleteUserBtn);
}

std::string UserListCell::titleFor(const Json& entry)
{
    // The first non-empty text wins: an entry with an empty userNickname and a userName of "Li"
    // shows "Li". The child's name is the last resort, and with none of the three the title is
    // empty.
    for (const char* key : { "userNickname", "userName", "babyName" }) {
        std::string text = json::text(entry, key);
        if (!text.empty())
            return text;
    }
    return {};
}

std::string UserListCell::subtitleFor(const Json& entry)
{
    if (json::integerValue(entry, "userType") != 0)
        return json::text(entry, "roleName");
    std::string babyName = json::text(entry, "babyName");
    // The relation text is built around the child's name, so without one the subtitle stays blank.
    if (babyName.empty())
        return {};
    return GetRelationString::getDynamicMsgRelation(babyName, Json(json::description(entry, "accountRelation")));
}

void UserListCell::showEntry(const Json& entry)
{
    m_logoImage->setImageWithURL(UserInfo::getImgUrl(json::member(entry, "userLogoUrl")), Image::imageNamed("user-logo"));
    m_titleLabel->setText(titleFor(entry));
    m_subtitleLabel->setText(subtitleFor(entry));
}

}
