/*
 * Fills one content row with either a downloaded picture or a text block and works out the height
 * it takes, so that filling and measuring are one pass. Both views are made once, and each fill
 * shows one and hides the other. The row index has to be set before the fill, because a picture of
 * unknown height takes it into its download block and reports to the delegate with it.
 */
#include "notices/notice/VLNoticeContentCell.h"

#include "widgets/cells/VLNoticeCell.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

VLNoticeContentCell::VLNoticeContentCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setupSubviews();
}

void VLNoticeContentCell::setupSubviews()
{
    double w = Screen::main().bounds().size.width;
    m_image = std::make_shared<ImageView>(Rect { 10, 5, w - 20, kLoadingHeight });
    m_image->setContentMode(ContentMode::ScaleAspectFill);
    m_image->setClipsToBounds(true);
    m_content = std::make_shared<EmojiTextLabel>(Rect { 10, 5, w - 20, 21 });
    m_content->setNumberOfLines(0);
    m_content->setCustomEmojiRegex(VLNoticeCell::kEmotionPattern);
    m_content->setCustomEmojiPlistName(VLNoticeCell::kEmotionList);
    m_content->setFont(Font::systemFont(13));
    contentView()->addSubview(m_image);
    contentView()->addSubview(m_content);
}

void VLNoticeContentCell::initData(const Json& item, long long index)
{
    m_index = index;
    caculateCellHeight(item);
}

// A height the row can take: whole points up to the cap; one that is no positive number is the
// loading picture's.
double VLNoticeContentCell::pictureHeight(double height)
{
    // NaN and the infinities end here too. So 0.5 gives 200, 350.7 gives 350 and 25000 gives
    // 10000.
    if (!std::isfinite(height) || height < 1)
        return kLoadingHeight;
    return std::floor(std::min(height, kMaxPictureHeight));
}

double VLNoticeContentCell::caculateCellHeight(const Json& item)
{
    double w = Screen::main().bounds().size.width;
    if (json::integerValue(item, "TYPE") != 0) {
        m_image->setHidden(false);
        m_content->setHidden(true);
        std::string url = UserInfo::getImgUrl(json::member(item, "content"));
        Rect frame { 10, 5, w - 20, kLoadingHeight };
        // An item that knows its height is sized at once and reports nothing: 350.7 makes a
        // picture of 350 and a row of 355.
        if (!json::isNull(json::member(item, "height"))) {
            m_image->setImageWithURL(url, Image::imageNamed("default-dym-image"));
            frame.size.height = pictureHeight(json::doubleValue(item, "height"));
        } else {
            // The height goes to the row this download was started for, whatever the cell shows later.
            long long forRow = m_index;
            std::weak_ptr<VLNoticeContentCellDelegate> delegate = m_delegate;
            m_image->setImageWithURL(url, Image::imageNamed("default-dym-image"), [forRow, delegate, w](std::shared_ptr<Image> picture) {
                // The width check also guards the division below.
                if (!picture || forRow < 0 || picture->size().width <= 0)
                    return;
                // Keeps the proportions at the shown width: on a screen 320 wide, a 600 by 400
                // picture gives 300 / 600 * 400 = 200. The height goes out uncapped; pictureHeight
                // bounds it once an item carries it.
                double height = (w - 20) / picture->size().width * picture->size().height;
                if (auto d = delegate.lock())
                    d->refreshPictureHeight(height, forRow);
            });
        }
        m_image->setFrame(frame);
        m_cellHeight = frame.y() + frame.height();
        return m_cellHeight;
    }
    m_image->setHidden(true);
    m_content->setHidden(false);
    const Json& raw = json::member(item, "content");
    // A null content counts as empty text and so ends at height 0.
    std::string text = json::isNull(raw) ? std::string() : replaceAll(json::description(raw), "\r", "");
    text = StringUtil::flattenHTML(text, true);
    // A reused cell still has the frame of its last text.
    m_content->setFrame({ 10, 5, w - 20, 21 });
    // An empty block takes no room at all, not even the top margin of 5. The label is cleared as
    // it may hold an earlier row's text.
    if (StringUtil::checkIfNull(text)) {
        m_content->setEmojiText("");
        m_cellHeight = 0;
        return m_cellHeight;
    }
    m_content->setEmojiText(text);
    // The length is in UTF-16 units, where a character outside the basic plane counts as two.
    UITool::resizeLabel(*m_content, static_cast<std::int64_t>(utf16Length(text)), m_content->emojiAmount());
    m_cellHeight = m_content->frame().y() + m_content->frame().height();
    return m_cellHeight;
}

}
