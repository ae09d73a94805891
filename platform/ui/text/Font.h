// Font: a face and a point size, as labels and attributed text name them (the system font, its bold
// form, named fonts such as "Helvetica"), with line metrics and advances from one deterministic
// model: unhinted advances of real font files, with a CJK face and a colour emoji face as fallback
// per code point, shaped as they are drawn (TextShaper).
//
//     Font font = Font::systemFont(14);
//     double w = font.width(u"家园 home");
#pragma once

#include "platform/ui/text/FontFaceChain.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class Font {
public:
    // The system font at 17 points, as a label starts with.
    Font();

    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    // Regular and bold names of the families the app uses ("Helvetica", "Helvetica-Bold",
    // "HelveticaNeue", "Arial", "PingFangSC-Regular", the system font's own names ...); none for an
    // unknown name, as the platform answers.
    static std::optional<Font> fontWithName(const std::string& name, double size);

    const std::string& fontName() const { return m_name; }
    double pointSize() const { return m_size; }
    bool isBold() const { return m_bold; }
    Font withSize(double size) const;

    // Line metrics in points; the descender is negative.
    double ascender() const;
    double descender() const;
    double leading() const;
    // Ascender − descender + leading.
    double lineHeight() const;

    // One character alone, unshaped (a tab's room depends on where it stands: 0 here).
    double advance(char32_t c) const;
    // The text shaped as one line from its start, tabs at the default stops.
    double width(std::u16string_view text) const;
    double width(std::string_view utf8) const;

    const FontFaceChain& faces() const;
    bool operator==(const Font& other) const { return m_name == other.m_name && m_size == other.m_size; }

private:
    Font(std::string name, double size, bool bold);

    std::string m_name;
    double m_size { 17 };
    bool m_bold { false };
};

}
