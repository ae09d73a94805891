// SampleOrders: the sample school's delivery addresses, place names and payments, read from
// orders.json of the sample folder. Each account keeps its own address book, starting from the
// sample's (pages of 10; adds, changes and deletes stay for the server's life); the area request
// answers the provinces, a province's cities and a city's counties; the city list answers its
// letter groups; a charge request is read with the settings' request-body key and IV and answered
// with a charge that the payment client takes; an exchange order is created.
//
//     SampleOrders orders;
//     if (orders.load(SampleSchool::defaultFolder())) orders.install(server);
#pragma once

#include "platform/foundation/Json.h"
#include "tests/support/FakeSchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace vorlo::test {

class SampleOrders {
public:
    static constexpr std::size_t kPageSize = 10;

    // False when the file is missing or not a JSON object.
    bool load(const std::filesystem::path& folder);
    // Scripts "app/scoreShop/addressCrud/query", "…/add", "…/modify", "…/delete",
    // "app/scoreShop/queryAddressAreaInfo", "app/openRegister/queryCity", "app/pay/certificate/new",
    // "app/creditMall/orderCreate", "app/action/saveRecommendProduct", "app/customServer/packageDetail" (a window
    // from today), "app/creditMall/myOrderDetail", "…/saveOrderAddress" and "…/timeOrderCreate".
    void install(FakeSchoolServer& server) const;

    // The charge parameters of a secured body (Base64 of AES-128-CBC under the settings' key and
    // IV), or none when it does not decrypt to a JSON object.
    static std::optional<Json> decryptChargeBody(const std::string& body);
    // The form values of a request's query ("k=v&…", percent-decoded), as a JSON object of texts.
    static Json formValues(const std::string& form);

private:
    Json m_data = Json::object();
};

}
