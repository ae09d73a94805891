// Which home plates a server's plate list shows: codes compared whole, piece by piece.
#include "home/VLMainPlateView.h"

#include "core/stores/UserInfo.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

// Writes one plate string after another into the shared UserInfo and asks the six static queries
// of VLMainPlateView about it, so each answer must come from the current string and not from an
// earlier one.
TEST(VLMainPlateView, CodesAreComparedWhole)
{
    struct Case {
        const char* plates;
        bool ad, activity, dynamic, exchange, addvalue, rank;
    };
    // Pieces are cut at commas and keep their case and spaces: "Ad, rank" gives "Ad" and " rank",
    // neither of them a code, while the empty pieces around ",exchange," change nothing.
    const Case cases[] = {
        { "ad,rank", true, false, false, false, false, true },
        { "adv,ranking", false, false, false, false, false, false },
        { "ad,activity,dynamic,exchange,addvalue,rank", true, true, true, true, true, true },
        { "", false, false, false, false, false, false },
        { "dynamic", false, false, true, false, false, false },
        { ",exchange,", false, false, false, true, false, false },
        { "Ad, rank", false, false, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plates);
        UserInfo::sharedUserInfo()->mainPagePlate = c.plates;
        EXPECT_EQ(VLMainPlateView::showAdvPlate(), c.ad);
        EXPECT_EQ(VLMainPlateView::showActivityPlate(), c.activity);
        EXPECT_EQ(VLMainPlateView::showDynamicPalte(), c.dynamic);
        EXPECT_EQ(VLMainPlateView::showExchangePalte(), c.exchange);
        EXPECT_EQ(VLMainPlateView::showServicePlate(), c.addvalue);
        EXPECT_EQ(VLMainPlateView::showRankPalte(), c.rank);
    }
    // The session object is shared, so the last case's plates must not reach another test.
    UserInfo::clearUserInfo();
}

}
}
