// Camera photos for the picture benchmarks: photo-like 4000x3000 JPEGs (a smooth fractal field with
// fine grain, different for each seed) made by ImageMagick in child processes, so that the
// benchmark's own process holds no large picture before the measured code runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vorlo::bench {

// `dir`/`stem`N.jpg for N in [0, count), made when missing. False when ImageMagick failed.
inline bool makeCameraPhotos(const std::filesystem::path& dir, const std::string& stem, int count)
{
    std::filesystem::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        const auto file = dir / (stem + std::to_string(i) + ".jpg");
        if (std::filesystem::exists(file))
            continue;
        const std::string command = "convert-im6.q16 -size 500x375 -seed " + std::to_string(i + 1)
            + " plasma:fractal -resize '4000x3000!' -attenuate 0.15 +noise Gaussian -quality 92 '" + file.string() + "'";
        if (std::system(command.c_str()) != 0)
            return false;
    }
    return true;
}

}
