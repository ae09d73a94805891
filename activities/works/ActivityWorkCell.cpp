/*
 * Builds, fills and measures the table cell that shows one work of an activity in its list, detail
 * or own-works layout. Filling and measuring share one path: the record goes into m_workData,
 * layoutPictures places the media and returns its bottom edge, and layoutBelowPictures stacks
 * text, tool row and replies under that edge and returns the row height. m_measuring is set during
 * height queries, so the same path then loads no picture and builds no grid. awakeFromNib has to
 * run before either use, because it sets the picture height that the layout reads; fromNib takes
 * care of that.
 */
#include "activities/works/ActivityWorkCell.h"

#include "activities/ActivityWorkInfo.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace vorlo {

namespace {

// Where the picture area starts inside workContentView: below the avatar row.
constexpr double kWorkPictureTop = 70;
constexpr double kWorkToolRowHeight = 44;
// Height of the pointer above the reply box. The box starts at this offset even when it is empty,
// so a row without replies still keeps 6 points here.
constexpr double kWorkReplyTop = 6;

double workCellScreenWidth() { return Screen::main().bounds().size.width; }

// Changes only y and keeps x, width and height, so a stacked view can be moved before its own
// height is settled.
void workCellSetY(View& view, double y)
{
    Rect f = view.frame();
    view.setFrame({ f.minX(), y, f.width(), f.height() });
}

void workCellSetHeight(View& view, double height)
{
    Rect f = view.frame();
    view.setFrame({ f.minX(), f.minY(), f.width(), height });
}

double workCellBottom(const View& view) { return view.frame().maxY(); }

std::shared_ptr<Label> workCellLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<Button> workCellToolButton(const Rect& frame)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->titleLabel()->setFont(Font::systemFont(13));
    button->setTitleColor(Color::white(0.4), ControlState::Normal);
    return button;
}

