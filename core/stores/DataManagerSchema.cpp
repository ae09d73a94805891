/*
 * Lays out the cache tables as compile-time column lists and finds a table by its enumerator. Each
 * column row gives, in order, the SQL name, the declared type, the conversion, the key read from a
 * record and the key a select gives back. An empty fourth entry takes the value from the insert's
 * arguments; an empty fifth keeps the column out of the results. The lists meet in one array whose
 * order is checked at compile time, so a lookup is a plain index. An existing database file is
 * never migrated, so a changed column reaches only files created afterwards.
 */
#include "core/stores/DataManagerSchema.h"

#include <cstddef>
#include <iterator>

namespace vorlo {

namespace {

using V = CacheValue;

// Columns in table order; `id integer primary key autoincrement` precedes them in every table.
constexpr CacheColumn rankColumns[] = {
    { "userType", "int", V::Int, "", "userType" },
    { "logoUrl", "text", V::Text, "logoUrl", "logoUrl" },
    { "name", "text", V::Text, "name", "name" },
    { "babyName", "text", V::Text, "babyName", "babyName" },
    { "scoreNum", "long", V::Int, "scoreNum", "scoreNum" },
    { "currentRank", "int", V::Int, "currentRank", "currentRank" },
    { "rankStatus", "int", V::Int, "rankStatus", "rankStatus" },
    { "schoolName", "text", V::Text, "schoolName", "schoolName" },
    { "relation", "text", V::IntInText, "relation", "relation" },
    { "userId", "int", V::Int, "", "" },
};

// The user keys only filter here and are not given back, unlike userType in rankColumns, which a
// select returns. produce_time needs the 64-bit conversion because a value such as 1500000000000
// is above the 32-bit limit of 2147483647.
constexpr CacheColumn eventColumns[] = {
    { "event_type", "int", V::Int, "event_type", "event_type" },
    { "event_name", "text", V::Text, "event_name", "event_name" },
    { "event_desc", "text", V::Text, "event_desc", "event_desc" },
    { "event_pic", "text", V::Text, "event_pic", "event_pic" },
    { "produce_time", "text", V::Int64Text, "produce_time", "produce_time" },
    { "original_id", "int", V::Int, "original_id", "original_id" },
    { "userId", "int", V::Int, "", "" },
    { "userType", "int", V::Int, "", "" },
};

// The record's "id" goes to inforId because the table's own `id` is the autoincrement key: a
// record with "id" 7 is stored with inforId 7 and comes back with "id" 7. There is no user column,
// so the rows cannot be told apart by user.
constexpr CacheColumn informationColumns[] = {
    { "inforId", "int", V::Int, "id", "id" },
    { "isFirst", "int", V::Int, "isFirst", "isFirst" },
    { "logoUrl", "text", V::Text, "logoUrl", "logoUrl" },
    { "sendTime", "text", V::Text, "sendTime", "sendTime" },
    { "title", "text", V::Text, "title", "title" },
    { "window_id", "int", V::Int, "window_id", "window_id" },
};

// schoolId is read from the record although selects and clears filter by it; a record without it
// is stored under school 0 and is found only there.
constexpr CacheColumn albumColumns[] = {
    { "albumId", "int", V::Int, "id", "id" },
    { "name", "text", V::Text, "name", "name" },
    { "createId", "int", V::Int, "createId", "createId" },
    { "createName", "text", V::Text, "createName", "createName" },
    { "createTime", "text", V::Text, "createTime", "createTime" },
    { "lastPhotoTime", "text", V::Text, "lastPhotoTime", "lastPhotoTime" },
    { "logo", "text", V::Text, "logo", "logo" },
    { "photoNumber", "int", V::Int, "photoNumber", "photoNumber" },
    { "schoolId", "int", V::Int, "schoolId", "schoolId" },
    { "userId", "int", V::Int, "", "" },
};

// subjectId, the only key of the photo select and clear, comes from each record. userId is stored
// from the argument but does not narrow either of them.
constexpr CacheColumn photoColumns[] = {
    { "photoId", "int", V::Int, "id", "id" },
    { "name", "text", V::Text, "name", "name" },
    { "browseNumber", "int", V::Int, "browseNumber", "browseNumber" },
    { "createTime", "text", V::Text, "createTime", "createTime" },
    { "logoUrl", "text", V::Text, "logoUrl", "logoUrl" },
    { "praiseNumber", "int", V::Int, "praiseNumber", "praiseNumber" },
    { "schoolId", "int", V::Int, "schoolId", "schoolId" },
    { "subjectId", "int", V::Int, "subjectId", "subjectId" },
    { "url", "text", V::Text, "url", "url" },
    { "userId", "int", V::Int, "", "" },
};

// classId is text here but an integer in attendanceColumns, so a notice record that gives it as a
// number fails the text read and rolls its batch back.
constexpr CacheColumn noticeColumns[] = {
    { "noticeId", "int", V::Int, "id", "id" },
    { "browseNumber", "int", V::Int, "browseNumber", "browseNumber" },
    { "browseTimes", "int", V::Int, "browseTimes", "browseTimes" },
    { "classId", "text", V::Text, "classId", "classId" },
    { "content", "text", V::Text, "content", "content" },
    { "isTop", "int", V::Int, "isTop", "isTop" },
    { "schoolId", "int", V::Int, "schoolId", "schoolId" },
    { "sendTime", "text", V::Text, "sendTime", "sendTime" },
    { "senderId", "int", V::Int, "senderId", "senderId" },
    { "source", "text", V::Text, "source", "source" },
    { "title", "text", V::Text, "title", "title" },
    { "userId", "int", V::Int, "", "" },
    { "userType", "int", V::Int, "", "" },
    { "logoUrl", "text", V::Text, "logoUrl", "logoUrl" },
};

// The telephone columns cross: the record's "phone" lives in `tel`, its "tel" in `phone`, and a
// select crosses them back.
constexpr CacheColumn contactsColumns[] = {
    { "name", "text", V::Text, "name", "name" },
    { "tel", "text", V::Text, "phone", "phone" },
    { "logoUrl", "text", V::Text, "logoUrl", "logoUrl" },
    { "role", "text", V::Text, "role", "role" },
    { "motherName", "text", V::Text, "motherName", "motherName" },
    { "motherTel", "text", V::Text, "motherTel", "motherTel" },
    { "fatherName", "text", V::Text, "fatherName", "fatherName" },
    { "fatherTel", "text", V::Text, "fatherTel", "fatherTel" },
    { "babyName", "text", V::Text, "babyName", "babyName" },
    { "userId", "int", V::Int, "", "" },
    { "userType", "int", V::Int, "", "" },
    { "infoType", "int", V::Int, "", "" },
    { "phone", "text", V::Text, "tel", "tel" },
};

// No column keeps the group that a record came in, so a select can give only a flat list of
// homework rows.
constexpr CacheColumn homeworkColumns[] = {
    { "homeworkId", "int", V::Int, "id", "id" },
    { "title", "text", V::Text, "title", "title" },
    { "content", "text", V::Text, "content", "content" },
    { "teacherLogo", "text", V::Text, "teacherLogo", "teacherLogo" },
    { "teacherName", "text", V::Text, "teacherName", "teacherName" },
    { "feedbackNum", "int", V::Int, "feedbackNum", "feedbackNum" },
    { "publishDate", "text", V::Text, "publishDate", "publishDate" },
    { "urls", "text", V::Text, "urls", "urls" },
    { "userId", "int", V::Int, "", "" },
    { "userType", "int", V::Int, "", "" },
};

// The upper-case WEEKDAY and DATE are also the record keys, and JSON keys are case-sensitive, so
// their spelling must stay as the records have it.
constexpr CacheColumn attendanceColumns[] = {
    { "attendanceId", "int", V::Int, "id", "id" },
    { "WEEKDAY", "text", V::Text, "WEEKDAY", "WEEKDAY" },
    { "DATE", "text", V::Text, "DATE", "DATE" },
    { "classId", "int", V::Int, "classId", "classId" },
    { "schoolId", "int", V::Int, "schoolId", "schoolId" },
    { "inTime", "text", V::Text, "inTime", "inTime" },
    { "outTime", "text", V::Text, "outTime", "outTime" },
    { "userId", "int", V::Int, "", "" },
};

// The spans point into the constant arrays above, which live as long as the program, so callers
// may keep them.
constexpr CacheTableSchema schema[] = {
    { CacheTable::Rank, "sys_rank", rankColumns },
    { CacheTable::Event, "event_info", eventColumns },
    { CacheTable::Information, "information_info", informationColumns },
    { CacheTable::Album, "album_info", albumColumns },
    { CacheTable::Photo, "photo_info", photoColumns },
    { CacheTable::Notice, "notice_info", noticeColumns },
    { CacheTable::Contacts, "contacts_info", contactsColumns },
    { CacheTable::Homework, "homework_info", homeworkColumns },
    { CacheTable::Attendance, "attendance_info", attendanceColumns },
};

// of() indexes by the enumerator: the entries must stand in its order.
constexpr bool inEnumeratorOrder()
{
    // With Event and Information swapped, schema[1].table would be 2, not 1, and the build would
    // stop at the assertion below.
    for (std::size_t i = 0; i < std::size(schema); ++i) {
        if (static_cast<std::size_t>(schema[i].table) != i)
            return false;
    }
    return true;
}
static_assert(inEnumeratorOrder());
// The loop sees only entries that exist, so this catches one missing at the end: Attendance is 8,
// hence 9 entries. A new enumerator goes before Attendance, or this line must name the new last
// one.
static_assert(std::size(schema) == static_cast<std::size_t>(CacheTable::Attendance) + 1);

}

std::span<const CacheTableSchema> DataManagerSchema::tables()
{
    return schema;
}

// The index is not checked at run time, so `table` must be one of the enumerators, not a number
// cast from elsewhere.
const CacheTableSchema& DataManagerSchema::of(CacheTable table)
{
    return schema[static_cast<std::size_t>(table)];
}

}
