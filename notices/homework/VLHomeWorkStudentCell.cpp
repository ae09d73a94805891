/*
 * Builds a table row that shows either an answer to a homework or a background task that is being
 * sent, and works out the row's height. studentLayout creates the views with default frames, and
 * awakeFromNib records those frames and sets up the media helper. The two setData overloads fill
 * the same views, so each has to undo what the other may have left behind. Both place the media
 * first, then the text below it, then the buttons below the text, and m_cellHeight gathers the
 * height they return.
 */
#include "notices/homework/VLHomeWorkStudentCell.h"

#include "notices/homework/VLHomeWorkModel.h"
#include "widgets/cells/HomeworkRowLayout.h"

#include "core/StringUtil.h"
#include "core/background/VLBackgroundTask.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/UITool.h"
#include "widgets/cells/CommentListCell.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/AttributedString.h"

namespace vorlo {

namespace {

// Top of the picture area, in the default layout and for pending tasks alike. The avatar ends
// above it, at 12 + 60 = 72.
constexpr double kPendingTop = 90;
constexpr double kMargin = 10;

double screenWidth() { return Screen::main().size().width; }

// Lays the row out in code for the current screen width. The frames set here are more than a first
// look: awakeFromNib keeps some of them as the positions later fills return to.
Nib::Objects studentLayout()
{
    const double w = screenWidth();
    const double imageHeight = HomeworkRowMedia::imageHeightFor(w);
    auto cell = std::make_shared<VLHomeWorkStudentCell>();
    cell->setFrame({ 0, 0, w, 300 });
    cell->contentView()->setFrame({ 0, 0, w, 300 });
    cell->iconImageW = std::make_shared<ImageView>(Rect { 10, 12, 60, 60 });
    cell->nameLab = homeworkRowLabel({ 80, 16, w - 140, 20 }, Font::boldSystemFont(15), Color::black());
    cell->shareIcon = std::make_shared<ImageView>(Rect { w - 50, 14, 40, 20 });
    cell->shareIcon->setImage(Image::imageNamed("homework-recommended"));
    cell->timeLB = homeworkRowLabel({ 80, 44, w - 90, 18 }, Font::systemFont(12), Color::white(0.6));
    cell->retryButton = std::make_shared<Button>(ButtonType::Custom, Rect { 80, 40, 120, 26 });
    cell->issuseImgs = std::make_shared<ImageView>(Rect { kMargin, kPendingTop, w - 20, imageHeight });
    cell->iconImage = std::make_shared<ImageView>(Rect { 0, 0, 50, 50 });
    cell->iconImage->setImage(Image::imageNamed("video-play"));
    const double textTop = kPendingTop + imageHeight + 5;
    cell->content = homeworkRowText({ kMargin, textTop, w - 20, 20 }, 15);
    // The four buttons are 64 wide with gaps of 6 and end 10 before the right edge. At a width of
    // 320 they start at 36, 106, 176 and 246. The 30 is the text's height of 20 plus the gap of 10
    // that placeButtons also uses.
    const double buttonsTop = textTop + 30;
    cell->screenButton = homeworkRowButton({ w - 284, buttonsTop, 64, 26 }, VLHomeWorkStudentCell::openButtonImage(1, 0),
        VLHomeWorkStudentCell::openButtonTitle(1, 0));
    cell->commentButton = homeworkRowButton({ w - 214, buttonsTop, 64, 26 }, VLHomeWorkStudentCell::kCommentImage,
        VLHomeWorkStudentCell::kCommentTitle);
    cell->recommendButton = homeworkRowButton({ w - 144, buttonsTop, 64, 26 }, VLHomeWorkStudentCell::shareButtonImage(1, 0),
        VLHomeWorkStudentCell::shareButtonTitle(1, 0));
    cell->praiseButton = homeworkRowButton({ w - 74, buttonsTop, 64, 26 }, "dianz1", "    点赞");
    cell->replySepratorLine = std::make_shared<View>(Rect { kMargin, buttonsTop + 36, w - 20, 1 });
    cell->replySepratorLine->setBackgroundColor(UITool::mainGrayColor());
    cell->emojiReplyContent = homeworkRowText({ kMargin, buttonsTop + 40, w - 20, 20 }, 13);
    // The explicit element type lets views of different classes share one list. The order is also
    // the stacking order: iconImage comes after issuseImgs, so the play mark lies over the
    // picture.
    for (std::shared_ptr<View> view : std::initializer_list<std::shared_ptr<View>> { cell->iconImageW, cell->nameLab, cell->shareIcon,
             cell->timeLB, cell->retryButton, cell->issuseImgs, cell->content, cell->iconImage, cell->screenButton, cell->commentButton,
             cell->recommendButton, cell->praiseButton, cell->replySepratorLine, cell->emojiReplyContent })
        cell->contentView()->addSubview(view);
    // Has to come last, because it reads the frames and uses the views created above.
    cell->awakeFromNib();
    return { cell };
}

}

VLHomeWorkStudentCell::VLHomeWorkStudentCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<VLHomeWorkStudentCell> VLHomeWorkStudentCell::fromNib() { return homeworkCellFromNib<VLHomeWorkStudentCell>(kNibName, &studentLayout); }

// Sets what stays the same for the life of the cell and records the default frames before any fill
// moves the views.
void VLHomeWorkStudentCell::awakeFromNib()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_imageHeight = HomeworkRowMedia::imageHeightFor(screenWidth());
    // Half of the 60 point side, which makes the avatar a circle.
    iconImageW->layer()->setCornerRadius(30);
    iconImageW->setClipsToBounds(true);
    iconImageW->setContentMode(ContentMode::ScaleAspectFill);
    issuseImgs->setContentMode(ContentMode::ScaleAspectFill);
    issuseImgs->setClipsToBounds(true);
    iconImage->setHidden(true);
    retryButton->setHidden(true);
    m_issuseFrame = issuseImgs->frame();
    m_contentFrame = content->frame();
    m_commentFrame = commentButton->frame();
    // Holder for the pictures of a pending task. It starts with no height and is hidden while the
    // row shows an answer.
    bgImageView = std::make_shared<View>(Rect { 0, kPendingTop, screenWidth(), 0 });
    contentView()->addSubview(bgImageView);
    m_media = std::make_unique<HomeworkRowMedia>(contentView(), issuseImgs, iconImage, content, m_imageHeight);
    m_media->setPlayMarkTappable(true);
    // The handler reads m_curIndex at the moment of the tap, so a reused cell reports the row it
    // was last filled for. Capturing this is possible because the cell owns m_media, and with it
    // the handler.
    m_media->onTap = [this](ImageView& tapped) {
        if (auto listener = delegate())
            listener->imageClickAction1(tapped, m_curIndex);
    };
    m_cellHeight = praiseButton->frame().maxY() + 10;
}

