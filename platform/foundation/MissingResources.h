// MissingResources: the names of the app's resources asked for and not found since the last clear,
// so that a test (or a walk of every screen) can name a picture the code asks for and nobody ships.
// Safe from any thread.
//
//     MissingResources::record("album-praise");
//     MissingResources::names(); // { "album-praise" }
#pragma once

#include <string>
#include <vector>

namespace vorlo {

class MissingResources {
public:
    MissingResources() = delete;

    static void record(const std::string& name);
    // In name order, each once.
    static std::vector<std::string> names();
    static void clear();
};

}
