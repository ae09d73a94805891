// FontFace: one real font file opened with FreeType: its design metrics, glyph lookup and advances
// in font units (no hinting, so the numbers are the same on every machine), a HarfBuzz font over
// the same file for shaping, and a cairo face for drawing with the same glyphs (emboldened, or in
// colour, as the face is set up).
#pragma once

#include <cairo.h>

#include <mutex>
#include <string>

struct FT_FaceRec_;
struct hb_font_t;

namespace vorlo {

class FontFace {
public:
    // How the face is drawn; measuring is the same either way.
    struct Drawing {
        // Strokes thickened (FreeType's emboldening), for a bold font whose family has no bold face.
        bool emboldened { false };
        // Colour glyphs (emoji bitmaps) drawn in their own colours.
        bool colour { false };
    };

    FontFace(std::string path, int index);
    FontFace(std::string path, int index, Drawing drawing);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool isLoaded() const { return m_face != nullptr; }
    const std::string& path() const { return m_path; }
    int unitsPerEm() const { return m_unitsPerEm; }
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; }
    // Ascender − descender + line gap, in font units.
    int height() const { return m_height; }

    // 0 when the face has no glyph for the code point.
    unsigned glyphIndex(char32_t c) const;
    int advanceUnits(unsigned glyph) const;

    // The face for shaping, at a scale of one unit per font unit; null when the file could not be
    // opened. HarfBuzz fonts are safe to shape with from several threads. Owned by this object.
    hb_font_t* shapingFont() const { return m_shapingFont; }

    // A cairo face over a FreeType face of its own (cairo locks it while drawing); null when the
    // file could not be opened. Owned by this object.
    cairo_font_face_t* cairoFace() const;

private:
    std::string m_path;
    int m_index { 0 };
    Drawing m_drawing;
    ::FT_FaceRec_* m_face { nullptr };
    hb_font_t* m_shapingFont { nullptr };
    int m_unitsPerEm { 1000 };
    int m_ascender { 800 };
    int m_descender { -200 };
    int m_height { 1000 };
    mutable std::mutex m_mutex;
    mutable cairo_font_face_t* m_cairoFace { nullptr };
};

}
