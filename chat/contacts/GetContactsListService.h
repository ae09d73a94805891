// GetContactsListService: the contacts of one class (its teachers and its children's guardians), a
// GET whose query values are each percent-encoded once. The answer has "result" and the lists
// "teacher" and "member" at its top.
//
//     auto service = std::make_shared<GetContactsListService>(screen);
//     service->getService(imei, user->userId, user->userType, user->schoolId, classId);
#pragma once

#include "core/network/BaseService.h"

namespace vorlo {

class GetContactsListService : public BaseService {
public:
    static constexpr RequestTagValue contactsTag = 3014;
    using BaseService::BaseService;

    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId);
};

}
