#include "platform/ui/text/TextShaper.h"

#include "platform/ui/text/FontFaceChain.h"
#include "platform/ui/text/Utf16.h"

#include <hb.h>
#include <unicode/uchar.h>

#include <cmath>

namespace vorlo {

namespace {

constexpr char32_t kJoiner = U'\u200D';
constexpr char32_t kEmojiSelector = U'\uFE0F';
constexpr char32_t kTextSelector = U'\uFE0E';

// Characters that belong to the one before them: marks, joiners, variation selectors, skin tones
// and the tags of subdivision flags.
bool continues(char32_t c)
{
    if (c < 0x300)
        return false;
    if (c == kJoiner || c == U'\u200C' || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)
        || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F))
        return true;
    return (U_GET_GC_MASK(UChar32(c)) & U_GC_M_MASK) != 0;
}

// CJK ideographs and syllables, their punctuation and full-width forms.
bool isIdeographic(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters shaped on their own, never within a word: spaces, controls, the object replacement
// character and ideographs (which no face here kerns).
bool standsAlone(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == U'\u200B'
        || c == U'\u200E' || c == U'\u200F' || c == U'\uFEFF' || c == U'\u2028' || c == U'\u2029' || c == U'\uFFFC'
        || isIdeographic(c);
}

bool faceHas(const FontFaceChain& chain, int face, char32_t c) { return face >= 0 && chain.face(face).glyphIndex(c) != 0; }

// The face a character takes after `previous` (drawn on `previousFace`, -1 at a piece's start) and
// before `next`: a continuing character stays on its base's face, a character joined to an emoji
// or asking for emoji presentation takes the colour face, one asking for text presentation a text
// face; any other the chain's own choice.
int faceOf(const FontFaceChain& chain, char32_t c, char32_t previous, int previousFace, char32_t next)
{
    if (previousFace >= 0 && continues(c))
        return previousFace;
    int colour = chain.colourFace();
    if (colour >= 0 && ((previous == kJoiner && previousFace == colour) || next == kEmojiSelector) && faceHas(chain, colour, c))
        return colour;
    if (next == kTextSelector) {
        for (int face = 0; face < chain.faceCount(); ++face) {
            if (face != colour && faceHas(chain, face, c))
                return face;
        }
    }
    return chain.glyph(c).face;
}

char32_t codePointOrNone(std::u16string_view text, std::size_t at, std::size_t end)
{
    if (at >= end)
        return 0;
    std::size_t next = 0;
    return codePointAt(text, at, next);
}

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

}

double tabAdvance(double position, double interval)
{
    if (!(interval > 0))
        return 0;
    constexpr double kEpsilon = 1e-9;
    return (std::floor(position / interval + kEpsilon) + 1) * interval - position;
}

TextShaper::TextShaper(const FontFaceChain& chain, std::u16string_view text, std::size_t from, std::size_t to)
    : m_chain(&chain)
    , m_text(text)
    , m_pos(from)
    , m_end(std::min(to, text.size()))
{
}

bool TextShaper::next(ShapedCluster& cluster)
{
    if (!m_word || m_cluster >= m_word->clusters.size()) {
        m_word.reset();
        if (!nextPiece())
            return false;
        if (!m_word) {
            // One character standing alone: straight from the chain's table.
            std::size_t after = 0;
            char32_t c = codePointAt(m_text, m_pos, after);
            FontFaceChain::Glyph g = m_chain->glyph(c);
            cluster.location = m_pos;
            cluster.length = after - m_pos;
            cluster.codePoint = c;
            cluster.advanceEm = g.advanceEm;
            cluster.face = g.face;
            cluster.tab = c == U'\t';
            m_single = { g.index, 0, 0 };
            bool drawn = !cluster.tab && (g.index != 0 || g.advanceEm > 0);
            cluster.glyphs = drawn ? std::span<const ShapedGlyph>(&m_single, 1) : std::span<const ShapedGlyph>();
            m_pos = after;
            return true;
        }
    }
    const ShapedWord::Cluster& shaped = m_word->clusters[m_cluster++];
    cluster.location = m_pieceStart + shaped.offset;
    cluster.length = shaped.length;
    std::size_t after = 0;
    cluster.codePoint = codePointAt(m_text, cluster.location, after);
    cluster.advanceEm = shaped.advanceEm;
    cluster.face = m_pieceFace;
    cluster.tab = false;
    cluster.glyphs = std::span<const ShapedGlyph>(m_word->glyphs).subspan(shaped.firstGlyph, shaped.glyphCount);
    m_pos = cluster.location + cluster.length;
    return true;
}

