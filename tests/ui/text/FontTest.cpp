/*
 * Compares Font with widths worked out by FreeType from font files, then checks the fallback face,
 * tabs, line metrics and font names. The reference widths leave out kerning, so kerned text should
 * come out slightly narrower and other text almost equal. The font files are read from fixed Linux
 * paths and have to be installed there.
 */
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Utf16.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace vorlo;

namespace {

// Unhinted advances summed straight from FreeType at `size` points (72 dpi), per code point, from
// the first of the files that has the glyph.
double freetypeWidth(const std::u16string& text, double size, const std::vector<const char*>& files)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    std::vector<FT_Face> faces;
    for (const char* file : files) {
        FT_Face face = nullptr;
        // ASSERT_EQ cannot be used in a function that returns a value, so a file that does not
        // open is reported with EXPECT_EQ.
        EXPECT_EQ(FT_New_Face(library, file, 0, &face), 0) << file;
        // FreeType takes sizes in 1/64 point: 14 points become 896. At 72 dpi one point is one
        // pixel, so no further scaling is needed.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72);
        faces.push_back(face);
    }
    double width = 0;
    // codePointAt() sets `next` to the start of the following code point, so a surrogate pair
    // moves `i` by two units.
    for (std::size_t i = 0, next = 0; i < text.size(); i = next) {
        char32_t c = codePointAt(text, i, next);
        for (FT_Face face : faces) {
            // Index 0 means the face lacks the character, so the next file is tried. A character
            // that none of them has adds no width.
            if (FT_Get_Char_Index(face, c) == 0)
                continue;
            FT_Load_Char(face, c, FT_LOAD_NO_HINTING);
            // This advance is a 16.16 fixed-point number, not rounded to whole pixels: 851968 /
            // 65536 is 13.
            width += face->glyph->linearHoriAdvance / 65536.0;
            break;
        }
    }
    // Closing the library also frees the faces opened from it.
    FT_Done_FreeType(library);
    return width;
}

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

}

TEST(Font, WidthsMatchFreeTypeForLatinAndChineseLessTheirKerning)
{
    struct Case {
        const char* text;
        double size;
        bool bold;
        // Pairs the Latin face kerns make the text narrower than its advances by a little.
        bool kerned;
    } cases[] = {
        { "The quick brown fox, 2016-05-01 12:30:45!", 14, false, true },
        { "Kindergarten notice: homework due Friday", 17, true, true },
        { "今天下午三点，请家长到幼儿园接孩子。", 15, false, false },
        { "张老师: 收到[微笑] thanks 谢谢", 13, false, false },
        { "粗体中文 Bold", 16, true, false },
    };
    for (const auto& c : cases) {
        Font font = c.bold ? Font::boldSystemFont(c.size) : Font::systemFont(c.size);
        std::u16string text = toUtf16(c.text);
        // The Latin file comes first, then the Chinese one. Bold changes only the first, so
        // Chinese characters are expected to keep their regular widths in bold text.
        double expected = freetypeWidth(text, c.size, { c.bold ? kDejaVuBold : kDejaVu, kMicroHei });
        if (c.kerned) {
            // At least a tenth of a point narrower shows that kerning was applied; the bound below
            // keeps it under one percent.
            EXPECT_LT(font.width(text), expected - 0.1) << c.text;
            EXPECT_GT(font.width(text), 0.99 * expected) << c.text;
        } else {
            // The tolerance grows with length and size: 18 units at 15 points allow a difference
            // of 0.00027.
            EXPECT_NEAR(font.width(text), expected, 1e-6 * text.size() * c.size) << c.text;
        }
    }
}

TEST(Font, ChineseUsesTheFallbackFaceAndIsWiderThanLatin)
{
    Font font = Font::systemFont(14);
    // The face number is a position in the font's list: 0 is the Latin face and 1 the Chinese
    // fallback.
    EXPECT_EQ(font.faces().glyph(U'家').face, 1);
    EXPECT_EQ(font.faces().glyph(U'a').face, 0);
    EXPECT_GT(font.advance(U'家'), font.advance(U'a'));
    EXPECT_EQ(font.advance(U'\n'), 0);
    EXPECT_EQ(font.advance(U'\u200B'), 0);
    // Outside the plane cached in an array; no face has it: the missing-glyph box.
    EXPECT_GT(font.advance(U'\U0001F600'), 0);
}

TEST(Font, ATabTakesTheRoomToItsStopAndDrawsNothing)
{
    Font font = Font::systemFont(12);
    // Alone it has no room of its own: where it stands gives it (the tab stop tests).
    EXPECT_EQ(font.advance(U'\t'), 0);
    EXPECT_EQ(font.faces().glyph(U'\t').index, 0u);
    // The tab reaches a stop at 28 and the time begins there, so the tab's room depends on its
    // place in the text.
    EXPECT_DOUBLE_EQ(font.width("\t13:00"), 28 + font.width("13:00"));
}

TEST(Font, LineMetricsScaleWithSize)
{
    Font small = Font::systemFont(10), large = Font::systemFont(20);
    EXPECT_GT(small.ascender(), 0);
    EXPECT_LT(small.descender(), 0);
    EXPECT_NEAR(large.lineHeight(), 2 * small.lineHeight(), 1e-9);
    // The descender is negative, so subtracting it adds its depth: an ascender of 9, a descender
    // of -2 and a leading of 1 would give 12.
    EXPECT_NEAR(small.lineHeight(), small.ascender() - small.descender() + small.leading(), 1e-9);
    EXPECT_GE(small.leading(), 0);
    EXPECT_EQ(Font().pointSize(), 17);
}

TEST(Font, NamesMapToWeightsAndUnknownNamesGiveNone)
{
    // A known family is not enough: "Helvetica-Sparkly" gives no font, because its ending is not
    // one of the known weights.
    struct Case {
        const char* name;
        bool exists;
        bool bold;
    } cases[] = {
        { "Helvetica", true, false },
        { "Helvetica-Bold", true, true },
        { "HelveticaNeue-Light", true, false },
        { "Arial-BoldMT", true, true },
        { "PingFangSC-Regular", true, false },
        { "PingFangSC-Semibold", true, true },
        { ".SFUIText", true, false },
        { "NoSuchFont", false, false },
        { "Helvetica-Sparkly", false, false },
        { "", false, false },
    };
    for (const auto& c : cases) {
        auto font = Font::fontWithName(c.name, 12);
        ASSERT_EQ(font.has_value(), c.exists) << c.name;
        if (font) {
            EXPECT_EQ(font->isBold(), c.bold) << c.name;
            EXPECT_EQ(font->fontName(), c.name);
        }
    }
    // A font rebuilt from its own name and size is the same font.
    Font bold = Font::boldSystemFont(15);
    EXPECT_EQ(Font::fontWithName(bold.fontName(), bold.pointSize()), bold);
    // Differing widths show that the two names lead to different faces, not just to a different
    // bold flag.
    EXPECT_NE(Font::fontWithName("Helvetica", 12)->width("Home"), Font::fontWithName("Helvetica-Bold", 12)->width("Home"));
}