// The flag reads the other way round from its name: nonzero means not yet recommended, so the
// button offers to recommend, and zero means already recommended, so it offers to withdraw. The
// second argument has no effect.
std::string VLHomeWorkStudentCell::shareButtonTitle(long long isShare, int) { return isShare != 0 ? "    推荐" : "    撤销"; }
std::string VLHomeWorkStudentCell::shareButtonImage(long long isShare, int) { return isShare != 0 ? "btn-recommend" : "btn-remove"; }
// The label names the action and not the state: an open answer (nonzero) offers to hide it, a
// hidden one (zero) offers to make it public.
std::string VLHomeWorkStudentCell::openButtonTitle(long long isOpen, int) { return isOpen != 0 ? "    屏蔽" : "    公开"; }
std::string VLHomeWorkStudentCell::openButtonImage(long long isOpen, int) { return isOpen != 0 ? "btn-screen" : "btn-reopen"; }

std::string VLHomeWorkStudentCell::createReplyContent(const Json& comments) { return CommentListCell::createReplyContent(comments); }

void VLHomeWorkStudentCell::showAvatar(const std::string& logo, int level)
{
    iconImageW->setImageWithURL(UserInfo::getImgUrl(Json(logo)), Image::imageNamed("user-logo"));
    iconImageW->layer()->setBorderWidth(2);
    iconImageW->layer()->setBorderColor(UITool::colorByLevel(level));
}

