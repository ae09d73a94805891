// VLMallActivityProductCell: one lottery or rush-buy item of the score mall's activity area, built in
// code: the picture over the row, a dark strip on its lower edge with the name, the price line and
// the join count or countdown, the draw or rush button, the tips toggle and its overlay, and for a
// lottery item the masked winner ticker that moves up and out and back in on each step.
//
//     cell->setData(row, indexPath, showAnimation);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/text/AttributedString.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;

class VLMallActivityProductCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VLMallActivityProductCell";

    explicit VLMallActivityProductCell(std::string reuseIdentifier = kReuseIdentifier);
    static std::shared_ptr<VLMallActivityProductCell> initWithReuseIndentifier(const std::string& reuseIdentifier);

    // The picture height for the screen width: (W − 20) × 0.6 up to 320 points, × 0.56 above.
    static double pictureHeight(double screenWidth);

    void setData(const Json& gift, const IndexPath& indexPath, bool showAnimation);
    void showTagTips(bool show);

    // The price line: first part large, the second and the blank after it struck through in white,
    // the count of the third part red.
    static AttributedString priceLine(const std::string& first, const std::string& second, const std::string& count,
        const std::string& thirdFormat);

    std::shared_ptr<Button> rushButton;
    std::shared_ptr<Button> rightTagButton;
    std::shared_ptr<ImageView> productImage;
    std::shared_ptr<Label> tagTips;
    std::shared_ptr<View> tagTipsLayer;
    std::shared_ptr<View> bottomInfoView;
    std::shared_ptr<Label> leftTime;
    std::shared_ptr<Label> productName;
    std::shared_ptr<Label> productPrice;
    std::shared_ptr<ImageView> priceIcon;
    std::shared_ptr<Label> rushInfo;

private:
    void setupSubviews();
    void fillLottery(const Json& gift, bool showAnimation);
    void fillRush(const Json& gift);
    void setTipsText(const std::string& text);
    void animateTicker();

    Rect m_leftTimeFrame;
    Rect m_rushInfoFrame;
};

}
