// SampleCoupons: the sample school's coupons, read from mall_coupons.json of the sample folder: the
// hub's pictures, the hall's coupons, the user's current and past coupons and those an order is
// offered. The lists answer their first page and an empty one after it; claims and bound codes
// succeed. Picture paths are relative to the signed-in user's picture base, the server itself.
//
//     SampleCoupons coupons;
//     if (coupons.load(SampleSchool::defaultFolder())) coupons.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace vorlo::test {

class SampleCoupons {
public:
    // False when the file is missing or not a JSON object.
    bool load(const std::filesystem::path& folder);
    // Scripts the POSTs of "app/creditMall/getCouponPhoto", "…/getCouponList", "…/couponFetch",
    // "…/couponBind", "…/myCouponList" and "…/getCanUsedCouponList".
    void install(FakeSchoolServer& server) const;

    // The answer to a paged list: `list` on page 1 ("pageIndex"), an empty list after it.
    static Json page(const Json& list, const Json& body);

private:
    Json m_data = Json::object();
};

}