// An answer shows the row's own picture view in place, no pending pictures and every button.
void VLHomeWorkStudentCell::resetForAnswer()
{
    // Iterates over a copy, since removeFromSuperview changes the list of subviews. issuseImgs is
    // spared because it belongs to the row and is moved back below.
    for (const auto& view : std::vector(bgImageView->subviews()))
        if (view != issuseImgs)
            view->removeFromSuperview();
    // A pending task with exactly one picture moves issuseImgs into bgImageView. Left there, it
    // would vanish with the hidden holder and its frame would count from the holder's origin.
    if (issuseImgs->superview().get() != contentView().get()) {
        contentView()->addSubview(issuseImgs);
        issuseImgs->setFrame(m_issuseFrame);
    }
    issuseImgs->setUserInteractionEnabled(true);
    bgImageView->setHidden(true);
    retryButton->setHidden(true);
    // screenButton is left out, because setData sets its visibility from isShare on each fill.
    for (const auto& button : { commentButton, recommendButton, praiseButton })
        button->setHidden(false);
    content->setFrame(m_contentFrame);
}

// Puts the buttons 10 below the text and ends the cell 10 below them. With text ending at 200 and
// buttons 26 high, they start at 210 and the cell height becomes 246. Without allFour,
// praiseButton is not moved and the height is measured from commentButton.
void VLHomeWorkStudentCell::placeButtons(double textBottom, bool allFour)
{
    for (const auto& button : { screenButton, commentButton, recommendButton })
        moveHomeworkView(*button, textBottom + 10);
    if (allFour) {
        moveHomeworkView(*praiseButton, textBottom + 10);
        m_cellHeight = praiseButton->frame().maxY() + 10;
    } else {
        m_cellHeight = commentButton->frame().maxY() + 10;
    }
}

double VLHomeWorkStudentCell::initImageAndContent(const Json& record, int)
{
    const std::string text = StringUtil::flattenHTML(VLHomeWorkModel::text(json::member(record, "content")), true);
    const double textBottom = m_media->layout(json::member(record, "photoType"), json::member(record, "urls"),
        json::member(record, "videoLogoUrl"), text);
    auto user = UserInfo::sharedUserInfo();
    // This looks at the signed-in user's type and permission, not at the userType passed to
    // setData.
    placeButtons(textBottom, json::integerValue(user->userType) == 1 && UserPermission::hasHomeworkViewPermission());
    return m_cellHeight;
}

// The user's own praise takes priority over the count: isPraise 1 gives the second image and the
// number, even for 0. Otherwise a count of 0 shows the word and a count of 3 shows the number with
// the first image.
void VLHomeWorkStudentCell::showPraise(Button& button, const Json& record)
{
    const long long count = json::integerValue(record, "praiseNum");
    if (json::integerValue(record, "isPraise") >= 1)
        styleHomeworkButton(button, "dianz2", format(" %d", count));
    else if (count == 0)
        styleHomeworkButton(button, "dianz1", "    点赞");
    else
        styleHomeworkButton(button, "dianz1", format(" %d", count));
}

// Needs the buttons placed and m_cellHeight set by initImageAndContent, since it extends that
// height. Without replies it hides the line and the text and leaves the height as it was.
void VLHomeWorkStudentCell::showTimeAndEditButton(int, const Json& record)
{
    const std::string replies = createReplyContent(json::member(record, "commentList"));
    emojiReplyContent->setEmojiText(replies);
    const bool any = !replies.empty();
    replySepratorLine->setHidden(!any);
    emojiReplyContent->setHidden(!any);
    if (!any)
        return;
    moveHomeworkView(*replySepratorLine, recommendButton->frame().maxY() + 10);
    // Starting 8 above the old bottom leaves 8 free below the text. With a height of 246 and
    // replies 40 high, the text runs from 238 to 278 and the cell ends at 286. The label must be
    // resized before its height is added.
    moveHomeworkView(*emojiReplyContent, m_cellHeight - 8);
    UITool::resizeLabel(*emojiReplyContent, static_cast<std::int64_t>(utf16Length(replies)), emojiReplyContent->emojiAmount());
    m_cellHeight += emojiReplyContent->frame().height();
}

