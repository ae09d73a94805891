// VLCourseDetailController: "课程详情", one course: the post, the header row with the browse counts
// and the comments with their replies under the comment bar (see PostDetailController). Going back
// tells the list the new browse count of its row; a delete the server has done tells the list.
//
//     auto detail = std::make_shared<VLCourseDetailController>(Json(7001));
//     detail->setIndex(2);
//     detail->setDelegate(list);
#pragma once

#include "classlife/PostDetailController.h"
#include "classlife/courses/CourseDetailModel.h"
#include "classlife/courses/DeleteCourseDelegate.h"

#include <memory>

namespace vorlo {

class VLCourseDetailController : public PostDetailController<CourseDetailModel> {
public:
    static constexpr const char* kTitle = "课程详情";
    static const PostDetailKind kind;

    // The course id as the opener gives it; it is sent as it is.
    explicit VLCourseDetailController(Json courseID);

    void backClick() override;

    void courseDetailData() { detailData(); }
    void getCourseCommentListData() { commentListData(); }

    const Json& courseID() const { return postId(); }
    long index() const { return m_index; }
    void setIndex(long index) { m_index = index; }
    void setDelegate(std::weak_ptr<DeleteCourseDelegate> delegate) { m_delegate = std::move(delegate); }

protected:
    double fillContent(VLCourseDetailCell& cell, const CourseDetailModel* model, const IndexPath& indexPath) override;
    void fillHeader(VLHeaderViewCell& cell, const CourseDetailModel& model) override;
    std::shared_ptr<BaseService> makeDeleteService(std::shared_ptr<BaseServiceDelegate> delegate) override;
    void sendDelete(BaseService& service) override;
    void postDeleted() override;
    std::shared_ptr<ViewController> makeModifyForm() override;

private:
    long m_index { -1 };
    std::weak_ptr<DeleteCourseDelegate> m_delegate;
};

}
