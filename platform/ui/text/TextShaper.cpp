/*
 * Cuts a stretch of text into clusters, one per call of next(), each with its face, advance and
 * glyphs. Characters that stand alone are filled in from the chain's table by single(); the others
 * are gathered into a piece that takes one face, shaped as a whole and handed out by fromWord().
 * m_pos marks the first unit not yet handed out, and m_word holds the piece being walked. Advances
 * and glyph offsets are in ems, so the caller multiplies them by the point size.
 */
#include "platform/ui/text/TextShaper.h"

#include "platform/ui/text/FontFaceChain.h"
#include "platform/ui/text/Utf16.h"

#include <hb.h>

#include <cmath>

namespace vorlo {

namespace {

constexpr char32_t kJoiner = U'\u200D';
constexpr char32_t kEmojiSelector = U'\uFE0F';
constexpr char32_t kTextSelector = U'\uFE0E';
constexpr char32_t kObjectReplacement = U'\uFFFC';

bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Glyph index 0 is a font's missing glyph, and a negative face means that there is none.
bool faceHas(const FontFaceChain& chain, int face, char32_t c) { return face >= 0 && chain.face(face).glyphIndex(c) != 0; }

struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

}

double tabAdvance(double position, double interval)
{
    if (!(interval > 0))
        return 0;
    // Keeps a position that rounding left just short of a stop from getting a sliver of a tab:
    // with interval 40, 39.99999999999 counts as 40 and goes on to 80.
    constexpr double kEpsilon = 1e-9;
    return (std::floor(position / interval + kEpsilon) + 1) * interval - position;
}

// The chain is held by pointer and the text as a view, so both must outlive the shaper.
TextShaper::TextShaper(const FontFaceChain& chain, std::u16string_view text, std::size_t from, std::size_t to)
    : m_chain(&chain)
    , m_text(text)
    , m_pos(from)
    , m_end(std::min(to, text.size()))
{
}

bool TextShaper::read(std::size_t pos, Character& out) const
{
    if (pos >= m_end)
        return false;
    out.pos = pos;
    out.c = codePointAt(m_text, pos, out.end);
    FontFaceChain::Glyph g = m_chain->glyph(out.c);
    out.face = g.face, out.index = g.index, out.advanceEm = g.advanceEm;
    out.continues = g.continues, out.standsAlone = g.standsAlone;
    return true;
}

// The face a character takes after `previous` (drawn on `previousFace`, -1 at a piece's start) and
// before `next`: a continuing character stays on its base's face, a character joined to an emoji
// or asking for emoji presentation takes the colour face, one asking for text presentation a text
// face; any other the chain's own choice.
int TextShaper::faceOf(const Character& c, char32_t previous, int previousFace, char32_t next) const
{
    // At a piece's start previousFace is -1, so even a continuing character then gets a face of
    // its own.
    if (previousFace >= 0 && c.continues)
        return previousFace;
    int colour = m_chain->colourFace();
    // A joiner counts only when it was itself placed on the colour face, and the colour face must
    // have the character, or the choice falls through.
    if (colour >= 0 && ((previous == kJoiner && previousFace == colour) || next == kEmojiSelector) && faceHas(*m_chain, colour, c.c))
        return colour;
    if (next == kTextSelector) {
        for (int face = 0; face < m_chain->faceCount(); ++face) {
            if (face != colour && faceHas(*m_chain, face, c.c))
                return face;
        }
    }
    return c.face;
}

void TextShaper::single(const Character& c, ShapedCluster& cluster)
{
    cluster.location = c.pos;
    cluster.length = c.end - c.pos;
    cluster.codePoint = c.c;
    cluster.advanceEm = c.advanceEm;
    cluster.face = c.face;
    cluster.tab = c.c == U'\t';
    m_single = { c.index, 0, 0 };
    // A missing glyph is still drawn when it has an advance; with neither index nor advance the
    // cluster only covers its units.
    bool drawn = !cluster.tab && (c.index != 0 || c.advanceEm > 0);
    // The span points at a member, which the next lone character overwrites.
    cluster.glyphs = drawn ? std::span<const ShapedGlyph>(&m_single, 1) : std::span<const ShapedGlyph>();
    m_pos = c.end;
}

void TextShaper::fromWord(ShapedCluster& cluster)
{
    const ShapedWord::Cluster& shaped = m_word->clusters[m_cluster++];
    // Offsets count from the piece: with the piece at 5, a cluster at offset 2 of length 1 lies at
    // 7 and moves m_pos to 8.
    cluster.location = m_pieceStart + shaped.offset;
    cluster.length = shaped.length;
    std::size_t after = 0;
    cluster.codePoint = codePointAt(m_text, cluster.location, after);
    cluster.advanceEm = shaped.advanceEm;
    cluster.face = m_pieceFace;
    cluster.tab = false;
    cluster.glyphs = std::span<const ShapedGlyph>(m_word->glyphs).subspan(shaped.firstGlyph, shaped.glyphCount);
    m_pos = cluster.location + cluster.length;
}

bool TextShaper::next(ShapedCluster& cluster)
{
    if (m_word && m_cluster < m_word->clusters.size()) {
        fromWord(cluster);
        return true;
    }
    // Let go only now, not with the last cluster, because the glyphs handed out then point into
    // the word.
    m_word.reset();
    if (m_pos >= m_end)
        return false;
    // The common case first: a character of one unit standing alone, before one that does not
    // continue it, comes straight from the chain's table.
    char16_t unit = m_text[m_pos];
    if (!isSurrogate(unit)) {
        FontFaceChain::Glyph g = m_chain->glyph(unit);
        if (g.standsAlone) {
            bool continued = false;
            // Combining marks begin at U+0300, so a lower unit after this one spares a second
            // lookup. An object replacement character stays a cluster of its own whatever follows.
            if (std::size_t after = m_pos + 1; after < m_end && m_text[after] >= 0x300 && unit != kObjectReplacement) {
                Character following;
                continued = read(after, following) && following.continues;
            }
            if (!continued) {
                single({ unit, m_pos, m_pos + 1, g.face, g.index, g.advanceEm, g.continues, g.standsAlone }, cluster);
                return true;
            }
        }
    }
    Character first;
    read(m_pos, first);
    Character following;
    bool hasFollowing = read(first.end, following);
    if (first.standsAlone && (first.c == kObjectReplacement || !hasFollowing || !following.continues)) {
        single(first, cluster);
        return true;
    }
    // Else the characters of a word that take one face.
    int face = faceOf(first, 0, -1, hasFollowing ? following.c : 0);
    std::size_t end = first.end;
    char32_t previous = first.c;
    // Reads one character ahead, since a selector after a character can change its face. If a and
    // b do not stand alone but a space does, "ab c" gives a piece ending at 2, and the space comes
    // on the next call.
    while (hasFollowing && (following.continues || !following.standsAlone)) {
        Character after;
        bool hasAfter = read(following.end, after);
        if (faceOf(following, previous, face, hasAfter ? after.c : 0) != face)
            break;
        previous = following.c;
        end = following.end;
        following = after, hasFollowing = hasAfter;
    }
    // A lone character needs no shaping unless it asked for a face of its own.
    if (end == first.end && face == first.face) {
        single(first, cluster);
        return true;
    }
    m_word = m_chain->shapedWord(face, m_text.substr(m_pos, end - m_pos));
    m_pieceStart = m_pos;
    m_pieceFace = face;
    m_cluster = 0;
    // Falling back to the first character alone still moves m_pos forward, so the caller's loop
    // ends.
    if (m_word->clusters.empty()) {
        m_word.reset();
        single(first, cluster);
        return true;
    }
    fromWord(cluster);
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
    // One buffer per thread is reused. Clearing it also drops the direction, script and language
    // of the last word, so they are set again each time.
    thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    hb_buffer_t* b = buffer.get();
    hb_buffer_clear_contents(b);
    // HarfBuzz numbers clusters by UTF-16 unit here, so the cluster values below are offsets into
    // the word.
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
    // Positions come in the font's scale: an advance of 600 at scale 1000 is 0.6 em, or 9.6 at
    // size 16.
    double unitsPerEm = xScale > 0 ? double(xScale) : double(fontFace.unitsPerEm());
    double pen = 0;
    out.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        std::size_t offset = infos[i].cluster;
        // Clusters run forwards; a glyph of an earlier one joins the cluster being made.
        if (out.clusters.empty() || offset > out.clusters.back().offset) {
            // The first cluster is made to start at 0 so that no leading unit is left out. The pen
            // restarts with each cluster because glyphs are placed from their cluster's own pen.
            out.clusters.push_back({ out.clusters.empty() ? 0 : offset, 0, 0, out.glyphs.size(), 0 });
            pen = 0;
        }
        ShapedWord::Cluster& cluster = out.clusters.back();
        // After shaping, codepoint holds a glyph index. HarfBuzz's y grows upwards, hence the
        // minus.
        out.glyphs.push_back({ infos[i].codepoint, (pen + positions[i].x_offset) / unitsPerEm, -positions[i].y_offset / unitsPerEm });
        pen += positions[i].x_advance;
        cluster.advanceEm += positions[i].x_advance / unitsPerEm;
        ++cluster.glyphCount;
    }
    // Each cluster runs to the next one's offset, the last to the word's end: offsets 0, 2, 3 in a
    // word of 5 give lengths 2, 1, 2, which together cover the piece.
    for (std::size_t k = 0; k < out.clusters.size(); ++k)
        out.clusters[k].length = (k + 1 < out.clusters.size() ? out.clusters[k + 1].offset : word.size()) - out.clusters[k].offset;
    return out;
}

}
