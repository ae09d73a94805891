/*
 * Moves a parser over RTSP-like text and checks both what each search or read returns and where it
 * leaves the position.
 */
#include "platform/sdk/camerakit/StrParser.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(StrParser, SearchesWithoutCase)
{
    StrParser scan("RTSP/1.0 200 OK\r\nsession: 12;Timeout=5\r\n\r\n");
    // The first line has 15 characters and its line break two, which puts "session:" at offset 17.
    // A failed search returns -1 and does not move the position.
    EXPECT_EQ(scan.locate("SESSION:"), 17);
    EXPECT_EQ(scan.pos(), 17u);
    EXPECT_EQ(scan.locate("absent"), -1);
    EXPECT_EQ(scan.pos(), 17u);
    scan.reset();
    EXPECT_EQ(scan.locateInLine("session"), -1) << "limited to the first line";
    EXPECT_EQ(scan.locateInLine("ok"), 13);
}

TEST(StrParser, CopiesNumbersAndSpaces)
{
    StrParser scan("  \t42;abc\r\nff");
    EXPECT_EQ(scan.skipSpace(), 3u);
    EXPECT_EQ(scan.readUnsigned(), 42u);
    EXPECT_FALSE(scan.error());
    EXPECT_EQ(scan.peek(), ';');
    scan.skip(1);
    EXPECT_EQ(scan.copyUntil("\r\n"), "abc");
    // With true, the skip also passes the line break, so the hexadecimal number on the next line
    // can be read.
    scan.skipSpace(true);
    EXPECT_EQ(scan.readUnsigned(true), 0xFFu);
    EXPECT_TRUE(scan.atEnd());
    scan.readUnsigned();
    EXPECT_TRUE(scan.error());
    StrParser limited("abcdef;");
    // The limit cuts the copied text to three characters, yet the position still advances to the
    // delimiter.
    EXPECT_EQ(limited.copyUntil(";", 3), "abc");
    EXPECT_EQ(limited.peek(), ';');
    StrParser real("2.5x");
    EXPECT_DOUBLE_EQ(real.readDouble(), 2.5);
    EXPECT_EQ(real.peek(), 'x');
}

TEST(StrParser, HelpersOnViews)
{
    EXPECT_TRUE(StrParser::startsWithNoCase("rtsp/1.0", "RTSP/"));
    EXPECT_FALSE(StrParser::startsWithNoCase("RTS", "RTSP/"));
    EXPECT_EQ(StrParser::findNoCase("a Content-LENGTH: 3", "content-length"), 2u);
    EXPECT_EQ(StrParser::findNoCase("abc", "abcd"), std::string_view::npos);
}
