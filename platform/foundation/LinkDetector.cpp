#include "platform/foundation/LinkDetector.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace vorlo {

namespace {

const Regex& linkPattern()
{
    // Only ASCII is taken into an address, so that text written right after it (Chinese, emoji)
    // stays outside the link.
    static const Regex pattern = *Regex::make(
        R"((?i)\b(?:(?:https?|ftp)://[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)"
        R"(|www\.[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+(?:[/?#][A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]*)?)"
        R"(|[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.(?:com|cn|net|org|edu|gov|info|io|me|cc|tv)\b(?:[/?#][A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]*)?))");
    return pattern;
}

// Punctuation that ends a sentence is not part of the address before it.
bool isTrailingPunctuation(char c)
{
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == '\'';
}

}

std::vector<LinkMatch> LinkDetector::matches(std::string_view text)
{
    std::vector<LinkMatch> links;
    for (const RegexMatch& match : linkPattern().allMatches(text)) {
        std::string address = utf16Substring(text, match.range);
        std::size_t length = match.range.length;
        while (!address.empty() && isTrailingPunctuation(address.back())) {
            address.pop_back();
            --length;
        }
        if (address.empty())
            continue;
        std::string lower = lowerAscii(address);
        bool hasScheme = hasPrefix(lower, "http://") || hasPrefix(lower, "https://") || hasPrefix(lower, "ftp://");
        links.push_back({ { match.range.location, length }, hasScheme ? address : "http://" + address });
    }
    return links;
}

}
