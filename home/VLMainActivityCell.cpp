/*
 * Builds and fills an activity row: the activity's picture on the left, one work in a bordered box
 * on the right. registerLayout puts the builder under the nib name, fromNib loads a cell through
 * it, and setData fills that cell again each time it is reused. There drawsAsText decides whether
 * the box shows a picture or text alone, with picturePath and workText supplying the content. Both
 * building and filling measure from the screen width, so a changed margin must be changed in both.
 */
#include "home/VLMainActivityCell.h"

#include "home/HomeSectionText.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

namespace vorlo {

namespace {

// The box height and the picture's vertical place derive from this: 110 - 32 - 10 = 68 and (110 -
// 60) / 2 = 25.
constexpr double kActivityRowHeight = 110;
constexpr double kLogoSide = 60;
// Also the height of the author's name, which keeps the two level.
constexpr double kAvatarSide = 18;
// Counted in UTF-16 units, not bytes, so a Chinese character counts as one.
constexpr std::size_t kTextLimit = 35;

// The picture path of a work's type: the picture of a picture work, the still of the others.
std::string picturePath(const Json& work)
{
    return json::text(work, json::intValue(work, "activityType") == 0 ? "activityProductUrl" : "activityVideoLogoUrl");
}

}

// The row: on the left the round activity picture; on the right the work box, the author's
// avatar and name above it, ending 85 pt from the right edge.
struct VLMainActivityCellLayout {
    // Returns the cell as the sole top-level object, which is where fromNib looks for it.
    static Nib::Objects build()
    {
        const double w = Screen::main().size().width;
        auto cell = std::make_shared<VLMainActivityCell>();
        cell->setFrame({ 0, 0, w, kActivityRowHeight });
        cell->contentView()->setFrame(cell->bounds());
        cell->setBackgroundColor(Color::whiteColor());
        cell->contentView()->setBackgroundColor(Color::whiteColor());

        cell->activityLogo = std::make_shared<ImageView>(Rect { 15, (kActivityRowHeight - kLogoSide) / 2, kLogoSide, kLogoSide });
        // Half of kLogoSide, which makes the picture a circle; the two must change together.
        cell->activityLogo->layer()->setCornerRadius(30);
        cell->activityLogo->setClipsToBounds(true);
        cell->activityLogo->setContentMode(ContentMode::ScaleAspectFill);
        // The tap recognizer added below needs the picture to receive touches.
        cell->activityLogo->setUserInteractionEnabled(true);

        // The x of 0 and the width of 60 are provisional; setData places name and avatar once the
        // text is known.
        cell->authorName = std::make_shared<Label>(Rect { 0, 8, 60, kAvatarSide });
        cell->authorName->setFont(Font::systemFont(12));
        cell->authorName->setTextColor(Color::rgb(102, 102, 102));
        cell->authorAvatar = std::make_shared<ImageView>(Rect { 0, 8, kAvatarSide, kAvatarSide });
        cell->authorAvatar->layer()->setCornerRadius(9);
        cell->authorAvatar->setClipsToBounds(true);
        cell->authorAvatar->setContentMode(ContentMode::ScaleAspectFill);

        // The box starts at 15 + 60 + 15 = 90 and keeps 15 points on the right, so it is 270 wide
        // on a 375-point screen.
        const double boxX = 15 + kLogoSide + 15;
        cell->workBox = std::make_shared<View>(Rect { boxX, 32, w - boxX - 15, kActivityRowHeight - 32 - 10 });
        cell->workBox->layer()->setCornerRadius(6);
        cell->workBox->layer()->setBorderWidth(1);
        cell->workBox->layer()->setBorderColor(Color::rgb(190, 226, 238));
        cell->workBox->setClipsToBounds(true);
        const double boxH = cell->workBox->bounds().size.height;
        cell->workPicture = std::make_shared<ImageView>(Rect { 4, 4, boxH - 8, boxH - 8 });
        cell->workPicture->setContentMode(ContentMode::ScaleAspectFill);
        cell->workPicture->setClipsToBounds(true);
        // Half the picture's size and centred on it: with a box height of 68 the picture is 60,
        // and the mark is 30 wide at 19, 19.
        cell->videoMark = std::make_shared<ImageView>(Rect { 4 + (boxH - 8) / 4, 4 + (boxH - 8) / 4, (boxH - 8) / 2, (boxH - 8) / 2 });
        cell->videoMark->setImage(Image::imageNamed("album-video-icon"));
        cell->videoMark->setContentMode(ContentMode::ScaleAspectFit);
        // The frame for a work with a picture; setData sets it again on each fill, as a work
        // without one uses the whole box.
        cell->workTextLabel = std::make_shared<EmojiTextLabel>(Rect { boxH + 4, 8, cell->workBox->bounds().size.width - boxH - 12, boxH - 16 });
        cell->workTextLabel->setCustomEmojiRegex(homesection::kEmojiPattern);
        cell->workTextLabel->setCustomEmojiPlistName(homesection::kEmojiPlist);
        cell->workTextLabel->setFont(Font::systemFont(w >= 414 ? 13 : 12));
        cell->workTextLabel->setTextColor(Color::rgb(85, 85, 85));
        cell->workTextLabel->setNumberOfLines(0);
        cell->workBox->addSubview(cell->workPicture);
        cell->workBox->addSubview(cell->videoMark);
        cell->workBox->addSubview(cell->workTextLabel);

        for (std::shared_ptr<View> view : { std::shared_ptr<View>(cell->activityLogo), std::shared_ptr<View>(cell->authorAvatar),
                 std::shared_ptr<View>(cell->authorName), cell->workBox })
            cell->contentView()->addSubview(view);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);

