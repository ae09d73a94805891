/*
 * Builds and fills one table row, either the homework post (index 0) or a child's answer (other
 * indexes). The constructor creates the subviews once with fixed columns. setData then fills them,
 * sizes the text and asks the row picture to show itself. Heights build up from top to bottom in
 * m_cellHeight, first text, then picture, button row, replies and bottom line, so
 * showTimeAndEditButton must start from a fresh base height on each run. A picture that arrives
 * later resets that base, lays the row out again and tells the delegate.
 */
#include "notices/older/HomeworkDetailCell.h"

#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

// Top of the text, below the time line that ends at 76. The height sum in setData is this value
// plus 15 points of space.
constexpr double kHomeworkContentY = 87;
constexpr double kHomeworkPictureX = 10;

// The detail screen insets its table by 8 points on both sides, so a row is 16 narrower than the
// screen: 304 on a screen 320 wide.
double homeworkRowWidth() { return Screen::main().bounds().size.width - 16; }

std::shared_ptr<Button> homeworkRowButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(13));
    button->setTitleColor(UITool::mainBlueColor(), ControlState::Normal);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(UITool::mainBlueColor());
    button->layer()->setCornerRadius(4);
    return button;
}

std::shared_ptr<EmojiTextLabel> homeworkEmojiLabel(const Rect& frame, double size)
{
    auto label = std::make_shared<EmojiTextLabel>(frame);
    label->setFont(Font::systemFont(size));
    label->setCustomEmojiRegex(HomeworkDetailCell::kEmotionPattern);
    label->setCustomEmojiPlistName("emotionImage.plist");
    return label;
}

}

HomeworkDetailCell::HomeworkDetailCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
    , m_picture(kHomeworkPictureX, Screen::main().bounds().size.width - 100, 3)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setupSubviews();
}

// Only the x positions and widths set here are final for the lower controls. A y of 0 is a
// placeholder that showTimeAndEditButton replaces once the text and picture heights are known.
void HomeworkDetailCell::setupSubviews()
{
    const double w = homeworkRowWidth();
    m_avatar = std::make_shared<ImageView>(Rect { 10, 12, 40, 40 });
    m_avatar->layer()->setCornerRadius(20);
    m_avatar->setClipsToBounds(true);
    m_avatar->setContentMode(ContentMode::ScaleAspectFill);
    m_name = std::make_shared<Label>(Rect { 60, 12, w - 130, 20 });
    m_name->setFont(Font::systemFont(15));
    m_title = std::make_shared<Label>(Rect { 60, 34, w - 70, 22 });
    m_title->setFont(Font::boldSystemFont(15));
    m_time = std::make_shared<Label>(Rect { 60, 60, w - 70, 16 });
    m_time->setFont(Font::systemFont(12));
    m_time->setTextColor(Color::white(0.55));
    m_shareMarker = std::make_shared<Label>(Rect { w - 50, 12, 40, 20 });
    m_shareMarker->setText("推荐");
    m_shareMarker->setFont(Font::systemFont(12));
    m_shareMarker->setTextAlignment(TextAlignment::Center);
    m_shareMarker->setTextColor(Color::whiteColor());
    m_shareMarker->setBackgroundColor(UITool::mainRedColor());
    m_content = homeworkEmojiLabel({ 10, kHomeworkContentY, w - 20, 20 }, 14);
    m_heart = std::make_shared<ImageView>(Rect { 12, 0, 18, 16 });
    m_praiseCount = std::make_shared<Label>(Rect { 34, 0, 40, 26 });
    m_praiseCount->setFont(Font::systemFont(13));
    m_praiseCount->setTextColor(Color::white(0.55));
    // This untitled button spans x 10 to 80, over both the heart and the count. It is added to the
    // content view after them, so it lies on top and takes taps on either one.
    m_praiseButton = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 0, 70, 26 });
    m_shareButton = homeworkRowButton({ w - 70, 0, 60, 26 }, "推荐");
    m_commentButton = homeworkRowButton({ w - 140, 0, 60, 26 }, "评论");
    m_replyLine = std::make_shared<View>(Rect { 10, 0, w - 20, 1 });
    m_replyLine->setBackgroundColor(UITool::mainGrayColor());
    m_reply = homeworkEmojiLabel({ 10, 0, w - 20, 20 }, 13);
    m_reply->setTextColor(Color::white(0.35));
    m_bottomLine = std::make_shared<View>(Rect { 0, 0, w, 1 });
    m_bottomLine->setBackgroundColor(UITool::mainGrayColor());
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_avatar, m_name, m_title, m_time, m_shareMarker, m_content,
             m_picture.frame(), m_picture.picture(), m_heart, m_praiseCount, m_praiseButton, m_shareButton, m_commentButton, m_replyLine,
             m_reply, m_bottomLine })
        contentView()->addSubview(view);
}

