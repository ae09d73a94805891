/*
 * Scans the user's plate list in place, one comma-separated piece at a time, until a piece matches
 * or the text runs out.
 */
#include "home/VLMainPlateView.h"

#include "core/stores/UserInfo.h"

namespace vorlo {

bool VLMainPlateView::showPlate(std::string_view code)
{
    const std::string& plates = UserInfo::sharedUserInfo()->mainPagePlate;
    std::string_view rest = plates;
    while (!rest.empty()) {
        auto comma = rest.find(',');
        // Without a further comma, npos makes substr take all the remaining text, so the last
        // piece is compared too.
        if (rest.substr(0, comma) == code)
            return true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

}
