// RecipeViewController: "食谱列表", the older recipe list (see OlderPostListController), with the
// one-picture publish page without a title. No screen of the app opens it.
//
//     navigation->pushViewController(std::make_shared<RecipeViewController>(), true);
#pragma once

#include "classlife/OlderPostListController.h"

namespace vorlo {

class RecipeViewController : public OlderPostListController {
public:
    static const Kind kind;

    RecipeViewController();

protected:
    std::shared_ptr<BaseService> makeService() override;
    void askPage(BaseService& service, int cursor) override;
    void askDelete(BaseService& service, const Json& id) override;
    void fillRow(CourseCell& cell, const Json& row, int index) override;
    std::shared_ptr<ViewController> makePublishPage() override;
    std::shared_ptr<ViewController> makeModifyPage(const Json& row) override;
};

}
