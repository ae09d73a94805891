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
// Distinct words kept shaped; a run's texts use far fewer than this.
constexpr std::size_t kMaxShapedWords = 16384;

// The CJK face has no bold of its own: the bold chain draws it emboldened. The colour emoji face
// comes last and serves only characters shown as emoji by default (and those the text faces lack),
// so measuring other text does not change.
std::unique_ptr<FontFaceChain> makeChain(const char* primary, bool bold)
{
    std::vector<std::unique_ptr<FontFace>> faces;
    faces.push_back(std::make_unique<FontFace>(primary, 0));
    faces.push_back(std::make_unique<FontFace>(kMicroHei, 0, FontFace::Drawing { .emboldened = bold }));
    if (std::filesystem::exists(kColourEmoji))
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

FontFaceChain::Glyph FontFaceChain::glyph(char32_t c) const
{
    if (c < 0x10000) {
        std::uint64_t packed = m_plane[c].load(std::memory_order_acquire);
        if (packed & kValid) {
            return { int((packed >> 56) & 0x7F), unsigned((packed >> 32) & 0xFFFFFF),
                double(std::uint32_t(packed)) / 65536.0 };
        }
        Glyph g = resolve(c);
        std::uint64_t advance = std::uint64_t(g.advanceEm * 65536.0 + 0.5) & 0xFFFFFFFF;
        m_plane[c].store(kValid | std::uint64_t(g.face) << 56 | std::uint64_t(g.index & 0xFFFFFF) << 32 | advance,
            std::memory_order_release);
        return { g.face, g.index, double(advance) / 65536.0 };
    }
    std::lock_guard lock(m_mutex);
    auto it = m_others.find(c);
    if (it == m_others.end())
        it = m_others.emplace(c, resolve(c)).first;
    return it->second;
}

FontFaceChain::Glyph FontFaceChain::resolve(char32_t c) const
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
