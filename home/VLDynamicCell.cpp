/*
 * Lays out and fills one row of the home page's activity list. The reuse identifier decides at
 * construction between an album row with three picture slots and a common row with one picture
 * beside a title and text; both share the head with avatar, name and time. Frames are computed
 * from the screen width, the width of the side tab and the margin. setData then fills the head and
 * the variant built, and may be called again with another entry.
 */
#include "home/VLDynamicCell.h"

#include "home/HomeSectionText.h"

#include "core/stores/UserInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

namespace vorlo {

namespace {

constexpr double kHeadTop = 8;
constexpr double kAvatar = 26;
constexpr const char* kVideoMark = "album-video-icon.png";
constexpr const char* kPunchPrefix = "打卡时间 ";

const char* dynamicDefaultPicture(int dynamicType, const Json& entry)
{
    switch (dynamicType) {
    case 1:
        return "default-homework-bg.jpg";
    case 2:
        return "default-recipe-bg.jpg";
    case 3:
        return "default-notice-bg.jpg";
    case 4:
        return "default-course-bg.jpg";
    case 5:
        // Type 5 is the school gate entry, whose picture depends on the direction: 0 is leaving,
        // any other value entering.
        return json::integerValue(entry, "direct") == 0 ? "default-leave-school-bg.jpg" : "default-enter-school-bg.jpg";
    default:
        return "user-logo";
    }
}

// The pictures start below the avatar: 8 + 26 + 8 = 42.
double dynamicPictureTop() { return kHeadTop + kAvatar + 8; }

}

double VLDynamicCell::sideMargin()
{
    return Screen::main().size().width >= 375 ? 15 : 8;
}

double VLDynamicCell::pictureSize(double tabWidth)
{
    // Three pictures, two outer margins and two gaps of half a margin fill the width, so three
    // margins come off in all. A 375-point screen with a tab of 75 gives (375 - 75 - 45) / 3 = 85.
    return (Screen::main().size().width - tabWidth - 3 * sideMargin()) / 3;
}

VLDynamicCell::VLDynamicCell(const std::string& reuseIdentifier, double tabWidth, double rowHeight)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
    , m_album(reuseIdentifier == kAlbumIdentifier)
    , m_tabWidth(tabWidth)
    , m_rowHeight(rowHeight)
{
    // The frame has to be set before the build methods run, since they take the row's width from
    // bounds().
    setFrame({ 0, 0, Screen::main().size().width - tabWidth - 1, rowHeight });
    contentView()->setFrame(bounds());
    setBackgroundColor(Color::whiteColor());
    buildHead();
    if (m_album)
        buildAlbum();
    else
        buildCommon();
}

void VLDynamicCell::buildHead()
{
    const double m = sideMargin();
    const double width = bounds().size.width;
    avatar = std::make_shared<ImageView>(Rect { m, kHeadTop, kAvatar, kAvatar });
    avatar->layer()->setCornerRadius(kAvatar / 2);
    avatar->setClipsToBounds(true);
    avatar->setContentMode(ContentMode::ScaleAspectFill);
    nameLabel = std::make_shared<Label>(Rect { m + kAvatar + 6, kHeadTop, width / 2, kAvatar });
    nameLabel->setFont(Font::systemFont(15));
    nameLabel->setTextColor(Color::rgb(51, 51, 51));
    timeLabel = std::make_shared<Label>(Rect { width / 2, kHeadTop, width / 2 - m, kAvatar });
    timeLabel->setFont(Font::systemFont(13));
    timeLabel->setTextColor(Color::rgb(170, 170, 170));
    timeLabel->setTextAlignment(TextAlignment::Right);
    for (std::shared_ptr<View> view : { std::shared_ptr<View>(avatar), std::shared_ptr<View>(nameLabel), std::shared_ptr<View>(timeLabel) })
        contentView()->addSubview(view);
}

void VLDynamicCell::buildAlbum()
{
    const double m = sideMargin();
    const double p = pictureSize(m_tabWidth);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Each slot is one picture and half a margin further right: with a margin of 15 and
        // 85-point pictures they start at 15, 107.5 and 200.
        const Rect frame { m + static_cast<double>(i) * (p + m / 2), dynamicPictureTop(), p, p };
        pictures[i] = std::make_shared<ImageView>(frame);
        pictures[i]->setContentMode(ContentMode::ScaleAspectFill);
        pictures[i]->setClipsToBounds(true);
        videoMarks[i] = std::make_shared<ImageView>(Rect { frame.minX() + p / 4, frame.minY() + p / 4, p / 2, p / 2 });
        videoMarks[i]->setImage(Image::imageNamed(kVideoMark));
        videoMarks[i]->setContentMode(ContentMode::ScaleAspectFit);
        contentView()->addSubview(pictures[i]);
        contentView()->addSubview(videoMarks[i]);
    }
    // Mask and label take the third slot's frame and are added after the pictures, so the count is
    // drawn over the third picture, with the label on top of the mask.
    countMask = std::make_shared<View>(pictures[2]->frame());
    countMask->setBackgroundColor(Color::rgb(80, 80, 80).withAlpha(0.6));
    countLabel = std::make_shared<Label>(pictures[2]->frame());
    countLabel->setFont(Font::systemFont(18));
    countLabel->setTextColor(Color::whiteColor());
    countLabel->setTextAlignment(TextAlignment::Center);
    contentView()->addSubview(countMask);
    contentView()->addSubview(countLabel);
}

