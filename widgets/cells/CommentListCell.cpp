/*
 * Fills a comment row and measures it at the same time. setData works from top to bottom:
 * m_cellHeight starts at zero, grows with the comment text, then the button row, then the replies,
 * and serves on the way as the y position of the next part. The order of these steps therefore
 * cannot change. The row height is valid after setData has run with a record, and cells are
 * reused, so visibility and positions are set anew on every such fill.
 */
#include "widgets/cells/CommentListCell.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/Utf16.h"
#include "widgets/UITool.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr const char* kAppEmotionPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
constexpr const char* kAppEmotionList = "emotionImage.plist";
// Added to the height of the comment text: 30 points for its top offset in the layout, 20 as the
// gap before the buttons.
constexpr double kContentPadding = 50;
constexpr double kSeparatorBelowButtons = 5;
// The reply text begins with a line break, so its first line is blank. Raising the label by 8
// points lets that blank line overlap the button row and the separator instead of adding a visible
// gap.
constexpr double kRepliesAboveButtonsEnd = 8;

// Drops the fraction towards zero, so heights stay whole points: 67.9 becomes 67.
std::int32_t whole(double value) { return std::int32_t(std::trunc(value)); }

// A null value gives an empty text, and a value that is not a string, such as a number, is shown
// through its description.
std::string textOf(const Json& record, std::string_view key)
{
    const Json& value = json::member(record, key);
    if (StringUtil::checkIfNull(value))
        return {};
    return value.is_string() ? value.get<std::string>() : json::description(value);
}

void moveTo(View& view, double x, double y)
{
    Rect f = view.frame();
    view.setFrame({ x, y, f.width(), f.height() });
}

// The layout file's views for a cell of the main screen's width.
Nib::Objects buildLayout()
{
    const double w = Screen::main().size().width;
    auto cell = std::make_shared<CommentListCell>();
    cell->setFrame({ 0, 0, w, 100 });
    cell->contentView()->setFrame({ 0, 0, w, 100 });
    auto label = [](const Rect& frame, double size) {
        auto l = std::make_shared<Label>(frame);
        l->setFont(Font::systemFont(size));
        return l;
    };
    cell->headImage = std::make_shared<ImageView>(Rect { 10, 10, 40, 40 });
    cell->nickName = label({ 60, 10, w - 200, 18 }, 14);
    // Room for a whole "2016-05-12 10:30".
    cell->sendTime = label({ w - 140, 10, 130, 18 }, 12);
    cell->sendTime->setTextAlignment(TextAlignment::Right);
    cell->sendTime->setTextColor(Color::white(0.6));
    cell->content = label({ 60, 30, w - 70, 20 }, 14);
    cell->emojiContent = std::make_shared<EmojiTextLabel>(Rect { 60, 30, w - 70, 20 });
    cell->emojiContent->setFont(Font::systemFont(14));
    cell->openBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 140, 60, 50, 24 });
    cell->replyBtn = std::make_shared<Button>(ButtonType::Custom, Rect { w - 80, 60, 50, 24 });
    cell->replyBtn->setTitle("回复", ControlState::Normal);
    for (const auto& button : { cell->openBtn, cell->replyBtn }) {
        button->titleLabel()->setFont(Font::systemFont(13));
        button->setTitleColor(UITool::mainBlueColor(), ControlState::Normal);
        button->layer()->setBorderColor(UITool::mainBlueColor());
        button->layer()->setBorderWidth(1);
        button->layer()->setCornerRadius(4);
    }
    cell->replySepratorLine = std::make_shared<View>(Rect { 60, 90, w - 70, 1 });
    cell->replySepratorLine->setBackgroundColor(UITool::mainGrayColor());
    cell->emojiReplyContent = std::make_shared<EmojiTextLabel>(Rect { 60, 95, w - 70, 20 });
    cell->emojiReplyContent->setFont(Font::systemFont(13));
    cell->bottomLine = std::make_shared<ImageView>(Rect { 0, 99, w, 1 });
    cell->bottomLine->setBackgroundColor(UITool::mainGrayColor());
    // The line stays at the foot of the row, whatever height the table gives it.
    cell->bottomLine->setAutoresizingMask(Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleWidth);
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->headImage, cell->nickName,
             cell->sendTime, cell->content, cell->emojiContent, cell->openBtn, cell->replyBtn, cell->replySepratorLine,
             cell->emojiReplyContent, cell->bottomLine })
        cell->contentView()->addSubview(view);
    // Has to come after all views exist and have their frames, because awakeFromNib dereferences
    // them and records where the buttons are.
    cell->awakeFromNib();
    return { cell };
}

}

CommentListCell::CommentListCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void CommentListCell::registerLayout()
{
    // The flag makes the first call register this builder even if the name is already taken; the
    // exists check registers it again should the name have gone.
    static bool registered = false;
    if (registered && Nib::exists(kNibName))
        return;
    Nib::registerBuilder(kNibName, [](Responder*) { return buildLayout(); });
    registered = true;
}