double VLHomeWorkStudentCell::setData(const Json& record, const IndexPath& indexPath, int userType)
{
    // Anything but an object leaves the views as they are and returns the height of the previous
    // fill, or the default height for a new cell.
    if (!record.is_object())
        return m_cellHeight;
    m_curIndex = indexPath;
    resetForAnswer();
    initImageAndContent(record, indexPath.row);
    nameLab->setText(VLHomeWorkModel::text(json::member(record, "babyName")));
    showAvatar(VLHomeWorkModel::text(json::member(record, "babyLogo")), json::intValue(record, "level"));
    timeLB->setText(VLHomeWorkModel::text(json::member(record, "feedbackTimeNew")));

    m_isShare = json::integerValue(record, "isShare");
    // Zero means recommended: the badge shows and the button for hiding the answer goes away.
    shareIcon->setHidden(m_isShare != 0);
    screenButton->setHidden(m_isShare == 0);
    if (userType == 1) {
        styleHomeworkButton(*recommendButton, shareButtonImage(m_isShare, indexPath.row), shareButtonTitle(m_isShare, indexPath.row));
        styleHomeworkButton(*commentButton, kCommentImage, kCommentTitle);
    } else {
        // For other user types praiseButton is hidden and recommendButton takes over its role
        // further down, so showPraise styles it instead. commentButton remains only on the user's
        // own answer, where it offers to modify it.
        praiseButton->setHidden(true);
        const bool own = json::integerValue(record, "memberId") == json::integerValue(UserInfo::sharedUserInfo()->babyId);
        commentButton->setHidden(!own);
        if (own)
            styleHomeworkButton(*commentButton, kModifyImage, kModifyTitle);
    }
    showPraise(userType == 1 ? *praiseButton : *recommendButton, record);
    showTimeAndEditButton(indexPath.row, record);

    // Targets from an earlier fill must come off for every user type. Where recommendButton serves
    // as the praise button, a leftover target would run shareAction on a tap.
    recommendButton->removeTarget(this);
    screenButton->removeTarget(this);
    if (userType == 1) {
        recommendButton->addTarget(this, &VLHomeWorkStudentCell::shareAction, ControlEvent::TouchUpInside);
        m_isOpen = json::integerValue(record, "isOpen");
        styleHomeworkButton(*screenButton, openButtonImage(m_isOpen, indexPath.row), openButtonTitle(m_isOpen, indexPath.row));
        screenButton->addTarget(this, &VLHomeWorkStudentCell::openAction, ControlEvent::TouchUpInside);
    }
    return m_cellHeight;
}

// Measures by filling the cell completely, so a call changes the cell's content and index as well
// as returning the height.
double VLHomeWorkStudentCell::returnCellHeight(const Json& record, const IndexPath& indexPath, int userType)
{
    return setData(record, indexPath, userType);
}

// Flips only the cell's own flag and the views that depend on it. The record is not touched, so
// the next setData takes the flag from its record again.
void VLHomeWorkStudentCell::shareAction(Button& sender)
{
    m_isShare = m_isShare == 0 ? 1 : 0;
    styleHomeworkButton(sender, shareButtonImage(m_isShare, 0), shareButtonTitle(m_isShare, 0));
    shareIcon->setHidden(m_isShare != 0);
    screenButton->setHidden(m_isShare == 0);
}

void VLHomeWorkStudentCell::openAction(Button& sender)
{
    m_isOpen = m_isOpen == 0 ? 1 : 0;
    styleHomeworkButton(sender, openButtonImage(m_isOpen, 0), openButtonTitle(m_isOpen, 0));
}

// Rebuilds the holder's content on each call. One picture reuses the row's large picture view; any
// other number, zero included, hides that view and gives each picture a square in the grid.
void VLHomeWorkStudentCell::layoutPendingPictures(const std::vector<std::shared_ptr<Image>>& pictures)
{
    const double w = screenWidth();
    const double side = HomeworkRowMedia::gridSide(w);
    const std::size_t count = pictures.size();
    for (const auto& view : std::vector(bgImageView->subviews()))
        if (view != issuseImgs)
            view->removeFromSuperview();
    if (count == 1) {
        bgImageView->addSubview(issuseImgs);
        issuseImgs->setFrame({ kMargin, 0, w - 20, m_imageHeight });
        // The view may still be tied to the address of an answer shown before, so that is cleared
        // first and the local picture is set last.
        issuseImgs->setImageWithURL({});
        issuseImgs->setImage(pictures[0]);
        issuseImgs->setHidden(false);
    } else {
        issuseImgs->setHidden(true);
        for (std::size_t i = 0; i < count; ++i) {
            Point at = HomeworkRowMedia::gridOrigin(i, count, side);
            auto view = std::make_shared<ImageView>(Rect { at.x, at.y, side, side });
            view->setContentMode(ContentMode::ScaleAspectFill);
            view->setClipsToBounds(true);
            view->setImage(pictures[i]);
            bgImageView->addSubview(view);
        }
    }
    // Pending pictures do not react to taps; resetForAnswer turns this on again.
    issuseImgs->setUserInteractionEnabled(false);
    const double height = HomeworkRowMedia::mediaBottom(count, count == 1 ? m_imageHeight : side, side);
    bgImageView->setFrame({ 0, kPendingTop, w, height });
}

