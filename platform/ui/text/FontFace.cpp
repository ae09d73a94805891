#include "platform/ui/text/FontFace.h"

#include "platform/foundation/Log.h"

#include <cairo-ft.h>
#include <hb.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace vorlo {

namespace {

// One FreeType library for every face; FreeType asks that opening and closing faces be serialised.
struct Library {
    std::mutex mutex;
    FT_Library library { nullptr };
    Library() { FT_Init_FreeType(&library); }
};

// Never destroyed: faces and cairo's font caches may outlive any static destructor order.
Library& library()
{
    static Library& instance = *new Library;
    return instance;
}

FT_Face openFace(const std::string& path, int index)
{
    std::lock_guard lock(library().mutex);
    FT_Face face = nullptr;
    if (!library().library || FT_New_Face(library().library, path.c_str(), index, &face) != 0)
        return nullptr;
    return face;
}

void closeFace(FT_Face face)
{
    std::lock_guard lock(library().mutex);
    FT_Done_Face(face);
}

// Cairo tells user data apart by the key's address, so its content does not matter.
const cairo_user_data_key_t kFaceKey {};

}

FontFace::FontFace(std::string path, int index)
    : FontFace(std::move(path), index, Drawing {})
{
}

FontFace::FontFace(std::string path, int index, Drawing drawing)
    : m_path(std::move(path))
    , m_index(index)
    , m_drawing(drawing)
{
    m_face = openFace(m_path, m_index);
    if (!m_face) {
        Log::warning("FontFace", "cannot open font " + m_path + "; text is measured with fixed advances");
        return;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(m_path.c_str());
    if (blob) {
        hb_face_t* face = hb_face_create(blob, unsigned(m_index));
        m_shapingFont = hb_font_create(face);
        hb_font_make_immutable(m_shapingFont);
        // The font holds a reference to the face and the face one to the blob, so the local
        // references can go.
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    // A font of colour bitmaps tells FreeType no units per em; its header table has them all the same.
    unsigned headUnits = m_shapingFont ? hb_face_get_upem(hb_font_get_face(m_shapingFont)) : 0;
    // Must not be 0, as advances and line metrics are divided by it.
    m_unitsPerEm = m_face->units_per_EM > 0 ? m_face->units_per_EM : headUnits > 0 ? int(headUnits) : 1000;
    m_ascender = m_face->ascender;
    m_descender = m_face->descender;
    m_height = m_face->height;
}

FontFace::~FontFace()
{
    if (m_cairoFace)
        cairo_font_face_destroy(m_cairoFace);
    if (m_shapingFont)
        hb_font_destroy(m_shapingFont);
    if (m_face)
        closeFace(m_face);
}

unsigned FontFace::glyphIndex(char32_t c) const
{
    if (!m_face)
        return 0;
    std::lock_guard lock(m_mutex);
    return FT_Get_Char_Index(m_face, FT_ULong(c));
}

int FontFace::advanceUnits(unsigned glyph) const
{
    if (!m_face)
        return m_unitsPerEm / 2;
    std::lock_guard lock(m_mutex);
    FT_Fixed advance = 0;
    // With FT_LOAD_NO_SCALE the advance arrives in whole font units, not in 16.16 fixed point, so
    // it needs no shift.
    if (FT_Get_Advance(m_face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return int(advance);
}

cairo_font_face_t* FontFace::cairoFace() const
{
    std::lock_guard lock(m_mutex);
    if (m_cairoFace || !m_face)
        return m_cairoFace;
    // Takes the library's mutex while m_mutex is held; locking them in the opposite order
    // elsewhere could deadlock. On failure nothing is stored, so the next call tries again.
    FT_Face own = openFace(m_path, m_index);
    if (!own)
        return nullptr;
    m_cairoFace = cairo_ft_font_face_create_for_ft_face(own, FT_LOAD_NO_HINTING | (m_drawing.colour ? FT_LOAD_COLOR : 0));
    if (m_drawing.emboldened)
        cairo_ft_font_face_set_synthesize(m_cairoFace, CAIRO_FT_SYNTHESIZE_BOLD);
    // The FreeType face goes when cairo lets go of its face.
    cairo_font_face_set_user_data(m_cairoFace, &kFaceKey, own, [](void* face) { closeFace(static_cast<FT_Face>(face)); });
    return m_cairoFace;
}

}
