/*
 * Exercises the shared UI helpers: theme and level colours, fitting labels to their text,
 * splitting a label into its laid-out lines, and the prompt to bind a phone number. The label
 * tests take widths in multiples of one CJK character and heights in multiples of the font's line
 * height, so the expected line counts can be worked out by hand and do not hang on exact font
 * metrics. The prompt tests run in a real window with a navigation controller, and a factory
 * supplies the screen that the prompt's button opens.
 */
#include "widgets/UITool.h"

#include "widgets/popups/PopDialogView.h"
#include "widgets/screens/BaseUINavigationController.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

Font testFont() { return Font::systemFont(14); }

// Width of one CJK character in the test font; labels are sized in these.
double cjk() { return testFont().width(std::string_view("家")); }

std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The origin is off zero so that a helper that moves the label, rather than only resizing it, is
// noticed.
std::shared_ptr<Label> label(const std::string& text, double width, double height = 20)
{
    auto l = std::make_shared<Label>(Rect { 10, 30, width, height });
    l->setFont(testFont());
    l->setText(text);
    return l;
}

std::shared_ptr<AttributedLabel> richLabel(const std::string& text, double width, double height = 20)
{
    auto l = std::make_shared<AttributedLabel>(Rect { 10, 30, width, height });
    l->setFont(testFont());
    l->setText(text);
    return l;
}

// Drops the attributes, so that lines can be compared by their text alone.
std::vector<std::string> texts(const std::vector<AttributedString>& lines)
{
    std::vector<std::string> out;
    for (auto& line : lines)
        out.push_back(line.string());
    return out;
}

}

TEST(UITool, ThemeColours)
{
    struct Case {
        Color color;
        int r, g, b;
    };
    for (const Case& c : { Case { UITool::mainBlueColor(), 70, 210, 219 }, Case { UITool::mainRedColor(), 250, 80, 116 },
             Case { UITool::mainGrayColor(), 239, 239, 244 }, Case { UITool::mainYellowColor(), 255, 158, 33 },
             Case { UITool::mainGreenColor(), 7, 205, 126 } }) {
        // Red sits in the highest byte and an opaque alpha in the lowest, so 7, 205, 126 becomes
        // 0x07CD7EFF. The casts come before the shifts because a red of 250 moved up by 24 bits
        // does not fit a signed int.
        EXPECT_EQ(c.color.rgba32(), (std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | 0xFF));
    }
}

TEST(UITool, LevelColoursByBand)
{
    struct Case {
        std::int64_t level;
        Color color;
    };
    const Color grey = Color::rgb(217, 217, 217), red = Color::rgb(235, 65, 65);
    // Both edges of each band are tried: 0 to 1, 2 alone, 3 to 4, 5 to 6, 7 to 8, 9 to 12, 13 to
    // 16 and 17 to 20. Anything outside, negative levels and the extremes of the type included, is
    // red.
    for (const Case& c : { Case { -1, red }, Case { 0, grey }, Case { 1, grey }, Case { 2, Color::rgb(153, 160, 162) },
             Case { 3, Color::rgb(231, 110, 75) }, Case { 4, Color::rgb(231, 110, 75) }, Case { 5, Color::rgb(61, 180, 80) },
             Case { 6, Color::rgb(61, 180, 80) }, Case { 7, Color::rgb(0, 176, 240) }, Case { 8, Color::rgb(0, 176, 240) },
             Case { 9, Color::rgb(167, 66, 92) }, Case { 12, Color::rgb(167, 66, 92) }, Case { 13, Color::rgb(255, 158, 33) },
             Case { 16, Color::rgb(255, 158, 33) }, Case { 17, Color::rgb(112, 48, 160) }, Case { 20, Color::rgb(112, 48, 160) },
             Case { 21, red }, Case { INT64_MAX, red }, Case { INT64_MIN, red } }) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(UITool::colorByLevel(c.level), c.color);
    }
}

