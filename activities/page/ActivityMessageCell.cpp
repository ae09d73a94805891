/*
 * Builds a message row in code and lays it out from top to bottom for one JSON record. setData
 * fills the sender's part and then calls caculateCellHeight, which fits the texts, stacks the grey
 * box and the work preview below them and returns the row height. Drawing and measuring therefore
 * take the same path and cannot disagree. awakeFromNib has to run before either, because the
 * preview is placed from the frame it saves. Cells are reused, so each branch sets again what the
 * other one may have changed.
 */
#include "activities/page/ActivityMessageCell.h"

#include "activities/ActivityWorkInfo.h"
#include "widgets/LastNibObject.h"

#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <string>
#include <vector>

namespace vorlo {

namespace {

constexpr double kMessageFirstTop = 34;
constexpr double kMessageReplyX = 60;

std::shared_ptr<EmojiTextLabel> messageLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<EmojiTextLabel>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

void messageSetY(View& view, double y)
{
    const Rect f = view.frame();
    view.setFrame({ f.minX(), y, f.width(), f.height() });
}

void messageSetHeight(View& view, double height)
{
    const Rect f = view.frame();
    view.setFrame({ f.minX(), f.minY(), f.width(), height });
}

std::string messageRange(std::size_t location, std::size_t length) { return TextRange { location, length }.toString(); }

// The label grown to its text, at its full layout width.
void messageGrownText(EmojiTextLabel& label, double width, const std::string& text, const std::vector<std::string>& ranges)
{
    // The full width is restored before fitting, so a frame left narrower by an earlier text does
    // not limit this one. The text is also set before emojiAmount is read, so that the amount
    // belongs to the new text.
    const Rect f = label.frame();
    label.setFrame({ f.minX(), f.minY(), width, f.height() });
    label.setEmojiText(text, ranges);
    UITool::resizeLabel(label, static_cast<std::int64_t>(utf16Length(text)), label.emojiAmount());
}

// Only null counts as having no value: an empty string is a value and takes the same branch as a
// filled one.
bool messageHasValue(const Json& record, const char* key) { return !json::member(record, key).is_null(); }

Nib::Objects buildMessageCell()
{
    const double w = Screen::main().bounds().size.width;
    auto cell = std::make_shared<ActivityMessageCell>();
    cell->setFrame({ 0, 0, w, 150 });
    cell->contentView()->setFrame({ 0, 0, w, 150 });
    cell->userLogo = std::make_shared<ImageView>(Rect { 10, 10, 40, 40 });
    cell->nickname = std::make_shared<Label>(Rect { kMessageReplyX, 10, w - 180, 20 });
    cell->nickname->setFont(Font::systemFont(14));
    cell->nickname->setTextColor(UITool::mainBlueColor());
    cell->time = std::make_shared<Label>(Rect { w - 130, 10, 120, 20 });
    cell->time->setFont(Font::systemFont(12));
    cell->time->setTextColor(Color::white(0.6));
    cell->time->setTextAlignment(TextAlignment::Right);
    cell->firstContent = messageLabel({ kMessageReplyX, kMessageFirstTop, w - 70, 20 }, 14, Color::white(0.2));
    // The icon follows the praise line: its five characters at 14 points take about 70 points, so
    // an offset of 74 leaves a small gap.
    cell->praiseIcon = std::make_shared<ImageView>(Rect { kMessageReplyX + 74, kMessageFirstTop, 20, 20 });
    cell->praiseIcon->setImage(Image::imageNamed("praise-red"));
    const double boxWidth = w - 70;
    cell->replyView = std::make_shared<View>(Rect { kMessageReplyX, kMessageFirstTop + 20, boxWidth, 90 });
    cell->replyView->setBackgroundColor(UITool::mainGrayColor());
    cell->secondContent = messageLabel({ 8, 8, boxWidth - 16, 20 }, 13, Color::white(0.3));
    cell->workView = std::make_shared<View>(Rect { 8, 28, boxWidth - 16, 60 });
    cell->workView->setBackgroundColor(Color::whiteColor());
    cell->workLogo = std::make_shared<ImageView>(Rect { 5, 5, 50, 50 });
    cell->workLogo->setContentMode(ContentMode::ScaleAspectFill);
    cell->videoIcon = std::make_shared<ImageView>(Rect { 15, 15, 20, 20 });
    cell->videoIcon->setImage(Image::imageNamed("video-play"));
    // The text starts 7 points right of the picture, which ends at 55, and stops 5 points before
    // the right edge of workView.
    cell->thirdContent = messageLabel({ 62, 5, boxWidth - 16 - 67, 50 }, 13, Color::white(0.4));
    // videoIcon is added after workLogo so that it is drawn on top of the picture.
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(cell->workLogo), std::shared_ptr<View>(cell->videoIcon),
             std::shared_ptr<View>(cell->thirdContent) })
        cell->workView->addSubview(view);
    cell->replyView->addSubview(cell->secondContent);
    cell->replyView->addSubview(cell->workView);
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(cell->userLogo), std::shared_ptr<View>(cell->nickname),
             std::shared_ptr<View>(cell->time), std::shared_ptr<View>(cell->firstContent), std::shared_ptr<View>(cell->praiseIcon),
             std::shared_ptr<View>(cell->replyView) })
        cell->contentView()->addSubview(view);
    return { cell };
}

}

