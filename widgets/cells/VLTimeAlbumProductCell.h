// VLTimeAlbumProductCell: a time-album product card: the product's picture under a shading layer
// with the price on it, the name below, and a badge button that says whether the album holds
// enough photos for the product (it takes no touches; the card's own tap does).
//
//     auto card = VLTimeAlbumProductCell::initWithFrame({ 10, 0, 145, 156.2 });
//     card->setData(product, photoCount);   // -1 while the count is unknown
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;

class VLTimeAlbumProductCell : public View {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static constexpr const char* placeholderImage = "default-dym-image640x360";
    static constexpr const char* enoughText = "可定制";
    static constexpr const char* notEnoughText = "照片数不够";
    static constexpr Color enoughBackground = Color::rgb(56, 185, 245);
    static constexpr Color notEnoughTitle = Color::white(2.0 / 3.0);

    static std::shared_ptr<VLTimeAlbumProductCell> initWithFrame(const Rect& frame);
    VLTimeAlbumProductCell(Passkey, const Rect& frame);

    // Fills the card from a product record (anything but a dictionary changes nothing); the badge
    // says "可定制" when `photoCount` is known (not -1) and at least the product's "photoNum".
    void setData(const Json& product, std::int64_t photoCount);

    std::shared_ptr<ImageView> productLogo;
    std::shared_ptr<Label> productName;
    std::shared_ptr<Button> buyButton;
    std::shared_ptr<Label> productPrice;
    const std::shared_ptr<ImageView>& overlay() const { return m_overlay; }

private:
    void setupSubviews();
    void showBadge(bool enough);

    std::shared_ptr<ImageView> m_overlay;
};

}
