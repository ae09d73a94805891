/*
 * Builds a card of one of four styles and fills it from a post's Json, with the style fixed at
 * construction and deciding which views exist. The method that fills a card has to match its
 * style, since it uses views that other styles leave null. Each filling first calls resetMarks,
 * which clears what an earlier row left on a reused cell and connects the touches once. For the
 * Common, Text and Voice styles updateToolViewFrame then stacks picture or bar, text and tool row
 * from the top down and derives the cell height. Touches go to a weakly held delegate with the
 * index path of the latest filling.
 */
#include "activities/zone/MyZoneTableViewCell.h"

#include "activities/ActivityWorkInfo.h"

#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

namespace {

const Color kZoneGrey = Color::rgb(239, 239, 244);
const Color kZoneLine = Color::rgb(221, 221, 221);
const Color kZoneLightText = Color::rgb(153, 153, 153);

void zoneSetY(View& view, double y)
{
    const Rect f = view.frame();
    view.setFrame({ f.minX(), y, f.width(), f.height() });
}

void zoneSetHeight(View& view, double height)
{
    const Rect f = view.frame();
    view.setFrame({ f.minX(), f.minY(), f.width(), height });
}

std::shared_ptr<Label> zoneLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<Button> zoneToolButton(const Rect& frame, const std::string& titleText, const Color& color)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(titleText, ControlState::Normal);
    button->setTitleColor(color, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(13));
    return button;
}

// The praise and comment buttons' width and picture by count.
struct CountBand {
    long long below;
    const char* praised;
    const char* notPraised;
    double praiseWidth;
    const char* comment;
    double commentWidth;
};
constexpr CountBand kCountBands[] = {
    { 10, "dianZan", "dianZan_no", 82, "zone-comment-s", 80 },
    { 100, "dianZan", "dianZan_no", 88, "zone-comment-s", 90 },
    { 1000, "dianZan-m", "dianZan_no-m", 98, "zone-comment-m", 98 },
    { 10000, "dianZan-b", "dianZan_no-b", 109, "zone-comment-b", 108 },
    { -1, "dianZan-b", "dianZan_no-b", 114, "zone-comment-b", 118 },
};

// A count of 9 takes the first band (82 wide for praise), 10 the second (88), 9999 the fourth
// (109) and 10000 the open one (114). A negative count lands in the first. The open band matches
// whatever is left, so the return after the loop only completes the function.
const CountBand& bandOf(long long count)
{
    for (const auto& band : kCountBands)
        if (band.below < 0 || count < band.below)
            return band;
    return kCountBands[std::size(kCountBands) - 1];
}

std::string zoneTimeOfDay(const Json& post)
{
    const std::string created = json::text(post, "create_time");
    // In a text of 19 or more UTF-16 units the five from index 11 are taken as hours and minutes,
    // such as 13:45. A shorter text is shown whole, so the range never runs past its end.
    if (utf16Length(created) >= 19)
        return utf16Substring(created, { 11, 5 });
    return created;
}

}

