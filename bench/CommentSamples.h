// CommentSamples: 1,000 comment texts of one to nine pieces each, picked by a fixed pseudo-random
// sequence, so that every run measures the same texts.
#pragma once

#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace vorlo::bench {

inline std::vector<std::string> sampleComments(std::span<const char* const> pieces, unsigned seed)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        int parts = 1 + i % 9;
        for (int p = 0; p < parts; ++p) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % pieces.size()];
            if ((seed >> 8) % 3 == 0)
                text += " ";
        }
        texts.push_back(text);
    }
    return texts;
}

}
