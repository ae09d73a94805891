// GetHomeworkListService: asks the homework list of a class, a page at a time (3000): the homework
// published before a paging time "yyyy-MM-dd HH:mm:ss", newest first. Its delegate reads the answer.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class GetHomeworkListService : public BaseService {
public:
    static constexpr RequestTagValue listTag = 3000;

    using BaseService::BaseService;

    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId,
        const std::string& time);
};

}
