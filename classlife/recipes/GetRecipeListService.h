// GetRecipeListService: the older recipe list page after a recipe id (3006) and the delete of a
// recipe (3007), both as GETs whose query values are percent-encoded once.
#pragma once

#include "core/network/BaseService.h"

#include <string>

namespace vorlo {

class GetRecipeListService : public BaseService {
public:
    static constexpr RequestTagValue listTag = 3006;
    static constexpr RequestTagValue deleteTag = 3007;

    using BaseService::BaseService;

    // `page` is the cursor: the "foodId" of the last recipe held, 0 for the first page.
    void getService(const std::string& imei, const Json& userId, const Json& userType, const Json& schoolId, const Json& classId, int page);
    void deleteRecipe(const std::string& imei, const Json& userId, const Json& userType, const Json& recipeId);
    // The key of a recipe's delete in the app's ledger of sends, whichever screen sends it.
    static std::string deleteKey(const Json& recipeId);
};

}
