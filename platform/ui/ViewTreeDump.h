// ViewTreeDump: a text picture of a view tree, one line per view, indented by depth: class, frame,
// hidden, text or title, tag and image name. For debugging and for tests that check a screen.
//
//     Window (0,0,375,667)
//       View (0,0,375,667)
//         Label (87.5,0,200,44) text="通知"
//         Button (310,8,55,30) tag=2 image="add-btn"
#pragma once

#include <functional>
#include <string>

namespace vorlo {

class Image;
class View;

class ViewTreeDump {
public:
    static std::string dump(const View& root);
    // One view's line, without indentation.
    static std::string describe(const View& view);
    static std::string className(const View& view);

    // How an image is named in the dump. By default the name it was loaded under by
    // Image::imageNamed, else "?"; a null describer restores the default.
    static void setImageDescriber(std::function<std::string(const Image&)> describer);
};

}
