// NoticeFormParts: what the two notice forms share: opening the receivers chooser on their stack,
// and cutting an editor's text back to its limit with the limit's toast.
//
//     NoticeFormParts::pushReceiversChooser(*this, classData, selectedIds, selectTeacher, self);
//     NoticeFormParts::cutToLimit(*titleView, 30, "通知标题最多输入30字");
#pragma once

#include "platform/foundation/Json.h"

#include <cstddef>
#include <memory>

namespace vorlo {

struct ReleaseNoticeDelegate;
class TextView;
class ViewController;

class NoticeFormParts {
public:
    NoticeFormParts() = delete;

    // Pushes "SelectClassViewController" with the classes, the chosen ids and the teachers flag; it
    // answers `opener`.
    static void pushReceiversChooser(ViewController& form, const Json& classData, const Json& selectData, const Json& selectTeacher,
        const std::shared_ptr<ReleaseNoticeDelegate>& opener);
    // Cuts the editor's text to `limit` UTF-16 units with the toast; false when it was within it.
    static bool cutToLimit(TextView& view, std::size_t limit, const char* toast);
};

}
