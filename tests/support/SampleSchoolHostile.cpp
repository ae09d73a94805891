// The sample school's hostile answers: wrong types beside the good records of every list (or, for a
// seed, at random places among them), and numbers at the ends of what JSON can hold in every
// numeric field.
#include "tests/support/SampleSchool.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo::test {

namespace {

const Json& wrongValues()
{
    static const Json values = Json::array({ 1, "x", nullptr, Json::array(), Json::object() });
    return values;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsAt(std::string_view text, std::size_t i)
{
    std::size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i - start;
}

}

const Json& SampleSchool::extremeNumbers()
{
    static const Json values = Json::array({ LLONG_MAX, LLONG_MIN, 1e308, 2000000000, -1e308, -1, INT_MAX, ULLONG_MAX });
    return values;
}

const Json& SampleSchool::extremeTexts()
{
    static const Json values = Json::array({ "9223372036854775807", "-9223372036854775808", "1e308", "2000000000", "-1e308", "-1",
        "2147483647", "18446744073709551615" });
    return values;
}

bool SampleSchool::isNumeric(const Json& value)
{
    if (value.is_number())
        return true;
    if (!value.is_string())
        return false;
    // [+-]digits[.digits][e[+-]digits], the whole text.
    std::string_view text = value.get_ref<const std::string&>();
    std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    std::size_t mantissa = digitsAt(text, i);
    i += mantissa;
    if (i < text.size() && text[i] == '.') {
        std::size_t fraction = digitsAt(text, i + 1);
        mantissa += fraction;
        i += 1 + fraction;
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1 + (i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+') ? 1 : 0);
        std::size_t exponent = digitsAt(text, j);
        if (exponent == 0)
            return false;
        i = j + exponent;
    }
    return i == text.size();
}

Json SampleSchool::withExtremes(Json value, const std::function<Json(const Json& numeric)>& extreme, bool keepKinds)
{
    if (value.is_object()) {
        for (auto& [key, field] : value.items())
            if (!(keepKinds && isKindKey(key)))
                field = withExtremes(std::move(field), extreme, keepKinds);
        return value;
    }
    if (value.is_array()) {
        for (auto& element : value)
            element = withExtremes(std::move(element), extreme, keepKinds);
        return value;
    }
    return isNumeric(value) ? extreme(value) : value;
}

bool SampleSchool::isKindKey(std::string_view key)
{
    for (std::string_view word : { "type", "Type", "status", "Status", "state", "State", "kind", "Kind", "way", "Way", "mode", "Mode" })
        if (key.find(word) != std::string_view::npos)
            return true;
    for (std::string_view start : { "is", "can", "has", "need" })
        if (key.starts_with(start) && (key.size() == start.size() || key[start.size()] == '_' || (key[start.size()] >= 'A' && key[start.size()] <= 'Z')))
            return true;
    return false;
}

std::vector<Json> SampleSchool::extremeCopies(const Json& record)
{
    const Json& numbers = extremeNumbers();
    const Json& texts = extremeTexts();
    // Extreme `i`, of the numeric value's own kind or of the other one.
    auto kept = [&](std::size_t i) { return [&, i](const Json& numeric) { return numeric.is_string() ? texts[i] : numbers[i]; }; };
    auto switched = [&](std::size_t i) { return [&, i](const Json& numeric) { return numeric.is_string() ? numbers[i] : texts[i]; }; };
    // Each numeric value the next extreme, from `first` on (backwards when `step` is -1).
    auto mixed = [&](std::size_t first, int step) {
        return [&, next = first, step](const Json& numeric) mutable {
            const std::size_t i = next % numbers.size();
            next += step > 0 ? 1 : numbers.size() - 1;
            return numeric.is_string() ? texts[i] : numbers[i];
        };
    };
    std::vector<Json> copies;
    copies.push_back(withExtremes(record, kept(0), true));
    copies.push_back(withExtremes(record, kept(1), true));
    copies.push_back(withExtremes(record, mixed(0, 1), true));
    copies.push_back(withExtremes(record, kept(2), true));
    copies.push_back(withExtremes(record, mixed(0, 1), false));
    copies.push_back(withExtremes(record, kept(3), true));
    copies.push_back(withExtremes(record, mixed(numbers.size() - 1, -1), true));
    for (std::size_t i = 4; i < numbers.size(); ++i)
        copies.push_back(withExtremes(record, kept(i), true));
    for (std::size_t i = 0; i < numbers.size(); ++i)
        copies.push_back(withExtremes(record, switched(i), i % 2 == 0));
    return copies;
}

namespace {

// The next extreme for a numeric value outside the lists: a number for a number, a text for a text.
Json nextExtreme(const Json& value, std::size_t& next)
{
    const std::size_t i = next++ % SampleSchool::extremeNumbers().size();
    return value.is_string() ? SampleSchool::extremeTexts()[i] : SampleSchool::extremeNumbers()[i];
}

// Where a seeded run puts its wrong values; none for the fixed layout.
using Places = std::mt19937_64;

// A list, made hostile. Its elements keep their own fields; lists inside them are made hostile too.
Json hostileList(const Json& list, Places* places);

// Inside a list element: fields keep their values, lists are made hostile.
Json hostileElement(Json value, Places* places)
{
    if (value.is_object()) {
        for (auto& [key, field] : value.items())
            field = hostileElement(std::move(field), places);
        return value;
    }
    return value.is_array() ? hostileList(value, places) : value;
}

// Copies of a record with fields chosen at random each taking a wrong value chosen at random.
std::vector<Json> scatteredCopies(const Json& record, Places& places)
{
    const Json& wrongs = wrongValues();
    std::vector<Json> copies;
    for (int i = 0; i < 3; ++i) {
        Json copy = record;
        for (auto& [key, value] : copy.items())
            if (places() % 2 == 0)
                value = wrongs[places() % wrongs.size()];
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The five copies of a record with every field of one wrong type each (a field of that type keeps
// its value).
std::vector<Json> wrongTypeCopies(const Json& record)
{
    std::vector<Json> copies;
    for (const Json& wrong : wrongValues()) {
        Json copy = record;
        for (auto& [key, value] : copy.items()) {
            bool sameType = value.type() == wrong.type() || (value.is_number() && wrong.is_number());
            if (!sameType)
                value = wrong;
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The seeded layout: the good elements keep their order, and every wrong value, wrong-type copy and
// extreme copy goes at a random place among them: before the first, between any two or after the last.
Json scatteredList(const Json& list, Places& places)
{
    Json hostile = Json::array();
    for (const Json& element : list)
        hostile.push_back(hostileElement(element, &places));
    std::vector<Json> extras(wrongValues().begin(), wrongValues().end());
    if (!list.empty() && list[0].is_object()) {
        for (auto copies : { wrongTypeCopies(list[0]), SampleSchool::extremeCopies(list[0]), scatteredCopies(list[0], places) })
            extras.insert(extras.end(), copies.begin(), copies.end());
    }
    for (Json& extra : extras) {
        const auto at = static_cast<std::ptrdiff_t>(places() % (hostile.size() + 1));
        hostile.insert(hostile.begin() + at, std::move(extra));
    }
    return hostile;
}

Json hostileList(const Json& list, Places* places)
{
    if (places)
        return scatteredList(list, *places);
    if (list.empty())
        return wrongValues();
    // The wrong values that are no record come first; the empty record and the copies follow,
    // taken in turn, so that the first rows a screen shows hold both kinds of copy.
    const Json& wrongs = wrongValues();
    Json hostile = Json::array({ hostileElement(list[0], nullptr) });
    for (std::size_t i = 0; i + 1 < wrongs.size(); ++i)
        hostile.push_back(wrongs[i]);
    std::vector<Json> wrongTypes;
    std::vector<Json> extremes;
    if (list[0].is_object()) {
        wrongTypes = wrongTypeCopies(list[0]);
        extremes = SampleSchool::extremeCopies(list[0]);
    }
    for (std::size_t i = 0; i < std::max({ wrongTypes.size(), extremes.size(), std::size_t { 2 } }); ++i) {
        if (i < extremes.size())
            hostile.push_back(extremes[i]);
        if (i < wrongTypes.size())
            hostile.push_back(wrongTypes[i]);
        if (i == 1)
            hostile.push_back(wrongs.back());
    }
    for (std::size_t i = 1; i < list.size(); ++i)
        hostile.push_back(hostileElement(list[i], nullptr));
    return hostile;
}

// Outside the lists: every numeric field takes the next extreme, except the envelope's "result".
Json hostileOutside(Json value, std::size_t& next, bool envelope, Places* places)
{
    if (value.is_object()) {
        for (auto& [key, field] : value.items())
            if (!(envelope && key == "result"))
                field = hostileOutside(std::move(field), next, false, places);
        return value;
    }
    if (value.is_array())
        return hostileList(value, places);
    return SampleSchool::isNumeric(value) ? nextExtreme(value, next) : value;
}

}

Json SampleSchool::hostileAnswer(Json answer, std::uint64_t seed)
{
    // Where the extremes start, and for a seed where the wrong values go, depends on the answer and
    // the seed alone, so a run sees the same answer each time and different answers differ.
    const std::size_t digest = std::hash<std::string> {}(answer.dump());
    std::size_t next = digest ^ static_cast<std::size_t>(seed);
    if (seed == 0)
        return hostileOutside(std::move(answer), next, true, nullptr);
    Places places(digest ^ (seed * 0x9E3779B97F4A7C15ull));
    return hostileOutside(std::move(answer), next, true, &places);
}

}
