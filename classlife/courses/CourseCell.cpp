/*
 * Draws one course or recipe row, folded to its title or unfolded with text, picture and edit
 * buttons. setData and setFoodData differ only in the Kind they hand to fill, which sets the
 * title, icon and text and then calls showDetail or hideDetail by the row's "open" value.
 * m_cellHeight is a running total that places the picture, the buttons and the background from top
 * to bottom. A picture may arrive after the first layout; the lower part is then laid out again
 * and the screen is told through the delegate.
 */
#include "classlife/courses/CourseCell.h"

#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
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

constexpr double kTextTop = 50;
// Added to the text's height to get the picture's top: text 40 high ends at 90 and the picture
// starts at 115, 25 below it.
constexpr double kTextToPicture = 75;
constexpr double kFoldedTop = 60;
constexpr double kButtonHeight = 25;
constexpr double kOwnButtonHeight = 30;
constexpr const char* kEmotionPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";

double rowWidth() { return Screen::main().bounds().size.width; }

void setHeight(View& view, double height)
{
    const Rect frame = view.frame();
    view.setFrame({ frame.x(), frame.y(), frame.width(), height });
}

void setTop(View& view, double top, double height)
{
    const Rect frame = view.frame();
    view.setFrame({ frame.x(), top, frame.width(), height });
}

}

CourseCell::CourseCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
    , m_picture(20, rowWidth() - 80, 4)
{
    const double w = rowWidth();
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(UITool::mainGrayColor());
    contentView()->setBackgroundColor(UITool::mainGrayColor());
    backgroundImg = std::make_shared<ImageView>(Rect { 8, 5, w - 16, kFoldedHeight - 10 });
    backgroundImg->setBackgroundColor(Color::whiteColor());
    backgroundImg->layer()->setCornerRadius(3);
    icon = std::make_shared<ImageView>(Rect { 18, 22, 20, 20 });
    icon->setImage(Image::imageNamed("course-icon"));
    title = std::make_shared<Label>(Rect { 46, 20, w - 110, 24 });
    title->setFont(Font::boldSystemFont(16));
    btnTitle = std::make_shared<Button>(ButtonType::Custom, Rect { 46, 14, w - 110, 36 });
    btnOpen = std::make_shared<Button>(ButtonType::Custom, Rect { w - 56, 16, 32, 32 });
    emojiContent = std::make_shared<EmojiTextLabel>(Rect { 18, kTextTop, w - 40, 21 });
    emojiContent->setFont(Font::systemFont(14));
    emojiContent->setTextColor(Color::white(0.3));
    emojiContent->setCustomEmojiRegex(kEmotionPattern);
    emojiContent->setCustomEmojiPlistName("emotionImage.plist");
    // Both names refer to one label, so a height set through content also changes emojiContent.
    content = emojiContent;
    btnModify = std::make_shared<Button>(ButtonType::Custom, Rect { w - 150, 0, 60, kOwnButtonHeight });
    btnDelete = std::make_shared<Button>(ButtonType::Custom, Rect { w - 84, 0, 60, kOwnButtonHeight });
    for (auto [button, image, text] : { std::tuple { btnModify, "VorModify", "    修改" }, std::tuple { btnDelete, "VorDelete", "    删除" } }) {
        button->setBackgroundImage(Image::imageNamed(image), ControlState::Normal);
        button->setTitle(text, ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(12));
        button->setTitleColor(Color::white(1.0 / 3.0), ControlState::Normal);
    }
    // Later views lie above earlier ones: the background goes in first, and btnTitle after title,
    // whose frame it covers.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { backgroundImg, icon, title, btnTitle, btnOpen, emojiContent,
             m_picture.frame(), m_picture.picture(), btnModify, btnDelete })
        contentView()->addSubview(view);
}

std::string CourseCell::createDefaultTitle(const std::string& titleFormat, const std::string& time)
{
    // If the time doesn't parse, the default components go into the title. "2026-03-02 08:30:00"
    // gives "于2026年3月2日" and the rest of the format.
    DateComponents day;
    if (std::optional<Date> date = DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(time))
        day = Calendar::current().components(*date);
    return format(titleFormat, static_cast<long long>(day.year), static_cast<long long>(day.month), static_cast<long long>(day.day));
}

void CourseCell::setData(const Json& row, int index, int userType)
{
    // A null first icon makes fill use "course-icon" for row 0. The number is the height given to
    // an empty text.
    static const Kind course { "于%d年%d月%d日发布了课程", nullptr, "course-icon-2", 21, &UserPermission::hasCourseEditPermission };
    fill(row, index, userType, course);
}

void CourseCell::setFoodData(const Json& row, int index, int userType)
{
    static const Kind recipe { "于%d年%d月%d日发布了食谱", "food-icon", "food-icon-2", 15, &UserPermission::hasFoodEditPermission };
    fill(row, index, userType, recipe);
}

