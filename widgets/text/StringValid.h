// StringValid: the text test that the string category adds: whether a text is Chinese ideographs only.
#pragma once

#include <string_view>

namespace vorlo {

class StringValid {
public:
    StringValid() = delete;

    // One or more ideographs from U+4E00 to U+9FA5 and nothing else.
    static bool isChinese(std::string_view text);
};

}