MyZoneTableViewCell::MyZoneTableViewCell(ZoneCellStyle style, std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
    , m_style(style)
{
    setBackgroundColor(kZoneGrey);
    contentView()->setBackgroundColor(kZoneGrey);
    build();
}

// Creates the views at starting positions. On a screen 375 wide the card is 345 wide and w, the
// width inside its margins of 10, is 325. The 300 heights are only a start that
// updateToolViewFrame replaces in the styles that use it.
void MyZoneTableViewCell::build()
{
    const double screenWidth = Screen::main().bounds().size.width;
    setFrame({ 0, 0, screenWidth, 300 });
    contentView()->setFrame({ 0, 0, screenWidth, 300 });
    leftLine = std::make_shared<View>(Rect { 10, 0, 1, 300 });
    leftLine->setBackgroundColor(kZoneLine);
    contentView()->addSubview(leftLine);
    // The fixed 190 holds the SmallInfor layout: its text ends at 38 + 54 = 92, the tool row
    // starts at 102 and ends at 182.
    const double cardHeight = m_style == ZoneCellStyle::SmallInfor ? 190 : 300;
    backView = std::make_shared<View>(Rect { 20, 5, screenWidth - 30, cardHeight });
    backView->setBackgroundColor(Color::whiteColor());
    backView->layer()->setBorderWidth(0.5);
    backView->layer()->setBorderColor(kZoneLine);
    contentView()->addSubview(backView);
    const double cardWidth = backView->frame().width();
    const double w = cardWidth - 20;

    content = std::make_shared<EmojiTextLabel>();
    content->setFont(Font::systemFont(14));
    content->setTextColor(Color::white(0.2));
    content->setCustomEmojiRegex(ActivityWorkInfo::emotionPattern);
    content->setCustomEmojiPlistName(ActivityWorkInfo::emotionList);
    content->setNumberOfLines(0);
    switch (m_style) {
    case ZoneCellStyle::Common: {
        image = std::make_shared<ImageView>(Rect { 10, 10, w, 0.7 * w });
        image->setContentMode(ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        const double bottom = image->frame().maxY();
        // The play icon is centred on the picture. It and the two overlays below take no touches,
        // so a tap on them reaches the picture underneath. They are added after the picture so
        // that they are drawn over it.
        videoIcon = std::make_shared<ImageView>(Rect { 10 + (w - 50) / 2, 10 + (0.7 * w - 50) / 2, 50, 50 });
        videoIcon->setImage(Image::imageNamed("album-video-icon"));
        videoIcon->setHidden(true);
        videoIcon->setUserInteractionEnabled(false);
        moreIcon = std::make_shared<ImageView>(Rect { 10 + w - 60, bottom - 20, 60, 20 });
        moreIcon->setImage(Image::imageNamed("point3"));
        moreIcon->setHidden(true);
        moreIcon->setUserInteractionEnabled(false);
        title = zoneLabel({ 10, bottom - 34, w, 34 }, 15, Color::whiteColor());
        title->setNumberOfLines(0);
        title->setBackgroundColor(Color::white(0.33));
        title->setAlpha(0.65);
        title->setHidden(true);
        title->setUserInteractionEnabled(false);
        content->setFrame({ 10, bottom + 10, w, 21 });
        for (const auto& view : std::initializer_list<std::shared_ptr<View>> { image, videoIcon, moreIcon, title, content })
            backView->addSubview(view);
        break;
    }
    case ZoneCellStyle::SmallInfor: {
        image = std::make_shared<ImageView>(Rect { 10, 8, 80, 80 });
        image->setContentMode(ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        title = zoneLabel({ 98, 4, cardWidth - 100, 34 }, 15, Color::white(0.2));
        title->setNumberOfLines(2);
        content->setFrame({ 98, 38, cardWidth - 100, 54 });
        content->setTextColor(kZoneLightText);
        for (const auto& view : std::initializer_list<std::shared_ptr<View>> { image, title, content })
            backView->addSubview(view);
        break;
    }
    case ZoneCellStyle::Text: {
        locationControl = std::make_shared<Control>(Rect { 10, 8, w, 36 });
        locationControl->setBackgroundColor(kZoneGrey);
        auto pin = std::make_shared<ImageView>(Rect { 6, 6, 24, 24 });
        pin->setImage(Image::imageNamed("location"));
        pin->setUserInteractionEnabled(false);
        locationControl->addSubview(pin);
        locationAddr = zoneLabel({ 32, 0, w - 35, 34 }, 13, Color::rgb(69, 119, 162));
        locationAddr->setNumberOfLines(0);
        locationControl->addSubview(locationAddr);
        content->setFrame({ 10, locationControl->frame().maxY() + 10, w, 54 });
        backView->addSubview(locationControl);
        backView->addSubview(content);
        break;
    }
    case ZoneCellStyle::Voice: {
        locationControl = std::make_shared<Control>(Rect { 10, 8, w, 56 });
        locationControl->setBackgroundColor(kZoneGrey);
        progressView = std::make_shared<ProgressView>(ProgressViewStyle::Default);
        progressView->setFrame({ 10, 28, w - 20, 2 });
        progressView->setTrackTintColor(kZoneLine);
        progressView->setProgressTintColor(Color::rgb(7, 205, 126));
        progressView->setUserInteractionEnabled(false);
        // The play icon and the loading indicator share this frame, since setVoiceStyleData shows
        // one in place of the other. They are added after the progress bar, which runs behind them
        // at half the height of the 56-high control. None of the three takes touches, so the whole
        // control acts as the play button.
        const Rect button { (w - 40) / 2, 8, 40, 40 };
        videoIcon = std::make_shared<ImageView>(button);
        videoIcon->setImage(Image::imageNamed("voice_play"));
        videoIcon->setUserInteractionEnabled(false);
        indicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
        indicator->setFrame(button);
        indicator->setHidden(true);
        indicator->setUserInteractionEnabled(false);
        for (const auto& view : std::initializer_list<std::shared_ptr<View>> { progressView, videoIcon, indicator })
            locationControl->addSubview(view);
        content->setFrame({ 10, locationControl->frame().maxY() + 10, w, 54 });
        backView->addSubview(locationControl);
        backView->addSubview(content);
        break;
    }
    }
    // This comes last because the tool row is placed under content, whose frame is set in the
    // switch above.
    buildToolView();
}

void MyZoneTableViewCell::buildToolView()
{
    const double w = backView->frame().width() - 20;
    toolView = std::make_shared<View>(Rect { 10, content->frame().maxY() + 10, w, 80 });
    const double t = w;
    // Share is pinned to the right edge and the praise button ends 15 to its left. For w = 325
    // share starts at 265 and praise spans 170 to 250; later width changes keep that right edge.
    btnShare = zoneToolButton({ t - 60, 8, 60, 24 }, "   分享", Color::white(0.33));
    btnShare->setBackgroundImage(Image::imageNamed("share_no"), ControlState::Normal);
    btnPraise = zoneToolButton({ t - 60 - 15 - 80, 8, 80, 24 }, "    0人点赞", Color::white(0.33));
    btnPraise->setBackgroundImage(Image::imageNamed("dianZan_no"), ControlState::Normal);
    virtualLine = std::make_shared<ImageView>(Rect { 0, 42, t, 5 });
    virtualLine->setImage(Image::imageNamed("virtul-line"));
    icon = std::make_shared<ImageView>(Rect { 0, 57, 20, 20 });
    icon->setImage(Image::imageNamed("zone-small-icon-infor"));
    time = zoneLabel({ 28, 57, 120, 21 }, 13, kZoneLightText);
    btnDel = zoneToolButton({ t - 60, 52, 60, 30 }, "删除  ", kZoneLightText);
    btnDel->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Right);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> { btnShare, btnPraise, virtualLine, icon, time, btnDel })
        toolView->addSubview(view);
    backView->addSubview(toolView);
}

// The index path is read at the time of the touch, so a reused cell reports the row it shows now.
// Without a living delegate the touch does nothing.
void MyZoneTableViewCell::tell(void (ZoneCellActionDelegate::*action)(const IndexPath&))
{
    if (auto delegate = m_delegate.lock())
        ((*delegate).*action)(m_indexPath);
}

// Connects the touches on the first filling, not in the constructor, because shared_from_this
// needs a shared_ptr that already owns the cell. m_wired keeps a reused cell from adding its
// handlers again, which would report one touch several times.
void MyZoneTableViewCell::wire()
{
    if (m_wired)
        return;
    m_wired = true;
    // The handlers hold the cell weakly: the cell owns the buttons and the buttons own the
    // handlers, so a strong pointer would keep the cell alive for good.
    std::weak_ptr<MyZoneTableViewCell> weak = std::static_pointer_cast<MyZoneTableViewCell>(shared_from_this());
    auto forward = [weak](void (ZoneCellActionDelegate::*action)(const IndexPath&)) {
        return [weak, action](Control&) {
            if (auto cell = weak.lock())
                cell->tell(action);
        };
    };
    btnPraise->addTarget(forward(&ZoneCellActionDelegate::praiseAction), ControlEvent::TouchUpInside);
    btnShare->addTarget(forward(&ZoneCellActionDelegate::shareAction), ControlEvent::TouchUpInside);
    btnDel->addTarget(forward(&ZoneCellActionDelegate::deleteAction), ControlEvent::TouchUpInside);
    if (m_style == ZoneCellStyle::Voice)
        locationControl->addTarget(forward(&ZoneCellActionDelegate::playAudioAction), ControlEvent::TouchUpInside);
    // Only Common and SmallInfor have a picture. The recognizer stays attached, and whether a tap
    // arrives is switched per row through the picture's user interaction.
    if (image) {
        image->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& gesture) {
            auto cell = weak.lock();
            if (!cell)
                return;
            if (auto delegate = cell->m_delegate.lock())
                delegate->imageTapAction(cell->m_indexPath, gesture);
        }));
    }
}

