// CityAreaService: the place requests of the city and county pickers. The city list
// ("app/openRegister/queryCity", tag 4102) answers groups, each with its initial letter "char" and
// its "cityList" of records with "cityName" and "id". The county list of a city
// ("app/openRegister/queryCountyByCity", tag 4103) answers an object whose "county" lists the
// counties, each with "id", "parent_id" (the city id) and "area_name".
//
//     auto service = std::make_shared<CityAreaService>(screen);
//     service->getAreaList(imei, user->account, cityId);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class CityAreaService : public BaseService {
public:
    static constexpr RequestTagValue cityListTag = 4102;
    static constexpr RequestTagValue areaListTag = 4103;

    using BaseService::BaseService;

    // Posts "imei" as JSON.
    void getCityList(const std::string& imei);
    // Posts "imei", "cityId" and "account" as JSON.
    void getAreaList(const std::string& imei, const std::string& account, const Json& cityId);
};

}
