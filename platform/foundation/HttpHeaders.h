// HttpHeaders: the header fields of a request or an answer, in the order they were written. Names
// compare without regard to case, as HTTP says.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlo {

class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Replaces every field of that name with one.
    void set(std::string_view name, std::string_view value);
    // Adds a field, keeping others of the same name.
    void add(std::string_view name, std::string_view value);
    void remove(std::string_view name);

    // The first field of that name.
    std::optional<std::string> get(std::string_view name) const;
    std::string value(std::string_view name) const { return get(name).value_or(std::string()); }
    bool contains(std::string_view name) const { return get(name).has_value(); }

    const std::vector<Field>& fields() const { return m_fields; }
    bool empty() const { return m_fields.empty(); }
    std::size_t size() const { return m_fields.size(); }
    void clear() { m_fields.clear(); }

    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<Field> m_fields;
};

}
