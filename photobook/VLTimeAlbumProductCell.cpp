/*
 * Builds a card whose layout follows from its width alone, then fills it from a product record.
 * The subviews are created once, in build(), which initWithFrame runs before handing the card out,
 * so setData can rely on them and may be called again with another product. The badge is the one
 * part that depends on the album as well as on the product.
 */
#include "photobook/VLTimeAlbumProductCell.h"

#include "core/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo {

namespace {

// Height over width: a card 145 wide gets a picture 81.2 high, and the price line then ends at
// 81.2 + 36 + 20 = 137.2.
constexpr double productPictureRatio = 0.56;
constexpr double productBadgeWidth = 66;
constexpr double productLineHeight = 20;
constexpr Color productPriceRed = Color::rgb(250, 80, 116);
constexpr Color productLightGrey = Color::rgb(160, 160, 160);

}

std::shared_ptr<VLTimeAlbumProductCell> VLTimeAlbumProductCell::initWithFrame(const Rect& frame)
{
    auto cell = std::make_shared<VLTimeAlbumProductCell>(Passkey(), frame);
    cell->build();
    return cell;
}

// The private Passkey lets make_shared reach this public constructor while outside code has to go
// through initWithFrame, which also runs build().
VLTimeAlbumProductCell::VLTimeAlbumProductCell(Passkey, const Rect& frame)
    : View(frame)
{
}

void VLTimeAlbumProductCell::build()
{
    const double w = bounds().size.width;
    const double pictureHeight = w * productPictureRatio;
    setBackgroundColor(Color::whiteColor());
    m_picture = std::make_shared<ImageView>(Rect { 0, 0, w, pictureHeight });
    m_picture->setContentMode(ContentMode::ScaleAspectFill);
    m_picture->setClipsToBounds(true);
    m_picture->setImage(Image::imageNamed(placeholderImage));
    addSubview(m_picture);

    m_nameLabel = std::make_shared<Label>(Rect { 0, pictureHeight + 8, w, productLineHeight });
    m_nameLabel->setFont(Font::systemFont(14));
    m_nameLabel->setTextColor(Color::rgb(51, 51, 51));
    addSubview(m_nameLabel);

    // The price stops 4 points short of the badge: at width 145 it is 75 wide and the badge starts
    // at 79.
    m_priceLabel = std::make_shared<Label>(Rect { 0, pictureHeight + 36, w - productBadgeWidth - 4, productLineHeight });
    m_priceLabel->setFont(Font::systemFont(14));
    m_priceLabel->setTextColor(productPriceRed);
    addSubview(m_priceLabel);

    m_stateLabel = std::make_shared<Label>(Rect { w - productBadgeWidth, pictureHeight + 36, productBadgeWidth, productLineHeight });
    m_stateLabel->setFont(Font::systemFont(12));
    m_stateLabel->setTextAlignment(TextAlignment::Center);
    m_stateLabel->setClipsToBounds(true);
    // Half the line height rounds the badge's ends into half circles.
    m_stateLabel->layer()->setCornerRadius(productLineHeight / 2);
    addSubview(m_stateLabel);
}

void VLTimeAlbumProductCell::setData(const Json& product, std::int64_t photoCount)
{
    m_picture->setImageWithURL(UserInfo::getImgUrl(json::member(product, "photoAdUrl")), Image::imageNamed(placeholderImage));
    m_nameLabel->setText(json::text(product, "productName"));
    m_priceLabel->setText(format("¥%.2f", json::doubleValue(product, "productPrice")));
    // An unknown count (-1) shows the same badge as too few photos. The limit itself is enough:
    // with photoNum 30, a count of 30 passes and 29 does not.
    const bool enough = photoCount != -1 && photoCount >= json::integerValue(product, "photoNum");
    m_stateLabel->setText(enough ? enoughText : notEnoughText);
    m_stateLabel->setTextColor(enough ? Color::whiteColor() : productLightGrey);
    m_stateLabel->setBackgroundColor(enough ? enoughBackground : UITool::mainGrayColor());
}

}
