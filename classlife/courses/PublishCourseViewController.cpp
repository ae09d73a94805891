/*
 * Fits the shared older publish page to courses. A page is made either empty for a class or filled
 * from a row; the base holds the title, text and ids, and the hooks at the end pass them to a
 * CourseDealService as a publish or a modify request.
 */
#include "classlife/courses/PublishCourseViewController.h"

#include "classlife/courses/CourseDealService.h"
#include "core/requests/NoticeRequest.h"

#include "core/stores/UserInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include <utility>

namespace vorlo {

// Filled by position: the title limit of 100 stands next to the toast that names the same number,
// so the two change together.
const OlderPostPublishPage::Kind PublishCourseViewController::kind { "发布课程", "课程内容最多输入5000字", 100, "课程标题最多输入100字", "发布成功",
    "发布失败，请稍后重试", "操作失败，请稍后重试", "发布失败，请稍后重试", "courseId" };

PublishCourseViewController::PublishCourseViewController()
    : OlderPostPublishPage(kind)
{
}

std::shared_ptr<PublishCourseViewController> PublishCourseViewController::initWithTitle(const std::string&, const Json& classId)
{
    auto page = std::make_shared<PublishCourseViewController>();
    page->strTitle = Bundle::localizedString("kVorloTitleStringPublishCourse", "发布课程");
    // Null is tested apart from 0, and either one falls back to the session's class; Json(30) is
    // kept as passed.
    const bool given = !json::isNull(classId) && json::integerValue(classId) != 0;
    page->selectClassId = given ? classId : UserInfo::sharedUserInfo()->classId;
    return page;
}

std::shared_ptr<PublishCourseViewController> PublishCourseViewController::initWithObj(const Json& row)
{
    auto page = std::make_shared<PublishCourseViewController>();
    page->strTitle = Bundle::localizedString("kVorloTitleStringModifyCourse", "修改课程");
    page->fillFromRow(row);
    return page;
}

std::shared_ptr<BaseService> PublishCourseViewController::makeService(std::shared_ptr<BaseServiceDelegate> delegate)
{
    return std::make_shared<CourseDealService>(std::move(delegate));
}

void PublishCourseViewController::publish(BaseService& service, const Files& files)
{
    auto user = UserInfo::sharedUserInfo();
    // The session's user goes in twice, as the user who asks and as the sender of the course.
    static_cast<CourseDealService&>(service).publishCourse(NoticeRequest::deviceDigest(), user->userId, user->userType, selectClassId, user->schoolId,
        user->userId, txtTitle, txtContent, 1, files);
}

void PublishCourseViewController::modify(BaseService& service, const Files& files)
{
    auto user = UserInfo::sharedUserInfo();
    // The id is sent as an integer made from detailId, not in the form the page holds it. No class
    // or school goes along with a change.
    static_cast<CourseDealService&>(service).modifyCourse(NoticeRequest::deviceDigest(), user->userId, user->userType,
        json::integerValue(Json(detailId)), txtTitle, txtContent, 1, files);
}

}
