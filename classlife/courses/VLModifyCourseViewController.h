// VLModifyCourseViewController: "修改课程", the sender's change of a course: its title, text, kept
// and new pictures or its video. Text alone, or text with the kept video, is sent at once
// ("app/garden/courseAdd" with "courseId"); anything with pictures or a new video goes through a
// course task of the publish queue. Opened on a failed pending publication, it resubmits that
// publication as a new course (the task never reached the server) and takes it out of the queue.
//
//     auto form = VLModifyCourseViewController::initWithObj(record, record["courseId"]);
//     form->delegate = list;
#pragma once

#include "classlife/PostFormScreen.h"
#include "classlife/courses/CourseDealService.h"

#include "widgets/forms/VLModifyViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class VLBackgroundTask;

class VLModifyCourseViewController : public PostFormScreen<VLModifyViewController, CourseDealService> {
public:
    static constexpr const char* kPageName = "修改课程";

    // A course object as the list or the detail holds it, and its id.
    static std::shared_ptr<VLModifyCourseViewController> initWithObj(const Json& object, const Json& courseId);
    // A pending publication of the queue (a new course, or a change that keeps its course id).
    static std::shared_ptr<VLModifyCourseViewController> initWithTask(const std::shared_ptr<VLBackgroundTask>& task);
    VLModifyCourseViewController();

    void viewDidLoad() override;
    void sendBtnClick() override;
    void publishCourseWithoutPictures();
    void addToBackgroudTaskList();
};

}
