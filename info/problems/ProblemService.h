// ProblemService: the common problems' two requests: the list of questions (3035) and one
// question's answer (3036), both GETs whose query carries the device digest and the signed-in user.
//
//     m_problemService = std::make_shared<ProblemService>(screen);
//     m_problemService->getList(NoticeRequest::deviceDigest(), user->userId, user->userType);
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class ProblemService : public BaseService {
public:
    static constexpr RequestTagValue listTag = 3035;
    static constexpr RequestTagValue detailTag = 3036;
    using BaseService::BaseService;

    // GET "infor.do?problem&imei=…&userId=…&userType=…".
    void getList(const std::string& imei, long long userId, long long userType);
    // GET "infor.do?answer&imei=…&userId=…&userType=…&id=…".
    void getDetail(const std::string& imei, long long userId, long long userType, long long detailId);
};

}