// Has to run before the row's own values are set, since it would wipe them. It also restores the
// praise wording in btnPraiseText, which an information row replaces and which
// updatePraiseButtonFrame formats with.
void MyZoneTableViewCell::resetMarks()
{
    wire();
    // The style is tested because in Voice videoIcon is the play button and has to stay. The title
    // test does the same for SmallInfor, where the title is part of the layout.
    if (videoIcon && m_style == ZoneCellStyle::Common)
        videoIcon->setHidden(true);
    if (moreIcon)
        moreIcon->setHidden(true);
    if (title && m_style == ZoneCellStyle::Common)
        title->setHidden(true);
    if (image)
        image->setUserInteractionEnabled(false);
    btnPraise->setUserInteractionEnabled(true);
    btnPraiseText = "    %d人点赞";
}

// label holds a %@ that takes the time of day, so "照片 %@" becomes "照片 13:45".
void MyZoneTableViewCell::setKind(const char* iconName, const char* label, const Json& post)
{
    icon->setImage(Image::imageNamed(iconName));
    time->setText(format(label, zoneTimeOfDay(post)));
}

// Needs image, so it serves Common and SmallInfor only. An empty path shows the placeholder
// without asking for a URL.
void MyZoneTableViewCell::setPicture(const std::string& path, const char* placeholder)
{
    auto fallback = Image::imageNamed(placeholder);
    if (path.empty())
        image->setImage(fallback);
    else
        image->setImageWithURL(UserInfo::getImgUrl(Json(path)), fallback);
}

