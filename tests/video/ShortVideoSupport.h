// What the short-video tests stand on besides the media fixtures: where a finger taps a view, and
// whether two files hold the same bytes.
#pragma once

#include "tests/support/MediaFixtures.h"

#include "platform/ui/View.h"

#include <filesystem>

namespace vorlo::test {

// The middle of a view in window coordinates.
inline Point middleOf(const View& view)
{
    return view.convertPoint({ view.bounds().width() / 2, view.bounds().height() / 2 }, nullptr);
}

// `cmp -s`: the two files hold the same bytes.
bool sameFiles(const std::filesystem::path& a, const std::filesystem::path& b);

}
