/*
 * Shows alerts and action sheets in a test environment and checks their button order, their layout
 * and what the delegate hears. A test either chooses a button through the alert itself, by title
 * or index, or puts a real screen behind it with screenBehind and taps a point of the window. In
 * the second way buttonTitled finds the button and centreIn turns its place into window
 * coordinates, so hit testing is exercised too. Chooser records the delegate calls as strings in
 * the order they come, which lets one comparison check both the calls and their order. The
 * UiEnvironment is made first in each test, before a view or window exists.
 */
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalButtonsView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorlo::test {
namespace {

// One delegate for both kinds, told apart by the prefix of the logged text. Dismissals are logged
// for alerts only: choosing in an alert leaves two entries, "alert <title>" then "alert gone
// <index>", while choosing in a sheet leaves just "sheet <title>".
class Chooser : public AlertViewDelegate, public ActionSheetDelegate {
public:
    std::vector<std::string> calls;
    using ActionSheetDelegate::didDismissWithButtonIndex;
    // Declaring the alert's didDismissWithButtonIndex in this class would hide the sheet's
    // overload of the same name, so the using declaration above keeps that one visible.
    void clickedButtonAtIndex(AlertView& alert, int index) override { calls.push_back("alert " + alert.buttonTitleAtIndex(index)); }
    void didDismissWithButtonIndex(AlertView&, int index) override { calls.push_back("alert gone " + std::to_string(index)); }
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override { calls.push_back("sheet " + sheet.buttonTitleAtIndex(index)); }
};

// The button titled `title` anywhere under `root`.
std::shared_ptr<Button> buttonTitled(const std::shared_ptr<View>& root, const std::string& title)
{
    // Depth first, with a view tested before its subviews, so the first match in subview order
    // wins when two buttons share a title. The result is null when nothing matches, and callers
    // assert on it before they use the frame.
    if (auto button = std::dynamic_pointer_cast<Button>(root); button && button->currentTitle() == title)
        return button;
    for (auto& subview : root->subviews())
        if (auto found = buttonTitled(subview, title))
            return found;
    return nullptr;
}

Rect frameIn(const View& view, const Window& window)
{
    // Converts the bounds, not the frame: the frame is already in the superview's coordinates, so
    // converting it from the view's own space would count the view's origin twice.
    return view.convertRect(view.bounds(), &window);
}

Point centreIn(const View& view, const Window& window)
{
    Rect r = frameIn(view, window);
    return { r.midX(), r.midY() };
}

// A screen behind the alerts: a navigation bar, a line of text and a button that logs its taps.
struct Behind {
    // The button's action holds a reference to this object, so it has to stay where it is for as
    // long as the button can be tapped. That is why screenBehind fills in a caller's object
    // instead of returning a new one.
    std::shared_ptr<Window> window;
    std::shared_ptr<Button> button;
    int taps { 0 };
};

void screenBehind(UiEnvironment& env, Behind& behind)
{
    auto screen = std::make_shared<ViewController>();
    screen->setTitle("设置");
    screen->view()->setBackgroundColor(Color::whiteColor());
    auto text = std::make_shared<Label>(Rect { 15, 80, 345, 30 });
    text->setText("账号与安全");
    screen->view()->addSubview(text);
    behind.button = Button::buttonWithType(ButtonType::System);
    behind.button->setFrame({ 15, 300, 345, 44 });
    behind.button->setTitle("退出登录", ControlState::Normal);
    behind.button->addTarget([&behind](Control&) { ++behind.taps; }, ControlEvent::TouchUpInside);
    screen->view()->addSubview(behind.button);
    behind.window = env.showWindow(std::make_shared<NavigationController>(screen));
    // Lays the window out now, so that the button has its final place before a test works out
    // where to tap.
    behind.window->layoutIfNeeded();

}

void writePicture(Window& window, const std::string& name)
{
    // The layout runs whether or not a picture is wanted, so the checks after this call see the
    // same state with and without VORLO_PAINT_DIR. The file is written only when that variable is
    // set.
    window.layoutIfNeeded();
    if (const char* folder = std::getenv("VORLO_PAINT_DIR"))
        ViewRenderer::writePng(window, std::string(folder) + "/" + name + ".png", 2);
}

TEST(AlertView, TapsAButtonByTitleAndTellsTheDelegate)
{
    UiEnvironment env;
    auto chooser = std::make_shared<Chooser>();
    // The cancel title takes index 0 and the other titles follow, so "确认退出" is button 1. That is
    // the number expected in "alert gone 1" below.
    auto alert = std::make_shared<AlertView>("提示", "确定退出吗？", chooser, "取消", std::vector<std::string> { "确认退出" });
    alert->setTag(7);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确认退出");
    EXPECT_FALSE(alert->tapButton("确认退出"));  // not shown yet
    alert->show();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts().front()->tag(), 7);
    // An unknown title is refused and leaves the alert up, which the next tap depends on.
    EXPECT_FALSE(alert->tapButton("没有"));
    EXPECT_TRUE(AlertView::visibleAlerts().front()->tapButton("确认退出"));
    EXPECT_EQ(chooser->calls, (std::vector<std::string> { "alert 确认退出", "alert gone 1" }));
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST(AlertView, WithoutCancelAndWithAddedButtons)
{
    UiEnvironment env;
    // An empty cancel title makes no button at all: the cancel index is -1, and the first button
    // added afterwards gets index 0.
    auto alert = std::make_shared<AlertView>("", "msg", std::weak_ptr<AlertViewDelegate> {}, "");
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->addButtonWithTitle("好"), 0);
    alert->show();
    // Showing an alert that is already up must not list it a second time, otherwise one tap would
    // leave an entry behind.
    alert->show();
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_TRUE(alert->tapButtonAtIndex(0));  // no delegate: just closes
    EXPECT_FALSE(alert->isVisible());
}

TEST(ActionSheet, OrdersDestructiveOthersCancel)
{
    UiEnvironment env;
    auto chooser = std::make_shared<Chooser>();
    auto host = std::make_shared<View>();
    // The indexes follow the order destructive, others, cancel: "删除" is 0, "拍照" 1, "从相册选择" 2 and
    // "取消" 3. An alert differs, as its cancel button comes first.
    auto sheet = std::make_shared<ActionSheet>("", chooser, "取消", "删除", std::vector<std::string> { "拍照", "从相册选择" });
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "拍照");
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showInView(host);
    EXPECT_EQ(ActionSheet::visibleSheets().front()->shownInView(), host);
    EXPECT_TRUE(sheet->tapButton("从相册选择"));
    EXPECT_EQ(chooser->calls, (std::vector<std::string> { "sheet 从相册选择" }));
    EXPECT_TRUE(ActionSheet::visibleSheets().empty());
}