void VLDynamicCell::buildCommon()
{
    const double m = sideMargin();
    const double p = pictureSize(m_tabWidth);
    const double width = bounds().size.width;
    picture = std::make_shared<ImageView>(Rect { m, dynamicPictureTop(), p, p });
    picture->setContentMode(ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    videoMark = std::make_shared<ImageView>(Rect { m + p / 4, dynamicPictureTop() + p / 4, p / 2, p / 2 });
    videoMark->setImage(Image::imageNamed(kVideoMark));
    videoMark->setContentMode(ContentMode::ScaleAspectFit);
    // The text column starts 10 points right of the picture: 15 + 85 + 10 = 110 in the same
    // example.
    const double textX = m + p + 10;
    titleLabel = std::make_shared<Label>(Rect { textX, dynamicPictureTop(), width - textX - m, 18 });
    titleLabel->setFont(Font::systemFont(14));
    titleLabel->setTextColor(Color::rgb(51, 51, 51));
    contentLabel = std::make_shared<EmojiTextLabel>(Rect { textX, dynamicPictureTop() + 22, width - textX - m, p - 22 });
    contentLabel->setCustomEmojiRegex(homesection::kEmojiPattern);
    contentLabel->setCustomEmojiPlistName(homesection::kEmojiPlist);
    contentLabel->setFont(Font::systemFont(13));
    contentLabel->setTextColor(Color::rgb(102, 102, 102));
    contentLabel->setNumberOfLines(0);
    for (std::shared_ptr<View> view : { std::shared_ptr<View>(picture), std::shared_ptr<View>(videoMark), std::shared_ptr<View>(titleLabel),
             std::shared_ptr<View>(contentLabel) })
        contentView()->addSubview(view);
}

// Rows are reused, so whatever one entry shows or hides must be set again for the next; a view
// skipped here would keep the previous entry's state.
void VLDynamicCell::setData(const Json& entry, int dynamicType)
{
    avatar->setImageWithURL(UserInfo::getImgUrl(json::member(entry, "logoUrl")), Image::imageNamed("user-logo"));
    nameLabel->setText(json::text(entry, dynamicType == 5 ? "nickname" : "name"));
    timeLabel->setText(json::text(entry, "formatTime"));
    if (m_album)
        fillAlbum(entry);
    else
        fillCommon(entry, dynamicType);
}

void VLDynamicCell::fillAlbum(const Json& entry)
{
    const std::string logos = json::text(entry, "albumlogoUrl");
    // An empty text has to mean no pictures, whatever split would return for it.
    const std::vector<std::string> paths = logos.empty() ? std::vector<std::string> {} : split(logos, ",");
    const std::vector<std::string> types = split(json::text(entry, "photoType"), ",");
    // Paths and types are matched by position. With paths "a,b" and types "0,1", slot 0 shows a
    // plain picture, slot 1 a picture with the video mark, and slot 2 is hidden. A missing type
    // counts as no video, and paths after the third are not shown.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const bool given = i < paths.size();
        pictures[i]->setHidden(!given);
        videoMarks[i]->setHidden(!given || i >= types.size() || json::integerValue(Json(types[i])) == 0);
        if (given)
            pictures[i]->setImageWithURL(UserInfo::getImgUrl(Json(paths[i])), Image::imageNamed("user-logo"));
    }
    const long long num = json::integerValue(entry, "num");
    // The count needs a visible third picture to lie on and more photos than the slots can show:
    // three paths with num 12 show it, num 3 or only two paths do not.
    const bool counted = paths.size() >= 3 && num >= 4;
    countMask->setHidden(!counted);
    countLabel->setHidden(!counted);
    countLabel->setText(counted ? format("%d张", num) : std::string());
}

void VLDynamicCell::fillCommon(const Json& entry, int dynamicType)
{
    const std::string thumbnail = json::text(entry, "thumbnail");
    auto fallback = Image::imageNamed(dynamicDefaultPicture(dynamicType, entry));
    if (thumbnail.empty()) {
        picture->setImageWithURL(std::string(), fallback);
    } else {
        // Only a path that is present goes through getImgUrl; the branch above passes an empty
        // address with the default picture of the type.
        picture->setImageWithURL(UserInfo::getImgUrl(Json(thumbnail)), fallback);
    }
    videoMark->setHidden(json::integerValue(entry, "photoType") != 1);

    const double top = dynamicPictureTop();
    Rect title = titleLabel->frame();
    // Computed from the fixed top and not from the current y, so a reused row does not drift when
    // type 5 follows another type.
    title.origin.y = top + (dynamicType == 5 ? 20 : 0);
    titleLabel->setFrame(title);
    titleLabel->setText(json::text(entry, "title"));

    Rect content = contentLabel->frame();
    // With the top at 42, type 5 has its title at 62 and its text at 84, type 2 its text at 52,
    // and the other types theirs at 64.
    content.origin.y = (dynamicType == 5 ? title.origin.y : top) + (dynamicType == 2 ? 10 : 22);
    // The text ends level with the picture's lower edge: with an 85-point picture that leaves 43
    // for type 5 and 63 for an ordinary entry. The lower limit of 0 prevents a negative height
    // when the picture is small.
    content.size.height = std::max(0.0, top + pictureSize(m_tabWidth) - content.origin.y);
    contentLabel->setFrame(content);
    if (dynamicType == 5) {
        // The time of the card swipe, in red after its label.
        AttributedString text = contentLabel->mutableAttributeStringWithEmojiText(kPunchPrefix + json::text(entry, "content"));
        // The colour range counts UTF-16 units, not the bytes of the std::string: the prefix is 5
        // units, four characters and a space, but longer in UTF-8.
        const std::size_t prefix = utf16Length(kPunchPrefix);
        // Without a swipe time the text is only the prefix, and there is nothing to colour.
        if (text.length() > prefix)
            text.addForegroundColor({ prefix, text.length() - prefix }, UITool::mainRedColor());
        contentLabel->setText(text);
    } else {
        contentLabel->setEmojiText(json::text(entry, "content"));
    }
}

}