// Fills the row from a task in the local queue. There are no replies, praise or recommendation to
// show, so those views are hidden and only two buttons remain.
double VLHomeWorkStudentCell::setData(const VLBackgroundTask& task, const IndexPath& indexPath, int)
{
    m_curIndex = indexPath;
    const double w = screenWidth();
    nameLab->setText(task.senderName);
    showAvatar(task.senderLogoUrl, UserInfo::sharedUserInfo()->levelLB);
    if (task.isComplete || task.isFailed) {
        retryButton->setHidden(false);
        AttributedString text(kSendFailed);
        // Colours the last two UTF-16 units of the message red.
        text.addForegroundColor({ utf16Length(kSendFailed) - 2, 2 }, Color::rgb(255, 0, 0));
        timeLB->setAttributedText(text);
    } else {
        retryButton->setHidden(true);
        timeLB->setText(kSending);
    }

    std::vector<std::shared_ptr<Image>> pictures;
    bool video = false;
    for (const auto& item : task.contentArr) {
        if (item->dataType == VLBackgroundTaskData::Picture) {
            // Thumbnails, if there are some, supply the whole picture list at the first picture
            // item, and the scan ends. Without them each picture item adds one placeholder, so
            // three items give three.
            if (!task.localThumbnailArr.empty()) {
                pictures = task.localThumbnailArr;
                break;
            }
            pictures.push_back(Image::imageNamed("user-logo"));
        } else if (item->dataType == VLBackgroundTaskData::Video) {
            video = true;
        }
    }
    // Runs the shared media layout without urls or text. It has to come before the lines below,
    // which set the pictures, the play mark and the text themselves.
    m_media->layout(Json(2), Json(), Json(), {});
    m_media->setPlayMarkTappable(false);
    bgImageView->setHidden(false);
    shareIcon->setHidden(true);
    praiseButton->setHidden(true);
    recommendButton->setHidden(true);
    replySepratorLine->setHidden(true);
    emojiReplyContent->setHidden(true);
    double mediaBottom = kPendingTop;
    if (!pictures.empty()) {
        layoutPendingPictures(pictures);
        mediaBottom = bgImageView->frame().maxY();
    } else {
        // The empty list still matters: it removes the pictures of an earlier task and hides
        // issuseImgs. The holder is then given zero height, so the text starts right below the
        // top.
        layoutPendingPictures({});
        bgImageView->setFrame({ 0, kPendingTop, w, 0 });
    }
    if (video) {
        // Over the pictures; without pictures the mark takes its own room, so the text stays under it.
        Rect mark = iconImage->frame();
        Rect area = bgImageView->frame();
        // With a mark of 50 by 50 on a screen 320 wide, the area runs from 90 to 140, the mark
        // lands at 135, 90 and the text starts at 145.
        if (pictures.empty()) {
            area = { kMargin, kPendingTop, w - 20, mark.height() };
            mediaBottom = area.maxY();
        }
        iconImage->setHidden(false);
        iconImage->setFrame({ (w - mark.width()) / 2, area.y() + area.height() / 2 - mark.height() / 2, mark.width(), mark.height() });
        contentView()->bringSubviewToFront(iconImage);
    }
    content->setEmojiText({});
    content->setText(task.firstTextShowInList);
    // Position and size come from the recorded default frame, so repeated fills do not add up;
    // only the top follows the media.
    content->setFrame({ m_contentFrame.x(), mediaBottom + 5, m_contentFrame.width(), m_contentFrame.height() });
    styleHomeworkButton(*commentButton, kModifyImage, kModifyTitle);
    commentButton->setHidden(false);
    screenButton->setHidden(false);
    // Both buttons may still carry targets from an answer, and shareAction and openAction would
    // then act on flags that do not belong to this task.
    recommendButton->removeTarget(this);
    screenButton->removeTarget(this);
    placeButtons(content->frame().maxY(), false);
    return m_cellHeight;
}

}
