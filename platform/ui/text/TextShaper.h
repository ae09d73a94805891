// TextShaper: a stretch of text in one font chain cut into the clusters it is drawn as. Words go
// through HarfBuzz on the face their characters take (kerning, ligatures, joined emoji and flags
// as one picture, marks on their letters); a character standing alone (a space, a CJK ideograph)
// is looked up directly. Shaped words are cached per chain in em units, so every size shares them.
//
//     TextShaper shaper(font.faces(), units, 0, units.size());
//     for (ShapedCluster c; shaper.next(c);)
//         width += c.advanceEm * font.pointSize();
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vorlo {

class FontFaceChain;

// A glyph of a cluster, placed from the cluster's pen in ems (y grows downwards).
struct ShapedGlyph {
    unsigned index { 0 };
    double xEm { 0 };
    double yEm { 0 };
};

struct ShapedCluster {
    // The cluster's UTF-16 units in the shaped text.
    std::size_t location { 0 };
    std::size_t length { 0 };
    // Its first code point.
    char32_t codePoint { 0 };
    double advanceEm { 0 };
    int face { 0 };
    // A tab takes the room to the next tab stop, which only its line knows (tabAdvance).
    bool tab { false };
    // Valid until the shaper's next call.
    std::span<const ShapedGlyph> glyphs;
};

// A word shaped on one face: its clusters in order, with their glyphs.
struct ShapedWord {
    struct Cluster {
        std::size_t offset { 0 };
        std::size_t length { 0 };
        double advanceEm { 0 };
        std::size_t firstGlyph { 0 };
        std::size_t glyphCount { 0 };
    };
    std::vector<Cluster> clusters;
    std::vector<ShapedGlyph> glyphs;
};

// The clusters of a whole run, as a layout measures them (TextShaper gives the glyphs to draw).
struct ShapedRun {
    struct Cluster {
        std::size_t length { 0 };
        char32_t codePoint { 0 };
        double advanceEm { 0 };
        bool tab { false };
    };
    std::vector<Cluster> clusters;
};

class TextShaper {
public:
    TextShaper(const FontFaceChain& chain, std::u16string_view text, std::size_t from, std::size_t to);

    // The next cluster; false at the end of the stretch.
    bool next(ShapedCluster& cluster);

    // Shapes one word on face `face` of the chain with HarfBuzz.
    static ShapedWord shape(const FontFaceChain& chain, int face, std::u16string_view word);

private:
    // A code point of the text with what the chain knows of it.
    struct Character {
        char32_t c { 0 };
        std::size_t pos { 0 };
        std::size_t end { 0 };
        int face { 0 };
        unsigned index { 0 };
        double advanceEm { 0 };
        bool continues { false };
        bool standsAlone { false };
    };

    bool read(std::size_t pos, Character& out) const;
    int faceOf(const Character& c, char32_t previous, int previousFace, char32_t next) const;
    void single(const Character& c, ShapedCluster& cluster);
    void fromWord(ShapedCluster& cluster);

    const FontFaceChain* m_chain;
    std::u16string_view m_text;
    std::size_t m_pos;
    std::size_t m_end;
    // The shaped piece being walked, from m_pieceStart, and its next cluster.
    std::shared_ptr<const ShapedWord> m_word;
    std::size_t m_pieceStart { 0 };
    int m_pieceFace { 0 };
    std::size_t m_cluster { 0 };
    ShapedGlyph m_single;
};

// The room a tab takes at `position` points from the line's start: to the next multiple of the
// interval (none when the interval is not above 0).
double tabAdvance(double position, double interval);

}