ActivityMessageCell::ActivityMessageCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void ActivityMessageCell::registerLayout()
{
    if (!Nib::exists(kNibName))
        Nib::registerBuilder(kNibName, [](Responder*) { return buildMessageCell(); });
}

std::shared_ptr<ActivityMessageCell> ActivityMessageCell::fromNib()
{
    registerLayout();
    return lastNibObject<ActivityMessageCell>(kNibName);
}

void ActivityMessageCell::awakeFromNib()
{
    userLogo->setClipsToBounds(true);
    // Half of the 40 point side, which makes the avatar a circle.
    userLogo->layer()->setCornerRadius(20);
    userLogo->layer()->setBorderWidth(2);
    workLogo->setClipsToBounds(true);
    for (const auto& label : { firstContent, secondContent, thirdContent }) {
        label->setCustomEmojiRegex(ActivityWorkInfo::emotionPattern);
        label->setCustomEmojiPlistName(ActivityWorkInfo::emotionList);
    }
    // Saved before any record is shown, because layoutWorkPreview overwrites this frame for works
    // without a picture and needs the original to go back to.
    m_thirdContentFrame = thirdContent->frame();
}

void ActivityMessageCell::setData(const Json& message, int messageType)
{
    if (message.is_null())
        return;
    userLogo->setImageWithURL(UserInfo::getImgUrl(json::member(message, "replyLogoUrl")), Image::imageNamed("user-logo"));
    userLogo->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(message, "level")));
    nickname->setText(json::text(message, "replyNickName"));
    time->setText(json::text(message, "create_time"));
    // The returned height is dropped here; the call is made for the layout it leaves behind.
    caculateCellHeight(message, messageType);
}