TEST(UITool, ResizeLabelAddsTwentyToTheWrappedHeight)
{
    ScreenEnvironment env;
    const double line = testFont().lineHeight();
    struct Case {
        std::string text;
        int lines;
    };
    for (const Case& c : { Case { "家园", 1 }, Case { repeat("家", 10), 1 }, Case { repeat("家", 11), 2 }, Case { repeat("家", 25), 3 },
             Case { "第一行\n第二行", 2 } }) {
        SCOPED_TRACE(c.text);
        // A width of 10.5 characters holds exactly ten, the half being slack against rounding. So
        // 10 characters stay on one line, 11 take two and 25 take three, while a line feed breaks
        // even a short text.
        auto l = label(c.text, 10.5 * cjk());
        UITool::resizeLabel(*l);
        EXPECT_EQ(l->numberOfLines(), 0);
        EXPECT_NEAR(l->frame().height(), c.lines * line + 20, 1e-6);
        EXPECT_EQ(l->frame().origin, (Point { 10, 30 }));
        EXPECT_DOUBLE_EQ(l->frame().width(), 10.5 * cjk());
    }
}

TEST(UITool, ResizeLabelLeavesALabelWithoutTextAlone)
{
    auto l = label("", 100);
    // A fitted label ends with 0 lines, so a count that stays at 2 shows that the helper left a
    // label without text before changing anything, not just that the frame came out the same.
    l->setNumberOfLines(2);
    UITool::resizeLabel(*l);
    UITool::resizeLabelWidth(*l);
    auto rich = richLabel("", 100);
    rich->setNumberOfLines(2);
    UITool::resizeLabel(*rich, 0, 6);
    EXPECT_EQ(l->frame(), Rect(10, 30, 100, 20));
    EXPECT_EQ(l->numberOfLines(), 2);
    EXPECT_EQ(rich->frame(), Rect(10, 30, 100, 20));
    EXPECT_EQ(rich->numberOfLines(), 2);
}

TEST(UITool, ResizeLabelWidthFitsTheTextWithinTheScreen)
{
    ScreenEnvironment env({ 320, 568 });
    auto shortLabel = label("abc 家园", 300);
    UITool::resizeLabelWidth(*shortLabel);
    EXPECT_NEAR(shortLabel->frame().width(), testFont().width(std::string_view("abc 家园")), 1e-6);
    EXPECT_EQ(shortLabel->frame().height(), 20);
    EXPECT_EQ(shortLabel->numberOfLines(), 1);

    // The label starts only 10 wide, yet the limit is the screen's 320 and not its own width. The
    // result may fall short of 320 by less than one character, because only whole characters fit.
    auto longLabel = label(repeat("家", 40), 10, 100);
    UITool::resizeLabelWidth(*longLabel);
    EXPECT_LE(longLabel->frame().width(), 320);
    EXPECT_GT(longLabel->frame().width(), 320 - cjk());
}

TEST(UITool, EmojiAllowance)
{
    ScreenEnvironment env;
    const double line = testFont().lineHeight();
    struct Case {
        std::int64_t emoji;
        int lines;
        double extra;
    };
    // Eight characters fill most of a ten-character line; every three emoji add four characters.
    for (const Case& c : { Case { 0, 1, 5 }, Case { 1, 1, 21 }, Case { 2, 1, 21 }, Case { 3, 2, 21 }, Case { 6, 2, 21 },
             Case { 9, 2, 21 }, Case { 12, 3, 21 } }) {
        SCOPED_TRACE(c.emoji);
        auto l = richLabel(repeat("好", 8), 10.5 * cjk());
        // The emoji are passed as a count, not found in the text. Three of them make 8 + 4 = 12
        // characters and two lines, nine make 20 and just fill two lines, and twelve make 24 and
        // need a third. The extra height is 5 without emoji and 21 as soon as there is one.
        UITool::resizeLabel(*l, 8, c.emoji);
        EXPECT_EQ(l->numberOfLines(), 0);
        EXPECT_NEAR(l->frame().height(), c.lines * line + c.extra, 1e-6);
        EXPECT_DOUBLE_EQ(l->frame().width(), 10.5 * cjk());
        EXPECT_EQ(l->text(), repeat("好", 8)); // the label's own text is not touched
    }
}

