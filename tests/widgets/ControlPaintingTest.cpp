// What the controls and widgets draw: each case builds a small screen, renders it at scale 2 and
// looks for the expected colour in a small box of the picture.
#include "platform/media/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/popups/ToastPopup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace vorlo;

namespace {

// At two pixels per point a half-point coordinate falls on a whole pixel, so a box 0.5 points high
// covers exactly one row of pixels.
constexpr double kScale = 2;

std::shared_ptr<View> screen(const Color& background = Color::whiteColor(), Size size = { 200, 100 })
{
    auto root = std::make_shared<View>(Rect { 0, 0, size.width, size.height });
    root->setBackgroundColor(background);
    return root;
}

// The screen laid out, as the run loop would before drawing, and rendered.
std::shared_ptr<Image> picture(View& root)
{
    root.layoutIfNeeded();
    // The renderer needs the scale to size the surface, and the image needs it to know its size in
    // points. Pixels are still addressed unscaled, which is why anyPixelNear multiplies its box by
    // kScale.
    return Image::withSurface(ViewRenderer::render(root, kScale), kScale);
}

bool near(Rgba a, Rgba b, int tolerance)
{
    // The three colour channels must each lie within the tolerance; alpha is not compared. The
    // subtraction is done in int, so a darker minus a lighter value goes negative instead of
    // wrapping.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// True when some pixel of `box` (points) is within `tolerance` of `expected`.
bool anyPixelNear(const Image& image, const Rect& box, Rgba expected, int tolerance)
{
    // The far edges are excluded. The box { 2, 43.5, 10, 0.5 } becomes columns 4 to 23 of row 87.
    for (int y = int(box.minY() * kScale); y < int(box.maxY() * kScale); ++y)
        for (int x = int(box.minX() * kScale); x < int(box.maxX() * kScale); ++x)
            if (near(image.pixelAt(x, y), expected, tolerance))
                return true;
    // A box that covers no pixel also ends here, so a check that a colour is absent needs a box of
    // at least one whole pixel.
    return false;
}

// Arguments are expected in 0 to 255, as the casts keep just the low eight bits. The result is
// opaque.
Rgba rgb(int r, int g, int b) { return { std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255 }; }

struct Rows : TableViewDataSource {
    int numberOfRowsInSection(TableView&, int) override { return 2; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override
    {
        // The white cells carry no text, so in the separator's box a grey pixel can come only from
        // the separator.
        auto cell = std::make_shared<TableViewCell>();
        cell->setBackgroundColor(Color::whiteColor());
        return cell;
    }
};

// A green 320x200 window with an alert up: the card is centred, (25,38)-(295,162), its two
// buttons side by side along the bottom 44 points.
std::shared_ptr<View> windowWithAlert()
{
    // An alert from an earlier case may still be up, since the loop that runs the cases does not
    // dismiss between them.
    AlertView::dismissAll();
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 200 });
    // The green lets the backdrop be told from plain grey: 40 percent black over (100, 200, 100)
    // leaves 0.6 of each channel, the (60, 120, 60) that the backdrop case looks for.
    window->addSubview(screen(Color::rgb(100, 200, 100), { 320, 200 }));
    window->makeKeyAndVisible();
    // No variable keeps the alert here. The test later takes it down through dismissAll().
    std::make_shared<AlertView>("提示", "确定退出吗？", std::weak_ptr<AlertViewDelegate> {}, "取消", std::vector<std::string> { "确认" })->show();
    return window;
}

// A white 320x300 window with a sheet up: the cancel group is (8,235)-(312,292).
std::shared_ptr<View> windowWithSheet()
{
    ActionSheet::dismissAll();
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 300 });
    window->addSubview(screen(Color::whiteColor(), { 320, 300 }));
    window->makeKeyAndVisible();
    // The destructive button's box runs from y 170 to 227 and the cancel group starts at 235, so
    // the red and the blue title are looked for in separate places 8 points apart.
    std::make_shared<ActionSheet>("", std::weak_ptr<ActionSheetDelegate> {}, "取消", "删除")->showInView(window);
    return window;
}