TEST(AlertView, ShowsInTheKeyWindowAndATapByTitleReachesTheDelegate)
{
    UiEnvironment env;
    Behind behind;
    screenBehind(env, behind);
    auto& window = *behind.window;
    auto chooser = std::make_shared<Chooser>();
    auto alert = std::make_shared<AlertView>("提示", "确定退出吗？", chooser, "取消", std::vector<std::string> { "确认退出" });
    alert->show();
    // Holding the overlay here keeps the view alive after the alert closes, so its superview can
    // still be checked then.
    auto overlay = alert->overlayView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(window.subviews().back(), overlay);
    EXPECT_EQ(overlay->frame(), window.bounds());
    writePicture(window, "alert");

    // The backdrop takes taps away from the screen under it; a tap beside the card does nothing.
    window.tapAt(centreIn(*behind.button, window));
    // This point lies on the backdrop, outside the centred card. Unlike a button, the backdrop
    // must not close the alert.
    window.tapAt({ 5, 5 });
    EXPECT_EQ(behind.taps, 0);
    EXPECT_TRUE(alert->isVisible());

    auto confirm = buttonTitled(overlay, "确认退出");
    ASSERT_TRUE(confirm);
    window.tapAt(centreIn(*confirm, window));
    EXPECT_EQ(chooser->calls, (std::vector<std::string> { "alert 确认退出", "alert gone 1" }));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(overlay->superview()) << "the alert left the window";
    window.tapAt(centreIn(*behind.button, window));
    EXPECT_EQ(behind.taps, 1) << "the screen takes taps again";
}

