/*
 * Answers the score mall's requests from the loaded JSON object, so load comes before install.
 * SampleCoupons::page cuts the product lists, the product detail is put together per request, and
 * the draw, order and rule answers are fixed when install runs. The handlers hold their own copies
 * of the data and do not depend on this object afterwards.
 */
#include "tests/support/SampleMall.h"

#include "tests/support/SampleCoupons.h"
#include "tests/support/SampleSchool.h"

#include "platform/foundation/JsonReaders.h"

namespace vorlo::test {

bool SampleMall::load(const std::filesystem::path& folder)
{
    auto data = SampleSchool::readJson(folder / "mall.json");
    if (!data || !data->is_object())
        return false;
    m_data = std::move(*data);
    return true;
}

void SampleMall::install(FakeSchoolServer& server) const
{
    using Answer = FakeSchoolServer::Answer;
    using Request = FakeSchoolServer::Request;
    const Json data = m_data;
    server.respond("POST", "app/creditMall/raffleInstantProductList",
        [data](const Request& request) { return Answer::envelope(SampleCoupons::page(json::member(data, "activity"), request.json())); });
    server.respond("POST", "app/creditMall/exchangeProductList",
        [data](const Request& request) { return Answer::envelope(SampleCoupons::page(json::member(data, "exchange"), request.json())); });
    server.respond("POST", "app/creditMall/productDetail", [data](const Request& request) {
        const long long productId = json::integerValue(request.json(), "productId");
        // Both lists are searched to the end, so a row in exchange wins over one in activity with
        // the same id. An unknown id still answers result 0, with just the photo and detail
        // members.
        Json product = Json::object();
        for (const char* list : { "activity", "exchange" })
            for (const Json& row : json::member(data, list))
                if (json::integerValue(row, "productId") == productId)
                    product = row;
        product["photo"] = json::member(data, "photo");
        product["detail"] = json::member(data, "detail");
        return Answer::envelope({ { "result", 0 }, { "resultInfo", product } });
    });
    // draw goes out as the whole envelope, so the sample has to hold its result field too.
    server.answer("POST", "app/creditMall/lotteryDraw", Answer::envelope(json::member(data, "draw")));
    server.answer("POST", "app/creditMall/productRushBuy", Answer::envelope({ { "result", 0 } }));
    server.answer("POST", "app/creditMall/orderConfirm", Answer::envelope({ { "result", 0 } }));
    server.answer("POST", "app/scoreShop/scoreRule", Answer::envelope({ { "result", 0 }, { "resultInfo", json::member(data, "rules") } }));
}

}
