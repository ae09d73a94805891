// HomeworkRowMedia: the media and text block that the homework post row and the answer rows share:
// one picture or a video cover at full width, or a grid of two to nine pictures (two by two for
// four), then the text under them. It moves the row's own views and owns the grid's views, which
// a new configuration replaces.
//
//     HomeworkRowMedia media(contentView, issuseImgs, playImage, content, imageHeight);
//     media.onTap = [this](ImageView& tapped) { ... };
//     double textBottom = media.layout(photoType, urls, videoLogoUrl, text);
#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class EmojiTextLabel;
class ImageView;
class Label;
class View;

class HomeworkRowMedia {
public:
    HomeworkRowMedia(std::shared_ptr<View> container, std::shared_ptr<ImageView> picture, std::shared_ptr<ImageView> playMark,
        std::shared_ptr<EmojiTextLabel> text, double imageHeight);
    HomeworkRowMedia(const HomeworkRowMedia&) = delete;
    HomeworkRowMedia& operator=(const HomeworkRowMedia&) = delete;

    // The picture height at full width: (W − 20) × 0.7.
    static double imageHeightFor(double screenWidth);
    // The grid's side D = (W − 40) / 3.
    static double gridSide(double screenWidth);
    // Where picture i of n goes in the grid, from the grid's top: two by two for four, else three a row.
    static Point gridOrigin(std::size_t index, std::size_t count, double side);
    // How far under the grid's top the media of n pictures end: `single` (the full-width picture's
    // height, or the grid side for two and three) up to three, two rows up to six, three rows after.
    static double mediaBottom(std::size_t count, double single, double side);
    // "urls" split at ",": nothing for an empty or missing value.
    static std::vector<std::string> splitUrls(const Json& urls);

    // Lays out the media and the text; answers the text's bottom.
    double layout(const Json& photoType, const Json& urls, const Json& videoLogoUrl, const std::string& text);

    // Tapping a picture, the cover or (when tappable) the play mark.
    std::function<void(ImageView&)> onTap;
    void setPlayMarkTappable(bool tappable);

    const std::vector<std::shared_ptr<ImageView>>& gridViews() const { return m_gridViews; }
    double pictureTop() const { return m_pictureTop; }

    // The text label at `y`, keeping its x, width and layout height; fitted to a non-empty text,
    // height 0 for an empty one. Answers its bottom.
    static double placeText(EmojiTextLabel& label, const Rect& layoutFrame, double y, const std::string& text);

private:
    void clearGrid();
    void makeTappable(ImageView& view);
    void showPlayMark(double top, double height);

    std::shared_ptr<View> m_container;
    std::shared_ptr<ImageView> m_picture;
    std::shared_ptr<ImageView> m_playMark;
    std::shared_ptr<EmojiTextLabel> m_text;
    double m_imageHeight { 0 };
    double m_pictureTop { 0 };
    Rect m_pictureFrame;
    Rect m_textFrame;
    std::vector<std::shared_ptr<ImageView>> m_gridViews;
};

}