        // The cell owns the picture, which owns the recognizer and its closure; a shared pointer
        // in the closure would keep the cell alive through itself.
        std::weak_ptr<VLMainActivityCell> weak = cell;
        cell->activityLogo->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            // The tag is read at the time of the tap, so a reused cell reports the row it shows
            // now. Without a handler the tap does nothing.
            if (auto self = weak.lock(); self && self->onLogoTap)
                self->onLogoTap(self->activityLogo->tag());
        }));
        return { cell };
    }
};

VLMainActivityCell::VLMainActivityCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void VLMainActivityCell::registerLayout()
{
    // Repeated calls keep the builder already registered.
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return VLMainActivityCellLayout::build(); });
}

// Registers the layout itself, so callers need no earlier step. Gives null if the load brings no
// object or one of another type.
std::shared_ptr<VLMainActivityCell> VLMainActivityCell::fromNib()
{
    registerLayout();
    Nib::Objects objects = Nib::load(kNibName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<VLMainActivityCell>(objects.front());
}

// Type 2 is drawn as text even if it has a picture path; other types fall back to text when their
// path is empty.
bool VLMainActivityCell::drawsAsText(const Json& work)
{
    return json::intValue(work, "activityType") == 2 || picturePath(work).empty();
}

// Shortens just the text that stands alone: 35 units stay whole, 36 become the first 35 and three
// dots. Beside a picture the full text is returned.
std::string VLMainActivityCell::workText(const Json& work, bool asText)
{
    std::string text = json::text(work, "activityProductDes");
    if (asText && utf16Length(text) > kTextLimit)
        return utf16Prefix(text, kTextLimit) + "...";
    return text;
}

void VLMainActivityCell::setData(const Json& activityMiniature, const Json& work, int row)
{
    const double w = Screen::main().size().width;
    auto placeholder = Image::imageNamed("user-logo");
    // The logo's tap handler passes this on as the row.
    activityLogo->setTag(row);
    activityLogo->setImageWithURL(UserInfo::getImgUrl(activityMiniature), placeholder);
    authorAvatar->setImageWithURL(UserInfo::getImgUrl(json::member(work, "productLogoUrl")), placeholder);

    authorName->setText(json::text(work, "productNickName"));
    // The width must fit the new name before the position is worked out from it.
    UITool::resizeLabelWidth(*authorName);
    Rect name = authorName->frame();
    // With a fitted width of 40 on a 375-point screen, the label becomes 60 wide and starts at 375
    // - 85 - 60 = 230; the avatar then sits directly before it at 212.
    name.size.width += 20;
    name.origin.x = w - 85 - name.size.width;
    authorName->setFrame(name);
    authorAvatar->setFrame({ name.origin.x - kAvatarSide, name.origin.y, kAvatarSide, kAvatarSide });

    const bool asText = drawsAsText(work);
    const Rect box = workBox->bounds();
    workPicture->setHidden(asText);
    // The mark appears on a picture that stands for something other than a picture work, that is,
    // on the still of a type that is neither 0 nor 2.
    videoMark->setHidden(asText || json::intValue(work, "activityType") == 0);
    if (asText) {
        // Both branches set the text frame, because a reused row may switch between the two forms.
        // With a 270-point box the text is 254 wide here and 190 beside a picture.
        workTextLabel->setFrame({ 8, 8, box.size.width - 16, box.size.height - 16 });
    } else {
        // The path is not empty here, since drawsAsText has sent such works to the other branch.
        workPicture->setImageWithURL(UserInfo::getImgUrl(Json(picturePath(work))), placeholder);
        const double side = box.size.height - 8;
        workTextLabel->setFrame({ side + 12, 8, box.size.width - side - 20, box.size.height - 16 });
    }
    // A reused row clears the text of the work it showed before.
    workTextLabel->setEmojiText(workText(work, asText));
}

}
