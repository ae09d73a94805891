/*
 * Looks a relation code up in one table whose rows pair a bare word with a label pattern for the
 * child's name. The session variant feeds the signed-in user's name and relation through the same
 * lookup.
 */
#include "widgets/text/GetRelationString.h"

#include "core/stores/SignedInUser.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <array>

namespace vorlo {

namespace {

struct Relation {
    std::string_view word;
    std::string_view label;
};

// Codes 1 to 6 in order; the last entry serves every other code.
constexpr std::array<Relation, 7> relations { {
    { "妈妈", "%@的妈妈" },
    { "爸爸", "%@的爸爸" },
    { "爷爷", "%@的爷爷" },
    { "奶奶", "%@的奶奶" },
    { "外公", "%@的外公" },
    { "外婆", "%@的外婆" },
    { "其他亲人", "%@的家长" },
} };

const Relation& relationOf(const Json& code)
{
    int value = json::intValue(code);
    // Code 1 reads row 0 and code 6 reads row 5. A code such as 0 or 7 gets the last row, where
    // word and label differ: 其他亲人 alone, but 家长 after a name.
    if (value >= 1 && value <= 6)
        return relations[static_cast<std::size_t>(value - 1)];
    return relations.back();
}

}

std::string GetRelationString::getRelation(const Json& code)
{
    return std::string(relationOf(code).word);
}

std::string GetRelationString::getRelationString()
{
    SignedInUserFields user = SignedInUser::current();
    return getDynamicMsgRelation(user.babyName, user.relation);
}

std::string GetRelationString::getDynamicMsgRelation(std::string_view childName, const Json& code)
{
    return format(relationOf(code).label, childName);
}

}