// Creates the view tree with frames taken from the current screen width. The x positions and
// widths matter most here; the heights of the content, text, tool and comment areas are starting
// values that the layout functions replace for each record.
Nib::Objects buildWorkCellLayout()
{
    const double w = workCellScreenWidth();
    auto cell = std::make_shared<ActivityWorkCell>();
    cell->setFrame({ 0, 0, w, 500 });
    cell->contentView()->setFrame({ 0, 0, w, 500 });
    cell->contentView()->setBackgroundColor(Color::whiteColor());

    cell->workHeadView = std::make_shared<Control>(Rect { 0, 0, w, ActivityWorkCell::titleBarHeight });
    cell->workHeadView->setBackgroundColor(UITool::mainGrayColor());
    cell->activityTitle = workCellLabel({ 10, 15, w - 20, 20 }, 15, UITool::mainBlueColor());
    cell->workHeadView->addSubview(cell->activityTitle);

    auto content = std::make_shared<View>(Rect { 0, ActivityWorkCell::titleBarHeight, w, 400 });
    cell->workContentView = content;
    cell->userLogo = std::make_shared<ImageView>(Rect { 10, 10, 50, 50 });
    cell->nickName = workCellLabel({ 70, 14, w - 180, 20 }, 15, Color::white(0.2));
    cell->time = workCellLabel({ 70, 38, w - 130, 16 }, 12, Color::white(0.6));
    cell->headIcon = std::make_shared<ImageView>(Rect { w - 50, 0, 40, 44 });
    cell->awarName = workCellLabel({ w - 160, 14, 105, 20 }, 12, UITool::mainRedColor());
    cell->awarName->setTextAlignment(TextAlignment::Right);
    // Later code changes only the height of this view, so its top stays at kWorkPictureTop. Its
    // bottom edge is what the layout uses as the end of the picture area.
    cell->image = std::make_shared<ImageView>(Rect { 10, kWorkPictureTop, w - 20, 0 });
    cell->moreImageIcon = std::make_shared<ImageView>(Rect { w - 46, kWorkPictureTop, 36, 20 });
    cell->videoIcon = std::make_shared<ImageView>(Rect { 0, 0, 50, 50 });
    cell->videoIcon->setImage(Image::imageNamed("video-play"));
    cell->content = std::make_shared<EmojiTextLabel>(Rect { 10, kWorkPictureTop, w - 20, 20 });
    cell->content->setFont(Font::systemFont(15));
    cell->content->setTextColor(Color::white(0.2));

    cell->toolButtonView = std::make_shared<View>(Rect { 0, 0, w, kWorkToolRowHeight });
    cell->praiseButton = workCellToolButton({ 10, 8, 80, 28 });
    cell->commentButton = workCellToolButton({ 95, 8, 28, 28 });
    cell->commentButton->setImage(Image::imageNamed("activity_comment"), ControlState::Normal);
    cell->commentAmount = workCellLabel({ 128, 12, w - 175, 20 }, 12, Color::white(0.5));
    cell->moreButton = workCellToolButton({ w - 40, 8, 30, 28 });
    cell->moreButton->setImage(Image::imageNamed("activity_more"), ControlState::Normal);
    cell->moreView = std::make_shared<View>(Rect { w - 42 - ActivityWorkCell::otherWorkPopOutWidth, 4,
        ActivityWorkCell::otherWorkPopOutWidth, 36 });
    cell->moreView->setBackgroundColor(Color::rgb(60, 60, 60));
    cell->moreView->setHidden(true);
    // Takes the cell's fields by reference and fills them. The 80-wide frame is provisional:
    // placePopOut divides the real width among the visible buttons. The icon is a child of its
    // button and so moves and hides with it.
    auto popButton = [&](std::shared_ptr<Button>& button, std::shared_ptr<ImageView>& icon, const char* title, const char* picture) {
        button = workCellToolButton({ 0, 0, 80, 36 });
        button->setTitle(title, ControlState::Normal);
        button->setTitleColor(Color::whiteColor(), ControlState::Normal);
        icon = std::make_shared<ImageView>(Rect { 8, 10, 16, 16 });
        icon->setImage(Image::imageNamed(picture));
        button->addSubview(icon);
        cell->moreView->addSubview(button);
    };
    popButton(cell->collectButton, cell->collectIcon, "  收藏", "activity_collect");
    popButton(cell->shareButton, cell->shareIcon, "  分享", "activity_share");
    popButton(cell->userButton, cell->userIcon, "  TA的作品", "activity_user");
    // The pop-out is added last, so it lies over the tools it overlaps: on a 320-wide screen it
    // spans x 33 to 278, across the praise and comment controls.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { cell->praiseButton, cell->commentButton, cell->commentAmount,
             cell->moreButton, cell->moreView })
        cell->toolButtonView->addSubview(view);

    cell->commentView = std::make_shared<View>(Rect { 0, 0, w, kWorkReplyTop });
    cell->angleIcon = std::make_shared<ImageView>(Rect { 24, 0, 12, kWorkReplyTop });
    cell->angleIcon->setImage(Image::imageNamed("activity_reply_angle"));
    cell->commentBg = std::make_shared<View>(Rect { 10, kWorkReplyTop, w - 20, 0 });
    cell->commentBg->setBackgroundColor(UITool::mainGrayColor());
    cell->replyLabel1 = std::make_shared<EmojiTextLabel>(Rect { 8, 6, w - 36, 0 });
    cell->replyLabel1->setFont(Font::systemFont(13));
    cell->replyLabel1->setTextColor(Color::white(0.3));
    cell->commentBg->addSubview(cell->replyLabel1);
    cell->commentView->addSubview(cell->angleIcon);
    cell->commentView->addSubview(cell->commentBg);

    // Order is drawing order: the picture count badge and the play mark come after the picture, or
    // the picture would cover them.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { cell->userLogo, cell->nickName, cell->time, cell->awarName,
             cell->headIcon, cell->image, cell->moreImageIcon, cell->videoIcon, cell->content, cell->toolButtonView, cell->commentView })
        content->addSubview(view);
    cell->contentView()->addSubview(cell->workHeadView);
    cell->contentView()->addSubview(content);
    return { cell };
}

}

ActivityWorkCell::ActivityWorkCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

// The existence check makes repeated calls harmless and keeps a layout that is already registered
// under this name.
void ActivityWorkCell::registerLayout()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildWorkCellLayout(); });
}

