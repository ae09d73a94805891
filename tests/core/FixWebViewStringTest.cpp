/*
 * Checks the helpers that append a script to an HTML fragment, which then sizes pictures,
 * completes their addresses or indents text once the page runs it. Screen width and base address
 * come from replaceable static sources, which the tests set before calling a helper. Scripts are
 * mostly compared as whole strings, so a change to their text has to be made here too.
 */
#include "core/FixWebViewString.h"

#include "core/stores/SignedInUser.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

class FixWebViewStringTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both sources are static and outlive the fixture, so they are reset here to keep one
        // test's width or user out of the next.
        FixWebViewString::setScreenWidthSource(nullptr);
        SignedInUser::setReader(nullptr);
    }
    static void useWidth(double width)
    {
        // The width is captured by value because the source is called after this function has
        // returned.
        FixWebViewString::setScreenWidthSource([width] { return width; });
    }
};

}

TEST_F(FixWebViewStringTest, PictureWidthFollowsTheScreen)
{
    struct Case { double screen; const char* width; };
    // Pictures get the screen width less 20, written without needless decimals: 375 gives "355",
    // while 390.5 keeps its half as "370.5".
    const Case cases[] = { { 320, "300" }, { 375, "355" }, { 414, "394" }, { 390.5, "370.5" } };
    for (const Case& c : cases) {
        useWidth(c.screen);
        EXPECT_EQ(FixWebViewString::pictureWidth(), c.width) << c.screen;
    }
    // Without a source the width is read from the main screen: 414 - 20 = 394. That screen is
    // shared too, hence the reset at the end.
    FixWebViewString::setScreenWidthSource(nullptr);
    Screen::main().setSize({ 414, 736 });
    EXPECT_EQ(FixWebViewString::pictureWidth(), "394");
    Screen::main().reset();
}

TEST_F(FixWebViewStringTest, PictureScriptWithTheBaseAddress)
{
    useWidth(375);
    SignedInUser::setReader([] {
        SignedInUserFields user;
        user.imgBaseUrl = "http://img.example.com/";
        return user;
    });
    const std::string html = "<p><img src=\"a/b.jpg\"></p>";
    std::string fixed = FixWebViewString::fixImgTag(html);
    // Fatal on failure, because the substr below relies on the HTML standing unchanged in front of
    // the script.
    ASSERT_TRUE(hasPrefix(fixed, html));
    std::string script = fixed.substr(html.size());
    EXPECT_EQ(script,
        "<script>function fixImgTags(){var all=document.getElementsByTagName('img');var len=all.length;"
        "for(var i=0;i<len;i++){var e=all[i];fixImgTag(e,'src','http://img.example.com/');}}"
        "function fixImgTag(element,attr,baseurl){var location=element.getAttribute(attr);"
        "if(location.substring(0,7) == 'http://'){element.setAttribute(attr,location);} "
        "else {element.setAttribute(attr,baseurl+location);}element.setAttribute('width',355);}"
        "fixImgTags();</script>");
}

TEST_F(FixWebViewStringTest, PictureScriptWithoutBase)
{
    useWidth(320);
    std::string script = FixWebViewString::fixImgWidth("");
    EXPECT_EQ(script,
        "<script>function fixImgTags(){var all=document.getElementsByTagName('img');var len=all.length;"
        "for(var i=0;i<len;i++){var e=all[i];fixImgTag(e,'src','')}}"
        "function fixImgTag(element,attr,baseurl){var location=element.getAttribute(attr);"
        "element.setAttribute(attr,baseurl+location);element.setAttribute('width',300);}"
        "fixImgTags();</script>");
    EXPECT_EQ(FixWebViewString::fixImgTagByPath("<i>x</i>"), "<i>x</i>" + script);
}

TEST_F(FixWebViewStringTest, ParagraphAndListScripts)
{
    // In the script's condition the negation binds before the comparison, so a paragraph with no
    // child elements gives true > 0 and is indented, while one holding an element is skipped.
    EXPECT_EQ(FixWebViewString::fixPTag("<p>a</p>"),
        "<p>a</p><script>function fixPTags(){var all=document.getElementsByTagName('p');var len=all.length;"
        "for(var i=0;i<len;i++){var e=all[i];if(!e.children.length>0){fixPTag(e)}}}"
        "function fixPTag(element){element.setAttribute('style','text-indent: 2em;')}fixPTags();</script>");
    std::string indent = FixWebViewString::fixImgIndent("<ul></ul>");
    EXPECT_TRUE(hasPrefix(indent, "<ul></ul><script>"));
    EXPECT_NE(indent.find("function imageParentNodeStyleFilter()"), std::string::npos);
    EXPECT_NE(indent.find("getElementsByTagName('ul')"), std::string::npos);
    EXPECT_TRUE(hasSuffix(indent, "imageParentNodeStyleFilter();</script>"));
}

TEST_F(FixWebViewStringTest, HtmlIsKeptByteForByte)
{
    // The percent sign and %@ would be altered if the HTML were ever passed through as a format
    // string; the Chinese text guards multi-byte characters.
    const std::string html = "100% <b>%@</b> 中文";
    EXPECT_TRUE(hasPrefix(FixWebViewString::fixPTag(html), html));
    EXPECT_TRUE(hasPrefix(FixWebViewString::fixImgWidth(html), html));
}