// Dark pixels of a 40-point Chinese character, for comparing stroke weights.
int inkOf(const Font& font)
{
    auto root = screen(Color::whiteColor(), { 60, 60 });
    auto label = std::make_shared<Label>(Rect { 5, 5, 50, 50 });
    label->setFont(font);
    label->setText("中国");
    root->addSubview(label);
    auto image = picture(*root);
    int ink = 0;
    // The loop runs over pixels, 120 by 120 for the 60-point screen. On white, red falls below 128
    // only where a stroke is dark enough, so faint edge pixels do not count.
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x)
            ink += image->pixelAt(x, y).r < 128 ? 1 : 0;
    return ink;
}

// The two blank rows come from Rows; the header is the one thing added.
struct TitledRows : Rows {
    std::string titleForHeaderInSection(TableView&, int) override { return "Header 标题"; }
};

// A table of one titled section on a white screen.
std::shared_ptr<View> titledTable(TableViewStyle style)
{
    // Static, so the source still exists after this function returns, while the caller lays out
    // and draws the table.
    static auto source = std::make_shared<TitledRows>();
    auto root = screen();
    auto table = std::make_shared<TableView>(Rect { 0, 0, 200, 100 }, style);
    table->setDataSource(source);
    root->addSubview(table);
    table->reloadData();
    table->layoutIfNeeded();
    return root;
}

}

