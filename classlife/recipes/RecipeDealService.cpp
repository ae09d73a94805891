/*
 * Assembles the form fields of the two recipe requests and posts them together with the pictures
 * to the configured base address. Each request has its own tag, and an empty file list is accepted
 * by both.
 */
#include "classlife/recipes/RecipeDealService.h"

#include "platform/foundation/Settings.h"

namespace vorlo {

void RecipeDealService::publishRecipe(const std::string& imei, const Json& userId, const Json& userType, const Json& classId,
    const Json& schoolId, const Json& senderId, const std::string& /*sendTitle*/, const std::string& content, const Json& contentType,
    const Files& files)
{
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "classId", classId }, { "schoolId", schoolId },
        { "senderId", senderId }, { "content", content }, { "contentType", contentType } };
    sendPostImage(files, Settings::value(SettingKey::baseUrl) + "food.do?save", publishTag, body);
}

void RecipeDealService::modifyRecipe(const std::string& imei, const Json& userId, const Json& userType, const Json& recipeId,
    const std::string& /*sendTitle*/, const std::string& content, const Json& contentType, const Files& files)
{
    // Unlike a new recipe, a change names the recipe and sends no class, school or sender.
    // "isDelete" follows the files: 0 when the list is empty, 1 as soon as it holds a picture.
    Json body = { { "imei", imei }, { "userId", userId }, { "userType", userType }, { "content", content }, { "contentType", contentType },
        { "foodId", recipeId }, { "isDelete", files.empty() ? 0 : 1 } };
    sendPostImage(files, Settings::value(SettingKey::baseUrl) + "food.do?update", modifyTag, body);
}

}
