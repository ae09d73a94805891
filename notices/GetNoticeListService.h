// GetNoticeListService: deletes a notice (3025) and asks the older notice list for the notices
// after an id (3008). It reads no answer itself: the answers go to its delegate.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class GetNoticeListService : public BaseService {
public:
    static constexpr RequestTagValue listTag = 3008;
    static constexpr RequestTagValue deleteTag = 3025;

    using BaseService::BaseService;

    void deleteNotice(const std::string& imei, const Json& userId, const Json& userType, const Json& noticeId);
    // `page` is the id cursor: 0 for the first page, else the last shown notice's id.
    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId,
        const std::string& roleName, long long page);
};

}
