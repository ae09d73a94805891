// CookBookDetailController: "食谱详情", one recipe: the post with its praise, the header row with
// the browse counts and the comments with their replies under the comment bar (see
// PostDetailController). A praise shows at once and is undone when refused or failed; a pull-down
// fetches the recipe itself again before the first comment page.
//
//     auto detail = std::make_shared<CookBookDetailController>();
//     detail->setRecipeID("6001");
#pragma once

#include "classlife/PostDetailController.h"
#include "classlife/recipes/CookbookModel.h"

#include <memory>
#include <string>

namespace vorlo {

class CookBookDetailController : public PostDetailController<CookbookModel> {
public:
    static constexpr const char* kTitle = "食谱详情";
    static const PostDetailKind kind;

    CookBookDetailController();

    // The recipe id as text; set before the page loads.
    void setRecipeID(const std::string& recipeID);
    const std::string& recipeID() const { return m_recipeID; }

    void tableHeaderRefresh() override;
    void praiseButtonAction(Button& sender);

protected:
    double fillContent(VLCourseDetailCell& cell, const CookbookModel* model, const IndexPath& indexPath) override;
    void fillHeader(VLHeaderViewCell& cell, const CookbookModel& model) override;
    void wireContent(VLCourseDetailCell& cell, const IndexPath& indexPath) override;
    std::shared_ptr<BaseService> makeDeleteService(std::shared_ptr<BaseServiceDelegate> delegate) override;
    void sendDelete(BaseService& service) override;
    std::shared_ptr<ViewController> makeModifyForm() override;
    void sendEnded(const std::string& key) override;

private:
    // The ledger's key of the recipe's praise.
    std::string praiseKey() const;
    void praiseAnswered(const Json& undo, const Json* answer);

    std::string m_recipeID;
};

}
