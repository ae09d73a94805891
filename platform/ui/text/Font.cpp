/*
 * Turns a font name and a point size into metrics in points. The name only decides between two
 * weights: an accepted family is measured with the regular or the bold face chain, whichever
 * family it is. Line metrics come from the chain's primary face, scaled by size over units per em,
 * while text widths add up the advances that TextShaper yields.
 */
#include "platform/ui/text/Font.h"

#include "platform/ui/text/ParagraphStyle.h"
#include "platform/ui/text/TextShaper.h"
#include "platform/ui/text/Utf16.h"

#include <algorithm>
#include <array>

namespace vorlo {

namespace {

constexpr const char* kSystemName = ".SFUIText";
constexpr const char* kBoldSystemName = ".SFUIText-Semibold";

// The family names that map onto the regular face; a style suffix after '-' picks the weight.
constexpr std::array kFamilies { ".SFUIText", ".HelveticaNeueInterface", "Helvetica", "HelveticaNeue", "Arial", "ArialMT",
    "PingFangSC", "STHeitiSC", "HiraginoSansGB", "Heiti SC", "Verdana", "TrebuchetMS", "Georgia", "DejaVuSans" };
constexpr std::array kBoldStyles { "Bold", "BoldMT", "Semibold", "Medium", "Heavy", "Black", "CondensedBold" };
constexpr std::array kRegularStyles { "Regular", "Light", "Thin", "UltraLight", "Italic", "Oblique", "Roman", "CondensedMedium" };

template<std::size_t N>
bool contains(const std::array<const char*, N>& list, std::string_view value)
{
    for (const char* entry : list) {
        if (value == entry)
            return true;
    }
    return false;
}

}

Font::Font()
    : Font(kSystemName, 17, false)
{
}

Font::Font(std::string name, double size, bool bold)
    : m_name(std::move(name))
    , m_size(size > 0 ? size : 17)
    , m_bold(bold)
{
}

Font Font::systemFont(double size) { return Font(kSystemName, size, false); }

Font Font::boldSystemFont(double size) { return Font(kBoldSystemName, size, true); }

std::optional<Font> Font::fontWithName(const std::string& name, double size)
{
    std::string_view family = name, style;
    // Splits at the first dash, so "Helvetica-Bold" gives "Helvetica" and "Bold". A leading dash
    // does not split, and the whole name is looked up as a family.
    if (auto dash = name.find('-'); dash != std::string::npos && dash > 0) {
        family = std::string_view(name).substr(0, dash);
        style = std::string_view(name).substr(dash + 1);
    }
    if (!contains(kFamilies, family))
        return std::nullopt;
    // The full name is kept, while the face is plain regular even for "Light" or "Italic".
    if (style.empty() || contains(kRegularStyles, style))
        return Font(name, size, false);
    if (contains(kBoldStyles, style))
        return Font(name, size, true);
    return std::nullopt;
}

Font Font::withSize(double size) const { return Font(m_name, size, m_bold); }

const FontFaceChain& Font::faces() const { return m_bold ? FontFaceChain::bold() : FontFaceChain::regular(); }

double Font::ascender() const
{
    const FontFace& face = faces().primary();
    return double(face.ascender()) * m_size / face.unitsPerEm();
}

double Font::descender() const
{
    const FontFace& face = faces().primary();
    return double(face.descender()) * m_size / face.unitsPerEm();
}

double Font::lineHeight() const
{
    const FontFace& face = faces().primary();
    // Taking the larger value keeps leading() from going negative: with 1000 units per em,
    // ascender 900, descender -300 and height 1000, size 10 gives 12, not 10.
    return std::max(double(face.height()), double(face.ascender() - face.descender())) * m_size / face.unitsPerEm();
}

double Font::leading() const { return lineHeight() - (ascender() - descender()); }

double Font::advance(char32_t c) const { return faces().glyph(c).advanceEm * m_size; }

double Font::width(std::u16string_view text) const
{
    double width = 0;
    TextShaper shaper(faces(), text, 0, text.size());
    // A tab's room depends on the width before it, so clusters are summed in order; tabAdvance
    // works in points and is not multiplied by the size.
    for (ShapedCluster cluster; shaper.next(cluster);)
        width += cluster.tab ? tabAdvance(width, ParagraphStyle().defaultTabInterval) : cluster.advanceEm * m_size;
    return width;
}

double Font::width(std::string_view utf8) const { return width(toUtf16(utf8)); }

}