// Returns null when the layout gives no object or its last object is of another type. The setup
// runs only after the cell is held by a shared_ptr, because awakeFromNib calls shared_from_this.
std::shared_ptr<ActivityWorkCell> ActivityWorkCell::fromNib()
{
    registerLayout();
    auto objects = Nib::load(kNibName, nullptr);
    auto cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<ActivityWorkCell>(objects.back());
    if (cell)
        cell->awakeFromNib();
    return cell;
}

void ActivityWorkCell::awakeFromNib()
{
    // The picture takes the width between the 10-point margins at a 10:7 ratio: on a 375-wide
    // screen 355 * 0.7 = 248.5. The value is stored once here and used for both showing and
    // measuring.
    m_imageHeight = (workCellScreenWidth() - 20) * 0.7;
    image->setContentMode(ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->setUserInteractionEnabled(true);
    // The handlers hold the cell weakly: the cell owns the views that own these handlers, so a
    // strong pointer would keep the cell alive for good.
    std::weak_ptr<ActivityWorkCell> weak = std::static_pointer_cast<ActivityWorkCell>(shared_from_this());
    image->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        auto self = weak.lock();
        auto view = tap.view();
        if (self && view)
            self->pictureTapped(*view);
    }));
    // Half of the 50-point avatar, which makes it a circle. The border colour follows the author's
    // level and is set in fillHeader.
    userLogo->layer()->setCornerRadius(25);
    userLogo->layer()->setBorderWidth(2);
    userLogo->setClipsToBounds(true);
    moreView->layer()->setCornerRadius(6);
    moreView->setClipsToBounds(true);
    // The emotion pattern and list are set before any text arrives, so the labels have them when
    // text is set and when it is measured. Zero lines means no line limit, which lets long texts
    // grow the row.
    for (const auto& label : { content, replyLabel1 }) {
        label->setCustomEmojiRegex(ActivityWorkInfo::emotionPattern);
        label->setCustomEmojiPlistName(ActivityWorkInfo::emotionList);
        label->setNumberOfLines(0);
    }
    moreButton->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->moreButtonClickAction();
    }, ControlEvent::TouchUpInside);
}

// Without comments the zero text is returned at once, so a high praise count is not shown then.
// With 12 comments, 100000 praises and both flags set the result is "共12条评论 100000个赞". The praise
// number is written out in full; the comment number is shortened unless exactComments is set.
std::string ActivityWorkCell::commentAmountText(long long comments, long long praises, bool exactComments, bool withPraise)
{
    if (comments < 1)
        return "共0条评论";
    const std::string number = exactComments ? std::to_string(comments) : StringUtil::getStringByAmount(static_cast<std::uint64_t>(comments));
    if (withPraise && praises >= praiseThreshold)
        return format("共%@条评论 %@个赞", number, std::to_string(praises));
    return format("共%@条评论", number);
}

void ActivityWorkCell::fillHeader(const Json& work)
{
    nickName->setText(json::text(work, "productNickName"));
    time->setText(format("%d楼 %@", json::intValue(work, "floorNum"), json::text(work, "createTime")));
    userLogo->setImageWithURL(UserInfo::getImgUrl(json::member(work, "productLogoUrl")), Image::imageNamed("user-logo"));
    userLogo->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(work, "level")));
}

