/*
 * Supplies the older list page with its recipe side: texts, tags and permission through `kind`,
 * and the service, requests, rows and pages through the overrides. Page and delete requests both
 * run on the service made here, with this list as its delegate. The publish and modify pages also
 * get the list as delegate, so they can report back to it.
 */
#include "classlife/recipes/RecipeViewController.h"

#include "core/network/RecordChanges.h"
#include "classlife/courses/CourseCell.h"
#include "classlife/recipes/GetRecipeListService.h"
#include "classlife/recipes/PublishRecipeViewController.h"
#include "core/requests/NoticeRequest.h"

#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"

#include "platform/foundation/Bundle.h"

namespace vorlo {

const OlderPostListController::Kind RecipeViewController::kind { "食谱列表", "kVorloTitleStringRecipe", "暂时木有食谱哦", "foodId",
    "TOAST_DELETE_RECIPE", &UserPermission::hasFoodEditPermission, GetRecipeListService::listTag, GetRecipeListService::deleteTag,
    &GetRecipeListService::deleteKey, RecordChanges::kRecipe };

RecipeViewController::RecipeViewController()
    : OlderPostListController(kind)
{
}

std::shared_ptr<BaseService> RecipeViewController::makeService()
{
    // The service takes the list as a BaseServiceDelegate; weakSelf() has to be locked first, as
    // the constructor wants a shared pointer.
    return std::make_shared<GetRecipeListService>(std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()));
}

void RecipeViewController::askPage(BaseService& service, int cursor)
{
    auto user = UserInfo::sharedUserInfo();
    // The list asks with the school's id in the class's place too.
    static_cast<GetRecipeListService&>(service).getService(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId, user->schoolId, cursor);
}

void RecipeViewController::askDelete(BaseService& service, const Json& id)
{
    auto user = UserInfo::sharedUserInfo();
    // The cast is valid because makeService() creates this very type; a different service there
    // would break askPage() as well.
    static_cast<GetRecipeListService&>(service).deleteRecipe(NoticeRequest::deviceDigest(), user->userId, user->userType, id);
}

void RecipeViewController::fillRow(CourseCell& cell, const Json& row, int index) { cell.setFoodData(row, index, userType); }

std::shared_ptr<ViewController> RecipeViewController::makePublishPage()
{
    // The title handed over has no effect, since initWithTitle() ignores its argument and looks up
    // the same key itself.
    auto page = PublishRecipeViewController::initWithTitle(Bundle::localizedString("kVorloTitleStringPublishRecipe", ""));
    page->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    return page;
}

std::shared_ptr<ViewController> RecipeViewController::makeModifyPage(const Json& row)
{
    auto page = PublishRecipeViewController::initWithObj(row);
    // Without the delegate the modify page would have no list to tell about the change.
    page->delegate = std::static_pointer_cast<PublishRefreshDelegate>(weakSelf().lock());
    return page;
}

}
