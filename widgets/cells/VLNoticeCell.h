// VLNoticeCell: a row of the notice list, for a notice record or a pending publish task: the
// sender's avatar with its level ring, title, top badge, the notice's picture, a preview of at most
// three lines with emotion pictures, the time or sending state, and the delete and retry buttons.
// caculateCellHeight fills every view for the row and answers its height.
//
//     auto cell = std::make_shared<VLNoticeCell>("VLNoticeCell");
//     double height = cell->caculateCellHeight(notice);
#pragma once

#include "core/background/VLBackgroundTask.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/text/AttributedString.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class EmojiTextLabel;
class ImageView;
class Label;
class View;

class VLNoticeCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VLNoticeCell";
    static constexpr const char* kEmotionPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
    static constexpr const char* kEmotionList = "emotionImage.plist";
    static constexpr const char* kSending = "发送中";
    static constexpr const char* kSendFailed = "发送失败，重发";
    static constexpr double kPreviewMaxHeight = 55;

    explicit VLNoticeCell(std::string reuseIdentifier = kReuseIdentifier);
    // The list's measuring cell, which is never shown: it answers the same heights but lays out
    // only what they depend on (no avatar or picture loads, titles, times, preview cut or links).
    static std::shared_ptr<VLNoticeCell> measuringCell();

    // Fills the row for a notice record or a pending task and answers its height.
    double caculateCellHeight(const Json& notice);
    double caculateCellHeight(const VLBackgroundTask& task);
    void initData(const Json& notice) { caculateCellHeight(notice); }
    void initData(const VLBackgroundTask& task) { caculateCellHeight(task); }

    double cellHeight() const { return m_cellHeight; }
    double imageHeight() const { return m_imageHeight; }
    const std::shared_ptr<ImageView>& userLogo() const { return m_userLogo; }
    const std::shared_ptr<Label>& title() const { return m_title; }
    const std::shared_ptr<ImageView>& topIcon() const { return m_topIcon; }
    const std::shared_ptr<ImageView>& image() const { return m_image; }
    const std::shared_ptr<EmojiTextLabel>& content() const { return m_content; }
    const std::shared_ptr<ImageView>& arrow() const { return m_arrow; }
    const std::shared_ptr<View>& bottomToolView() const { return m_bottomToolView; }
    const std::shared_ptr<Label>& time() const { return m_time; }
    const std::shared_ptr<Button>& deleteButton() const { return m_deleteButton; }
    const std::shared_ptr<Button>& retryButton() const { return m_retryButton; }
    const std::shared_ptr<View>& separatorLine() const { return m_separatorLine; }

    // The preview of a stripped text: whole up to three lines, else two lines and a third shortened
    // by five characters followed by "......".
    static AttributedString previewOfLines(const std::vector<AttributedString>& lines);

private:
    void setupSubviews();
    void showAvatar(const std::string& path, bool hasPath, long long level);
    // Places the preview below `top` for `text` and the rest of the row under it.
    double layoutPreview(double top, const std::string& text, const Json& ownerId);

    bool m_measuresOnly { false };
    double m_cellHeight { 0 };
    double m_imageHeight { 0 };
    std::shared_ptr<ImageView> m_userLogo;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<ImageView> m_topIcon;
    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<EmojiTextLabel> m_content;
    std::shared_ptr<ImageView> m_arrow;
    std::shared_ptr<View> m_bottomToolView;
    std::shared_ptr<Label> m_time;
    std::shared_ptr<Button> m_retryButton;
    std::shared_ptr<Button> m_deleteButton;
    std::shared_ptr<View> m_separatorLine;
};

}
