// RowPicture: the one picture of an older list row and the thin frame around it. It shows nothing
// for a row without a picture, keeps the picture it holds when that is the row's own (a reused cell
// may hold another row's), and otherwise shows a placeholder while the row's own loads; a load
// started for an earlier row changes nothing.
//
//     m_picture.show(record["urls"], cellHeight, [this](const ImagePtr& scaled) { ... m_picture.place(top, scaled); });
#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <memory>

namespace vorlo {

class Image;
class ImageView;
class View;

class RowPicture {
public:
    using Loaded = std::function<void(const std::shared_ptr<Image>& scaled)>;

    // `maxWidth`: the widest a picture is shown (half of it for one at least as high as wide);
    // `frameExtraHeight`: how much taller than the picture its frame is.
    RowPicture(double x, double maxWidth, double frameExtraHeight);

    // Places the row's picture (path `path`, relative to the pictures' base) at `top`. Answers true
    // when the picture shown is final; false while the row's own loads, after which `loaded` gets the
    // scaled picture, unless show was called again meanwhile.
    bool show(const Json& path, double top, Loaded loaded);
    // Places the picture at its size, and the frame around it, at `top`.
    void place(double top, const std::shared_ptr<Image>& image);

    double height() const;
    double maxWidth() const { return m_maxWidth; }
    const std::shared_ptr<ImageView>& picture() const { return m_picture; }
    const std::shared_ptr<View>& frame() const { return m_frame; }

private:
    std::shared_ptr<ImageView> m_picture;
    std::shared_ptr<View> m_frame;
    double m_maxWidth { 0 };
    double m_frameExtraHeight { 0 };
    // The view shows the loaded picture of its imageUrl() (not a placeholder).
    bool m_loaded { false };
    // Moves on with every show.
    std::shared_ptr<unsigned> m_generation;
};

}
