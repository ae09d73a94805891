/*
 * Places one row's media and the text below it, using frames read at construction so that each
 * pass starts from the same layout. layout() drops the old grid, resets the picture, and lets the
 * photo type choose a video cover, one picture, a grid or nothing. The media's bottom then fixes
 * where the text goes. Taps on the picture, the grid views and the play mark all end in onTap.
 */
#include "widgets/cells/HomeworkRowMedia.h"

#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

namespace {

constexpr double kMargin = 10;
constexpr double kGap = 10;
constexpr double kTextGap = 5;

double screenWidth() { return Screen::main().size().width; }

void setHeight(View& view, double height)
{
    Rect f = view.frame();
    view.setFrame({ f.x(), f.y(), f.width(), height });
}

}

// The picture and text must already have their layout frames here, since layout() goes back to
// these copies each time. The tap handlers keep a raw pointer to this object, so it has to outlive
// the taps.
HomeworkRowMedia::HomeworkRowMedia(std::shared_ptr<View> container, std::shared_ptr<ImageView> picture, std::shared_ptr<ImageView> playMark,
    std::shared_ptr<EmojiTextLabel> text, double imageHeight)
    : m_container(std::move(container))
    , m_picture(std::move(picture))
    , m_playMark(std::move(playMark))
    , m_text(std::move(text))
    , m_imageHeight(imageHeight)
{
    m_pictureFrame = m_picture->frame();
    m_pictureTop = m_pictureFrame.y();
    m_textFrame = m_text->frame();
    makeTappable(*m_picture);
}

double HomeworkRowMedia::imageHeightFor(double width) { return (width - 20) * 0.7; }

// The 40 is two outer margins and two gaps of 10 each: a width of 370 gives a side of 110.
double HomeworkRowMedia::gridSide(double width) { return (width - 40) / 3; }

// With side 110, picture 3 of 4 is in column 1, row 1, at (130, 120); picture 3 of 5 is in column
// 0, row 1, at (10, 120).
Point HomeworkRowMedia::gridOrigin(std::size_t index, std::size_t count, double side)
{
    const std::size_t perRow = count == 4 ? 2 : 3;
    const auto column = static_cast<double>(index % perRow);
    const auto row = static_cast<double>(index / perRow);
    return { kMargin + (side + kGap) * column, (side + kGap) * row };
}

double HomeworkRowMedia::mediaBottom(std::size_t count, double single, double side)
{
    if (count <= 3)
        return single;
    // Each row brings its gap of 10, the last one included: side 110 ends at 240 for two rows and
    // at 360 for three.
    if (count <= 6)
        return 2 * side + 20;
    return 3 * side + 30;
}

std::vector<std::string> HomeworkRowMedia::splitUrls(const Json& urls)
{
    if (json::isNull(urls))
        return {};
    std::string joined = json::description(urls);
    if (joined.empty())
        return {};
    return split(joined, ",");
}

void HomeworkRowMedia::setPlayMarkTappable(bool tappable)
{
    // A recognizer is added only if there is none, so that repeated calls on a reused row don't
    // report one tap several times. Switching off leaves it in place and only stops interaction.
    if (tappable && m_playMark->gestureRecognizers().empty())
        makeTappable(*m_playMark);
    m_playMark->setUserInteractionEnabled(tappable);
}

void HomeworkRowMedia::makeTappable(ImageView& view)
{
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& recognizer) {
        // onTap is read at the moment of the tap, so it may be set or replaced after construction.
        if (auto tapped = std::dynamic_pointer_cast<ImageView>(recognizer.view()); tapped && onTap)
            onTap(*tapped);
    }));
}

void HomeworkRowMedia::clearGrid()
{
    for (const auto& view : m_gridViews)
        view->removeFromSuperview();
    m_gridViews.clear();
}

void HomeworkRowMedia::showPlayMark(double top, double height)
{
    Rect mark = m_playMark->frame();
    m_playMark->setHidden(false);
    m_playMark->setFrame({ (screenWidth() - mark.width()) / 2, top + height / 2 - mark.height() / 2, mark.width(), mark.height() });
    m_container->bringSubviewToFront(m_playMark);
}

double HomeworkRowMedia::placeText(EmojiTextLabel& label, const Rect& layoutFrame, double y, const std::string& text)
{
    label.setFrame({ layoutFrame.x(), y, layoutFrame.width(), layoutFrame.height() });
    label.setEmojiText(text);
    if (text.empty())
        setHeight(label, 0);
    else
        UITool::resizeLabel(label, static_cast<std::int64_t>(utf16Length(text)), label.emojiAmount());
    return label.frame().maxY();
}

double HomeworkRowMedia::layout(const Json& photoType, const Json& urls, const Json& videoLogoUrl, const std::string& text)
{
    clearGrid();
    const double w = screenWidth();
    const double side = gridSide(w);
    const double top = m_pictureTop;
    // Undoes what the previous pass did to the picture, as a reused row may arrive with it hidden
    // or at height 0.
    m_picture->setFrame(m_pictureFrame);
    m_picture->setTag(0);
    m_picture->setHidden(false);
    m_playMark->setHidden(true);
    // Stays 1 for videos and unknown types, so mediaBottom() takes the picture's own height, which
    // is 0 when there is nothing to show.
    std::size_t count = 1;
    const long long type = json::integerValue(photoType);
    if (type == 1) {
        if (json::isNull(videoLogoUrl) || json::description(videoLogoUrl).empty()) {
            m_picture->setImageWithURL({});
            setHeight(*m_picture, 0);
        } else {
            m_picture->setImageWithURL(UserInfo::getImgUrl(videoLogoUrl), Image::imageNamed("default-dym-image"));
            setHeight(*m_picture, m_imageHeight);
            showPlayMark(top, m_imageHeight);
        }
    } else if (type != 0) {
        setHeight(*m_picture, 0);
    } else {
        auto parts = splitUrls(urls);
        count = parts.size();
        if (count == 0) {
            m_picture->setImageWithURL({});
            m_picture->setHidden(true);
            setHeight(*m_picture, 0);
        } else if (count == 1) {
            m_picture->setImageWithURL(UserInfo::getImgUrl(Json(parts[0])), Image::imageNamed("default-dym-image"));
            setHeight(*m_picture, m_imageHeight);
        } else {
            m_picture->setImageWithURL({});
            m_picture->setHidden(true);
            // The picture is hidden, yet its height still matters: mediaBottom() uses it as the
            // bottom for two or three pictures.
            setHeight(*m_picture, side);
            for (std::size_t i = 0; i < count; ++i) {
                Point at = gridOrigin(i, count, side);
                auto view = std::make_shared<ImageView>(Rect { at.x, top + at.y, side, side });
                // The tag tells onTap's receiver which picture was tapped; the full-width picture
                // has tag 0.
                view->setTag(static_cast<int>(i));
                view->setContentMode(ContentMode::ScaleAspectFill);
                view->setClipsToBounds(true);
                view->setImageWithURL(UserInfo::getImgUrl(Json(parts[i])), Image::imageNamed("user-logo"));
                makeTappable(*view);
                m_container->addSubview(view);
                m_gridViews.push_back(view);
            }
        }
    }
    // Four pictures at top 50 and side 110 end at 50 + 240 = 290, so the text starts at 295.
    const double bottom = top + mediaBottom(count, m_picture->frame().height(), side);
    return placeText(*m_text, m_textFrame, bottom + kTextGap, text);
}

}