TEST(UITool, EmojiAllowanceWidensALabelNarrowerThanItsText)
{
    ScreenEnvironment env;
    // Half a character of width cannot hold the text, so here the helper has to widen the label,
    // whereas wider labels keep their width.
    auto l = richLabel("家", cjk() / 2);
    UITool::resizeLabel(*l, 1, 0);
    EXPECT_NEAR(l->frame().width(), cjk(), 1e-6);
}

TEST(UITool, EmojiAllowanceIndentsTheFirstLine)
{
    ScreenEnvironment env;
    const double line = testFont().lineHeight();
    auto plain = richLabel(repeat("好", 10), 10.5 * cjk());
    UITool::resizeLabel(*plain, 10, 0);
    auto indented = richLabel(repeat("好", 10), 10.5 * cjk());
    // Ten characters just fill a line. An indent of one character pushes the last one onto a
    // second line, which shows that the measuring takes the indent into account.
    indented->setFirstLineIndent(cjk());
    UITool::resizeLabel(*indented, 10, 0);
    EXPECT_NEAR(plain->frame().height(), line + 5, 1e-6);
    EXPECT_NEAR(indented->frame().height(), 2 * line + 5, 1e-6);
}

TEST(UITool, EmojiAllowanceMeasuresWithTheLabelsLineSpacingAndMultiple)
{
    ScreenEnvironment env;
    const double line = testFont().lineHeight();
    struct Case {
        double spacing;
        double multiple;
    };
    for (const Case& c : { Case { 0, 0 }, Case { 4, 1 }, Case { 4, 1.5 } }) {
        SCOPED_TRACE(c.spacing);
        auto l = richLabel(repeat("好", 15), 10.5 * cjk());
        l->setLineSpacing(c.spacing);
        l->setLineHeightMultiple(c.multiple);
        UITool::resizeLabel(*l, 15, 1);
        // A multiple of 0 means the plain line height. The spacing is counted for each line, the
        // last included: with 4 and 1.5, two lines come to 2 * (1.5 * line + 4), plus the 21 that
        // go with an emoji.
        double box = (c.multiple > 0 ? line * c.multiple : line) + c.spacing;
        EXPECT_NEAR(l->frame().height(), 2 * box + 21, 1e-6);
    }
}

TEST(UITool, SplitsALabelIntoItsShownLines)
{
    ScreenEnvironment env;
    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    // The extra point lets "hello world" fit despite rounding. The space after it does not count
    // against the width and stays at the end of the first line.
    const double words = testFont().width(std::string_view("hello world")) + 1;
    for (const Case& c : {
             // An empty label gives no lines at all, not one empty line. In the other cases the
             // pieces joined together give back the whole text, line feeds and trailing spaces
             // included.
             Case { "", 100, {} },
             Case { repeat("家", 25), 10.5 * cjk(), { repeat("家", 10), repeat("家", 10), repeat("家", 5) } },
             Case { "第一行\n第二行", 200, { "第一行\n", "第二行" } },
             Case { "hello world again", words, { "hello world ", "again" } },
         }) {
        SCOPED_TRACE(c.text);
        auto l = label(c.text, c.width);
        EXPECT_EQ(texts(UITool::getSeparatedLinesFromLabel(*l, false)), c.lines);
    }
}

