// drawingPath: where a test draws a screen. Inside the test's own sandbox (its "drawings" folder),
// so that runs side by side never share a file; with VORLO_DRAWINGS set, under the folder it names,
// to keep the pictures after the run. The folders on the way are made.
//
//     ViewRenderer::writePng(*window, test::drawingPath("chat/screen.png"), 2);
#pragma once

#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vorlo::test {

inline std::string drawingPath(const std::string& name)
{
    const char* kept = std::getenv("VORLO_DRAWINGS");
    std::filesystem::path base = kept && *kept ? std::filesystem::path(kept) : Sandbox::root() / "drawings";
    std::filesystem::path path = base / name;
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

}
