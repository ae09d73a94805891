// Locale: the language and region that formatters and calendars follow ("zh_CN", "en_US_POSIX").
// The device's locale comes from LC_ALL, else LANG ("zh_CN.UTF-8" gives "zh_CN"; "C" and "POSIX"
// give "en_US_POSIX"), and can be replaced.
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

class Locale {
public:
    explicit Locale(std::string_view identifier);

    static Locale current();
    static void setCurrent(const Locale& locale);
    static void resetCurrent();
    // The locale named by a POSIX locale variable's value.
    static Locale fromPosix(std::string_view value);

    const std::string& identifier() const { return m_identifier; }
    bool operator==(const Locale&) const = default;

private:
    std::string m_identifier;
};

}
