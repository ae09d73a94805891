// NoticeBrowseRecordService: the older request for a page of a notice's readers (3041). Each page
// of the read records makes one; no screen sends it.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class NoticeBrowseRecordService : public BaseService {
public:
    static constexpr RequestTagValue browseRecordTag = 3041;

    using BaseService::BaseService;

    void getBrowseRecord(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& noticeId,
        int browseType, int page);
};

}
