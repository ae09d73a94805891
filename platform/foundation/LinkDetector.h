// LinkDetector: finds the web addresses in a text, as the platform's link detector does: addresses
// with a scheme ("http://…", "https://…"), addresses starting "www." and bare host names with a
// common top-level domain ("example.com/path"). Ranges are in UTF-16 units; the URL of an address
// without a scheme gets "http://".
//
//     for (const LinkMatch& link : LinkDetector::matches("见 www.example.com"))
//         ... link.range is {2, 15}, link.url "http://www.example.com"
#pragma once

#include "platform/foundation/TextRange.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

struct LinkMatch {
    TextRange range;
    std::string url;
    bool operator==(const LinkMatch&) const = default;
};

class LinkDetector {
public:
    LinkDetector() = delete;

    static std::vector<LinkMatch> matches(std::string_view text);
};

}