bool TextShaper::nextPiece()
{
    if (m_pos >= m_end)
        return false;
    std::size_t after = 0;
    char32_t c = codePointAt(m_text, m_pos, after);
    char32_t following = codePointOrNone(m_text, after, m_end);
    if (standsAlone(c) && (c == U'\uFFFC' || !continues(following)))
        return true;
    int face = faceOf(*m_chain, c, 0, -1, following);
    std::size_t end = after;
    char32_t previous = c;
    while (end < m_end) {
        std::size_t next = 0;
        char32_t d = codePointAt(m_text, end, next);
        if (!continues(d) && standsAlone(d))
            break;
        if (faceOf(*m_chain, d, previous, face, codePointOrNone(m_text, next, m_end)) != face)
            break;
        previous = d;
        end = next;
    }
    // A lone character needs no shaping unless it asked for a face of its own.
    if (end == after && face == m_chain->glyph(c).face)
        return true;
    m_word = m_chain->shapedWord(face, m_text.substr(m_pos, end - m_pos));
    m_pieceStart = m_pos;
    m_pieceFace = face;
    m_cluster = 0;
    return true;
}

ShapedWord TextShaper::shape(const FontFaceChain& chain, int face, std::u16string_view word)
{
    ShapedWord out;
    const FontFace& fontFace = chain.face(face);
    hb_font_t* font = fontFace.shapingFont();
    if (!font) {
        // No shaping without the file: each character by its advance.
        for (std::size_t i = 0, next = 0; i < word.size(); i = next) {
            FontFaceChain::Glyph g = chain.glyph(codePointAt(word, i, next));
            out.clusters.push_back({ i, next - i, g.advanceEm, out.glyphs.size(), 1 });
            out.glyphs.push_back({ g.index, 0, 0 });
        }
        return out;
    }
    thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    hb_buffer_t* b = buffer.get();
    hb_buffer_clear_contents(b);
    hb_buffer_add_utf16(b, reinterpret_cast<const std::uint16_t*>(word.data()), int(word.size()), 0, int(word.size()));
    // Lines run left to right here; the script and language are guessed from the word.
    hb_buffer_set_direction(b, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(b);
    hb_shape(font, b, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(b, &count);
    int xScale = 0, yScale = 0;
    hb_font_get_scale(font, &xScale, &yScale);
    double unitsPerEm = xScale > 0 ? double(xScale) : double(fontFace.unitsPerEm());
    double pen = 0;
    out.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        std::size_t offset = infos[i].cluster;
        // Clusters run forwards; a glyph of an earlier one joins the cluster being made.
        if (out.clusters.empty() || offset > out.clusters.back().offset) {
            out.clusters.push_back({ out.clusters.empty() ? 0 : offset, 0, 0, out.glyphs.size(), 0 });
            pen = 0;
        }
        ShapedWord::Cluster& cluster = out.clusters.back();
        out.glyphs.push_back({ infos[i].codepoint, (pen + positions[i].x_offset) / unitsPerEm, -positions[i].y_offset / unitsPerEm });
        pen += positions[i].x_advance;
        cluster.advanceEm += positions[i].x_advance / unitsPerEm;
        ++cluster.glyphCount;
    }
    for (std::size_t k = 0; k < out.clusters.size(); ++k)
        out.clusters[k].length = (k + 1 < out.clusters.size() ? out.clusters[k + 1].offset : word.size()) - out.clusters[k].offset;
    return out;
}

}
