/*
 * Builds small scripts and puts them behind the HTML they are to change. A script at the end runs
 * after the elements before it have been parsed, so its tag search finds them. Each call returns a
 * new text, so calls can be nested, each adding one more script. The picture scripts are patterns
 * filled with an address and a width before they are appended.
 */
#include "core/FixWebViewString.h"

#include "core/stores/SignedInUser.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

// The first placeholder takes the base address, the second the width, so the arguments of format()
// must come in that order.
constexpr std::string_view pictureScriptWithBase =
    "<script>function fixImgTags(){var all=document.getElementsByTagName('img');var len=all.length;"
    "for(var i=0;i<len;i++){var e=all[i];fixImgTag(e,'src','%@');}}"
    "function fixImgTag(element,attr,baseurl){var location=element.getAttribute(attr);"
    "if(location.substring(0,7) == 'http://'){element.setAttribute(attr,location);} "
    "else {element.setAttribute(attr,baseurl+location);}element.setAttribute('width',%@);}"
    "fixImgTags();</script>";

constexpr std::string_view pictureScriptWithoutBase =
    "<script>function fixImgTags(){var all=document.getElementsByTagName('img');var len=all.length;"
    "for(var i=0;i<len;i++){var e=all[i];fixImgTag(e,'src','%@')}}"
    "function fixImgTag(element,attr,baseurl){var location=element.getAttribute(attr);"
    "element.setAttribute(attr,baseurl+location);element.setAttribute('width',%@);}"
    "fixImgTags();</script>";

// The test reads as (!length) > 0, which is true just for length 0: with two children it is false
// > 0, so that paragraph is left alone.
constexpr std::string_view paragraphScript =
    "<script>function fixPTags(){var all=document.getElementsByTagName('p');var len=all.length;"
    "for(var i=0;i<len;i++){var e=all[i];if(!e.children.length>0){fixPTag(e)}}}"
    "function fixPTag(element){element.setAttribute('style','text-indent: 2em;')}fixPTags();</script>";

// Text indent is inherited in CSS, so zeroing it on the parent also reaches the list inside unless
// the list sets its own.
constexpr std::string_view listIndentScript =
    "<script>function imageParentNodeStyleFilter(){var all=document.getElementsByTagName('ul');"
    "var len=all.length;for(var i=0;i<len;i++){all[i].parentNode.style.textIndent=0;}}"
    "imageParentNodeStyleFilter();</script>";

FixWebViewString::WidthSource& widthSource()
{
    static FixWebViewString::WidthSource source;
    return source;
}

std::string appended(std::string_view html, std::string_view script)
{
    // The HTML goes in as an argument, not as part of the pattern, so a percent sign in it is not
    // taken for a placeholder.
    return format("%@%@", html, script);
}

}

void FixWebViewString::setScreenWidthSource(WidthSource source)
{
    widthSource() = std::move(source);
}

double FixWebViewString::screenWidth()
{
    // An empty std::function tests false, which is how a null source falls back to the main
    // screen.
    const WidthSource& source = widthSource();
    return source ? source() : Screen::main().size().width;
}

std::string FixWebViewString::pictureWidth()
{
    return toText(static_cast<float>(screenWidth() - 20));
}

std::string FixWebViewString::fixImgTag(std::string_view html)
{
    return appended(html, format(pictureScriptWithBase, SignedInUser::current().imgBaseUrl, pictureWidth()));
}

std::string FixWebViewString::fixImgWidth(std::string_view html)
{
    return appended(html, format(pictureScriptWithoutBase, "", pictureWidth()));
}

std::string FixWebViewString::fixImgTagByPath(std::string_view html)
{
    return fixImgWidth(html);
}

std::string FixWebViewString::fixPTag(std::string_view html)
{
    return appended(html, paragraphScript);
}

std::string FixWebViewString::fixImgIndent(std::string_view html)
{
    return appended(html, listIndentScript);
}

}
