/*
 * Builds and fills one comment row, working out its height from top to bottom. awakeFromNib stores
 * the starting frames once; setData then sizes the comment text from them, puts the buttons below
 * it and the replies below those. m_cellHeight is the running total these steps share:
 * placeButtons reads it as the top of the button row and placeReplies adds to it, so their order
 * in setData matters.
 */
#include "classlife/courses/VLCourseListCell.h"

#include "widgets/cells/HomeworkRowLayout.h"

#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace vorlo {

namespace {

// Cuts the fraction off towards zero: 91.7 becomes 91. The running height is cut at each step of
// the sum, not once at the end.
int whole(double value) { return static_cast<int>(std::trunc(value)); }

void setY(View& view, double y)
{
    Rect f = view.frame();
    view.setFrame({ f.x(), y, f.width(), f.height() });
}

Nib::Objects buildCommentRow()
{
    const double w = Screen::main().size().width;
    auto cell = std::make_shared<VLCourseListCell>();
    cell->setFrame({ 0, 0, w, 100 });
    cell->contentView()->setFrame({ 0, 0, w, 100 });
    cell->userLogo = std::make_shared<ImageView>(Rect { 10, 10, 40, 40 });
    cell->userName = homeworkRowLabel({ 60, 10, w - 200, 18 }, Font::systemFont(14), UITool::mainBlueColor());
    cell->time = homeworkRowLabel({ w - 140, 10, 130, 18 }, Font::systemFont(12), Color::white(0.6));
    cell->time->setTextAlignment(TextAlignment::Right);
    cell->comment = homeworkRowText({ 60, 30, w - 70, 20 }, 14);
    cell->openButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 140, 60, 50, 24 });
    cell->replyButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 80, 60, 50, 24 });
    cell->replyButton->setTitle("回复", ControlState::Normal);
    for (const auto& button : { cell->openButton, cell->replyButton }) {
        button->titleLabel()->setFont(Font::systemFont(13));
        button->setTitleColor(UITool::mainBlueColor(), ControlState::Normal);
        button->layer()->setBorderColor(UITool::mainBlueColor());
        button->layer()->setBorderWidth(1);
        button->layer()->setCornerRadius(4);
    }
    cell->lineView = std::make_shared<View>(Rect { 60, 90, w - 70, 1 });
    cell->lineView->setBackgroundColor(UITool::mainGrayColor());
    cell->replyContent = homeworkRowText({ 60, 95, w - 70, 20 }, 13);
    auto bottom = std::make_shared<View>(Rect { 0, 99, w, 1 });
    bottom->setBackgroundColor(UITool::mainGrayColor());
    bottom->setAutoresizingMask(Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleWidth);
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->userLogo, cell->userName, cell->time, cell->comment,
             cell->openButton, cell->replyButton, cell->lineView, cell->replyContent, bottom })
        cell->contentView()->addSubview(view);
    // Must come after the views exist and have their frames, since it styles them through their
    // pointers and records the frames.
    cell->awakeFromNib();
    return { cell };
}

}

VLCourseListCell::VLCourseListCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<VLCourseListCell> VLCourseListCell::fromNib() { return homeworkCellFromNib<VLCourseListCell>(kNibName, &buildCommentRow); }

void VLCourseListCell::awakeFromNib()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    userLogo->layer()->setCornerRadius(20);
    userLogo->setClipsToBounds(true);
    userLogo->layer()->setBorderWidth(2);
    userLogo->setContentMode(ContentMode::ScaleAspectFill);
    configureHomeworkEmojiLabel(*comment);
    configureHomeworkEmojiLabel(*replyContent);
    // setData moves and resizes these views, so it starts from the stored frames each time;
    // without them a reused row would build on the previous comment's layout.
    m_commentFrame = comment->frame();
    m_replyFrame = replyButton->frame();
    m_openFrame = openButton->frame();
    m_replyContentFrame = replyContent->frame();
}