// A post that is not an object leaves the cell as it was, index path included. The post's text is
// set within updateToolViewFrame, so no case here does it.
void MyZoneTableViewCell::setCommonStyleData(const Json& post, const IndexPath& indexPath)
{
    if (!post.is_object())
        return;
    resetMarks();
    updateToolViewFrame(post);
    updatePraiseButtonFrame(json::integerValue(post, "praise_num"), json::boolValue(post, "isPraise"));
    switch (int(json::integerValue(post, "info_type"))) {
    case ZoneContentType::photo:
    case ZoneContentType::customAlbumPhoto:
        setPicture(json::text(post, "info_url"), "default-dym-image");
        setKind("zone-small-icon-album", "照片 %@", post);
        // Taps on the picture are reported for photos and for works of activity_type 0. Videos and
        // other works leave this off after resetMarks, so imageTapAction is not called for them.
        image->setUserInteractionEnabled(true);
        break;
    case ZoneContentType::video: {
        const std::string logo = json::text(post, "logo_url");
        setPicture(logo, "default-dym-image");
        // The play icon appears only over a real logo; with an empty logo_url the placeholder
        // stands alone.
        videoIcon->setHidden(logo.empty());
        setKind("zone-small-icon-video", "视频 %@", post);
        break;
    }
    case ZoneContentType::activityWork: {
        const std::string product = json::text(post, "activity_productUrl");
        if (json::integerValue(post, "activity_type") == 0) {
            setPicture(product, "default-dym-image");
            image->setUserInteractionEnabled(true);
            // info_url can list several pictures separated by commas: "a,b,c" shows point3 and
            // "a,b" shows point2. One part, or more than three, shows no icon.
            const auto parts = split(json::text(post, "info_url"), ",");
            if (parts.size() == 3 || parts.size() == 2) {
                moreIcon->setImage(Image::imageNamed(parts.size() == 3 ? "point3" : "point2"));
                moreIcon->setHidden(false);
            }
        } else if (product.empty()) {
            image->setImage(nullptr);
        } else {
            setPicture(json::text(post, "activity_videoLogoUrl"), "default-dym-image");
            videoIcon->setHidden(false);
        }
        setKind("zone-small-icon-activity", "活动 %@", post);
        break;
    }
    case ZoneContentType::information:
        // Information rows use the praise button as a plain comment count. The wording has to be
        // replaced before updateCommentButtonFrame formats with it, and that call also overwrites
        // the title, picture and width set by the praise call above.
        btnPraise->setUserInteractionEnabled(false);
        btnPraiseText = "    %d人评论";
        setPicture(json::text(post, "logo_url"), "user-logo");
        title->setText(json::text(post, "info_title"));
        title->setHidden(false);
        setKind("zone-small-icon-infor", "资讯 %@", post);
        updateCommentButtonFrame(json::integerValue(post, "comment_num"), false);
        break;
    default:
        break;
    }
    m_indexPath = indexPath;
}