// Only the detail layout writes the exact comment number, and only the list layout leaves out the
// praises. The two flags are used both for the text and for its coloured ranges, so the two stay
// in step.
void ActivityWorkCell::fillCounts(const Json& work, Layout layout)
{
    const long long comments = json::integerValue(ActivityWorkInfo::state(work, ActivityWorkInfo::replyCountKey));
    const long long praises = json::integerValue(ActivityWorkInfo::state(work, ActivityWorkInfo::praiseNumKey));
    const bool exact = layout == Layout::Detail;
    const bool withPraise = layout != Layout::List;
    const std::string text = commentAmountText(comments, praises, exact, withPraise);
    if (comments < 1) {
        commentAmount->setText(text);
    } else {
        // The base attributes copy the label's own font and colour, so the characters outside the
        // red ranges look like the plain text.
        TextAttributes plain = TextAttributes::withFont(commentAmount->font());
        plain.foregroundColor = commentAmount->textColor();
        AttributedString attributed(text, plain);
        // The number has to be formatted exactly as in commentAmountText, because the coloured
        // ranges are worked out from its length.
        const std::string number = exact ? std::to_string(comments) : StringUtil::getStringByAmount(static_cast<std::uint64_t>(comments));
        const std::size_t numberLength = utf16Length(number);
        // The range starts at 1 to skip "共" and is counted in UTF-16 units: for "12" it is {1, 2}.
        attributed.addForegroundColor({ 1, numberLength }, UITool::mainRedColor());
        // This condition must match the one in commentAmountText, or the range would point past
        // the text. The praise number starts after "共", the number, "条评论" and a space, so at
        // length + 5: for 12 comments at index 7.
        if (withPraise && praises >= praiseThreshold)
            attributed.addForegroundColor({ numberLength + 5, utf16Length(std::to_string(praises)) }, UITool::mainRedColor());
        commentAmount->setAttributedText(std::move(attributed));
    }
    updatePraiseButtonFrame(praises, ActivityWorkInfo::isDone(work, ActivityWorkInfo::isPraiseKey));
    collectIcon->setImage(Image::imageNamed(ActivityWorkInfo::isDone(work, ActivityWorkInfo::isCollectionKey) ? "activity_collected" : "activity_collect"));
}

// Sets the title and the background picture; the frame is not touched. Counts below 1 show the
// word instead of a number, so a negative count never reaches the unsigned conversion.
void ActivityWorkCell::updatePraiseButtonFrame(long long praiseCount, bool praised)
{
    praiseButton->setTitle(praiseCount < 1 ? std::string("   点赞") : "   " + StringUtil::getStringByAmount(static_cast<std::uint64_t>(praiseCount)),
        ControlState::Normal);
    praiseButton->setBackgroundImage(Image::imageNamed(praised ? "praise-red" : "praise"), ControlState::Normal);
}

// An award wins over a recommendation, and both win over the editor's mark. setShown tells whether
// visibility may change: with false only the picture and the award name are renewed, so a screen
// that has hidden the badge itself keeps it hidden.
void ActivityWorkCell::fillBadge(const Json& work, Layout layout, bool setShown)
{
    const bool awarded = json::integerValue(work, "activityAward") == 1;
    const bool recommended = json::integerValue(work, "activityRecommand") == 1;
    // A reused cell may still show the award name of its previous work, so it is hidden first and
    // shown again only for an awarded one.
    if (setShown)
        awarName->setHidden(true);
    std::string picture;
    if (awarded) {
        picture = "work-award-icon";
        std::string name = json::text(work, "activityAwardName");
        awarName->setText(name.empty() ? std::string("获奖") : name);
        if (setShown)
            awarName->setHidden(false);
    } else if (recommended) {
        picture = "work-meng-icon";
    } else if (layout != Layout::OwnWorks || !setShown) {
        // Own works without award or recommendation skip this branch on a full fill. The picture
        // name then stays empty, the old image is left in place and the icon is hidden below.
        picture = json::boolValue(work, "isEditorRecommand") ? "work-recommand-icon" : "work-normal-icon";
    }
    if (!picture.empty())
        headIcon->setImage(Image::imageNamed(picture));
    if (setShown)
        headIcon->setHidden(layout == Layout::OwnWorks && !awarded && !recommended);
}

// Sizes the pop-out and shares its width equally among the visible buttons: 155 / 2 = 77.5 for
// one's own work, 245 / 3, about 81.7, for another's. Its right edge stays 2 points left of the
// more button, so a wider pop-out grows to the left.
void ActivityWorkCell::placePopOut(bool isCurrentUser)
{
    // Has to come before the loop below, which reads the hidden state to decide who gets a slot.
    userButton->setHidden(isCurrentUser);
    userIcon->setHidden(isCurrentUser);
    const double width = isCurrentUser ? ownWorkPopOutWidth : otherWorkPopOutWidth;
    Rect frame = moreView->frame();
    moreView->setFrame({ moreButton->frame().minX() - 2 - width, frame.minY(), width, frame.height() });
    const int buttons = isCurrentUser ? 2 : 3;
    const double each = width / buttons;
    int at = 0;
    for (const auto& button : { collectButton, shareButton, userButton }) {
        if (button->isHidden())
            continue;
        // The slot number advances only for visible buttons, so a hidden one leaves no gap.
        button->setFrame({ each * at++, 0, each, frame.height() });
    }
}

