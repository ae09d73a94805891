/*
 * Builds the row's views once and then fills and measures them for each record. setData sets the
 * texts and the height of the text part, then hands the picture to m_picture; showEditButton
 * finishes the layout, either at once or from the picture's completion. m_cellHeight is the
 * running total these steps share, so each layout must start again from textHeight before the
 * picture and the button are added.
 */
#include "notices/older/NoticeListCell.h"

#include "core/StringUtil.h"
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

// Both limits count UTF-16 units, so a character outside the basic plane, such as many emoji, uses
// up two.
constexpr std::size_t kTitleShownWhole = 14;
constexpr std::size_t kTextShownWhole = 45;
constexpr double kSubTitleY = 65;
constexpr double kNoticePictureX = 20;

}

NoticeListCell::NoticeListCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
    , m_picture(kNoticePictureX, Screen::main().bounds().size.width - 80, 5)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setupSubviews();
}

void NoticeListCell::setupSubviews()
{
    const double w = Screen::main().bounds().size.width;
    setBackgroundColor(UITool::mainGrayColor());
    contentView()->setBackgroundColor(UITool::mainGrayColor());
    m_background = std::make_shared<ImageView>(Rect { 8, 5, w - 16, 80 });
    m_background->setBackgroundColor(Color::whiteColor());
    m_background->layer()->setCornerRadius(3);
    m_background->setClipsToBounds(true);
    m_icon = std::make_shared<ImageView>(Rect { 18, 16, 18, 18 });
    m_title = std::make_shared<Label>(Rect { 42, 13, w - 110, 24 });
    m_title->setFont(Font::boldSystemFont(16));
    m_top = std::make_shared<ImageView>(Rect { w - 58, 16, 36, 18 });
    m_top->setImage(Image::imageNamed("notice_top"));
    m_time = std::make_shared<Label>(Rect { 18, 42, w / 2 - 18, 16 });
    m_browse = std::make_shared<Label>(Rect { w / 2, 42, w / 2 - 22, 16 });
    m_browse->setTextAlignment(TextAlignment::Right);
    for (const auto& label : { m_time, m_browse }) {
        label->setFont(Font::systemFont(12));
        label->setTextColor(Color::white(0.55));
    }
    m_subTitle = std::make_shared<EmojiTextLabel>(Rect { 18, kSubTitleY, w - 40, 20 });
    m_subTitle->setFont(Font::systemFont(14));
    m_subTitle->setTextColor(Color::white(0.3));
    m_subTitle->setCustomEmojiRegex(kEmotionPattern);
    m_subTitle->setCustomEmojiPlistName("emotionImage.plist");
    m_deleteButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 84, 0, 60, 26 });
    m_deleteButton->setBackgroundImage(Image::imageNamed("VorDelete"), ControlState::Normal);
    m_deleteButton->setTitle("    删除", ControlState::Normal);
    m_deleteButton->titleLabel()->setFont(Font::systemFont(12));
    m_deleteButton->setTitleColor(Color::white(1.0 / 3.0), ControlState::Normal);
    m_deleteButton->setHidden(true);
    // Modifying is not offered: the list's modify action does nothing.
    m_modifyButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 150, 0, 60, 26 });
    m_modifyButton->setHidden(true);
    // Later subviews are drawn in front, so m_background has to be added first or it would cover
    // the texts and the picture.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { m_background, m_icon, m_title, m_top, m_time, m_browse,
             m_subTitle, m_picture.frame(), m_picture.picture(), m_deleteButton, m_modifyButton })
        contentView()->addSubview(view);
}

std::string NoticeListCell::shownTitle(const std::string& title)
{
    if (utf16Length(title) <= kTitleShownWhole)
        return title;
    return format("%@...", utf16Prefix(title, kTitleShownWhole));
}

// The HTML is flattened before the length is taken, so tags do not use up the shown characters.
std::string NoticeListCell::shownText(const std::string& html)
{
    std::string text = replaceAll(StringUtil::flattenHTML(html, true), "\r\n", "\n");
    if (utf16Length(text) <= kTextShownWhole)
        return text;
    return utf16Prefix(text, kTextShownWhole) + "......";
}

