/*
 * Builds the query addresses for a page of the older recipe list and for a recipe's delete, and
 * sends each under its own tag, so that answers can be told apart. The ids come in as Json and are
 * turned into text for the query.
 */
#include "classlife/recipes/GetRecipeListService.h"

#include "core/network/SendLedger.h"
#include "core/requests/NoticeRequest.h"

namespace vorlo {

std::string GetRecipeListService::deleteKey(const Json& recipeId) { return SendLedger::key("foodDelete", recipeId); }

void GetRecipeListService::getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId,
    const Json& classId, int page)
{
    // The cursor travels as "id": after recipe 6001 the query holds id=6001, and for the first
    // page id=0.
    sendGetHttp(NoticeRequest::actionUrl("food.do?list",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "schoolId", NoticeRequest::text(schoolId) }, { "classId", NoticeRequest::text(classId) },
                        { "id", std::to_string(page) } }),
        listTag);
}

void GetRecipeListService::deleteRecipe(const std::string& imei, const Json& userId, const Json& userType, const Json& recipeId)
{
    sendGetHttp(NoticeRequest::actionUrl("food.do?delete",
                    { { "imei", imei }, { "userId", NoticeRequest::text(userId) }, { "userType", NoticeRequest::text(userType) },
                        { "foodId", NoticeRequest::text(recipeId) } }),
        deleteTag);
}

}