// The title names what a tap will do, so it is the reverse of the row's present state: a
// recommended answer, with "isShare" 0, offers to withdraw.
std::string HomeworkDetailCell::shareButtonTitle(const Json& record, int)
{
    return json::integerValue(record, "isShare") != 0 ? "推荐" : "撤销";
}

// An empty result is also the signal that hides the reply label and its line. One comment "hi" by
// A gives "\nA:hi\n"; the leading line break leaves a blank first line where the label reaches up
// above the line.
std::string HomeworkDetailCell::createReplyContent(const Json& commentList)
{
    if (!commentList.is_array() || commentList.empty())
        return {};
    std::string text = "\n";
    for (const Json& comment : commentList)
        text += json::text(comment, "accountName") + ":" + json::text(comment, "content") + "\n";
    return text;
}

// Changes y alone, which keeps the columns and sizes chosen in setupSubviews.
void HomeworkDetailCell::moveTo(View& view, double y)
{
    const Rect at = view.frame();
    view.setFrame({ at.x(), y, at.width(), at.height() });
}

// The cell may have held an answer before, so the controls that belong to answers are hidden
// explicitly and the title, which fillAnswer hides, is shown again.
void HomeworkDetailCell::fillPost(const Json& record)
{
    m_name->setText(json::text(record, "teacherName"));
    m_title->setText(json::text(record, "title"));
    m_title->setHidden(false);
    m_avatar->setImageWithURL(UserInfo::getImgUrl(json::member(record, "teacherLogo")), Image::imageNamed("user-logo"));
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_shareMarker, m_heart, m_praiseCount, m_praiseButton,
             m_commentButton, m_shareButton })
        view->setHidden(true);
    // The count shown is one more than the record's: a "browseNum" of 9 reads 10. The saturating
    // addition keeps the largest value from wrapping round.
    m_time->setText(format("时间：%@    浏览量：%d", json::text(record, "publishDateNew"), saturating::add(json::integerValue(record, "browseNum"), 1)));
}

void HomeworkDetailCell::fillAnswer(const Json& record, int index, int userType)
{
    // Zero means recommended here, and the marker, the button title and the modify button all
    // follow from it.
    const bool recommended = json::integerValue(record, "isShare") == 0;
    m_shareMarker->setHidden(!recommended);
    m_commentButton->setHidden(false);
    m_shareButton->setHidden(false);
    // A non-zero userType gets the recommend or withdraw button. Otherwise the answer of the
    // user's own child gets "修改", hidden once the answer is recommended, and another child's
    // answer gets neither the share nor the comment button. This must run before the layout, which
    // reads these hidden states to set the comment button's width.
    if (userType != 0) {
        m_shareButton->setTitle(shareButtonTitle(record, index), ControlState::Normal);
    } else if (json::integerValue(record, "memberId") == json::integerValue(UserInfo::sharedUserInfo()->babyId)) {
        m_shareButton->setTitle("修改", ControlState::Normal);
        m_shareButton->setHidden(recommended);
    } else {
        m_shareButton->setHidden(true);
        m_commentButton->setHidden(true);
    }
    m_name->setText(json::text(record, "babyName"));
    m_title->setHidden(true);
    m_avatar->setImageWithURL(UserInfo::getImgUrl(json::member(record, "babyLogo")), Image::imageNamed("user-logo"));
    m_praiseCount->setText(format("%d", json::intValue(record, "praiseNum")));
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_heart, m_praiseCount, m_praiseButton })
        view->setHidden(false);
    m_heart->setImage(Image::imageNamed(json::integerValue(record, "isPraise") >= 1 ? "praise-image-click" : "praise-image"));
    m_time->setText(format("时间：%@", json::text(record, "feedbackTimeNew")));
}