void CourseCell::fill(const Json& row, int index, int userType, const Kind& kind)
{
    const std::string sendTitle = json::text(row, "sendTitle");
    title->setText(sendTitle.empty() ? createDefaultTitle(kind.titleFormat, json::text(row, "sendTime")) : sendTitle);
    // A reused row shows its own icon: the first row's, or the others'.
    icon->setImage(Image::imageNamed(index == 0 ? (kind.firstIcon ? kind.firstIcon : "course-icon") : kind.otherIcon));
    std::string text = replaceAll(replaceAll(json::text(row, "content"), "\r\n", "\n"), "<BR>", "\n");
    // Length is counted in UTF-16 units, the same measure resizeLabel gets below; a byte count
    // would take a Chinese character for three.
    if (utf16Length(text) > kContentLimit)
        text = utf16Prefix(text, kContentLimit);
    // A reused cell may come from a folded row, where hideDetail left the text 0 high, so its
    // frame is reset before measuring.
    setTop(*emojiContent, kTextTop, 21);
    emojiContent->setEmojiText(text);
    if (text.empty())
        setHeight(*emojiContent, kind.emptyTextHeight);
    else
        UITool::resizeLabel(*emojiContent, static_cast<std::int64_t>(utf16Length(text)), emojiContent->emojiAmount());
    auto user = UserInfo::sharedUserInfo();
    // The buttons show only if all three hold: the user type is 1, the signed-in user sent the
    // row, and the kind's edit right is granted. It is settled before showDetail, whose layout
    // reads it.
    m_hideEditButton = !(userType == 1 && json::integerValue(row, "senderId") == json::integerValue(user->userId) && kind.editRight());
    // Stored before showDetail, because the picture callback checks it and may run while show is
    // still on the stack.
    m_state = json::intValue(row, "open");
    if (m_state == 1)
        showDetail(row, index);
    else
        hideDetail();
}

void CourseCell::hideDetail()
{
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { btnModify, btnDelete, m_picture.picture(), content, m_picture.frame() })
        view->setHidden(true);
    btnOpen->setImage(Image::imageNamed("arrow-down"), ControlState::Normal);
    setHeight(*content, 0);
    // A load of this row's picture started when it was unfolded changes nothing now.
    m_picture.show(Json(), kFoldedTop, {});
    setTop(*m_picture.frame(), kFoldedTop, 0);
    for (const auto& button : { btnModify, btnDelete })
        setTop(*button, kFoldedTop, kButtonHeight);
    // 60 + 25 gives a folded height of 85.
    m_cellHeight = static_cast<int>(kFoldedTop + kButtonHeight);
    setHeight(*backgroundImg, m_cellHeight);
}

void CourseCell::showDetail(const Json& row, int index)
{
    btnOpen->setImage(Image::imageNamed("arrow-up"), ControlState::Normal);
    m_cellHeight = static_cast<int>(content->frame().height() + kTextToPicture);
    // Cleared before show, since the callback can set it during that call.
    m_laidOutWithPicture = false;
    // A picture load can outlast the cell, so the callback holds it weakly and does nothing once
    // it is gone.
    std::weak_ptr<CourseCell> weak = std::static_pointer_cast<CourseCell>(weak_from_this().lock());
    m_picture.show(json::member(row, "url"), m_cellHeight, [weak, index](const std::shared_ptr<Image>& scaled) {
        auto self = weak.lock();
        if (!self || self->m_state != 1)
            return;
        // Starts the total afresh. An earlier layout without the picture has already added the
        // button height, say 115 + 25 = 140, and continuing from there would push everything too
        // low.
        self->m_cellHeight = static_cast<int>(self->content->frame().height() + kTextToPicture);
        self->m_picture.place(self->m_cellHeight, scaled);
        self->m_laidOutWithPicture = true;
        self->layOutBelowText(index);
    });
    // While a picture is still loading its height may be 0; its views then stay hidden until the
    // callback lays them out.
    const bool picture = m_picture.height() > 0;
    m_picture.picture()->setHidden(!picture);
    m_picture.frame()->setHidden(!picture);
    // A picture that came at once was laid out inside show; the heights are not added twice.
    if (!m_laidOutWithPicture)
        layOutBelowText(index);
}

void CourseCell::layOutBelowText(int index)
{
    // Comes before the delegate call so that the screen is told only once m_cellHeight is final.
    showEditButton();
    if (auto screen = delegate.lock())
        screen->contentDetailRefresh(index);
}

void CourseCell::showEditButton()
{
    // Adds to m_cellHeight, so the caller must first reset it to the picture's top. With text 40
    // and a picture 120 high, 115 becomes 235, where the buttons go; own buttons of 30 bring it to
    // 265.
    m_cellHeight += static_cast<int>(m_picture.height());
    for (const auto& button : { btnModify, btnDelete }) {
        // Hidden buttons still take up 25 points, which serve as the bottom margin of a row that
        // can't be edited.
        setTop(*button, m_cellHeight, m_hideEditButton ? kButtonHeight : kOwnButtonHeight);
        button->setHidden(m_hideEditButton);
    }
    m_cellHeight += static_cast<int>(btnModify->frame().height());
    setHeight(*backgroundImg, m_cellHeight - 4);
    content->setHidden(false);
    if (m_picture.height() > 0) {
        m_picture.picture()->setHidden(false);
        m_picture.frame()->setHidden(false);
    }
}

}