TEST(ControlPainting, EachControlPaints)
{
    test::TestEnvironment env;
    // The name also becomes the file name of the written picture, so it must not contain a slash.
    // The screen is made by a function and not stored ready-made, so an alert or sheet goes up
    // only when its case has its turn.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<View>()> make;
        Rect box;
        Rgba expected;
        int tolerance;
    };
    // Shared by the separator case and the inset check after the loop, so it is declared here and
    // lives through both.
    auto rowsSource = std::make_shared<Rows>();
    Case cases[] = {
        { "a button's background image, under its title", [] {
             // The box lies 2 points inside the button's top left corner, away from the centred
             // title that is drawn over the image.
             auto root = screen();
             auto button = std::make_shared<Button>(ButtonType::Custom, Rect { 20, 20, 100, 40 });
             button->setBackgroundImage(Image::imageWithColor(Color::rgb(200, 30, 30)), ControlState::Normal);
             button->setTitle("OK", ControlState::Normal);
             root->addSubview(button);
             return root;
         }, { 22, 22, 4, 4 }, rgb(200, 30, 30), 2 },
        { "the bar colour at y 10, above the bar in the status bar's place", [] {
             // The bar's frame starts at y 20 while the box covers 9 to 11, so this passes only if
             // the bar paints its background above its own frame.
             auto root = screen(Color::whiteColor(), { 200, 80 });
             auto bar = std::make_shared<NavigationBar>(Rect { 0, 20, 200, 44 });
             bar->setBackgroundImage(Image::imageWithColor(Color::rgb(70, 210, 219)));
             root->addSubview(bar);
             return root;
         }, { 100, 9, 2, 2 }, rgb(70, 210, 219), 2 },
        { "the bar colour at y 40, in the bar", [] {
             // Here the colour comes from the tint and not from an image, and the box lies inside
             // the frame, which runs from y 20 to 64.
             auto root = screen(Color::whiteColor(), { 200, 80 });
             auto bar = std::make_shared<NavigationBar>(Rect { 0, 20, 200, 44 });
             bar->setBarTintColor(Color::rgb(70, 210, 219));
             root->addSubview(bar);
             return root;
         }, { 100, 39, 2, 2 }, rgb(70, 210, 219), 2 },
        { "a toast's dark body", [] {
             // The toast keeps the size it chose for its text; only its position is set, so that
             // the box can use fixed coordinates.
             auto root = screen();
             auto toast = ToastPopup::popupWithText("已保存");
             toast->setFrame({ 20, 20, toast->frame().width(), toast->frame().height() });
             root->addSubview(toast);
             return root;
         }, { 27, 27, 3, 3 }, rgb(85, 85, 85), 3 },
        { "an empty toast's 14-point body", [] {
             // The frame runs from 20 to 44 and its centre is at 32, in the middle of the box from
             // 31 to 33. With no text in the way the body's colour must show there.
             auto root = screen();
             auto toast = ToastPopup::popupWithText("");
             toast->setFrame({ 20, 20, 24, 24 });
             root->addSubview(toast);
             return root;
         }, { 31, 31, 2, 2 }, rgb(85, 85, 85), 3 },
        { "typed text", [] {
             // Letters have soft edges and their exact place depends on the font, so the box is
             // wide and one dark pixel in it is enough.
             auto root = screen();
             auto field = std::make_shared<TextField>(Rect { 10, 10, 180, 40 });
             field->setText("HHHH");
             root->addSubview(field);
             return root;
         }, { 10, 10, 60, 40 }, rgb(0, 0, 0), 30 },
        { "the placeholder, grey", [] {
             // With a tolerance of 6 neither the white screen nor black typed text can pass for
             // the placeholder's grey.
             auto root = screen();
             auto field = std::make_shared<TextField>(Rect { 10, 10, 180, 40 });
             field->setPlaceholder("HHHH");
             root->addSubview(field);
             return root;
         }, { 10, 10, 60, 40 }, rgb(199, 199, 205), 6 },
        { "the switch's on tint", [] {
             // The box is near the left end, where the tint of a switch that is on can be seen.
             auto root = screen();
             auto toggle = std::make_shared<Switch>(Rect { 10, 10, 51, 31 });
             toggle->setOn(true);
             root->addSubview(toggle);
             return root;
         }, { 14, 24, 3, 3 }, rgb(76, 217, 100), 2 },
        { "the current page's dot", [] {
             // Three dots 16 points apart are centred on the width of 200, at x 84, 100 and 116,
             // and on the height of 37, at y 18.5. The box starts one point before the first dot's
             // centre in both directions.
             auto root = screen(Color::black());
             auto dots = std::make_shared<PageControl>(Rect { 0, 0, 200, 37 });
             dots->setNumberOfPages(3);
             dots->setCurrentPage(0);
             dots->setCurrentPageIndicatorTintColor(Color::rgb(255, 0, 0));
             root->addSubview(dots);
             return root;
         }, { 83, 17.5, 2, 2 }, rgb(255, 0, 0), 2 },
        { "another page's dot", [] {
             // The current page is left at its initial value. The box surrounds x 100, the second
             // dot, which must have the colour of the other pages.
             auto root = screen(Color::black());
             auto dots = std::make_shared<PageControl>(Rect { 0, 0, 200, 37 });
             dots->setNumberOfPages(3);
             dots->setPageIndicatorTintColor(Color::rgb(0, 0, 255));
             root->addSubview(dots);
             return root;
         }, { 99, 17.5, 2, 2 }, rgb(0, 0, 255), 2 },
        { "a tab's red badge", [] {
             // Two items share the 200 points, so the first is centred at x 50 and its badge is
             // looked for a little to the right of that.
             auto root = screen(Color::whiteColor(), { 200, 49 });
             auto bar = std::make_shared<TabBar>(Rect { 0, 0, 200, 49 });
             auto item = std::make_shared<TabBarItem>("", nullptr, 0);
             item->setBadgeValue("3");
             bar->setItems({ item, std::make_shared<TabBarItem>("", nullptr, 1) });
             root->addSubview(bar);
             return root;
         }, { 58.5, 10, 1.5, 1.5 }, rgb(255, 59, 48), 2 },
        { "a gradient layer's lighter middle", [] {
             // The gradient's frame is in the dialog's own coordinates, hence bounds() and not
             // frame(). The dialog spans y 10 to 90, so its middle is at 50, inside the box. The
             // tolerance of 2 keeps the end colour 218 from passing for 233.
             auto root = screen();
             auto dialog = std::make_shared<View>(Rect { 10, 10, 100, 80 });
             auto gradient = GradientLayer::layer();
             gradient->setFrame(dialog->bounds());
             gradient->setColors({ Color::rgb(218, 218, 218), Color::rgb(233, 233, 233), Color::rgb(218, 218, 218) });
             dialog->layer()->insertSublayer(gradient, 0);
             root->addSubview(dialog);
             return root;
         }, { 60, 49.5, 1, 1 }, rgb(233, 233, 233), 2 },
        { "a row separator, inset 15 points", [rowsSource] {
             // The separator is the last half point of the first row, y 43.5 to 44, a single row
             // of pixels. The box sits at x 100, well past the 15-point inset.
             auto root = screen(Color::whiteColor(), { 200, 100 });
             auto table = std::make_shared<TableView>(Rect { 0, 0, 200, 100 });
             table->setDataSource(rowsSource);
             root->addSubview(table);
             table->layoutIfNeeded();
             return root;
         }, { 100, 43.5, 1, 0.5 }, rgb(200, 199, 204), 2 },
        { "a plain table's section title, black on its light grey bar", [] { return titledTable(TableViewStyle::Plain); },
            { 15, 2, 60, 18 }, rgb(0, 0, 0), 40 },
        { "a plain table's section bar", [] { return titledTable(TableViewStyle::Plain); }, { 150, 2, 10, 18 }, rgb(247, 247, 247), 1 },
        { "a grouped table's section title in grey", [] { return titledTable(TableViewStyle::Grouped); }, { 15, 0, 60, 18 },
            rgb(109, 109, 114), 12 },
        { "an emoji in its colours", [] {
             // The tolerance is wide because an emoji is shaded. White still cannot match: its
             // blue is 255 against 40.
             auto root = screen();
             auto label = std::make_shared<Label>(Rect { 10, 10, 100, 40 });
             label->setFont(Font::systemFont(30));
             label->setText("\U0001F600");
             root->addSubview(label);
             return root;
         }, { 10, 10, 60, 40 }, rgb(250, 190, 40), 60 },
        { "an alert's dimmed backdrop over the screen", windowWithAlert, { 4, 4, 2, 2 }, rgb(60, 120, 60), 3 },
        { "an alert's white card", windowWithAlert, { 40, 45, 2, 2 }, rgb(255, 255, 255), 1 },
        { "an alert's hairline over its buttons", windowWithAlert, { 60, 118, 1, 0.5 }, rgb(200, 199, 204), 2 },
        { "an alert's blue button title", windowWithAlert, { 160, 118, 135, 44 }, rgb(0, 122, 255), 8 },
        { "a sheet's red destructive title", windowWithSheet, { 8, 170, 304, 57 }, rgb(255, 59, 48), 8 },
        { "a sheet's blue cancel title", windowWithSheet, { 8, 235, 304, 57 }, rgb(0, 122, 255), 8 },
    };
    for (const Case& c : cases) {
        auto root = c.make();
        // Layout comes first because the optional PNG is drawn straight from the root and does not
        // go through picture() itself.
        root->layoutIfNeeded();
        auto image = picture(*root);
        // Pictures are written only when this variable names a folder, which lets one look at a
        // failing case by eye.
        if (const char* folder = std::getenv("VORLO_PAINT_DIR"))
            ViewRenderer::writePng(*root, std::string(folder) + "/" + c.what + ".png", kScale);
        // A failed case is reported by name and the loop goes on, so one run shows every control
        // that paints wrongly.
        EXPECT_TRUE(anyPixelNear(*image, c.box, c.expected, c.tolerance)) << c.what;
    }
    // The last alert and sheet are still up when the loop ends. They are taken down before the
    // remaining checks and before other tests run.
    AlertView::dismissAll();
    ActionSheet::dismissAll();

    // Where each control must leave the background alone.
    auto table = std::make_shared<TableView>(Rect { 0, 0, 200, 100 });
    table->setDataSource(rowsSource);
    auto root = screen();
    root->addSubview(table);
    table->layoutIfNeeded();
    // The same row of pixels as in the separator case, but from x 2 to 12, left of the inset.
    EXPECT_FALSE(anyPixelNear(*picture(*root), { 2, 43.5, 10, 0.5 }, rgb(200, 199, 204), 2)) << "the separator's inset";
    // The grey title's darkest value is about 109, far above the 40 that still counts as black
    // here.
    EXPECT_FALSE(anyPixelNear(*picture(*titledTable(TableViewStyle::Grouped)), { 15, 0, 60, 18 }, rgb(0, 0, 0), 40))
        << "a grouped section title is grey, not black";
    // The box ends at x 14, one point before the title may start.
    EXPECT_FALSE(anyPixelNear(*picture(*titledTable(TableViewStyle::Plain)), { 0, 2, 14, 18 }, rgb(0, 0, 0), 40))
        << "a section title starts 15 points in";
}

TEST(ControlPainting, BoldChineseHasThickerStrokes)
{
    test::TestEnvironment env;
    int regular = inkOf(Font::systemFont(40));
    int bold = inkOf(Font::boldSystemFont(40));
    // Bold must leave over 15 percent more dark pixels: for 1000 regular ones, more than 1150.
    EXPECT_GT(bold, regular * 1.15) << regular << " regular, " << bold << " bold";
    // Emboldening draws; it does not measure.
    EXPECT_EQ(Font::systemFont(40).width(u"中国"), Font::boldSystemFont(40).width(u"中国"));
}
