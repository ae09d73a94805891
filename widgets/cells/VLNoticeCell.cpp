/*
 * Builds a notice row's views once, then fills and measures it in a single pass. Each
 * caculateCellHeight overload, one for a notice and one for a background task, sets its own texts
 * and pictures, chooses where the preview starts and hands over to layoutPreview. That places the
 * text, arrow and bottom bar under each other and returns the row height. A measuring cell runs
 * the same geometry but skips the visible content, so the heights it gives fit the shown rows.
 */
#include "widgets/cells/VLNoticeCell.h"

#include "core/StringUtil.h"
#include "core/background/VLBackgroundTask.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

double cellScreenWidth() { return Screen::main().bounds().size.width; }

std::shared_ptr<Image> cellImage(const std::string& name) { return Image::imageNamed(name); }

// An owner of null is turned down before the ids are compared, so it can't match as a number.
bool isSignedInTeacherWithEditRight(const Json& ownerId)
{
    auto user = UserInfo::sharedUserInfo();
    return json::integerValue(user->userType) == 1 && UserPermission::hasNoticeEditPermission()
        && !json::isNull(ownerId) && json::integerValue(ownerId) == json::integerValue(user->userId);
}

}

VLNoticeCell::VLNoticeCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setupSubviews();
}

void VLNoticeCell::setupSubviews()
{
    double w = cellScreenWidth();
    // The picture area depends on the screen width alone: at 375 it is 355 wide and 248.5 high.
    // The row height is therefore known before a picture has loaded.
    m_imageHeight = (w - 20) * 0.7;
    m_userLogo = std::make_shared<ImageView>(Rect { 10, 10, 40, 40 });
    m_userLogo->setContentMode(ContentMode::ScaleAspectFill);
    m_userLogo->setClipsToBounds(true);
    m_userLogo->layer()->setCornerRadius(20);
    m_userLogo->setImage(cellImage("main-icon-3.png"));
    m_title = std::make_shared<Label>(Rect { 60, 20, w - 100, 20 });
    m_title->setFont(Font::systemFont(16));
    m_topIcon = std::make_shared<ImageView>(Rect { w - 45, 21, 36, 18 });
    m_topIcon->setImage(cellImage("notice_top"));
    m_image = std::make_shared<ImageView>(Rect { 10, 60, w - 20, m_imageHeight });
    m_image->setContentMode(ContentMode::ScaleAspectFill);
    m_image->setClipsToBounds(true);
    m_image->setImage(cellImage("default-dym-image"));
    // The frames from here on build on the picture's bottom edge, so the picture has to be placed
    // first. layoutPreview moves the text, the arrow and the bar again for each row.
    m_content = std::make_shared<EmojiTextLabel>(Rect { 10, m_image->frame().maxY() + 10, w - 40, 55 });
    m_content->setNumberOfLines(3);
    m_content->setCustomEmojiRegex(kEmotionPattern);
    m_content->setCustomEmojiPlistName(kEmotionList);
    m_content->setFont(Font::systemFont(13));
    m_arrow = std::make_shared<ImageView>(Rect { w - 30, m_content->frame().y() + 20, 20, 18 });
    m_arrow->setImage(cellImage("left-arrow"));
    m_bottomToolView = std::make_shared<View>(Rect { 0, m_content->frame().maxY(), w, 48 });
    m_time = std::make_shared<Label>(Rect { 10, 10, w - 80, 20 });
    m_time->setFont(Font::systemFont(11));
    m_time->setTextColor(Color::white(2.0 / 3.0));
    // Overlaps the start of the time label; being added to the bar after it, the button lies on
    // top.
    m_retryButton = std::make_shared<Button>(ButtonType::Custom, Rect { 10, 5, 100, 38 });
    m_retryButton->setHidden(true);
    // Starts at w - 70, just where the time label ends.
    m_deleteButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 70, 8, 60, 24 });
    m_deleteButton->setBackgroundImage(cellImage("VorDelete"), ControlState::Normal);
    m_deleteButton->setTitle("    删除", ControlState::Normal);
    m_deleteButton->titleLabel()->setFont(Font::systemFont(11));
    m_deleteButton->setTitleColor(Color::white(1.0 / 3.0), ControlState::Normal);
    m_separatorLine = std::make_shared<View>(Rect { 0, 40, w, 8 });
    m_separatorLine->setBackgroundColor(UITool::mainGrayColor());
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_time, m_retryButton, m_deleteButton, m_separatorLine })
        m_bottomToolView->addSubview(view);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_userLogo, m_title, m_topIcon, m_image, m_content, m_arrow, m_bottomToolView })
        contentView()->addSubview(view);
}

