// RecipeDealService: the older recipe screens' multipart requests: a new recipe (3020) and a
// changed one (3021). Older recipes carry no title: the title argument is not sent.
#pragma once

#include "core/network/BaseService.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Image;

class RecipeDealService : public BaseService {
public:
    static constexpr RequestTagValue publishTag = 3020;
    static constexpr RequestTagValue modifyTag = 3021;

    using Files = std::vector<std::shared_ptr<const Image>>;

    using BaseService::BaseService;

    void publishRecipe(const std::string& imei, const Json& userId, const Json& userType, const Json& classId, const Json& schoolId,
        const Json& senderId, const std::string& sendTitle, const std::string& content, const Json& contentType, const Files& files);
    void modifyRecipe(const std::string& imei, const Json& userId, const Json& userType, const Json& recipeId, const std::string& sendTitle,
        const std::string& content, const Json& contentType, const Files& files);
};

}
