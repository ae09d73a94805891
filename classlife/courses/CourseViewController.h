// CourseViewController: "课程列表", the older course list of one class (see OlderPostListController),
// with the one-picture publish page. No screen of the app opens it.
//
//     navigation->pushViewController(std::make_shared<CourseViewController>(Json(30)), true);
#pragma once

#include "classlife/OlderPostListController.h"

namespace vorlo {

class CourseViewController : public OlderPostListController {
public:
    static const Kind kind;

    // The class shown; none is the session's class.
    explicit CourseViewController(Json classId = Json());

protected:
    std::shared_ptr<BaseService> makeService() override;
    void askPage(BaseService& service, int cursor) override;
    void askDelete(BaseService& service, const Json& id) override;
    void fillRow(CourseCell& cell, const Json& row, int index) override;
    std::shared_ptr<ViewController> makePublishPage() override;
    std::shared_ptr<ViewController> makeModifyPage(const Json& row) override;
};

}