TEST(UITool, AttributedLinesKeepTheirAttributesAndPlainOnesHaveNone)
{
    ScreenEnvironment env;
    auto l = label(repeat("家", 15), 10.5 * cjk());
    AttributedString text(repeat("家", 15), TextAttributes::withFont(testFont()));
    text.addForegroundColor({ 0, 15 }, UITool::mainRedColor());
    l->setAttributedText(text);

    auto attributed = UITool::getSeparatedLinesFromLabel(*l, true);
    ASSERT_EQ(attributed.size(), 2u);
    EXPECT_EQ(attributed[1].string(), repeat("家", 5));
    EXPECT_EQ(attributed[0].attributesAt(0).foregroundColor, UITool::mainRedColor());

    auto plain = UITool::getSeparatedLinesFromLabel(*l, false);
    ASSERT_EQ(plain.size(), 2u);
    // The plain form drops the font as well as the colour, so a caller that draws these lines has
    // to supply both.
    EXPECT_FALSE(plain[0].attributesAt(0).foregroundColor.has_value());
    EXPECT_FALSE(plain[0].attributesAt(0).font.has_value());
}

namespace {

// Puts a root screen inside a navigation controller in a visible window, since the prompt is
// looked for in the navigation controller's view and the binding screen on its stack. The
// environment is declared first and so destroyed last, after the window and controllers it was set
// up for.
struct BindPromptTest : ::testing::Test {
    void SetUp() override
    {
        root = std::make_shared<ViewController>();
        navigation = std::make_shared<BaseUINavigationController>(root);
        window = env.showWindow(navigation);
        // Storing the screen on the fixture tells the tests whether the factory ran: a null
        // bindScreen means that nobody asked for it. The factory captures the fixture and is held
        // statically, so TearDown has to clear it.
        UITool::setBindPhoneScreenFactory([this] {
            bindScreen = std::make_shared<ViewController>();
            return bindScreen;
        });
    }
    void TearDown() override { UITool::setBindPhoneScreenFactory(nullptr); }

    // Searches only the direct subviews and returns the first card, or null when no prompt is up.
    std::shared_ptr<PopDialogView> shownCard() const
    {
        for (auto& view : navigation->view()->subviews()) {
            if (auto card = std::dynamic_pointer_cast<PopDialogView>(view))
                return card;
        }
        return nullptr;
    }

    ScreenEnvironment env;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> bindScreen;
};

}

TEST_F(BindPromptTest, ABoundPhoneWithANumberPasses)
{
    auto user = UserInfo::sharedUserInfo();
    user->hasBindMobilePhone = true;
    user->phoneNumber = "13800000000";
    EXPECT_TRUE(UITool::checkIfUserBindAccount("请先绑定手机号码！", root));
    EXPECT_EQ(shownCard(), nullptr);
}

TEST_F(BindPromptTest, WithoutABoundNumberThePromptShowsAndItsButtonOpensBinding)
{
    struct Case {
        bool bound;
        std::string number;
    };
    // The flag and the number are both needed: a bound flag with an empty number, or a number
    // without the flag, still brings up the prompt.
    for (const Case& c : { Case { true, "" }, Case { false, "13800000000" }, Case { false, "" } }) {
        auto user = UserInfo::sharedUserInfo();
        user->hasBindMobilePhone = c.bound;
        user->phoneNumber = c.number;
        EXPECT_FALSE(UITool::checkIfUserBindAccount("请先绑定手机号码！", root));
        auto card = shownCard();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->alertTitleLabel()->text(), "提示");
        EXPECT_EQ(card->alertContentLabel()->text(), "请先绑定手机号码！");
        EXPECT_EQ(card->leftBtn(), nullptr);
        EXPECT_EQ(card->rightBtn()->currentTitle(), "去绑定");
        card->rightBtn()->tap();
        // Gives the closing of the card and the opening of the next screen time to finish before
        // the stack is checked.
        env.advanceBy(seconds(1));
        ASSERT_NE(bindScreen, nullptr);
        EXPECT_EQ(navigation->topViewController(), bindScreen);
        EXPECT_EQ(shownCard(), nullptr);
        // Each round needs the root on top and no screen left from the round before, or the check
        // that the factory ran would pass on the old one.
        navigation->popToRootViewController(false);
        bindScreen.reset();
    }
}

