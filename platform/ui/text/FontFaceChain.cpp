#include "platform/ui/text/FontFaceChain.h"

#include <unicode/uchar.h>

#include <filesystem>

namespace vorlo {

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kColourEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

constexpr std::uint64_t kValid = 1ull << 63;
constexpr std::uint64_t kStandsAlone = 1ull << 62;
constexpr std::uint64_t kContinues = 1ull << 61;
// Distinct words and runs kept shaped; a run of the app uses far fewer than this.
constexpr std::size_t kMaxShapedWords = 16384;
constexpr std::size_t kMaxShapedRuns = 8192;

// The CJK face has no bold of its own: the bold chain draws it emboldened. The colour emoji face
// comes last and serves only characters shown as emoji by default (and those the text faces lack),
// so measuring other text does not change.
std::unique_ptr<FontFaceChain> makeChain(const char* primary, bool bold)
{
    std::vector<std::unique_ptr<FontFace>> faces;
    faces.push_back(std::make_unique<FontFace>(primary, 0));
    faces.push_back(std::make_unique<FontFace>(kMicroHei, 0, FontFace::Drawing { .emboldened = bold }));
    std::error_code unreadable;
    if (std::filesystem::exists(kColourEmoji, unreadable))
        faces.push_back(std::make_unique<FontFace>(kColourEmoji, 0, FontFace::Drawing { .colour = true }));
    return std::make_unique<FontFaceChain>(std::move(faces));
}

// Characters that take no room: controls (a tab's room is its line's to give), zero-width spaces
// and joiners, variation selectors.
bool isZeroWidth(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF
        || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x2028 || c == 0x2029;
}

bool continuesBefore(char32_t c)
{
    if (c < 0x300)
        return false;
    if (c == U'\u200D' || c == U'\u200C' || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)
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

// No face here kerns an ideograph or a space, so these need no shaping.
bool standsAlone(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == U'\u200B'
        || c == U'\u200E' || c == U'\u200F' || c == U'\uFEFF' || c == U'\u2028' || c == U'\u2029' || c == U'\uFFFC'
        || isIdeographic(c);
}

}

// Never destroyed: shared by every font for the whole run, including static objects' destructors.
const FontFaceChain& FontFaceChain::regular()
{
    static const FontFaceChain& chain = *makeChain(kDejaVu, false).release();
    return chain;
}

const FontFaceChain& FontFaceChain::bold()
{
    static const FontFaceChain& chain = *makeChain(kDejaVuBold, true).release();
    return chain;
}

FontFaceChain::FontFaceChain(std::vector<std::unique_ptr<FontFace>> faces)
    : m_faces(std::move(faces))
    , m_plane(0x10000)
{
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i]->path() == kColourEmoji)
            m_colourFace = int(i);
    }
}

std::shared_ptr<const ShapedWord> FontFaceChain::shapedWord(int face, std::u16string_view word) const
{
    thread_local std::u16string key;
    key.assign(1, char16_t(face));
    key.append(word);
    {
        std::lock_guard lock(m_wordsMutex);
        if (auto it = m_words.find(key); it != m_words.end())
            return it->second;
    }
    auto shaped = std::make_shared<const ShapedWord>(TextShaper::shape(*this, face, word));
    std::lock_guard lock(m_wordsMutex);
    if (m_words.size() >= kMaxShapedWords)
        m_words.clear();
    m_words.emplace(key, shaped);
    return shaped;
}

std::shared_ptr<const ShapedRun> FontFaceChain::shapedRun(std::u16string_view text) const
{
    {
        std::lock_guard lock(m_runsMutex);
        if (auto it = m_runs.find(text); it != m_runs.end())
            return it->second;
    }
    auto run = std::make_shared<ShapedRun>();
    TextShaper shaper(*this, text, 0, text.size());
    for (ShapedCluster cluster; shaper.next(cluster);)
        run->clusters.push_back({ cluster.length, cluster.codePoint, cluster.advanceEm, cluster.tab });
    std::lock_guard lock(m_runsMutex);
    if (m_runs.size() >= kMaxShapedRuns)
        m_runs.clear();
    m_runs.emplace(std::u16string(text), run);
    return run;
}

FontFaceChain::Glyph FontFaceChain::glyph(char32_t c) const
{
    if (c < 0x10000) {
        std::uint64_t packed = m_plane[c].load(std::memory_order_acquire);
        if (packed & kValid) {
            return { int((packed >> 56) & 0x1F), unsigned((packed >> 32) & 0xFFFFFF), double(std::uint32_t(packed)) / 65536.0,
                (packed & kContinues) != 0, (packed & kStandsAlone) != 0 };
        }
        Glyph g = resolve(c);
        std::uint64_t advance = std::uint64_t(g.advanceEm * 65536.0 + 0.5) & 0xFFFFFFFF;
        m_plane[c].store(kValid | (g.standsAlone ? kStandsAlone : 0) | (g.continues ? kContinues : 0) | std::uint64_t(g.face & 0x1F) << 56
                | std::uint64_t(g.index & 0xFFFFFF) << 32 | advance,
            std::memory_order_release);
        g.advanceEm = double(advance) / 65536.0;
        return g;
    }
    std::lock_guard lock(m_mutex);
    auto it = m_others.find(c);
    if (it == m_others.end())
        it = m_others.emplace(c, resolve(c)).first;
    return it->second;
}

FontFaceChain::Glyph FontFaceChain::resolve(char32_t c) const
{
    Glyph g = faceGlyph(c);
    g.continues = continuesBefore(c);
    g.standsAlone = standsAlone(c);
    return g;
}

FontFaceChain::Glyph FontFaceChain::faceGlyph(char32_t c) const
{
    if (isZeroWidth(c))
        return { 0, 0, 0 };
    // Characters shown as emoji by default take the colour face when it has them.
    if (m_colourFace >= 0 && u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION)) {
        const FontFace& colour = *m_faces[std::size_t(m_colourFace)];
        if (unsigned index = colour.glyphIndex(c))
            return { m_colourFace, index, double(colour.advanceUnits(index)) / colour.unitsPerEm() };
    }
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        const FontFace& face = *m_faces[i];
        if (unsigned index = face.glyphIndex(c)) {
            return { int(i), index, double(face.advanceUnits(index)) / face.unitsPerEm() };
        }
    }
    // Neither face has it: the primary face's missing-glyph box.
    const FontFace& face = primary();
    return { 0, 0, double(face.advanceUnits(0)) / face.unitsPerEm() };
}

}