void ActivityWorkCell::setData(const Json& work, const std::optional<IndexPath>& index, bool isDetail, bool isCurrentUser)
{
    if (!work.is_object())
        return;
    // The layout at the end reads m_workData rather than the parameter, so the record must be
    // stored first. The index is kept for the picture delegate.
    m_workData = work;
    m_curIndex = index;
    const Layout layout = isDetail ? Layout::Detail : Layout::List;
    fillHeader(work);
    fillCounts(work, layout);
    fillBadge(work, layout, true);
    placePopOut(isCurrentUser);
    // A reused cell may have been left with its pop-out open.
    moreView->setHidden(true);
    initImageAndContent(isDetail, isCurrentUser);
}

// Runs the real layout on this cell with loading switched off. It replaces m_workData and the
// frames and removes any grid pictures, so a cell that is also to be shown needs setData after
// this call, not before it.
double ActivityWorkCell::caculateCellHeight(const Json& work, bool isDetail, bool isCurrentUser)
{
    if (!work.is_object())
        return 0;
    m_workData = work;
    m_measuring = true;
    const double height = initImageAndContent(isDetail, isCurrentUser);
    m_measuring = false;
    return height;
}

// Takes the squares out of the view tree before dropping the cell's own references. Runs at the
// start of each picture layout, so squares do not pile up when a cell is reused.
void ActivityWorkCell::clearGrid()
{
    for (const auto& view : m_gridImages)
        view->removeFromSuperview();
    m_gridImages.clear();
}

// The height is set while measuring too, since the row height depends on it; only the download is
// left out.
void ActivityWorkCell::showPicture(const std::string& path, int tag)
{
    image->setHidden(false);
    image->setTag(tag);
    if (!m_measuring)
        image->setImageWithURL(UserInfo::getImgUrl(Json(path)), Image::imageNamed("default-dym-image"));
    workCellSetHeight(*image, m_imageHeight);
}

