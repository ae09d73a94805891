/*
 * Stores fields in a flat list in the order added; lookup and removal scan it through sameName, so
 * any letter case matches.
 */
#include "platform/foundation/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace vorlo {

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields)
    : m_fields(fields)
{
}

bool HttpHeaders::sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts keep bytes above 127 from reaching std::tolower as negative values, which is
        // undefined.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

void HttpHeaders::set(std::string_view name, std::string_view value)
{
    // Removing first means a replaced field moves to the end. The arguments must not view this
    // object's own fields, which are gone before add copies.
    remove(name);
    add(name, value);
}

void HttpHeaders::add(std::string_view name, std::string_view value)
{
    m_fields.emplace_back(std::string(name), std::string(value));
}

void HttpHeaders::remove(std::string_view name)
{
    std::erase_if(m_fields, [&](const Field& field) { return sameName(field.first, name); });
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const
{
    auto it = std::ranges::find_if(m_fields, [&](const Field& field) { return sameName(field.first, name); });
    if (it == m_fields.end())
        return std::nullopt;
    return it->second;
}

}