TEST_F(BindPromptTest, ClosingThePromptOtherwiseOpensNothing)
{
    EXPECT_FALSE(UITool::checkIfUserBindAccount("请先绑定手机号码！", root));
    // Closes the card without a tap on its button, so the factory must not be called and the root
    // stays on top.
    shownCard()->dismissAlert();
    env.advanceBy(seconds(1));
    EXPECT_EQ(bindScreen, nullptr);
    EXPECT_EQ(navigation->topViewController(), root);
}

// With a maximum height the fitting is the unlimited fitting cut at the maximum, whatever the
// length, the emoji allowance, the line spacing or the maximum.
TEST(UITool, EmojiAllowanceUpToAMaximumIsTheWholeFittingCut)
{
    ScreenEnvironment env;
    const double line = testFont().lineHeight();
    struct Case {
        int characters;
        std::int64_t emoji;
        double spacing;
        double maximum;
    };
    // The maximum is tried above, at and below the full height. Fifteen characters without emoji
    // need exactly 2 * line + 5, so that value cuts nothing while 4.999 cuts a sliver. A maximum
    // of 10 is less than even the 21 added for emoji.
    const std::vector<Case> cases {
        { 5, 0, 0, 55 }, { 15, 0, 0, 55 }, { 25, 0, 4, 55 }, { 35, 0, 4, 55 }, { 5, 1, 4, 55 }, { 15, 1, 4, 55 },
        { 8, 3, 4, 55 }, { 80, 2, 4, 55 }, { 15, 0, 0, 2 * line + 5 }, { 15, 0, 0, 2 * line + 4.999 }, { 15, 1, 0, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.characters << " " << c.emoji << " " << c.spacing << " " << c.maximum);
        auto whole = richLabel(repeat("好", c.characters), 10.5 * cjk());
        auto cut = richLabel(repeat("好", c.characters), 10.5 * cjk());
        whole->setLineSpacing(c.spacing);
        cut->setLineSpacing(c.spacing);
        UITool::resizeLabel(*whole, c.characters, c.emoji);
        UITool::resizeLabel(*cut, c.characters, c.emoji, c.maximum);
        EXPECT_EQ(cut->numberOfLines(), 0);
        // Only the height is limited. The width must match the unlimited fitting, so the maximum
        // may not change how the text wraps.
        EXPECT_DOUBLE_EQ(cut->frame().height(), std::min(whole->frame().height(), c.maximum));
        EXPECT_DOUBLE_EQ(cut->frame().width(), whole->frame().width());
    }
}

TEST(UITool, TheFirstLinesOfALabelAreItsLinesLaidOutNoFurther)
{
    ScreenEnvironment env;
    // Mixes Latin words, which wrap at spaces, with Chinese text, line feeds and an empty
    // paragraph, so that stopping early is tried after different kinds of line ends.
    auto l = richLabel("Please bring a water bottle 和帽子。\n运动会报名截止到本周四，请家长配合完成亲子作业。\n\n完", 6.5 * cjk());
    auto all = UITool::getSeparatedLinesFromLabel(*l, true);
    ASSERT_GE(all.size(), 5u);
    // Goes one past the number of lines, where the limit no longer bites and the whole list must
    // come back.
    for (std::size_t atMost = 1; atMost <= all.size() + 1; ++atMost) {
        auto first = UITool::getSeparatedLinesFromLabel(*l, true, atMost);
        EXPECT_EQ(first, std::vector<AttributedString>(all.begin(), all.begin() + std::ptrdiff_t(std::min(atMost, all.size())))) << atMost;
        // The plain form has to break at the same places under the same limit.
        EXPECT_EQ(texts(UITool::getSeparatedLinesFromLabel(*l, false, atMost)), texts(first)) << atMost;
    }
}