// The frame of `image` stands for the whole picture area, even where that view is hidden. On a
// 375-wide screen the result is 70 without a picture and 70 + 248.5 = 318.5 with one.
double ActivityWorkCell::layoutPictures(Layout layout)
{
    const Json& work = m_workData;
    clearGrid();
    videoIcon->setHidden(true);
    moreImageIcon->setHidden(true);
    image->setHidden(false);
    // Starting from zero height means that a record without usable media, or of a type not handled
    // below, takes no room for pictures.
    workCellSetHeight(*image, 0);
    const long long type = json::integerValue(work, "activityType");
    if (type == 1) {
        const std::string cover = json::text(work, "activityVideoLogoUrl");
        if (!cover.empty()) {
            showPicture(cover, 0);
            Rect mark = videoIcon->frame();
            const double centre = layout == Layout::Detail ? (workCellScreenWidth() - 20) * 0.5 : workCellScreenWidth() * 0.5;
            videoIcon->setFrame({ centre - mark.width() * 0.5, image->frame().minY() + m_imageHeight * 0.5 - mark.height() * 0.5, mark.width(),
                mark.height() });
            videoIcon->setHidden(false);
        }
    } else if (type == 0 && layout == Layout::Detail) {
        const std::vector<std::string> paths = ActivityWorkInfo::picturePaths(work);
        if (paths.empty()) {
            image->setHidden(true);
        } else if (paths.size() == 1) {
            showPicture(paths.front(), 0);
        } else {
            // Two side margins of 10 and two gaps of 5 leave width - 30 for three squares: at 375
            // each is 115 wide, and they start at x 10, 130 and 250.
            const double side = (workCellScreenWidth() - 30) / 3;
            image->setHidden(true);
            // The hidden single picture takes the height of the squares, so the returned bottom
            // edge covers the grid.
            workCellSetHeight(*image, side);
            std::weak_ptr<ActivityWorkCell> weak = std::static_pointer_cast<ActivityWorkCell>(shared_from_this());
            // Builds no squares while measuring. The height was already set above, so the result
            // is the same as for a shown cell.
            for (std::size_t i = 0; i < paths.size() && !m_measuring; ++i) {
                auto square = std::make_shared<ImageView>(Rect { 10 + static_cast<double>(i) * (side + 5), image->frame().minY(), side, side });
                square->setContentMode(ContentMode::ScaleAspectFill);
                square->setClipsToBounds(true);
                square->setUserInteractionEnabled(true);
                // The tag is the picture's place in the list; the tapped view is handed to the
                // delegate, which can read it there.
                square->setTag(static_cast<int>(i));
                square->setImageWithURL(UserInfo::getImgUrl(Json(paths[i])), Image::imageNamed("user-logo"));
                square->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
                    auto self = weak.lock();
                    auto view = tap.view();
                    if (self && view)
                        self->pictureTapped(*view);
                }));
                workContentView->addSubview(square);
                // The cell keeps the square as well as the view tree, because clearGrid needs the
                // list to find it again.
                m_gridImages.push_back(std::move(square));
            }
        }
    } else if (type == 0) {
        const std::string first = json::text(work, "activityProductUrl");
        if (!first.empty()) {
            showPicture(first, 0);
            // An own work without a picture array gives its picture no height, so its area ends at
            // 70 and the text starts at 75.
            if (layout == Layout::OwnWorks && !ActivityWorkInfo::hasPictureArray(work))
                workCellSetHeight(*image, 0);
            const Json& pictures = json::member(work, "imageUrlArray");
            const std::size_t count = pictures.is_array() ? pictures.size() : 0;
            // The list shows only the first picture, and the badge tells that there are two or
            // three. Any other count, or a value that is not an array, shows no badge.
            if (count == 2 || count == 3) {
                moreImageIcon->setImage(Image::imageNamed(count == 3 ? "point3" : "point2"));
                Rect badge = moreImageIcon->frame();
                // Puts the badge's bottom on the picture's bottom: at 375 wide, 70 + 248.5 - 20 =
                // 298.5. This uses the full picture height, so the next line hides the badge when
                // the picture was given none.
                moreImageIcon->setFrame({ badge.minX(), image->frame().minY() + m_imageHeight - badge.height(), badge.width(), badge.height() });
                moreImageIcon->setHidden(image->frame().height() <= 0);
            }
        }
    }
    return image->frame().maxY();
}

// The text goes in first, because the emotion count that resizeLabel needs is read from the label
// afterwards. Both branches lead to the same sizing, which keeps measured and shown heights alike.
void ActivityWorkCell::setEmojiText(EmojiTextLabel& label, const std::string& text)
{
    if (m_measuring)
        label.setEmojiTextForMeasuring(text);
    else
        label.setEmojiText(text);
    UITool::resizeLabel(label, static_cast<std::int64_t>(utf16Length(text)), label.emojiAmount());
}

// Works strictly from top to bottom, since each view is placed at the bottom edge of the one above
// it. With a picture bottom of 70, no text and no replies: text at 75, tools to 119, comment area
// to 125, result 135.
double ActivityWorkCell::layoutBelowPictures(double pictureBottom, bool showReplies)
{
    workCellSetY(*content, pictureBottom + 5);
    const std::string text = json::text(m_workData, "activityProductDes");
    if (!text.empty()) {
        setEmojiText(*content, text);
    } else {
        content->setText("");
        // An empty text skips the resizing, so the height left from an earlier record has to be
        // cleared by hand.
        workCellSetHeight(*content, 0);
    }
    workCellSetY(*toolButtonView, workCellBottom(*content));
    if (showReplies) {
        const Json& replies = ActivityWorkInfo::state(m_workData, ActivityWorkInfo::replyKey);
        if (replies.is_array() && !replies.empty()) {
            angleIcon->setHidden(false);
            std::string lines;
            for (const auto& reply : replies)
                lines += " " + json::text(reply, "replyNickName") + ": " + json::text(reply, "content") + "\n";
            // Removes the line break after the last reply, which would add an empty line to the
            // box. The array is known to hold at least one reply, so the string cannot be empty
            // here.
            lines.pop_back();
            setEmojiText(*replyLabel1, lines);
            workCellSetHeight(*commentBg, workCellBottom(*replyLabel1));
        } else {
            angleIcon->setHidden(true);
            replyLabel1->setText("");
            workCellSetHeight(*commentBg, 0);
        }
    } else {
        angleIcon->setHidden(true);
        replyLabel1->setText("");
        workCellSetHeight(*commentBg, 0);
    }
    workCellSetY(*commentView, workCellBottom(*toolButtonView));
    // The reply box is a child of the comment area, so its bottom edge is the height that area
    // needs: 6 when the box is empty, 42 when the box is 36 high.
    workCellSetHeight(*commentView, workCellBottom(*commentBg));
    return workCellBottom(*commentView) + 10;
}

