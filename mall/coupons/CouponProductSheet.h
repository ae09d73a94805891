// CouponProductSheet: what a tap on a current coupon's card opens: a dimming view over the screen and,
// on its lower third, four buttons (time album, custom album, online video, score mall), lit and
// enabled only for the product types the coupon's wrapped use-type text holds. A lit button opens
// its product screen through the screen registry; a tap on the dimming view closes the sheet.
//
//     auto sheet = CouponProductSheet::show(*view(), cell->type(), weakScreen);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class ViewController;

class CouponProductSheet : public View {
public:
    // One button of the sheet and the screen it opens.
    struct Target {
        const char* button;
        int productType;
        const char* title;
        const char* greyIcon;
        const char* icon;
        const char* className;
    };
    static const std::array<Target, 4>& targets();
    // The values the target screen is opened with.
    static Json targetValues(const Target& target);

    // Builds the sheet over `host` (full screen) for a coupon's wrapped use types; the buttons open
    // their screens on top of `opener`.
    static std::shared_ptr<CouponProductSheet> show(View& host, const std::string& wrappedTypes, std::weak_ptr<ViewController> opener);
    explicit CouponProductSheet(const Rect& frame);

    void close();

    const std::shared_ptr<View>& popView() const { return m_popView; }
    // Left to right: timeAlumButton, serviceAlumButton, vedioButton, scoreButton.
    const std::array<std::shared_ptr<Button>, 4>& buttons() const { return m_buttons; }

private:
    void build(const std::string& wrappedTypes, std::weak_ptr<ViewController> opener);

    std::shared_ptr<View> m_popView;
    std::array<std::shared_ptr<Button>, 4> m_buttons;
};

}
