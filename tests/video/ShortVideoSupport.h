// What the short-video tests stand on: recordings of the media layer's camera made on the manual
// clock, gst-discoverer-1.0's reading of a file, and the bytes of a file.
#pragma once

#include "tests/support/TestEnvironment.h"

#include "platform/foundation/Geometry.h"
#include "platform/ui/View.h"

#include <filesystem>
#include <string>

namespace vorlo::test {

// A recording of `seconds` from the back (or front) camera at `size`, written to `path`.
void recordVideo(TestEnvironment& env, const std::filesystem::path& path, double seconds, Size size, bool front = false,
    bool sound = true);

struct Discovered {
    bool ok { false };
    double duration { 0 };
    int width { 0 };
    int height { 0 };
    bool hasAudio { false };
};
Discovered discover(const std::filesystem::path& path);

// The middle of a view in window coordinates, where a finger taps it.
inline Point middleOf(const View& view)
{
    return view.convertPoint({ view.bounds().width() / 2, view.bounds().height() / 2 }, nullptr);
}

std::string fileBytes(const std::filesystem::path& path);
// `cmp -s`: the two files hold the same bytes.
bool sameFiles(const std::filesystem::path& a, const std::filesystem::path& b);

}