double ActivityWorkCell::initImageAndContent(bool isDetail, bool)
{
    workHeadView->setHidden(true);
    workCellSetY(*workContentView, 0);
    const Layout layout = isDetail ? Layout::Detail : Layout::List;
    // The picture layout runs first as the argument and supplies the edge the rest hangs from.
    // Replies are shown in lists only, as the detail page has its own comment rows.
    const double height = layoutBelowPictures(layoutPictures(layout), !isDetail);
    workCellSetHeight(*workContentView, height - workContentView->frame().minY());
    return height;
}

// The own-works variant of setData. The pop-out is placed as for the current user, so the button
// to the author's works is hidden here.
void ActivityWorkCell::setMyWorkCellData(const Json& work, const std::optional<IndexPath>& index, bool showHeadView)
{
    if (!work.is_object())
        return;
    m_workData = work;
    m_curIndex = index;
    fillHeader(work);
    fillCounts(work, Layout::OwnWorks);
    fillBadge(work, Layout::OwnWorks, true);
    placePopOut(true);
    moreView->setHidden(true);
    angleIcon->setHidden(true);
    layoutOwnWork(showHeadView, false);
}

double ActivityWorkCell::caculateMyWorkCellHeight(const Json& work, const std::optional<IndexPath>&, bool showHeadView)
{
    if (!work.is_object())
        return 0;
    m_workData = work;
    return layoutOwnWork(showHeadView, true);
}

// One function for showing and measuring, so both give the same height. The flag must be set
// before the layout starts and is cleared at the end, or the next fill would load no pictures.
double ActivityWorkCell::layoutOwnWork(bool showHeadView, bool measuring)
{
    m_measuring = measuring;
    workHeadView->setHidden(!showHeadView);
    if (showHeadView)
        activityTitle->setText(json::text(m_workData, "activityTitle"));
    workCellSetY(*workContentView, showHeadView ? titleBarHeight : 0);
    double height = layoutBelowPictures(layoutPictures(Layout::OwnWorks), false);
    if (showHeadView)
        height += titleBarHeight;
    // The title bar is part of the row but lies above the content view. For a content height of
    // 135 with the bar, the row is 185 and the content view gets 185 - 50 = 135 again.
    workCellSetHeight(*workContentView, height - workContentView->frame().minY());
    m_measuring = false;
    return height;
}

// Leaves frames, pictures, pop-out and index alone, so counts can be renewed on a visible cell
// without changing its row height.
void ActivityWorkCell::updateCellData(const Json& work, bool isDetail)
{
    if (!work.is_object())
        return;
    m_workData = work;
    const Layout layout = isDetail ? Layout::Detail : Layout::List;
    fillHeader(work);
    fillCounts(work, layout);
    fillBadge(work, layout, false);
}

void ActivityWorkCell::moreButtonClickAction() { moreView->setHidden(!moreView->isHidden()); }

// Does nothing once the delegate is gone. The index is the one from the last fill and is empty for
// a cell filled without one.
void ActivityWorkCell::pictureTapped(View& view)
{
    if (auto target = delegate())
        target->imageClickAction(view, m_curIndex);
}

}
