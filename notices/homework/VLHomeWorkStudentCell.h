// VLHomeWorkStudentCell: an answer row of the homework detail (a child's answer with its praise,
// recommendation, visibility and comments) or one of the parent's answers still being sent (its
// pictures or thumbnails, "发送中" or the retry). It lays itself out for its data and answers the
// height that results; the recommend and hide buttons restyle themselves when tapped.
//
//     auto cell = VLHomeWorkStudentCell::fromNib();
//     double height = cell->setData(record, indexPath, userType);
//     double pendingHeight = cell->setData(task, indexPath, userType);
#pragma once

#include "notices/homework/stuHomeWorkCellDelegate.h"
#include "widgets/cells/HomeworkRowMedia.h"

#include "platform/foundation/Json.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class EmojiTextLabel;
class ImageView;
class Label;
class Image;
class VLBackgroundTask;

class VLHomeWorkStudentCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLHomeWorkStudentCell";
    static constexpr const char* kSending = "发送中";
    static constexpr const char* kSendFailed = "发送失败，重发";
    static constexpr const char* kModifyTitle = "    修改";
    static constexpr const char* kModifyImage = "btn-motify";
    static constexpr const char* kCommentTitle = "    评论";
    static constexpr const char* kCommentImage = "btn-motify";

    VLHomeWorkStudentCell();

    static std::shared_ptr<VLHomeWorkStudentCell> fromNib();
    void awakeFromNib();

    // An answer record (a dictionary); answers the height. Without data (null) the height last computed.
    double setData(const Json& record, const IndexPath& indexPath, int userType);
    // A pending answer.
    double setData(const VLBackgroundTask& task, const IndexPath& indexPath, int userType);
    double returnCellHeight(const Json& record, const IndexPath& indexPath, int userType);

    double initImageAndContent(const Json& record, int row);
    void showTimeAndEditButton(int row, const Json& record);
    static std::string createReplyContent(const Json& comments);

    static std::string shareButtonTitle(long long isShare, int row);
    static std::string shareButtonImage(long long isShare, int row);
    static std::string openButtonTitle(long long isOpen, int row);
    static std::string openButtonImage(long long isOpen, int row);

    // The row's own restyling on a tap of the recommend or hide button.
    void shareAction(Button& sender);
    void openAction(Button& sender);

    std::shared_ptr<stuHomeWorkCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<stuHomeWorkCellDelegate> delegate) { m_delegate = std::move(delegate); }

    double imageHeight() const { return m_imageHeight; }
    double cellHeight() const { return m_cellHeight; }
    const IndexPath& curIndex() const { return m_curIndex; }
    long long isShare() const { return m_isShare; }
    long long isOpen() const { return m_isOpen; }
    const HomeworkRowMedia& media() const { return *m_media; }

    std::shared_ptr<ImageView> iconImageW;
    std::shared_ptr<Label> nameLab;
    std::shared_ptr<Label> timeLB;
    std::shared_ptr<ImageView> issuseImgs;
    std::shared_ptr<ImageView> iconImage;
    std::shared_ptr<ImageView> shareIcon;
    std::shared_ptr<EmojiTextLabel> content;
    std::shared_ptr<Button> commentButton;
    std::shared_ptr<Button> recommendButton;
    std::shared_ptr<Button> praiseButton;
    std::shared_ptr<Button> screenButton;
    std::shared_ptr<Button> retryButton;
    std::shared_ptr<View> replySepratorLine;
    std::shared_ptr<EmojiTextLabel> emojiReplyContent;
    std::shared_ptr<View> bgImageView;

private:
    void resetForAnswer();
    void showAvatar(const std::string& logo, int level);
    void placeButtons(double textBottom, bool allFour);
    void showPraise(Button& button, const Json& record);
    void layoutPendingPictures(const std::vector<std::shared_ptr<Image>>& pictures);

    std::unique_ptr<HomeworkRowMedia> m_media;
    std::weak_ptr<stuHomeWorkCellDelegate> m_delegate;
    IndexPath m_curIndex;
    double m_imageHeight { 0 };
    double m_cellHeight { 0 };
    long long m_isShare { 0 };
    long long m_isOpen { 0 };
    Rect m_issuseFrame;
    Rect m_contentFrame;
    Rect m_commentFrame;
};

}