// Apart from the count button this method moves no frames, so it relies on the fixed positions
// from build and sets the text itself. A post of another type gets an empty picture and empty
// texts, so nothing of the previous row remains.
void MyZoneTableViewCell::setSmallInforStyleData(const Json& post, const IndexPath& indexPath)
{
    if (!post.is_object())
        return;
    resetMarks();
    if (json::integerValue(post, "info_type") == ZoneContentType::information) {
        btnPraise->setUserInteractionEnabled(false);
        btnPraiseText = "    %d人评论";
        setPicture(json::text(post, "logo_url"), "default-dym-image");
        title->setText(json::text(post, "info_title"));
        content->setText(json::text(post, "content"));
        setKind("zone-small-icon-infor", "资讯 %@", post);
        updateCommentButtonFrame(json::integerValue(post, "comment_num"), false);
    } else {
        image->setImage(nullptr);
        title->setText("");
        content->setText("");
        setKind("zone-small-icon-album", "定制相册 %@", post);
        updatePraiseButtonFrame(json::integerValue(post, "praise_num"), json::boolValue(post, "isPraise"));
    }
    m_indexPath = indexPath;
}

void MyZoneTableViewCell::setTextStyleData(const Json& post, const IndexPath& indexPath)
{
    if (!post.is_object())
        return;
    resetMarks();
    updateToolViewFrame(post);
    updatePraiseButtonFrame(json::integerValue(post, "praise_num"), json::boolValue(post, "isPraise"));
    // One style serves both places and plain text. The address bar is hidden for plain text, and
    // updateToolViewFrame has then already put the text at the top of the card instead of under
    // the bar.
    const bool place = json::integerValue(post, "info_type") == ZoneContentType::location;
    locationControl->setHidden(!place);
    if (place) {
        locationAddr->setText(json::text(post, "info_url"));
        setKind("zone-small-icon-location", "位置 %@", post);
    } else {
        setKind("zone-small-icon-text", "文字 %@", post);
    }
    m_indexPath = indexPath;
}

void MyZoneTableViewCell::setVoiceStyleData(const Json& post, const IndexPath& indexPath)
{
    if (!post.is_object())
        return;
    resetMarks();
    updateToolViewFrame(post);
    updatePraiseButtonFrame(json::integerValue(post, "praise_num"), json::boolValue(post, "isPraise"));
    setKind("zone-small-icon-voice", "语音 %@", post);
    videoIcon->setImage(Image::imageNamed(json::boolValue(post, "isPlaying") ? "voice_stop" : "voice_play"));
    // playProgress is a percentage while the bar takes a fraction: 45 becomes 0.45.
    progressView->setProgress(double(json::integerValue(post, "playProgress")) / 100);
    const bool loading = json::boolValue(post, "isLoading");
    // While loading, the indicator replaces both the play icon and the bar. Both are set on every
    // filling, so a reused cell shows them again once loading ends.
    indicator->setHidden(!loading);
    if (loading)
        indicator->startAnimating();
    else
        indicator->stopAnimating();
    videoIcon->setHidden(loading);
    progressView->setHidden(loading);
    m_indexPath = indexPath;
}

