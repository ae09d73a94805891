// ActivityDetailService: one activity (4201), asked with the common parameters of HttpRequestData
// and "activityId"; "resultInfo" is read with ActivityMode::initWithDic.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class ActivityDetailService : public BaseService {
public:
    static constexpr RequestTagValue activityDetailTag = 4201;
    using BaseService::BaseService;

    // The device digest and account arguments are not used: HttpRequestData gives both.
    void getActivityDetailService(const std::string& imei, const std::string& account, long long activityId);
};

}
