// GetNoticeListService: deletes a notice (3025) and asks the older notice list for the notices
// after an id (3008). It reads no answer itself: the answers go to its delegate.
#pragma once

#include "core/network/BaseService.h"

#include <memory>
#include <string>

namespace vorlo {

struct BaseServiceDelegate;

class GetNoticeListService : public BaseService {
public:
    static constexpr RequestTagValue listTag = 3008;
    static constexpr RequestTagValue deleteTag = 3025;

    using BaseService::BaseService;

    void deleteNotice(const std::string& imei, const Json& userId, const Json& userType, const Json& noticeId);
    // The key of a notice's delete in the app's ledger of sends, whichever screen sends it.
    static std::string deleteKey(const Json& noticeId);
    // Sends the signed-in person's delete of `noticeId` once while it is out, from any list or
    // detail, its answer going on to `screen` with `context` (the removed row); false when refused.
    // A success is told to every screen that shows the notice.
    static bool sendDelete(const Json& noticeId, std::weak_ptr<BaseServiceDelegate> screen, const Json& context = nullptr);
    // `page` is the id cursor: 0 for the first page, else the last shown notice's id.
    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId,
        const std::string& roleName, long long page);
};

}
