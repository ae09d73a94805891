// LineNameScan: the emotion label's two name patterns found by one scan of each line, in time
// linear in the text: what "\n.+\:" finds (a line break, then the line up to its last ":") and what
// " .+\: " finds (a line's first space up to its last ": "), as a regular expression would find
// them from the left, without its backtracking.
//
//     for (TextRange name : LineNameScan::spacedNames(u"王妈妈 说: 好")) ...   // {3, 5}
#pragma once

#include "platform/foundation/TextRange.h"

#include <string_view>
#include <vector>

namespace vorlo {

class LineNameScan {
public:
    LineNameScan() = delete;

    // Ranges in UTF-16 units, left to right.
    static std::vector<TextRange> replyLineNames(std::u16string_view text);
    static std::vector<TextRange> spacedNames(std::u16string_view text);
};

}
