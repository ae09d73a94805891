/*
 * Supplies the course-specific parts of the shared detail screen in PostDetailController: the
 * settings in kind, the cells to fill, the delete request and the edit form. The base class
 * receives kind at construction and reaches the rest through the overridden hooks. News for the
 * list goes through a weakly held delegate, so a list that is gone is simply skipped.
 */
#include "classlife/courses/VLCourseDetailController.h"

#include "core/network/RecordChanges.h"
#include "classlife/courses/GetCourseListService.h"
#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/courses/VLModifyCourseViewController.h"
#include "core/requests/NoticeRequest.h"

#include "core/background/VLBackgroundTask.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/cells/VLHeaderViewCell.h"

namespace vorlo {

const PostDetailKind VLCourseDetailController::kind { kTitle, "app/garden/courseDetail", "app/garden/getCourseCommentList",
    "app/garden/courseSaveReply", "courseId", 0, 1, "TOAST_DELETE_COURSE", "取消", "确定", VLBackgroundTask::Course,
    "courseComment%@_%@_%@", &UserPermission::hasCourseEditPermission, GetCourseListService::deleteTag, &GetCourseListService::deleteKey, RecordChanges::kCourse };

VLCourseDetailController::VLCourseDetailController(Json courseID)
    : PostDetailController(kind, std::move(courseID))
{
}

void VLCourseDetailController::backClick()
{
    // The count goes out before the base class handles the tap. With nothing loaded there is no
    // first record to read, so the list hears nothing.
    if (!dataSource().empty())
        if (auto delegate = m_delegate.lock())
            delegate->passValue(dataSource().front().browseNum, m_index);
    PostDetailController::backClick();
}

double VLCourseDetailController::fillContent(VLCourseDetailCell& cell, const CourseDetailModel* model, const IndexPath& indexPath)
{
    return cell.setmodel(model, indexPath);
}

void VLCourseDetailController::fillHeader(VLHeaderViewCell& cell, const CourseDetailModel& model) { cell.setModel(model); }

std::shared_ptr<BaseService> VLCourseDetailController::makeDeleteService(std::shared_ptr<BaseServiceDelegate> delegate)
{
    return std::make_shared<GetCourseListService>(std::move(delegate));
}

void VLCourseDetailController::sendDelete(BaseService& service)
{
    auto user = UserInfo::sharedUserInfo();
    // The unchecked cast relies on makeDeleteService building this very type; change the two
    // together.
    static_cast<GetCourseListService&>(service).deleteCourse(NoticeRequest::deviceDigest(), user->userId, user->userType, postId());
}

void VLCourseDetailController::postDeleted()
{
    if (auto delegate = m_delegate.lock())
        delegate->deleteCourse(postId());
}

std::shared_ptr<ViewController> VLCourseDetailController::makeModifyForm()
{
    auto form = VLModifyCourseViewController::initWithObj(dictionary(), postId());
    // If weakSelf has expired, the cast passes the null on and the form is left without a
    // delegate.
    form->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    return form;
}

}
