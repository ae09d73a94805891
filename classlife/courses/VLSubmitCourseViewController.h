// VLSubmitCourseViewController: "发布课程", a teacher's new course for one class: a title, a text
// with emotions, and up to nine pictures or one recorded video. Without media it is sent at once
// ("app/garden/courseAdd"); with media it becomes a course task of the publish queue and the form
// closes.
//
//     auto form = VLSubmitCourseViewController::initWithTitle("", Json(5));
//     form->delegate = list;
#pragma once

#include "classlife/PostFormScreen.h"
#include "classlife/courses/CourseDealService.h"

#include "widgets/forms/VLPublishViewController.h"

#include <memory>
#include <string>

namespace vorlo {

class VLSubmitCourseViewController : public PostFormScreen<VLPublishViewController, CourseDealService> {
public:
    static constexpr const char* kPageName = "发布课程";

    // The title argument is not used; a class id of nil or 0 is the session's class.
    static std::shared_ptr<VLSubmitCourseViewController> initWithTitle(const std::string& title, const Json& classId);
    VLSubmitCourseViewController();

    void viewDidLoad() override;
    // The course limits, then the content box refitted to the content's text.
    void textViewDidChange(TextView& textView) override;
    void selectEmotionName(const std::string& name) override;
    void sendBtnClick() override;
    void publishCourseWithoutPictures();
    void addToBackgroudTaskList();
};

}
