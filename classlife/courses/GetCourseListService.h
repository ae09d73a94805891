// GetCourseListService: the older course list page after a course id (3004) and the delete of a
// course (3005), both as GETs whose query values are percent-encoded once. The answers go to the
// delegate with the tag.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class GetCourseListService : public BaseService {
public:
    static constexpr RequestTagValue listTag = 3004;
    static constexpr RequestTagValue deleteTag = 3005;

    using BaseService::BaseService;

    void deleteCourse(const std::string& imei, const Json& userId, const Json& userType, const Json& courseId);
    // The key of a course's delete in the app's ledger of sends, whichever screen sends it.
    static std::string deleteKey(const Json& courseId);
    // `page` is the cursor: the id of the last course held, 0 for the first page.
    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId, int page);
};

}