// Measuring changes the cell: texts, frames and hidden flags are all set for the record, and the
// work picture is requested too. That is why heights are taken on a spare cell and not on one that
// is on screen. Each view is placed from the bottom of the one above it, so the steps must keep
// their order.
double ActivityMessageCell::caculateCellHeight(const Json& message, int messageType)
{
    if (message.is_null())
        return 0;
    const double boxWidth = replyView->frame().width();
    // Any type other than praiseMessage is laid out as a comment.
    if (messageType != praiseMessage) {
        praiseIcon->setHidden(true);
        secondContent->setHidden(false);
        const std::string content = json::text(message, "content");
        if (messageHasValue(message, "parent_id")) {
            const std::string to = json::text(message, "toReplyNickName");
            messageGrownText(*firstContent, boxWidth, format("回复 %@: %@", to, content), { messageRange(2, utf16Length(to)) });
        } else {
            messageGrownText(*firstContent, boxWidth, content, {});
        }
        messageSetY(*replyView, firstContent->frame().maxY());
        if (messageHasValue(message, "parentContent")) {
            const std::string name = json::text(message, "parentReplyName");
            const std::string quoted = json::text(message, "parentContent");
            const std::size_t nameLength = utf16Length(name);
            if (messageHasValue(message, "parentToReplyName")) {
                const std::string to = json::text(message, "parentToReplyName");
                // Ranges count UTF-16 units, as the label's text does. With a name of 3 units, 回复
                // takes units 3 and 4, so the second name starts at 3 + 2 = 5.
                messageGrownText(*secondContent, boxWidth - 16, format("%@回复%@：%@", name, to, quoted),
                    { messageRange(0, nameLength), messageRange(nameLength + 2, utf16Length(to)) });
            } else {
                messageGrownText(*secondContent, boxWidth - 16, format(" %@: %@", name, quoted), { messageRange(0, nameLength) });
            }
        } else {
            secondContent->setEmojiText(std::string());
            // With no earlier comment the label shrinks to nothing, so its bottom equals its top
            // at 8 and the work preview moves up into its place.
            messageSetHeight(*secondContent, 0);
        }
        messageSetY(*workView, secondContent->frame().maxY());
        layoutWorkPreview(message);
        // The box can be sized only now, since layoutWorkPreview has just set the height of
        // workView. With a picture and no earlier comment that is 8 + 65 + 10 = 83.
        messageSetHeight(*replyView, workView->frame().maxY() + 10);
    } else {
        praiseIcon->setHidden(false);
        // The praise line stands at its layout place: a cell reused from a comment may have grown it.
        firstContent->setFrame({ kMessageReplyX, kMessageFirstTop, boxWidth, 20 });
        firstContent->setEmojiText("送给我一个");
        messageSetY(*replyView, firstContent->frame().maxY());
        secondContent->setHidden(true);
        // The hidden label still has a frame, so the preview goes to its top and not its bottom;
        // otherwise the height of an old comment would leave a gap.
        messageSetY(*workView, secondContent->frame().minY());
        layoutWorkPreview(message);
        messageSetY(*workView, secondContent->frame().minY());
        // With a picture this is 5 + 65 + 10 = 80. The box starts at 34 + 20 = 54, so the praise
        // row comes to 54 + 80 + 10 = 144.
        messageSetHeight(*replyView, workLogo->frame().minY() + workView->frame().height() + 10);
    }
    return replyView->frame().maxY() + 10;
}

void ActivityMessageCell::layoutWorkPreview(const Json& message)
{
    const long long type = json::integerValue(message, "activityType");
    const std::string picture = json::text(message, "productUrl");
    // A work of type 2, or one without a picture address, is shown as text alone. The video icon
    // appears only on a picture of type 1.
    if (type != 2 && !picture.empty()) {
        workLogo->setHidden(false);
        thirdContent->setFrame(m_thirdContentFrame);
        videoIcon->setHidden(type != 1);
        workLogo->setImageWithURL(UserInfo::getImgUrl(picture), Image::imageNamed("user-logo"));
        // The picture ends at 55, so workView becomes 65 high.
        messageSetHeight(*workView, workLogo->frame().maxY() + 10);
    } else {
        workLogo->setHidden(true);
        videoIcon->setHidden(true);
        const Rect logo = workLogo->frame();
        // The text moves to the picture's corner and gains its width. The width is taken from the
        // saved frame and not the current one, so repeated calls do not widen it further.
        thirdContent->setFrame({ logo.minX(), logo.minY(), m_thirdContentFrame.width() + logo.width(), m_thirdContentFrame.height() });
        messageSetHeight(*workView, thirdContent->frame().maxY());
    }
    std::string text = json::text(message, "activityProductDes");
    // A work without a description gets a stock phrase: 发表视频 for type 1 and 发表图片 for the rest.
    if (text.empty())
        text = type == 1 ? "发表视频" : "发表图片";
    thirdContent->setEmojiText(format(" %@: %@", json::text(message, "productNickName"), text));
}

}
