// VLTimeAlbumProductCell: a time-album product card: the product's picture, its name below it,
// the price and a badge that says whether the album holds enough photos for it.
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

    static std::shared_ptr<VLTimeAlbumProductCell> initWithFrame(const Rect& frame);
    VLTimeAlbumProductCell(Passkey, const Rect& frame);

    // Fills the card from a product record; the badge says "可定制" when `photoCount` is known
    // (not -1) and at least the product's "photoNum".
    void setData(const Json& product, std::int64_t photoCount);

    const std::shared_ptr<ImageView>& picture() const { return m_picture; }
    const std::shared_ptr<Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<Label>& stateLabel() const { return m_stateLabel; }

private:
    void build();

    std::shared_ptr<ImageView> m_picture;
    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<Label> m_priceLabel;
    std::shared_ptr<Label> m_stateLabel;
};

}
