// PublishCourseViewController: "发布课程" or "修改课程" of the older course list: a title of up to
// 100 characters, a text and at most one picture, sent in one request ("course.do?save" or
// "course.do?update"); the list is told and the page closes once the server has it.
//
//     auto page = PublishCourseViewController::initWithTitle("", Json(30));   // or initWithObj(row)
//     page->delegate = list;
#pragma once

#include "classlife/OlderPostPublishPage.h"

#include <memory>
#include <string>

namespace vorlo {

class PublishCourseViewController : public OlderPostPublishPage {
public:
    static const Kind kind;

    // The title argument is not used; a class id of nil or 0 is the session's class.
    static std::shared_ptr<PublishCourseViewController> initWithTitle(const std::string& title, const Json& classId);
    static std::shared_ptr<PublishCourseViewController> initWithObj(const Json& row);
    PublishCourseViewController();

protected:
    std::shared_ptr<BaseService> makeService(std::shared_ptr<BaseServiceDelegate> delegate) override;
    void publish(BaseService& service, const Files& files) override;
    void modify(BaseService& service, const Files& files) override;
};

}
