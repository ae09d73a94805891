/*
 * Adapts the older publish page to recipes: the same page serves for a new recipe and for a
 * changed one, depending on the factory used. The base calls makeService() and then hands that
 * service to publish() or modify(), which add the signed-in user's ids to the text and files of
 * the form.
 */
#include "classlife/recipes/PublishRecipeViewController.h"

#include "classlife/recipes/RecipeDealService.h"
#include "core/requests/NoticeRequest.h"

#include "core/stores/UserInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include <utility>

namespace vorlo {

const OlderPostPublishPage::Kind PublishRecipeViewController::kind { "发布食谱", "食谱内容最多输入5000字", 0, "", "TOAST_ACTION_SUCCESS",
    "TOAST_ACTION_FAILD", "TOAST_ACTION_FAILD", "TOAST_ACTION_FAILD", "foodId" };

PublishRecipeViewController::PublishRecipeViewController()
    : OlderPostPublishPage(kind)
{
}

std::shared_ptr<PublishRecipeViewController> PublishRecipeViewController::initWithTitle(const std::string&)
{
    auto page = std::make_shared<PublishRecipeViewController>();
    page->strTitle = Bundle::localizedString("kVorloTitleStringPublishRecipe", "发布食谱");
    return page;
}

std::shared_ptr<PublishRecipeViewController> PublishRecipeViewController::initWithObj(const Json& row)
{
    auto page = std::make_shared<PublishRecipeViewController>();
    page->strTitle = Bundle::localizedString("kVorloTitleStringModifyRecipe", "修改食谱");
    // Takes the existing recipe's values from the list row; a page from initWithTitle() skips this
    // step and starts without them.
    page->fillFromRow(row);
    return page;
}

std::shared_ptr<BaseService> PublishRecipeViewController::makeService(std::shared_ptr<BaseServiceDelegate> delegate)
{
    return std::make_shared<RecipeDealService>(std::move(delegate));
}

void PublishRecipeViewController::publish(BaseService& service, const Files& files)
{
    auto user = UserInfo::sharedUserInfo();
    // The user's id goes in twice, first as the requesting user and then as the sender. The title
    // is passed because the signature asks for it, but the service leaves it out of the body.
    static_cast<RecipeDealService&>(service).publishRecipe(NoticeRequest::deviceDigest(), user->userId, user->userType, user->classId, user->schoolId,
        user->userId, txtTitle, txtContent, 1, files);
}

void PublishRecipeViewController::modify(BaseService& service, const Files& files)
{
    auto user = UserInfo::sharedUserInfo();
    // `detailId` is turned into a number, so an id of "6001" is sent as 6001.
    static_cast<RecipeDealService&>(service).modifyRecipe(NoticeRequest::deviceDigest(), user->userId, user->userType,
        json::integerValue(Json(detailId)), txtTitle, txtContent, 1, files);
}

}
