// FontFaceChain: the faces one font draws with, tried per code point in order (DejaVu Sans for
// Latin and most scripts, WenQuanYi Micro Hei for CJK, Noto Color Emoji last), with a cache of each
// code point's face, glyph and advance and one of shaped words. Shared by every Font of the same
// weight for the whole run.
#pragma once

#include "platform/ui/text/FontFace.h"
#include "platform/ui/text/TextShaper.h"

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlo {

class FontFaceChain {
public:
    struct Glyph {
        int face { 0 };
        unsigned index { 0 };
        // Advance as a fraction of the point size.
        double advanceEm { 0 };
        // The character belongs to the one before it (a mark, a joiner, a variation selector, a
        // skin tone, a tag).
        bool continues { false };
        // The character is shaped on its own, never within a word (a space, a control, the
        // object replacement character, an ideograph).
        bool standsAlone { false };
    };

    static const FontFaceChain& regular();
    static const FontFaceChain& bold();

    FontFaceChain(std::vector<std::unique_ptr<FontFace>> faces);
    FontFaceChain(const FontFaceChain&) = delete;
    FontFaceChain& operator=(const FontFaceChain&) = delete;

    Glyph glyph(char32_t c) const;
    const FontFace& face(int index) const { return *m_faces[std::size_t(index)]; }
    int faceCount() const { return int(m_faces.size()); }
    // The face of colour emoji, or -1 when the chain has none.
    int colourFace() const { return m_colourFace; }
    // The word shaped on face `face`, from the cache after its first time.
    std::shared_ptr<const ShapedWord> shapedWord(int face, std::u16string_view word) const;
    // The clusters of a run of text, from the cache after its first time: lists and cells measure
    // the same texts again and again.
    std::shared_ptr<const ShapedRun> shapedRun(std::u16string_view text) const;
    // The first face: its design metrics are the font's line metrics.
    const FontFace& primary() const { return *m_faces.front(); }

private:
    Glyph resolve(char32_t c) const;
    Glyph faceGlyph(char32_t c) const;

    std::vector<std::unique_ptr<FontFace>> m_faces;
    int m_colourFace { -1 };
    // Basic multilingual plane, packed (valid, the two kinds, face, glyph, advance in 1/65536 em);
    // others in a map.
    mutable std::vector<std::atomic<std::uint64_t>> m_plane;
    mutable std::mutex m_mutex;
    mutable std::unordered_map<char32_t, Glyph> m_others;
    // Keyed by the face (one unit) and the word; emptied when it grows past its bound.
    mutable std::mutex m_wordsMutex;
    mutable std::unordered_map<std::u16string, std::shared_ptr<const ShapedWord>> m_words;
    // Looked up by the text itself, without a copy of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view> {}(text); }
    };
    mutable std::mutex m_runsMutex;
    mutable std::unordered_map<std::u16string, std::shared_ptr<const ShapedRun>, TextHash, std::equal_to<>> m_runs;
};

}
