/*
 * Keeps one process-wide locale behind a mutex: the environment is read on first use, and the
 * result stays until setCurrent replaces it or resetCurrent makes the next call read again.
 */
#include "platform/foundation/Locale.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace vorlo {

namespace {

std::mutex s_mutex;
std::optional<Locale> s_current;

const char* nonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}

Locale::Locale(std::string_view identifier)
    : m_identifier(identifier)
{
}

Locale Locale::fromPosix(std::string_view value)
{
    // "de_DE@euro" gives "de_DE"; ".UTF-8" leaves nothing and so falls to en_US_POSIX.
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX")
        return Locale("en_US_POSIX");
    return Locale(value);
}

Locale Locale::current()
{
    std::lock_guard lock(s_mutex);
    if (!s_current) {
        const char* value = nonEmptyEnv("LC_ALL");
        // An empty LC_ALL counts as unset, so LANG still decides.
        s_current = fromPosix(value ? value : nonEmptyEnv("LANG") ? nonEmptyEnv("LANG") : "");
    }
    return *s_current;
}

void Locale::setCurrent(const Locale& locale)
{
    std::lock_guard lock(s_mutex);
    s_current = locale;
}

void Locale::resetCurrent()
{
    std::lock_guard lock(s_mutex);
    s_current.reset();
}

}
