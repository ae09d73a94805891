// GetRelationString: the words for a parent's relation to the child (1 mother, 2 father, 3 and 4 the
// father's parents, 5 and 6 the mother's parents, anything else another relative), alone ("妈妈") or
// after the child's name ("小明的妈妈").
#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <string_view>

namespace vorlo {

class GetRelationString {
public:
    GetRelationString() = delete;

    // The bare word for a code given as a number or as text ("2" is 爸爸).
    static std::string getRelation(const Json& code);
    // The signed-in parent's label: the child's name and the relation of the session record.
    static std::string getRelationString();
    // "<childName>的妈妈" and so on; "<childName>的家长" for other codes.
    static std::string getDynamicMsgRelation(std::string_view childName, const Json& code);
};

}
