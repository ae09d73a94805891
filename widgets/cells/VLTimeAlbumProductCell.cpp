/*
 * Builds the card's views once, from the frame given at creation, and afterwards changes only
 * their contents. initWithFrame creates the card and runs setupSubviews, which places every view
 * from the bounds of that moment, so a later change of frame moves nothing here. setData then
 * fills picture, name and price and passes the result of the photo comparison to showBadge, which
 * sets the badge's text and colours together. Until the first setData the card shows the
 * placeholder picture and the "not enough" badge.
 */
#include "widgets/cells/VLTimeAlbumProductCell.h"

#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo {

namespace {

constexpr double productPictureShare = 0.56;

}

std::shared_ptr<VLTimeAlbumProductCell> VLTimeAlbumProductCell::initWithFrame(const Rect& frame)
{
    auto cell = std::make_shared<VLTimeAlbumProductCell>(Passkey(), frame);
    cell->setupSubviews();
    return cell;
}

VLTimeAlbumProductCell::VLTimeAlbumProductCell(Passkey, const Rect& frame)
    : View(frame)
{
}

void VLTimeAlbumProductCell::setupSubviews()
{
    const double W = bounds().width();
    const double H = bounds().height();
    const Rect picture { 0, 15, W, productPictureShare * H };
    productLogo = std::make_shared<ImageView>(picture);
    productLogo->setContentMode(ContentMode::ScaleAspectFill);
    productLogo->setClipsToBounds(true);
    productLogo->setImage(Image::imageNamed(placeholderImage));
    addSubview(productLogo);
    m_overlay = std::make_shared<ImageView>(picture);
    m_overlay->setImage(Image::imageNamed("zone-head-bg-layer.png"));
    addSubview(m_overlay);

    // Ends 5 points from the picture's right edge and 3 points above its bottom.
    productPrice = std::make_shared<Label>(Rect { picture.maxX() - 155, picture.maxY() - 24, 150, 21 });
    productPrice->setTextColor(Color::whiteColor());
    productPrice->setFont(Font::systemFont(13));
    productPrice->setTextAlignment(TextAlignment::Right);
    addSubview(productPrice);

    buyButton = std::make_shared<Button>(ButtonType::Custom, Rect { W - 70, picture.maxY() + 13, 70, 24 });
    buyButton->layer()->setCornerRadius(12);
    buyButton->setClipsToBounds(true);
    buyButton->setUserInteractionEnabled(false);
    buyButton->titleLabel()->setFont(Font::systemFont(12));
    showBadge(false);
    addSubview(buyButton);

    // Needs the badge's frame, so the badge is built first: a card 145 wide puts the badge at 75
    // and leaves the name 65.
    productName = std::make_shared<Label>(Rect { 0, picture.maxY() + 10, buyButton->frame().minX() - 10, 30 });
    productName->setFont(Font::systemFont(12));
    productName->setNumberOfLines(0);
    addSubview(productName);
}

void VLTimeAlbumProductCell::showBadge(bool enough)
{
    buyButton->setTitle(enough ? enoughText : notEnoughText, ControlState::Normal);
    buyButton->setTitleColor(enough ? Color::whiteColor() : notEnoughTitle, ControlState::Normal);
    buyButton->setBackgroundColor(enough ? enoughBackground : UITool::mainGrayColor());
}

void VLTimeAlbumProductCell::setData(const Json& product, std::int64_t photoCount)
{
    if (!product.is_object())
        return;
    productLogo->setImageWithURL(UserInfo::getImgUrl(json::member(product, "photoAdUrl")), Image::imageNamed(placeholderImage));
    productName->setText(json::text(product, "productName"));
    // The price is narrowed to single precision before formatting, so 16777217 shows as
    // ¥16777216.00.
    productPrice->setText(format("¥%.2f", static_cast<double>(static_cast<float>(json::doubleValue(product, "productPrice")))));
    showBadge(photoCount != -1 && photoCount >= json::integerValue(product, "photoNum"));
}

}