TEST(AlertView, CardLaysOutTitleMessageAndButtons)
{
    UiEnvironment env;
    Behind behind;
    screenBehind(env, behind);
    struct Expected {
        std::string title;
        // The y values count from the top of the button area, not of the card; the check adds
        // buttonsTop to them. With three rows of 44 points they are 0, 44 and 88.
        Rect frame;  // in the card
        bool bold;
    };
    struct Case {
        const char* what;
        std::string title;
        std::string message;
        std::string cancel;
        std::vector<std::string> others;
        // The lowest button has to come last, because the card's expected height is taken from the
        // last entry. In the case with three rows that is 88 + 44 = 132 points below buttonsTop.
        std::vector<Expected> buttons;
    };
    // Text rows: 20 points of padding above and below, 4 between title and message.
    const Case cases[] = {
        { "two share a row, cancel on the left in bold", "提示", "确定退出吗？", "取消", { "确认" },
            { { "取消", { 0, 0, 135, 44 }, true }, { "确认", { 135, 0, 135, 44 }, false } } },
        { "one takes the whole row", "提示", "", "知道了", {}, { { "知道了", { 0, 0, 270, 44 }, true } } },
        { "three go one per row, cancel at the bottom", "", "选择清晰度", "取消", { "高清", "标清" },
            { { "高清", { 0, 0, 270, 44 }, false }, { "标清", { 0, 44, 270, 44 }, false }, { "取消", { 0, 88, 270, 44 }, true } } },
        { "without a cancel button, two share a row in order", "", "已保存", "", { "好", "查看" },
            { { "好", { 0, 0, 135, 44 }, false }, { "查看", { 135, 0, 135, 44 }, false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the alert of the previous case, so that each case is checked with only its own
        // alert open.
        AlertView::dismissAll();
        auto alert = std::make_shared<AlertView>(c.title, c.message, std::weak_ptr<AlertViewDelegate> {}, c.cancel, c.others);
        alert->show();
        ASSERT_TRUE(alert->overlayView());
        ASSERT_EQ(alert->overlayView()->subviews().size(), 1u);
        auto card = std::dynamic_pointer_cast<ModalGroupView>(alert->overlayView()->subviews().front());
        ASSERT_TRUE(card);
        EXPECT_EQ(card->frame().width(), AlertView::cardWidth());
        // The window is 375 by 667 points. A card 270 wide would start at 52.5, so the tolerance
        // of half a point leaves room for an origin on a whole point.
        EXPECT_NEAR(card->frame().midX(), 375 / 2.0, 0.5);
        EXPECT_NEAR(card->frame().midY(), 667 / 2.0, 0.5);

        // The text: title then message, centred and wrapped to the card less 16 points a side.
        std::vector<std::shared_ptr<Label>> texts;
        for (auto& subview : card->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(subview))
                texts.push_back(label);
        std::vector<std::string> shownTexts;
        for (auto& label : texts)
            shownTexts.push_back(label->text());
        std::vector<std::string> wanted;
        // An empty title or message gets no label, so the expected list leaves it out too. The
        // remaining text then moves up to the first row at 20 points.
        for (auto& text : { c.title, c.message })
            if (!text.empty())
                wanted.push_back(text);
        EXPECT_EQ(shownTexts, wanted);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front()->frame().minY(), 20);
        EXPECT_EQ(texts.front()->frame().minX(), 16);
        // 238 is the card's 270 points less 16 on each side. The font in the next check depends on
        // which text comes first: bold 17 for a title, regular 13 for a message standing alone.
        EXPECT_EQ(texts.front()->frame().width(), 238);
        EXPECT_EQ(texts.front()->font(), c.title.empty() ? Font::systemFont(13) : Font::boldSystemFont(17));
        if (texts.size() == 2) {
            EXPECT_EQ(texts[1]->frame().minY(), texts[0]->frame().maxY() + 4);
        }
        // Measured from the last label instead of being a fixed number, since the height of the
        // text depends on the font and on how it wraps.
        double buttonsTop = texts.back()->frame().maxY() + 20;

        for (auto& expected : c.buttons) {
            auto button = buttonTitled(card, expected.title);
            ASSERT_TRUE(button) << expected.title;
            Rect frame = button->frame();
            EXPECT_EQ(frame, expected.frame.offsetBy(0, buttonsTop)) << expected.title;
            EXPECT_EQ(button->titleLabel()->font(), expected.bold ? Font::boldSystemFont(17) : Font::systemFont(17)) << expected.title;
            EXPECT_EQ(button->currentTitleColor(), Color::rgb(0, 122, 255)) << expected.title;
            // A hairline on the button's top edge, and one on its left where it has a neighbour.
            auto& lines = card->hairlines();
            // A hairline is a pair of end points in the card's coordinates. The top one runs from
            // the button's origin to its top right corner.
            EXPECT_NE(std::find(lines.begin(), lines.end(), std::pair { frame.origin, Point { frame.maxX(), frame.minY() } }), lines.end())
                << expected.title;
            // Only the right button of a shared row starts beyond x = 0. For "确认" at x = 135 the
            // expected line runs down its left edge for 44 points.
            if (frame.minX() > 0) {
                EXPECT_NE(std::find(lines.begin(), lines.end(), std::pair { frame.origin, Point { frame.minX(), frame.maxY() } }), lines.end())
                    << expected.title;
            }
        }
        EXPECT_EQ(card->frame().height(), buttonsTop + c.buttons.back().frame.maxY());
    }
}

TEST(AlertView, TooLongAMessageIsCutAndTheButtonsStayOnTheScreen)
{
    UiEnvironment env;
    Behind behind;
    screenBehind(env, behind);
    std::string message;
    // 400 repeats of five characters make 2000, far more than the screen can hold at this width.
    // The card is then limited to the range from 20 to 647 points, and the text has to give way,
    // not the buttons.
    for (int i = 0; i < 400; ++i)
        message += "很长的说明";
    auto alert = std::make_shared<AlertView>("提示", message, std::weak_ptr<AlertViewDelegate> {}, "取消", std::vector<std::string> { "同意" });
    alert->show();
    auto card = alert->overlayView()->subviews().front();
    EXPECT_EQ(card->frame().minY(), 20);
    EXPECT_EQ(card->frame().maxY(), 667 - 20);
    auto agree = buttonTitled(card, "同意");
    ASSERT_TRUE(agree);
    EXPECT_EQ(agree->frame().maxY(), card->frame().height());
    writePicture(*behind.window, "alert with a long message");
    // Tapping by place shows that the button can really be reached, which its frame alone would
    // not prove.
    behind.window->tapAt(centreIn(*agree, *behind.window));
    EXPECT_FALSE(alert->isVisible());
}

TEST(AlertView, OnlyTheNewestIsSeenAndItStaysOverViewsAddedLater)
{
    UiEnvironment env;
    Behind behind;
    screenBehind(env, behind);
    auto first = std::make_shared<AlertView>("", "第一个", std::weak_ptr<AlertViewDelegate> {}, "好");
    auto second = std::make_shared<AlertView>("", "第二个", std::weak_ptr<AlertViewDelegate> {}, "好");
    first->show();
    second->show();
    EXPECT_TRUE(first->overlayView()->isHidden());
    EXPECT_FALSE(second->overlayView()->isHidden());

    // The toast is added to the window after both alerts, so plain subview order would put it on
    // top. The newest alert's overlay must still be the last subview.
    auto toast = std::make_shared<View>(Rect { 100, 300, 100, 40 });
    behind.window->addSubview(toast);
    EXPECT_EQ(behind.window->subviews().back(), second->overlayView()) << "the alert is over the toast";

    // Tapping "好" by its place closes the newest; the older one shows again.
    auto overlay = second->overlayView();
    // The search starts at the second alert's overlay because both alerts have a button titled
    // "好"; from the window it could find the older, hidden one.
    behind.window->tapAt(centreIn(*buttonTitled(overlay, "好"), *behind.window));
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(first->overlayView()->isHidden());

    // The first alert is still open here, so this closes a shown alert and not just an empty list.
    AlertView::dismissAll();
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    for (auto& subview : behind.window->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<ModalBackdropView>(subview)) << "dismissAll takes the views away too";
}

TEST(AlertView, WithoutAWindowItIsOnlyListed)
{
    // No window is shown in this test, so the alert has nowhere to put an overlay. It still counts
    // as visible and can be answered by title, which is what the tests without a screen rely on.
    UiEnvironment env;
    auto alert = std::make_shared<AlertView>("提示", "msg", std::weak_ptr<AlertViewDelegate> {}, "好");
    alert->show();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_FALSE(alert->overlayView());
    EXPECT_TRUE(alert->tapButton("好"));
}

TEST(ActionSheet, RisesFromTheBottomInGroupsWithCancelApart)
{
    UiEnvironment env;
    Behind behind;
    screenBehind(env, behind);
    auto& window = *behind.window;
    const double m = ActionSheet::margin(), row = ActionSheet::buttonHeight(), width = 375 - 2 * m;
    struct Row {
        std::string title;
        Color color;
    };
    struct Case {
        const char* what;
        std::string title;
        std::string cancel;
        std::string destructive;
        std::vector<std::string> others;
        std::vector<Row> rows;  // of the upper group, top to bottom
    };
    const Color blue = Color::rgb(0, 122, 255), red = Color::rgb(255, 59, 48);
    const Case cases[] = {
        { "title, destructive, others and cancel", "更换头像", "取消", "删除", { "拍照", "从相册选择" },
            { { "删除", red }, { "拍照", blue }, { "从相册选择", blue } } },
        { "no title, no cancel", "", "", "", { "保存图片" }, { { "保存图片", blue } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActionSheet::dismissAll();
        auto chooser = std::make_shared<Chooser>();
        auto sheet = std::make_shared<ActionSheet>(c.title, chooser, c.cancel, c.destructive, c.others);
        // The view passed in belongs to the root controller, yet the overlay is expected as the
        // window's last subview, so it also covers the navigation bar.
        sheet->showInView(window.rootViewController()->view());
        auto overlay = sheet->overlayView();
        ASSERT_TRUE(overlay);
        EXPECT_EQ(window.subviews().back(), overlay);
        auto groups = overlay->subviews();
        // The cancel group comes first among the subviews and the main group last. Without a
        // cancel button there is one group, and back() still finds it.
        ASSERT_EQ(groups.size(), c.cancel.empty() ? 1u : 2u);

        // The expected bottom edge starts one margin above the window's lower edge. A cancel group
        // moves it up by its own row and one more margin, and the main group must end there.
        double bottom = 667 - m;
        if (!c.cancel.empty()) {
            auto cancelGroup = groups.front();
            EXPECT_EQ(cancelGroup->frame(), (Rect { m, bottom - row, width, row }));
            auto cancel = buttonTitled(cancelGroup, c.cancel);
            ASSERT_TRUE(cancel);
            EXPECT_EQ(cancel->frame(), (Rect { 0, 0, width, row }));
            EXPECT_EQ(cancel->titleLabel()->font(), Font::boldSystemFont(20));
            bottom -= row + m;
        }
        auto main = std::dynamic_pointer_cast<ModalGroupView>(groups.back());
        ASSERT_TRUE(main);
        EXPECT_EQ(main->frame().maxY(), bottom);
        EXPECT_EQ(main->frame().minX(), m);
        EXPECT_EQ(main->frame().width(), width);
        double y = 0;
        // A title pushes the rows down by its own height and 14 points on either side; without one
        // the first row starts at 0.
        if (!c.title.empty()) {
            auto label = std::dynamic_pointer_cast<Label>(main->subviews().front());
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), c.title);
            EXPECT_EQ(label->frame().minY(), 14);
            y = label->frame().maxY() + 14;
        }
        for (auto& expected : c.rows) {
            auto button = buttonTitled(main, expected.title);
            ASSERT_TRUE(button) << expected.title;
            EXPECT_EQ(button->frame(), (Rect { 0, y, width, row })) << expected.title;
            EXPECT_EQ(button->currentTitleColor(), expected.color) << expected.title;
            EXPECT_EQ(button->titleLabel()->font(), Font::systemFont(20)) << expected.title;
            y += row;
        }
        EXPECT_EQ(main->frame().height(), y);
        // Each row has a line above it, except a first row with no title over it. Three rows under
        // a title give 3 lines, and one row without a title gives 0.
        EXPECT_EQ(main->hairlines().size(), c.rows.size() - (c.title.empty() ? 1 : 0));
        writePicture(window, std::string("sheet ") + c.what);

        // A tap on the last row's place chooses it.
        auto last = buttonTitled(main, c.rows.back().title);
        window.tapAt(centreIn(*last, window));
        EXPECT_EQ(chooser->calls, (std::vector<std::string> { "sheet " + c.rows.back().title }));
        EXPECT_FALSE(overlay->superview());
    }
}

}
}