void VLCourseListCell::setData(const VLCommentListModel* model, bool showEditButton)
{
    // A null model returns before the reset, so the row keeps the content and height of its last
    // fill.
    if (!model)
        return;
    m_cellHeight = 0;
    userName->setText(model->nickname);
    time->setText(model->createTime);
    auto placeholder = Image::imageNamed("user-logo");
    if (model->logoUrl.empty())
        userLogo->setImageWithURL({}, placeholder);
    else
        userLogo->setImageWithURL(UserInfo::getImgUrl(Json(model->logoUrl)), placeholder);
    userLogo->layer()->setBorderColor(UITool::colorByLevel(json::integerValue(Json(model->level))));

    comment->setFrame(m_commentFrame);
    comment->setEmojiText(model->content);
    UITool::resizeLabel(*comment, static_cast<std::int64_t>(utf16Length(model->content)), comment->emojiAmount());
    Rect fitted = comment->frame();
    // The label gets 21 more than its fitted text, and the running height then adds 50 for the
    // space above and below it. A text fitted to 20 gives a label of 41 and a running height of
    // 91.
    comment->setFrame({ fitted.x(), fitted.y(), fitted.width(), fitted.height() + 21 });
    m_cellHeight = whole(comment->frame().height() + 50);

    placeButtons(*model, showEditButton);
    // The button row counts with the hide/open button's height, shown or not.
    m_cellHeight = whole(m_cellHeight + openButton->frame().height());
    placeReplies(model->reply);
}

void VLCourseListCell::placeButtons(const VLCommentListModel& model, bool showEditButton)
{
    const double y = m_cellHeight;
    if (showEditButton) {
        openButton->setHidden(false);
        replyButton->setHidden(false);
        openButton->setTitle(json::integerValue(Json(model.isOpen)) == 1 ? "隐藏" : "公开", ControlState::Normal);
        openButton->setFrame({ m_openFrame.x(), y, m_openFrame.width(), replyButton->frame().height() });
        replyButton->setFrame({ m_replyFrame.x(), y, m_replyFrame.width(), m_replyFrame.height() });
        return;
    }
    openButton->setHidden(true);
    auto user = UserInfo::sharedUserInfo();
    const long long type = json::integerValue(user->userType);
    const bool own = json::integerValue(Json(model.userId)) == json::integerValue(user->userId);
    // Without the edit buttons, replying is open to user types 0 and 1 and to the writer of the
    // comment; for others both buttons are hidden.
    replyButton->setHidden(!(type == 0 || type == 1 || own));
    // Shifted right by its own height, not its width: on a 320 wide screen the button built above
    // goes from x 240 to 264 and ends at 314.
    replyButton->setFrame({ m_replyFrame.x() + m_replyFrame.height(), y, m_replyFrame.width(), m_replyFrame.height() });
}

void VLCourseListCell::placeReplies(const Json& replies)
{
    std::string text = createReplyContent(replies);
    replyContent->setFrame(m_replyContentFrame);
    replyContent->setEmojiText(text);
    const bool any = !text.empty();
    lineView->setHidden(!any);
    replyContent->setHidden(!any);
    if (!any)
        return;
    UITool::resizeLabel(*replyContent, static_cast<std::int64_t>(utf16Length(text)), replyContent->emojiAmount());
    // The reply text begins with a line break, so it can start 8 above the running height with the
    // divider crossing its blank first line. At 115 the divider is at 120 and the text at 107; a
    // text 50 high ends at 157 and the row becomes 165.
    setY(*lineView, m_cellHeight + 5);
    setY(*replyContent, m_cellHeight - 8);
    m_cellHeight = whole(replyContent->frame().height() + m_cellHeight);
}

std::string VLCourseListCell::createReplyContent(const Json& replies)
{
    // An empty list must not give a lone line break: placeReplies takes non-empty text as the sign
    // to show the divider and the replies.
    if (!replies.is_array() || replies.empty())
        return {};
    std::string text = "\n";
    for (const Json& reply : replies)
        text += json::text(reply, "nickname") + ":" + json::text(reply, "content") + "\n";
    return text;
}

}
