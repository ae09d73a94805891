// NoticeRows: what the notice lists do to their rows when a notice is deleted: the row goes at once
// by the notice's id, and comes back where it stood when the server refuses or the request fails.
// The removed row travels with the delete request as its context.
//
//     if (auto context = NoticeRows::remove(rows, noticeId)) request->setParam(*context);
//     // refused or failed: NoticeRows::restore(rows, answerOrError);
#pragma once

#include "platform/foundation/Json.h"

#include <optional>

namespace vorlo {

class NoticeRows {
public:
    NoticeRows() = delete;

    // Removes the first row whose "id" is `noticeId`; answers {"deletedNotice", "deletedIndex"}, or
    // none when no row has that id.
    static std::optional<Json> remove(Json& rows, const Json& noticeId);
    // Puts a removed row (named by such a context, or an answer it was merged into) back at its
    // index, or at the end when the list has become shorter; false when the context holds none or
    // the list holds a row of that notice again (it was reloaded meanwhile).
    static bool restore(Json& rows, const Json& context);
};

}
