// FontDescriptor: the font a label or a field asks for (name, point size, bold), as a plain value
// that the text layer's font can later be made from.
#pragma once

#include <string>

namespace vorlo {

struct FontDescriptor {
    std::string name { "System" };
    double size { 17 };
    bool bold { false };
    bool operator==(const FontDescriptor&) const = default;

    static FontDescriptor systemFont(double size) { return { "System", size, false }; }
    static FontDescriptor boldSystemFont(double size) { return { "System", size, true }; }
};

}
