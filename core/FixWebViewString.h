// FixWebViewString: fits server HTML to the phone screen by appending a small script to it before a
// web view loads it: pictures widened to the screen width less 20 points (relative addresses
// completed with the picture base address where asked), or paragraphs indented by two characters.
//
//     webView->loadHTMLString(FixWebViewString::fixPTag(FixWebViewString::fixImgTag(html)), base);
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vorlo {

class FixWebViewString {
public:
    FixWebViewString() = delete;

    // Pictures get the width; a src not starting "http://" gets the signed-in user's picture base.
    static std::string fixImgTag(std::string_view html);
    // Pictures get the width; their src stays.
    static std::string fixImgWidth(std::string_view html);
    static std::string fixImgTagByPath(std::string_view html);
    // Paragraphs without child elements are indented by 2em.
    static std::string fixPTag(std::string_view html);
    // The parents of lists lose their text indent.
    static std::string fixImgIndent(std::string_view html);

    // Where the screen width in points comes from: the main screen (Screen::main()) unless a source
    // is set; a null source restores the main screen.
    using WidthSource = std::function<double()>;
    static void setScreenWidthSource(WidthSource source);
    static double screenWidth();

    // The width the pictures get, as the script writes it ("300" on a 320-point screen).
    static std::string pictureWidth();
};

}
