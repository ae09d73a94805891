// ActivityWorkCell: one work of a class activity: the author's avatar, nickname and floor, a badge
// for awarded or recommended works, the work itself (up to three pictures, a video cover with a
// play mark, or text with emotion pictures), the tool row (praise, comment, and the pop-out with
// collect, share and the author's works), the counts, and in lists the newest replies. Three
// layouts: the activity's work list, the detail header and the own-works list (with the activity's
// title bar above). Counts and marks are read cache first (ActivityWorkInfo::state). The owning
// screen wires the buttons and is the picture delegate; the cell sends nothing.
//
//     auto cell = ActivityWorkCell::fromNib();
//     double height = sizingCell->caculateCellHeight(work, false, isMine);
//     cell->setData(work, indexPath, false, isMine);
#pragma once

#include "activities/works/ActivityImageClickDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class Control;
class EmojiTextLabel;
class ImageView;
class Label;

class ActivityWorkCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "ActivityWorkCell";
    static constexpr double titleBarHeight = 50;
    static constexpr double ownWorkPopOutWidth = 155;
    static constexpr double otherWorkPopOutWidth = 245;
    static constexpr double praiseThreshold = 99999;

    explicit ActivityWorkCell(std::string reuseIdentifier = kNibName);

    // Registers the builder of the layout "ActivityWorkCell" (once).
    static void registerLayout();
    // The last top-level object of the layout, set up by awakeFromNib.
    static std::shared_ptr<ActivityWorkCell> fromNib();
    void awakeFromNib();

    // List (isDetail false) or detail layout; a null or non-dictionary record leaves the cell as it is.
    void setData(const Json& work, const std::optional<IndexPath>& index, bool isDetail, bool isCurrentUser);
    // The row height of the layout; 0 for a missing record. Measures without loading any picture.
    double caculateCellHeight(const Json& work, bool isDetail, bool isCurrentUser);
    double initImageAndContent(bool isDetail, bool isCurrentUser);
    void setMyWorkCellData(const Json& work, const std::optional<IndexPath>& index, bool showHeadView);
    // The own-works height, measured on `work` without loading any picture.
    double caculateMyWorkCellHeight(const Json& work, const std::optional<IndexPath>& index, bool showHeadView);
    // Header, counts, praise button, collect icon and badge picture only; no layout.
    void updateCellData(const Json& work, bool isDetail);
    void updatePraiseButtonFrame(long long praiseCount, bool praised);
    void moreButtonClickAction();

    // The comment-count label's text: "共0条评论", "共%@条评论" or, with `withPraise` and 99999 or more
    // praises, "共%@条评论 %@个赞"; the numbers drawn in the main red.
    static std::string commentAmountText(long long comments, long long praises, bool exactComments, bool withPraise);

    std::shared_ptr<ActivityImageClickDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ActivityImageClickDelegate> delegate) { m_delegate = std::move(delegate); }
    const Json& workData() const { return m_workData; }
    const std::optional<IndexPath>& curIndex() const { return m_curIndex; }
    double imageHeight() const { return m_imageHeight; }
    // The square pictures of a detail header's grid.
    const std::vector<std::shared_ptr<ImageView>>& gridImages() const { return m_gridImages; }

    std::shared_ptr<Control> workHeadView;
    std::shared_ptr<Label> activityTitle;
    std::shared_ptr<View> workContentView;
    std::shared_ptr<ImageView> headIcon;
    std::shared_ptr<Label> awarName;
    std::shared_ptr<ImageView> userLogo;
    std::shared_ptr<Label> nickName;
    std::shared_ptr<Label> time;
    std::shared_ptr<ImageView> image;
    std::shared_ptr<ImageView> moreImageIcon;
    std::shared_ptr<ImageView> videoIcon;
    std::shared_ptr<EmojiTextLabel> content;
    std::shared_ptr<View> toolButtonView;
    std::shared_ptr<Button> praiseButton;
    std::shared_ptr<Button> commentButton;
    std::shared_ptr<Button> collectButton;
    std::shared_ptr<Button> shareButton;
    std::shared_ptr<Button> userButton;
    std::shared_ptr<Button> moreButton;
    std::shared_ptr<View> moreView;
    std::shared_ptr<ImageView> collectIcon;
    std::shared_ptr<ImageView> shareIcon;
    std::shared_ptr<ImageView> userIcon;
    std::shared_ptr<Label> commentAmount;
    std::shared_ptr<View> commentView;
    std::shared_ptr<View> commentBg;
    std::shared_ptr<ImageView> angleIcon;
    std::shared_ptr<EmojiTextLabel> replyLabel1;

private:
    enum class Layout { List, Detail, OwnWorks };

    void fillHeader(const Json& work);
    void fillCounts(const Json& work, Layout layout);
    void fillBadge(const Json& work, Layout layout, bool setShown);
    void placePopOut(bool isCurrentUser);
    // The picture area below the header; its bottom.
    double layoutPictures(Layout layout);
    void showPicture(const std::string& path, int tag);
    void clearGrid();
    // Text, tool row, replies and comment area below `pictureBottom`; the row height.
    double layoutBelowPictures(double pictureBottom, bool showReplies);
    double layoutOwnWork(bool showHeadView, bool measuring);
    void setEmojiText(EmojiTextLabel& label, const std::string& text);
    void pictureTapped(View& view);

    double m_imageHeight { 0 };
    Json m_workData;
    std::optional<IndexPath> m_curIndex;
    std::weak_ptr<ActivityImageClickDelegate> m_delegate;
    std::vector<std::shared_ptr<ImageView>> m_gridImages;
    // A height query fills labels for measuring only and loads no picture.
    bool m_measuring { false };
};

}
