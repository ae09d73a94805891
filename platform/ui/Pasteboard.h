// Pasteboard: the general pasteboard's text, as copy and paste share it within the app.
#pragma once

#include <optional>
#include <string>

namespace vorlo {

class Pasteboard {
public:
    static Pasteboard& general();

    // None until something is copied.
    const std::optional<std::string>& string() const { return m_string; }
    void setString(std::string text) { m_string = std::move(text); }
    void clear() { m_string.reset(); }

private:
    Pasteboard() = default;

    std::optional<std::string> m_string;
};

}
