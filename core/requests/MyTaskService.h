// MyTaskService: the score-task requests: the user's task lists, today's gain and the continue-login
// days ("app/scoreShop/myScoreInfo", form, tag 4018), and whether the user has unfinished score
// tasks ("app/scoreShop/hasNewTask", form, tag 4029), whose answer's "resultInfo" is their number.
//
//     auto service = std::make_shared<MyTaskService>(screen);
//     service->hasNewTaskOfSignedInUser();
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class MyTaskService : public BaseService {
public:
    static constexpr RequestTagValue queryDailyTaskTag = 4018;
    static constexpr RequestTagValue hasNewTaskTag = 4029;
    using BaseService::BaseService;

    // Both post "imei", "account", "userId" and "userType" in the query and in the body.
    void queryDailyTask(const std::string& imei, const std::string& account, const Json& userId, const Json& userType);
    void hasNewTask(const std::string& imei, const std::string& account, const Json& userId, const Json& userType);
    // hasNewTask for the signed-in user from this device, while the application shows the task red
    // point; nothing is sent (false) without it or without the user's account, id and type.
    bool hasNewTaskOfSignedInUser();
};

}