void HomeworkDetailCell::setData(const Json& record, int index, int userType)
{
    if (json::isNull(record))
        return;
    // Each line break becomes one character before the text is measured: "a\r\nb" counts as 3
    // UTF-16 units instead of 4 in the length given to resizeLabel.
    const std::string text = replaceAll(json::text(record, "content"), "\r\n", "\n");
    const Rect content = m_content->frame();
    if (index == 0) {
        fillPost(record);
        // A post without text (pictures only) takes no room for it, whatever row the cell held before.
        m_content->setFrame({ content.x(), kHomeworkContentY, content.width(), text.empty() ? 0 : content.height() });
    } else {
        fillAnswer(record, index, userType);
        m_content->setFrame(text.empty() ? Rect { content.x(), kHomeworkContentY - 10, content.width(), 0 } : Rect { content.x(), kHomeworkContentY, content.width(), content.height() });
    }
    m_content->setEmojiText(text);
    UITool::resizeLabel(*m_content, static_cast<std::int64_t>(utf16Length(text)), m_content->emojiAmount());
    // The base height for the layout that follows: a text 20 high gives 122.
    m_cellHeight = static_cast<int>(m_content->frame().height() + 102);

    m_laidOutWithPicture = false;
    // The picture callback holds the cell weakly, so a pending load doesn't keep it alive. The
    // cell has to be owned by a shared_ptr, or this pointer stays empty and the callback returns
    // without laying anything out.
    std::weak_ptr<HomeworkDetailCell> weak = std::static_pointer_cast<HomeworkDetailCell>(weak_from_this().lock());
    m_picture.show(json::member(record, "urls"), m_cellHeight, [weak, record, index](const std::shared_ptr<Image>& scaled) {
        auto self = weak.lock();
        if (!self)
            return;
        // The first layout may already have added the buttons and replies to m_cellHeight, so the
        // base is worked out again from the text, with 5 more points above the picture.
        self->m_cellHeight = static_cast<int>(self->m_content->frame().height() + 102 + 5);
        self->m_picture.place(self->m_cellHeight, scaled);
        self->m_laidOutWithPicture = true;
        self->showTimeAndEditButton(index, record);
        if (auto delegate = self->delegate.lock())
            delegate->contentDetailRefresh(index);
    });
    // A picture already in memory was laid out inside show; the heights are not added twice.
    if (!m_laidOutWithPicture)
        showTimeAndEditButton(index, record);
}

void HomeworkDetailCell::showTimeAndEditButton(int index, const Json& record)
{
    // Adds to m_cellHeight and never resets it, so a second run without a new base would count
    // everything twice. For an answer with text 20 high, picture height 0 and no replies: 122
    // becomes 127, the buttons go to 137, the heart to 142, the height grows by 36 to 163, and the
    // closing 20 makes 183.
    m_cellHeight += static_cast<int>(m_picture.height()) + 5;
    if (index != 0) {
        const double row = m_cellHeight + 10;
        for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_shareButton, m_praiseCount, m_praiseButton })
            moveTo(*view, row);
        moveTo(*m_heart, m_cellHeight + 15);
        if (!m_commentButton->isHidden()) {
            // With the share button hidden, the comment button widens from 60 to 120 into its
            // place. The width comes from the share button, not from the comment button itself, so
            // repeated layouts don't keep doubling it.
            const double width = m_shareButton->frame().width() * (m_shareButton->isHidden() ? 2 : 1);
            const Rect at = m_commentButton->frame();
            m_commentButton->setFrame({ at.x(), row, width, at.height() });
        }
        m_cellHeight += static_cast<int>(m_praiseButton->frame().height()) + 10;
    }
    const std::string replies = createReplyContent(json::member(record, "commentList"));
    m_replyLine->setHidden(replies.empty());
    m_reply->setHidden(replies.empty());
    if (!replies.empty()) {
        moveTo(*m_replyLine, m_cellHeight + 5);
        const Rect at = m_reply->frame();
        // The label starts 8 points above the running height, so its blank first line overlaps the
        // separator: at height 163 the line is at 168 and the label at 155. Its height goes back
        // to 20 before measuring, which drops the size left by an earlier row.
        m_reply->setFrame({ at.x(), double(m_cellHeight) - 8, at.width(), 20 });
        m_reply->setEmojiText(replies);
        UITool::resizeLabel(*m_reply, static_cast<std::int64_t>(utf16Length(replies)), m_reply->emojiAmount());
        m_cellHeight += static_cast<int>(m_reply->frame().height());
    }
    moveTo(*m_bottomLine, m_cellHeight + 20);
    m_cellHeight += 20;
}

}