// Each position depends on the one before, so the order matters: picture or bar, text, tool row,
// then card, line and cell height. In Common with w = 325, a picture and no text, the picture is
// 227.5 high and ends at 237.5, the text starts at 247.5 and the tool row ends at 327.5. The card
// becomes 332.5 high and the cell 342.5.
void MyZoneTableViewCell::updateToolViewFrame(const Json& post)
{
    const auto kind = int(json::integerValue(post, "info_type"));
    double textTop = 0;
    if (kind == ZoneContentType::location || kind == ZoneContentType::voice) {
        // The address can wrap, so the bar grows with it. A label 34 high makes the bar 39 high;
        // starting at 8 it ends at 47, and the text begins at 57.
        if (kind == ZoneContentType::location && locationAddr) {
            locationAddr->setText(json::text(post, "info_url"));
            UITool::resizeLabel(*locationAddr);
            zoneSetHeight(*locationControl, locationAddr->frame().maxY() + 5);
        }
        textTop = locationControl ? locationControl->frame().maxY() + 10 : 0;
    } else {
        // Whether room is kept for a picture depends on this field alone, whichever address the
        // filling method loads into it.
        const std::string picture = json::text(post, kind == ZoneContentType::information ? "logo_url" : "info_url");
        const double pictureTop = image && m_style == ZoneCellStyle::Common ? image->frame().minY() : 0;
        if (picture.empty() || !image || m_style != ZoneCellStyle::Common) {
            // Without a picture the view shrinks to nothing and the text moves up to its top edge,
            // at 10. In Text there is no picture view and the text starts at 0.
            if (image && m_style == ZoneCellStyle::Common)
                zoneSetHeight(*image, 0);
            textTop = pictureTop;
        } else {
            // The height is computed afresh from the width because an earlier row without a
            // picture may have left it at 0.
            zoneSetHeight(*image, 0.7 * image->frame().width());
            textTop = image->frame().maxY() + 10;
        }
        // The overlays follow the picture's new bottom edge and centre. Only Common has all three
        // of them, hence the style test.
        if (image && m_style == ZoneCellStyle::Common) {
            const double bottom = image->frame().maxY();
            zoneSetY(*moreIcon, bottom - 20);
            zoneSetY(*title, bottom - 34);
            zoneSetY(*videoIcon, image->frame().minY() + (image->frame().height() - 50) / 2);
        }
    }
    zoneSetY(*content, textTop);
    const std::string text = json::text(post, "content");
    if (text.empty()) {
        content->setEmojiText("");
        zoneSetHeight(*content, 0);
    } else {
        // The text goes in before the resize, which reads the label's emojiAmount.
        content->setEmojiText(text);
        UITool::resizeLabel(*content, std::int64_t(utf16Length(text)), content->emojiAmount());
    }
    zoneSetY(*toolView, content->frame().maxY());
    const double toolBottom = toolView->frame().maxY();
    zoneSetHeight(*leftLine, toolBottom + 15);
    // The card starts at 5, so a height of toolBottom + 5 ends it at toolBottom + 10. That leaves
    // 5 free below it within the cell, while the line runs the full height and joins the next
    // row's.
    zoneSetHeight(*backView, toolBottom + 5);
    m_cellHeight = toolBottom + 15;
}

// Measures by laying out this very cell, so the call changes its text and frames. A post that is
// not an object gives 0 and changes nothing.
double MyZoneTableViewCell::caculateCellHeight(const Json& post)
{
    if (!post.is_object())
        return 0;
    updateToolViewFrame(post);
    return m_cellHeight;
}

// Needs btnPraiseText to be set already. The left edge is worked out from the share button, so the
// gap of 15 holds for every width: with share at 265, a count of 500 is 98 wide and starts at 152.
void MyZoneTableViewCell::updatePraiseButtonFrame(long long count, bool praised)
{
    const CountBand& band = bandOf(count);
    btnPraise->setTitle(format(btnPraiseText, count), ControlState::Normal);
    btnPraise->setBackgroundImage(Image::imageNamed(praised ? band.praised : band.notPraised), ControlState::Normal);
    const Rect f = btnPraise->frame();
    btnPraise->setFrame({ btnShare->frame().minX() - 15 - band.praiseWidth, f.minY(), band.praiseWidth, f.height() });
}

// Draws on the same button as updatePraiseButtonFrame, with the band's comment picture and width,
// so whichever of the two runs last decides what is shown.
void MyZoneTableViewCell::updateCommentButtonFrame(long long count, bool)
{
    const CountBand& band = bandOf(count);
    btnPraise->setTitle(format(btnPraiseText, count), ControlState::Normal);
    btnPraise->setBackgroundImage(Image::imageNamed(band.comment), ControlState::Normal);
    const Rect f = btnPraise->frame();
    btnPraise->setFrame({ btnShare->frame().minX() - 15 - band.commentWidth, f.minY(), band.commentWidth, f.height() });
}

}
