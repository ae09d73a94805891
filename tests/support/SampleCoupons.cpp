/*
 * Answers the mall's coupon requests from a JSON file, either with a fixed part of it or with a
 * list chosen by the request. Claiming or binding a coupon changes no data, so the lists stay as
 * they were loaded. Loading has to come before installing, because the data is copied at that
 * point.
 */
#include "tests/support/SampleCoupons.h"

#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo::test {

namespace {

Json sampleCouponAnswer(Json resultInfo) { return { { "result", 0 }, { "resultInfo", std::move(resultInfo) } }; }

}

bool SampleCoupons::load(const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "mall_coupons.json");
    // On failure the data held so far is left as it was.
    if (!data || !data->is_object())
        return false;
    m_data = std::move(*data);
    return true;
}

Json SampleCoupons::page(const Json& list, const Json& body)
{
    // The whole list is page 1. Any other index, 0 included, gives an empty page, as does a list
    // that is not an array.
    return sampleCouponAnswer(json::integerValue(body, "pageIndex") == 1 && list.is_array() ? list : Json::array());
}

void SampleCoupons::install(FakeSchoolServer& server) const
{
    using Answer = FakeSchoolServer::Answer;
    using Request = FakeSchoolServer::Request;
    // Each handler captures its own copy, so it does not depend on this object living on.
    const Json data = m_data;
    server.answer("POST", "app/creditMall/getCouponPhoto", Answer::envelope(sampleCouponAnswer(json::member(data, "photos"))));
    server.respond("POST", "app/creditMall/getCouponList",
        [data](const Request& request) { return Answer::envelope(page(json::member(data, "hall"), request.json())); });
    server.answer("POST", "app/creditMall/couponFetch", Answer::envelope(sampleCouponAnswer(json::member(data, "claimed"))));
    server.answer("POST", "app/creditMall/couponBind", Answer::envelope(sampleCouponAnswer(nullptr)));
    server.respond("POST", "app/creditMall/myCouponList", [data](const Request& request) {
        const Json body = request.json();
        // Type 1 asks for the history; every other type gets the user's current coupons.
        return Answer::envelope(page(json::member(data, json::integerValue(body, "type") == 1 ? "history" : "mine"), body));
    });
    server.respond("POST", "app/creditMall/getCanUsedCouponList", [data](const Request& request) {
        const bool usable = json::integerValue(request.json(), "couponType") == 0;
        return Answer::envelope(sampleCouponAnswer(json::member(data, usable ? "usable" : "unusable")));
    });
}

}
