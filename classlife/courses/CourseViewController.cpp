/*
 * Fits the shared older post list to courses. The base runs the list and calls the hooks below for
 * what differs: the service, the page and delete requests, the row's content and the publish and
 * modify pages. Both pages get this list as their delegate, so it hears when a post was taken.
 */
#include "classlife/courses/CourseViewController.h"

#include "core/network/RecordChanges.h"
#include "classlife/courses/CourseCell.h"
#include "classlife/courses/GetCourseListService.h"
#include "classlife/courses/PublishCourseViewController.h"
#include "core/requests/NoticeRequest.h"

#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"

namespace vorlo {

// Filled by position, so the order has to match the fields of Kind; the tags and the key function
// must be those of the service that makeService() creates.
const OlderPostListController::Kind CourseViewController::kind { "课程列表", "kVorloTitleStringCourse", "暂时木有课程哦", "courseId",
    "TOAST_DELETE_COURSE", &UserPermission::hasCourseEditPermission, GetCourseListService::listTag, GetCourseListService::deleteTag,
    &GetCourseListService::deleteKey, RecordChanges::kCourse };

CourseViewController::CourseViewController(Json classId)
    : OlderPostListController(kind)
{
    // Kept as an integer from here on and wrapped in Json again for each request and for the
    // publish page.
    selectClassId = json::integerValue(classId);
}

std::shared_ptr<BaseService> CourseViewController::makeService()
{
    return std::make_shared<GetCourseListService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
}

void CourseViewController::askPage(BaseService& service, int cursor)
{
    auto user = UserInfo::sharedUserInfo();
    // The cast is unchecked and holds only for a service built by makeService(). The cursor goes
    // out as the id to continue after.
    static_cast<GetCourseListService&>(service).getService(NoticeRequest::deviceDigest(), user->userId, user->userType, Json(selectClassId), user->schoolId, cursor);
}

void CourseViewController::askDelete(BaseService& service, const Json& id)
{
    auto user = UserInfo::sharedUserInfo();
    static_cast<GetCourseListService&>(service).deleteCourse(NoticeRequest::deviceDigest(), user->userId, user->userType, id);
}

void CourseViewController::fillRow(CourseCell& cell, const Json& row, int index) { cell.setData(row, index, userType); }

std::shared_ptr<ViewController> CourseViewController::makePublishPage()
{
    auto page = PublishCourseViewController::initWithTitle(Bundle::localizedString("kVorloTitleStringPublishCourse", ""), Json(selectClassId));
    page->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    return page;
}

std::shared_ptr<ViewController> CourseViewController::makeModifyPage(const Json& row)
{
    // The modify page is filled from the row itself, so no class id is passed along.
    auto page = PublishCourseViewController::initWithObj(row);
    page->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    return page;
}

}
