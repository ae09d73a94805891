// UserPermission: whether the signed-in user holds a permission code, by a plain substring search
// in the session record's permission text, directly or through the shipped permission table.
//
//     if (UserPermission::hasAlbumUploadPermission()) showPublishButton();
#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <string_view>

namespace vorlo {

class UserPermission {
public:
    UserPermission() = delete;

    static bool hasPermission(std::string_view code);
    // Looks the id (a number or a text) up in "permission.plist": "无" allows, a code is tested.
    static bool hasPermissionById(const Json& id);

    static bool hasVideoPermission() { return hasPermission("sch:video:online"); }
    static bool hasFoodEditPermission() { return hasPermission("sch:food:edit"); }
    static bool hasCourseViewPermission() { return hasPermission("course:info:view"); }
    static bool hasCourseEditPermission() { return hasPermission("course:info:edit"); }
    static bool hasHomeworkEditPermission() { return hasPermission("sch:homework:edit"); }
    static bool hasHomeworkViewPermission() { return hasPermission("sch:homework:view"); }
    static bool hasNoticeEditPermission() { return hasPermission("msg:info:edit"); }
    static bool hasAlbumEditPermission() { return hasPermission("album:info:edit"); }
    static bool hasStudentInOutPermission() { return hasPermission("sch:attendance:student"); }
    static bool hasTeacherInOutPermission() { return hasPermission("sch:attendance:teacher"); }
    static bool hasContactsViewPermission() { return hasPermission("phonebook:info:view"); }
    static bool hasAuditPermission() { return hasPermission("sch:audit:view"); }
    static bool hasAlbumAddPermission() { return hasPermission("album:info:add"); }
    static bool hasAlbumUploadPermission() { return hasPermission("album:info:upload"); }
    static bool hasAlbumDelPermission() { return hasPermission("album:info:del"); }
    static bool hasInformationPermission() { return hasPermission("msg:info:toHome"); }

    // Where the permission table comes from: the shipped property list's reader. By default the
    // bundle's "permission.plist", read once; the shipped-list helper installs its own reader.
    using TableReader = std::function<const Json&()>;
    static void setTableReader(TableReader reader);

private:
    static const Json& table();
};

}
