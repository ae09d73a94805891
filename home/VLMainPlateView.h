// VLMainPlateView: which plates of the home page the server enables for the signed-in user. The
// session record's `mainPagePlate` is a comma-separated list of codes; a plate shows when one
// piece equals its code exactly, so "adv" does not show "ad", and an empty list shows none.
//
//     if (VLMainPlateView::showAdvPlate()) header->addAdvStrip();
#pragma once

#include <string_view>

namespace vorlo {

class VLMainPlateView {
public:
    VLMainPlateView() = delete;

    static bool showPlate(std::string_view code);
    static bool showAdvPlate() { return showPlate("ad"); }
    static bool showActivityPlate() { return showPlate("activity"); }
    static bool showDynamicPalte() { return showPlate("dynamic"); }
    static bool showExchangePalte() { return showPlate("exchange"); }
    static bool showServicePlate() { return showPlate("addvalue"); }
    static bool showRankPalte() { return showPlate("rank"); }
};

}