// Both branches set the image and the border width, so a reused cell keeps neither the picture nor
// the ring of the row before. The level matters only when there is a path.
void VLNoticeCell::showAvatar(const std::string& path, bool hasPath, long long level)
{
    if (hasPath) {
        m_userLogo->setImageWithURL(UserInfo::getImgUrl(path), cellImage("main-icon-3.png"));
        m_userLogo->layer()->setBorderWidth(2);
        m_userLogo->layer()->setBorderColor(UITool::colorByLevel(level));
    } else {
        m_userLogo->setImageWithURL({}, cellImage("main-icon-3.png"));
        m_userLogo->layer()->setBorderWidth(0);
    }
}

// Still builds all the views, because the measuring reads and moves their frames. The flag has to
// be set before the first caculateCellHeight.
std::shared_ptr<VLNoticeCell> VLNoticeCell::measuringCell()
{
    auto cell = std::make_shared<VLNoticeCell>(kReuseIdentifier);
    cell->m_measuresOnly = true;
    return cell;
}

double VLNoticeCell::caculateCellHeight(const Json& notice)
{
    const Json& picture = json::member(notice, "logoUrl");
    bool hasPicture = StringUtil::checkIfNotNull(picture);
    // The retry button is hidden first, since a reused cell may have shown a task that left it
    // visible.
    if (!m_measuresOnly) {
        m_retryButton->setHidden(true);
        const Json& logo = json::member(notice, "userLogoUrl");
        showAvatar(json::description(logo), !json::isNull(logo), json::integerValue(notice, "level"));
        m_title->setText(json::text(notice, "title"));
        m_topIcon->setHidden(json::integerValue(notice, "isTop") != 0);
        // Without a picture the view keeps its old image; hiding it below is what takes that off
        // the row.
        if (hasPicture)
            m_image->setImageWithURL(UserInfo::getImgUrl(picture), cellImage("default-dym-image"));
        m_time->setText(format("%@  浏览量 %ld", json::text(notice, "formatTime"), json::integerValue(notice, "browseTimes")));
    }
    // Runs for a measuring cell too. At a width of 375 the preview starts at 318.5 below a
    // picture; without one it moves up to 60, the picture's own top.
    m_image->setHidden(!hasPicture);
    double previewTop = hasPicture ? m_image->frame().maxY() + 10 : m_image->frame().y();
    const Json& content = json::member(notice, "content");
    // Null content becomes the empty text, which layoutPreview collapses, rather than a
    // description of null.
    return layoutPreview(previewTop, json::isNull(content) ? std::string() : json::description(content), json::member(notice, "senderId"));
}

double VLNoticeCell::caculateCellHeight(const VLBackgroundTask& task)
{
    // Either source counts as a picture: an image already in memory or a path still to be loaded.
    bool hasPicture = task.firstImageShowInList || !task.firstImageUrlShowInList.empty();
    if (!m_measuresOnly) {
        m_retryButton->setHidden(true);
        m_title->setText(task.taskTitle);
        m_topIcon->setHidden(true);
        if (task.isComplete || task.isFailed) {
            m_retryButton->setHidden(false);
            AttributedString text(kSendFailed);
            text.addForegroundColor({ 5, 2 }, Color::rgb(255, 0, 0));
            m_time->setAttributedText(text);
        } else {
            m_time->setText(kSending);
        }
        showAvatar(task.senderLogoUrl, task.isSenderSign, UserInfo::sharedUserInfo()->levelLB);
        // The image in memory wins over the path. The URL is cleared first, so that the assigned
        // image is the last thing written to the view.
        if (task.firstImageShowInList) {
            m_image->setImageWithURL({});
            m_image->setImage(task.firstImageShowInList);
        } else if (hasPicture) {
            m_image->setImageWithURL(UserInfo::getImgUrl(task.firstImageUrlShowInList), cellImage("default-dym-image"));
        }
    }
    m_image->setHidden(!hasPicture);
    double previewTop = hasPicture ? m_image->frame().maxY() + 10 : m_image->frame().y();
    return layoutPreview(previewTop, task.firstTextShowInList, task.senderId);
}

