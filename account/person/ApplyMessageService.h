// ApplyMessageService: whether there is news of join applications for the person centre's message
// dot ("app/openRegister/teacherRedShow", JSON body, tag 4123); the answer's "resultInfo" is a number.
//
//     auto service = std::make_shared<ApplyMessageService>(screen);
//     service->teacherRedShow(user->account, user->userId);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class ApplyMessageService : public BaseService {
public:
    static constexpr RequestTagValue teacherRedShowTag = 4123;
    using BaseService::BaseService;

    // Posts "account", "userId" and the session's "userType".
    void teacherRedShow(const std::string& account, const Json& userId);
};

}
