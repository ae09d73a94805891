// FontFaceChain: the faces one font draws with, tried per code point in order (DejaVu Sans for
// Latin and most scripts, WenQuanYi Micro Hei for CJK, Noto Color Emoji last), with a cache of each
// code point's face, glyph and advance and one of shaped words. Shared by every Font of the same
// weight for the whole run.
#pragma once

#include "platform/ui/text/FontFace.h"
#include "platform/ui/text/TextShaper.h"

#include <atomic>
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
    // The first face: its design metrics are the font's line metrics.
    const FontFace& primary() const { return *m_faces.front(); }

private:
    Glyph resolve(char32_t c) const;

    std::vector<std::unique_ptr<FontFace>> m_faces;
    int m_colourFace { -1 };
    // Basic multilingual plane, packed (valid, face, glyph, advance in 1/65536 em); others in a map.
    mutable std::vector<std::atomic<std::uint64_t>> m_plane;
    mutable std::mutex m_mutex;
    mutable std::unordered_map<char32_t, Glyph> m_others;
    // Keyed by the face (one unit) and the word; emptied when it grows past its bound.
    mutable std::mutex m_wordsMutex;
    mutable std::unordered_map<std::u16string, std::shared_ptr<const ShapedWord>> m_words;
};

}
