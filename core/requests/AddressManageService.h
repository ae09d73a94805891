// AddressManageService: the delivery-address requests (list pages, the default address, add,
// modify, delete) and the area names of the area picker. Every request says who asks with "imei",
// "account", "userId" and "userType"; the area request sends its form both in the query and in the
// body.
//
//     auto service = std::make_shared<AddressManageService>(screen);
//     service->queryAddress(imei, user->account, user->userId, user->userType, 1);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class AddressManageService : public BaseService {
public:
    static constexpr RequestTagValue addTag = 4000;
    static constexpr RequestTagValue deleteTag = 4001;
    static constexpr RequestTagValue modifyTag = 4002;
    static constexpr RequestTagValue queryTag = 4003;
    static constexpr RequestTagValue defaultTag = 4004;
    // The area levels: provinces, cities of a province, counties of a city.
    static constexpr RequestTagValue provinceTag = 4005;
    static constexpr RequestTagValue cityTag = 4006;
    static constexpr RequestTagValue countyTag = 4007;

    // The record's own keys, as the add, modify and delete requests send them.
    struct Address {
        Json id;
        std::string name;
        std::string province;
        std::string city;
        std::string county;
        std::string street;
        std::string mobile;
        std::string phone;
        Json isDefault;
        int isDeleted { 1 };
    };

    using BaseService::BaseService;

    void queryAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, int pageNo);
    void queryDefaultAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, int isDefault);
    // Answers the parameters it sent (the new record, whose "id" the caller fills in later).
    Json addAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Address& address);
    void modifyAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Address& address);
    void deleteAddress(const std::string& imei, const std::string& account, const Json& userId, const Json& userType, const Address& address);
    void queryArea(const std::string& imei, const std::string& account, const std::string& queryType, const std::string& queryParam,
        const std::string& queryParam2, RequestTagValue tag);

    // The fourteen keys of an address request.
    static Json addressParameters(const std::string& imei, const std::string& account, const Json& userId, const Json& userType,
        const Address& address);

private:
    static std::string url(const std::string& path);
};

}
