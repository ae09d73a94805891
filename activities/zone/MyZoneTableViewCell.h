// MyZoneTableViewCell: a row of the zone feed: a white card beside a time line, the post's body in
// one of four layouts (common with a large picture, small information, text or place, voice), and a
// tool row with praise (or the comment count), share, delete, the kind's icon and the time. Its
// buttons tell the delegate (the feed) the row's index path; the voice row shows the playing state
// that the feed writes into the post.
//
//     auto cell = std::make_shared<MyZoneTableViewCell>(ZoneCellStyle::Voice, "ZoneItemVoice");
//     cell->setVoiceStyleData(post, indexPath);
//     double height = cell->caculateCellHeight(post);
#pragma once

#include "activities/zone/ZonePost.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vorlo {

class ActivityIndicatorView;
class Button;
class Control;
class EmojiTextLabel;
class GestureRecognizer;
class ImageView;
class Label;
class ProgressView;

struct ZoneCellActionDelegate {
    virtual ~ZoneCellActionDelegate() = default;
    virtual void praiseAction(const IndexPath& indexPath) = 0;
    virtual void shareAction(const IndexPath& indexPath) = 0;
    virtual void deleteAction(const IndexPath& indexPath) = 0;
    virtual void playAudioAction(const IndexPath& indexPath) = 0;
    virtual void imageTapAction(const IndexPath& indexPath, GestureRecognizer& gesture) = 0;
};

class MyZoneTableViewCell : public TableViewCell {
public:
    static constexpr double smallInforHeight = 200;

    MyZoneTableViewCell(ZoneCellStyle style, std::string reuseIdentifier);

    ZoneCellStyle style() const { return m_style; }
    void setDelegate(std::weak_ptr<ZoneCellActionDelegate> delegate) { m_delegate = std::move(delegate); }
    const IndexPath& indexPath() const { return m_indexPath; }

    void setCommonStyleData(const Json& post, const IndexPath& indexPath);
    void setSmallInforStyleData(const Json& post, const IndexPath& indexPath);
    void setTextStyleData(const Json& post, const IndexPath& indexPath);
    void setVoiceStyleData(const Json& post, const IndexPath& indexPath);
    // Lays the cell out for the post; the row's height (0 for a post that is no object).
    double caculateCellHeight(const Json& post);
    void updateToolViewFrame(const Json& post);
    void updatePraiseButtonFrame(long long count, bool praised);
    void updateCommentButtonFrame(long long count, bool state);

    std::shared_ptr<View> leftLine;
    std::shared_ptr<View> backView;
    std::shared_ptr<ImageView> image;
    std::shared_ptr<ImageView> videoIcon;
    std::shared_ptr<ImageView> moreIcon;
    std::shared_ptr<Label> title;
    std::shared_ptr<EmojiTextLabel> content;
    std::shared_ptr<Control> locationControl;
    std::shared_ptr<Label> locationAddr;
    std::shared_ptr<ProgressView> progressView;
    std::shared_ptr<ActivityIndicatorView> indicator;
    std::shared_ptr<View> toolView;
    std::shared_ptr<Button> btnPraise;
    std::shared_ptr<Button> btnShare;
    std::shared_ptr<Button> btnDel;
    std::shared_ptr<ImageView> virtualLine;
    std::shared_ptr<ImageView> icon;
    std::shared_ptr<Label> time;
    std::string btnPraiseText { "    %d人点赞" };
    double cellHeight() const { return m_cellHeight; }

private:
    void build();
    void buildToolView();
    void wire();
    // Every fill first shows this post's own state and nothing of another's.
    void resetMarks();
    void setKind(const char* iconName, const char* label, const Json& post);
    void setPicture(const std::string& path, const char* placeholder);
    void tell(void (ZoneCellActionDelegate::*action)(const IndexPath&));

    ZoneCellStyle m_style;
    std::weak_ptr<ZoneCellActionDelegate> m_delegate;
    IndexPath m_indexPath;
    double m_cellHeight { 0 };
    bool m_wired { false };
};

}