// Joins up to three lines unchanged. From four on it keeps three and marks the cut: a third line
// of 20 characters loses its last 5 and gains six dots, while one of 5 or fewer stays whole before
// the dots. The dots take the attributes of the last character left, or none if the line is empty.
AttributedString VLNoticeCell::previewOfLines(const std::vector<AttributedString>& lines)
{
    AttributedString shown;
    if (lines.size() < 4) {
        for (const auto& line : lines)
            shown.append(line);
        return shown;
    }
    AttributedString third = lines[2];
    if (third.length() > 5)
        third = third.substring({ 0, third.length() - 5 });
    third.append("......", third.empty() ? TextAttributes {} : third.attributesAt(third.length() - 1));
    shown.append(lines[0]);
    shown.append(lines[1]);
    shown.append(third);
    return shown;
}

double VLNoticeCell::layoutPreview(double top, const std::string& text, const Json& ownerId)
{
    double w = cellScreenWidth();
    // The width stops at w - 30, where the arrow begins.
    Rect frame { 10, top, w - 40, 55 };
    // Empty text takes no height, and the label is cleared so that a reused cell doesn't keep the
    // previous preview.
    if (StringUtil::checkIfNull(text)) {
        frame.size.height = 0;
        m_content->setFrame(frame);
        m_content->setEmojiText("");
        m_arrow->setHidden(true);
    } else {
        m_content->setFrame(frame);
        // Tags are removed before measuring, so the height and the UTF-16 length passed on are
        // those of the text shown.
        std::string stripped = StringUtil::flattenHTML(text, true);
        // The height is the same either way; only a shown row needs the attributes, links and cut.
        if (m_measuresOnly)
            m_content->setEmojiTextForMeasuring(stripped);
        else
            m_content->setEmojiText(stripped);
        // The preview shows at most 55 points and three lines: the text is laid out no further
        // than that height, and its lines no further than a fourth.
        UITool::resizeLabel(*m_content, static_cast<std::int64_t>(utf16Length(stripped)), m_content->emojiAmount(), kPreviewMaxHeight);
        // Four lines back means the text overflows the preview. The label has its size by now, so
        // swapping in the shortened text leaves the height as measured.
        if (!m_measuresOnly) {
            auto lines = UITool::getSeparatedLinesFromLabel(*m_content, true, 4);
            if (lines.size() >= 4)
                m_content->setAttributedText(previewOfLines(lines));
        }
        Rect fitted = m_content->frame();
        if (fitted.height() > kPreviewMaxHeight)
            fitted.size.height = kPreviewMaxHeight;
        m_content->setFrame(fitted);
        m_arrow->setHidden(false);
        // 9 is half the arrow's height, which centres it on the text: a preview at 60 with height
        // 34 puts the arrow at 68.
        m_arrow->setFrame({ w - 30, fitted.y() + fitted.height() / 2 - 9, 20, 18 });
    }
    if (!m_measuresOnly)
        m_deleteButton->setHidden(!isSignedInTeacherWithEditRight(ownerId));
    // Read after both branches have set the final text frame, as the bar and the row height follow
    // from it.
    double bottom = m_content->frame().maxY();
    m_bottomToolView->setFrame({ 0, bottom, w, 40 });
    // The bar takes 40, and the 10 makes room for the 8-point separator hanging below it. Without
    // a picture, empty text gives 60 + 50 = 110 and a full preview of 55 gives 165.
    m_cellHeight = bottom + 40 + 10;
    return m_cellHeight;
}

}