// 85 is the label's top (65) plus 20 below it: a label 20 high gives 105. Fractions are dropped by
// the cast.
int NoticeListCell::textHeight() const { return static_cast<int>(m_subTitle->frame().height() + 85); }

void NoticeListCell::setData(const Json& record, int index, int userType)
{
    if (json::isNull(record))
        return;
    m_title->setText(shownTitle(json::text(record, "title")));
    // Cells are reused, so rows other than the first must clear the icon explicitly or they could
    // keep one from an earlier use.
    m_icon->setImage(index == 0 ? Image::imageNamed("tzlb_icon01") : nullptr);
    const Json& sendTimeNew = json::member(record, "sendTimeNew");
    // Without a usable sendTimeNew, the first 10 characters of sendTime are shown, which is the
    // date part of a "yyyy-MM-dd HH:mm:ss" text.
    m_time->setText(format("时间：%@",
        StringUtil::checkIfNull(sendTimeNew) ? utf16Prefix(json::text(record, "sendTime"), 10) : json::text(sendTimeNew)));
    m_browse->setText(format("浏览量：%@", json::text(record, "browseTimes")));
    m_top->setHidden(json::integerValue(record, "isTop") != 0);

    std::string text = shownText(json::text(record, "content"));
    // A reused cell still has the label height of its last record, so the frame goes back to 20
    // before the new text is measured.
    m_subTitle->setFrame({ m_subTitle->frame().x(), kSubTitleY, m_subTitle->frame().width(), 20 });
    m_subTitle->setEmojiText(text);
    UITool::resizeLabel(*m_subTitle, static_cast<std::int64_t>(utf16Length(text)), m_subTitle->emojiAmount());
    m_cellHeight = textHeight();

    // This has to be cleared before show, because the completion may run inside it; clearing it
    // afterwards would lose that mark and add the picture and button heights a second time.
    m_laidOutWithPicture = false;
    // The completion holds the cell weakly, so a pending picture does not keep it alive; if the
    // cell is gone, the completion does nothing.
    std::weak_ptr<NoticeListCell> weak = std::static_pointer_cast<NoticeListCell>(weak_from_this().lock());
    m_picture.show(json::member(record, "logoUrl"), m_cellHeight, [weak, record, index, userType](const std::shared_ptr<Image>& scaled) {
        auto self = weak.lock();
        if (!self)
            return;
        // showEditButton may already have added to the height while the picture was loading, so
        // the total restarts from the text before the picture is placed.
        self->m_cellHeight = self->textHeight();
        self->m_picture.place(self->m_cellHeight, scaled);
        self->m_laidOutWithPicture = true;
        self->showEditButton(record, userType);
        // For a picture in memory this call arrives while setData is still running, so the
        // delegate must cope with being told that early.
        if (auto delegate = self->delegate.lock())
            delegate->contentDetailRefresh(index);
    });
    // A picture already in memory was laid out inside show; the heights are not added twice.
    if (!m_laidOutWithPicture)
        showEditButton(record, userType);
}

// Adds to m_cellHeight, so it may run only once after each reset to textHeight. With a text part
// of 105 and a picture height of 0, the total becomes 120; for the sender the 26-high button goes
// to y 120 and the total ends at 151.
void NoticeListCell::showEditButton(const Json& record, int userType)
{
    m_cellHeight += static_cast<int>(m_picture.height()) + 15;
    auto user = UserInfo::sharedUserInfo();
    // All three must hold: user type 1, the same id as the notice's sender, and the edit
    // permission.
    bool sender = userType == 1 && json::integerValue(record, "senderId") == json::integerValue(user->userId)
        && UserPermission::hasNoticeEditPermission();
    m_deleteButton->setHidden(!sender);
    if (sender) {
        const Rect at = m_deleteButton->frame();
        m_deleteButton->setFrame({ at.x(), double(m_cellHeight), at.width(), at.height() });
        m_cellHeight += static_cast<int>(at.height()) + 5;
    }
    const Rect bg = m_background->frame();
    // The background starts at y 5, so taking 5 off its height makes its bottom edge meet the
    // row's: a total of 151 gives a height of 146.
    m_background->setFrame({ bg.x(), bg.y(), bg.width(), double(m_cellHeight) - 5 });
}

}