std::shared_ptr<CommentListCell> CommentListCell::fromNib()
{
    registerLayout();
    Nib::Objects objects = Nib::load(kNibName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<CommentListCell>(objects.front());
}

void CommentListCell::awakeFromNib()
{
    headImage->layer()->setCornerRadius(20);
    headImage->setClipsToBounds(true);
    // A first look; setData replaces this colour with that of the commenter's level.
    headImage->layer()->setBorderColor(Color::white(0.667));
    headImage->layer()->setBorderWidth(2);
    headImage->setContentMode(ContentMode::ScaleAspectFill);
    for (const auto& label : { emojiContent, emojiReplyContent }) {
        label->setCustomEmojiRegex(kAppEmotionPattern);
        label->setCustomEmojiPlistName(kAppEmotionList);
    }
    // Saved once, since later fills move the buttons. Taking x from these copies keeps a shift
    // made for one record from adding up on the next.
    m_openLayoutFrame = openBtn->frame();
    m_replyLayoutFrame = replyBtn->frame();
}

void CommentListCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
}

void CommentListCell::setData(const Json& record, bool showEditButton)
{
    // A reused cell keeps its previous contents and height in this case.
    if (!record.is_object())
        return;
    m_cellHeight = 0;
    nickName->setText(textOf(record, "accountName"));
    sendTime->setText(textOf(record, "commentTime"));

    auto placeholder = Image::imageNamed("user-logo");
    const Json& logo = json::member(record, "logoUrl");
    // Both branches set a picture, so that a reused row does not go on showing the previous
    // commenter's.
    if (StringUtil::checkIfNull(logo))
        headImage->setImageWithURL({}, placeholder);
    else
        headImage->setImageWithURL(UserInfo::getImgUrl(logo), placeholder);
    headImage->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(record, "level")));
    headImage->layer()->setBorderWidth(2);

    std::string comment = textOf(record, "content");
    emojiContent->setEmojiText(comment);
    // The length is counted in UTF-16 units, not UTF-8 bytes: a common Chinese character counts as
    // 1 instead of 3. The emoji amount is read after setEmojiText, so that it belongs to this
    // comment.
    UITool::resizeLabel(*emojiContent, std::int64_t(toUtf16(comment).size()), emojiContent->emojiAmount());
    m_cellHeight = whole(emojiContent->frame().height() + kContentPadding);

    // Must precede the addition below, as the buttons' top is the height reached so far. With text
    // 17.9 points high that is 67, and the 24-point button row brings it to 91.
    placeButtons(showEditButton, record);
    // The row of buttons counts with the toggle's height, shown or not.
    m_cellHeight = whole(openBtn->frame().height() + m_cellHeight);
    placeReplies(json::member(record, "replyArr"));
}

void CommentListCell::placeButtons(bool showEditButton, const Json& record)
{
    const double y = m_cellHeight;
    if (showEditButton) {
        openBtn->setHidden(false);
        replyBtn->setHidden(false);
        openBtn->setTitle(json::integerValue(record, "isShare") != 0 ? "公开" : "隐藏", ControlState::Normal);
        moveTo(*openBtn, m_openLayoutFrame.x(), y);
        moveTo(*replyBtn, m_replyLayoutFrame.x(), y);
        return;
    }
    openBtn->setHidden(true);
    auto user = UserInfo::sharedUserInfo();
    bool teacher = json::integerValue(user->userType) == 1;
    bool own = json::integerValue(record, "accountId") == json::integerValue(user->userId);
    // Without the toggle, replying is offered to users of type 1 and to the comment's own author.
    replyBtn->setHidden(!teacher && !own);
    moveTo(*replyBtn, m_replyLayoutFrame.x() + m_replyLayoutFrame.height(), y);
}

void CommentListCell::placeReplies(const Json& replies)
{
    std::string text = createReplyContent(replies);
    // Set even when empty, which clears the replies of the record shown before.
    emojiReplyContent->setEmojiText(text);
    bool any = !text.empty();
    replySepratorLine->setHidden(!any);
    emojiReplyContent->setHidden(!any);
    if (!any)
        return;
    UITool::resizeLabel(*emojiReplyContent, std::int64_t(toUtf16(text).size()), emojiReplyContent->emojiAmount());
    // Continuing from 91: the separator goes to 96 and the label to 83. A label 48 points high
    // ends at 131 and the row at 139, which leaves 8 points below the replies.
    moveTo(*replySepratorLine, replySepratorLine->frame().x(), m_cellHeight + kSeparatorBelowButtons);
    moveTo(*emojiReplyContent, emojiReplyContent->frame().x(), m_cellHeight - kRepliesAboveButtonsEnd);
    m_cellHeight = whole(emojiReplyContent->frame().height() + m_cellHeight);
}

std::string CommentListCell::createReplyContent(const Json& replies)
{
    if (!replies.is_array() || replies.empty())
        return {};
    std::string text = "\n";
    // A reply whose name or content is null still gets its line, with nothing on that side of the
    // colon.
    for (const Json& reply : replies)
        text += textOf(reply, "accountName") + ":" + textOf(reply, "content") + "\n";
    return text;
}

}
