/*
 * Builds the sheet that leads from a coupon to the screens where it can be spent. show creates the
 * sheet, has build fill it and then adds it to the host. build walks the target table and the
 * button array in step, so the two must keep the same length and order. Each button is lit by
 * testing its product type against the coupon's wrapped text, and a tap on a lit one pushes the
 * target's screen with the values from targetValues.
 */
#include "mall/coupons/CouponProductSheet.h"

#include "mall/coupons/CouponProductType.h"

#include "core/shell/AppSeams.h"
#include "widgets/controls/ButtonExt.h"

#include "platform/foundation/Bundle.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace vorlo {

namespace {

double sheetTitleSize(double width) { return width == 320 ? 12 : width == 375 ? 15 : 16; }

}

// The static table lives until the program ends, which lets the button handlers keep references to
// its entries. Its order is that of the buttons on screen, not of the type numbers.
const std::array<CouponProductSheet::Target, 4>& CouponProductSheet::targets()
{
    static const std::array<Target, 4> list { {
        { "timeAlumButton", 3, "时光相册", "main-service-icon-2-gray", "main-service-icon-2", "VLTimePhotoController" },
        { "serviceAlumButton", 2, "定制相册", "main-service-icon-3-gray", "main-service-icon-3", "AlbumProductViewController" },
        { "vedioButton", 1, "在线视频", "main-service-icon-1-gray", "main-service-icon-1", "ServiceDetailViewController" },
        { "scoreButton", 4, "积分商城", "main-service-icon-7-gray", "main-service-icon-7", "ScoreMallViewController" },
    } };
    return list;
}

// The time album, type 3, falls to the default and opens with an empty object rather than null.
Json CouponProductSheet::targetValues(const Target& target)
{
    switch (target.productType) {
    case static_cast<int>(CouponProductType::CustomAlbum):
        return { { "productId", 6 }, { "productName", Bundle::localizedString("kVorloViewTextAlbumProduct", "") } };
    case static_cast<int>(CouponProductType::OnlineVideo):
        return { { "productId", 1 }, { "productName", Bundle::localizedString("kVorloViewTextVideoProduct", "") } };
    case static_cast<int>(CouponProductType::ScoreMall):
        return { { "showExchangeArea", true } };
    default:
        return Json::object();
    }
}

CouponProductSheet::CouponProductSheet(const Rect& frame)
    : View(frame)
{
}

std::shared_ptr<CouponProductSheet> CouponProductSheet::show(View& host, const std::string& wrappedTypes, std::weak_ptr<ViewController> opener)
{
    // build calls shared_from_this, so it has to run after make_shared and not in the constructor.
    auto sheet = std::make_shared<CouponProductSheet>(Screen::main().bounds());
    sheet->build(wrappedTypes, std::move(opener));
    host.addSubview(sheet);
    return sheet;
}

void CouponProductSheet::build(const std::string& wrappedTypes, std::weak_ptr<ViewController> opener)
{
    const Size screen = Screen::main().size();
    const double W = screen.width;
    const double H = screen.height;
    setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    // The sheet owns the recognizer and its handler; a strong pointer here would keep the sheet
    // alive for good.
    std::weak_ptr<CouponProductSheet> weak = std::static_pointer_cast<CouponProductSheet>(shared_from_this());
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto sheet = weak.lock())
            sheet->close();
    }));
    m_popView = std::make_shared<View>(Rect { 0, 2 * H / 3, W, H / 3 });
    m_popView->setBackgroundColor(Color::whiteColor());
    // Taps inside the sheet stay there.
    m_popView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) { }));
    addSubview(m_popView);

    // Four buttons and five gaps of 25 fill the width: at 375 points b is 62.5, the buttons start
    // at 25, 112.5, 200 and 287.5, and the last ends at 350.
    const double b = (W - 125) / 4;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const Target& target = targets()[i];
        auto button = std::make_shared<Button>(ButtonType::Custom,
            Rect { 25 + static_cast<double>(i) * (b + 25), (H / 3 - b - 30) / 4, b, b + 30 });
        // For ",1,3," the time album and online video buttons are lit, and the other two are grey
        // and disabled.
        const bool lit = CouponUseType::appliesTo(wrappedTypes, target.productType);
        auto title = ButtonExt::setImageWithTitle(*button, Image::imageNamed(lit ? target.icon : target.greyIcon), target.title, ControlState::Normal);
        title->setFont(Font::systemFont(sheetTitleSize(W)));
        title->setTextColor(Color::black());
        title->setTextAlignment(TextAlignment::Center);
        button->setEnabled(lit);
        // opener is held weakly, so a tap after that screen is gone does nothing.
        button->addTarget(
            [opener, &target](Control&) {
                if (auto screen = opener.lock())
                    AppSeams::shared().screens.push(*screen, target.className, ScreenArgs(targetValues(target)));
            },
            ControlEvent::TouchUpInside);
        m_popView->addSubview(button);
        m_buttons[i] = button;
    }
}

// The tap handler holds its own shared_ptr during this call, so the sheet is not destroyed midway
// when the host lets go of it.
void CouponProductSheet::close() { removeFromSuperview(); }

}
