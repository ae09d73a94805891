// A small screen stack built the way the app's screens use this layer: a tab bar of navigation
// controllers, a base screen that puts its own buttons into the navigation bar while it shows, a
// pushed detail screen with a text field, an alert; driven by taps and checked by the tree dump.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewTreeDump.h"

#include <gtest/gtest.h>

#include <map>

namespace vorlo::test {
namespace {

// Plays one session on a simulated window: open a notice from the list, write a comment, go back,
// confirm the alert and land on the list again. DemoBaseScreen dresses the shared bars when it
// appears and undoes that when it leaves, and NoticeDetail puts an alert between its back button
// and the pop if a comment is written. The map here ties image addresses to names, so the tree
// dump can print a name for each image.
std::map<const Image*, std::string>& imageNames()
{
    static std::map<const Image*, std::string> names;
    return names;
}

std::shared_ptr<Image> namedImage(const std::string& name)
{
    auto image = fakeImage();
    imageNames()[image.get()] = name;
    return image;
}

// Subclasses that override viewDidLoad call this one first, because it creates backBtn and
// titleLabel, which the other methods use without a null check.
class DemoBaseScreen : public ViewController {
public:
    std::shared_ptr<Button> backBtn;
    std::shared_ptr<Label> titleLabel;

    void viewDidLoad() override
    {
        double w = Screen::main().size().width;
        navigationItem().setHidesBackButton(true);
        backBtn = Button::buttonWithType(ButtonType::Custom);
        backBtn->setFrame({ -5, 8, 60, 30 });
        backBtn->setImage(namedImage("back-btn-bg2.png"), ControlState::Normal);
        // backClick is virtual, so this base class member pointer still reaches the override in
        // NoticeDetail.
        backBtn->addTarget(this, &DemoBaseScreen::backClick, ControlEvent::TouchUpInside);
        // Centred by hand: on a 375 point wide screen x is (375 - 200) / 2 = 87.5, the value in
        // the dump below.
        titleLabel = std::make_shared<Label>(Rect { (w - 200) / 2, 0, 200, 44 });
        titleLabel->setTextAlignment(TextAlignment::Center);
        titleLabel->setFont(Font::boldSystemFont(20));
        navigationItem().setTitleView(titleLabel);
    }
    void viewWillAppear(bool) override
    {
        // The bar belongs to the navigation controller and outlives this screen, so the button
        // added here has to be taken out again in viewWillDisappear.
        if (auto nav = navigationController())
            nav->navigationBar()->addSubview(backBtn);
        if (auto tabs = tabBarController())
            tabs->tabBar()->setHidden(true);
    }
    void viewWillDisappear(bool) override
    {
        if (auto tabs = tabBarController())
            tabs->tabBar()->setHidden(false);
        backBtn->removeFromSuperview();
    }
    virtual void backClick() { navigationController()->popViewController(true); }
};

class NoticeDetail : public DemoBaseScreen, public AlertViewDelegate {
public:
    std::shared_ptr<TextField> comment;
    std::vector<std::string> sent;

    void viewDidLoad() override
    {
        DemoBaseScreen::viewDidLoad();
        titleLabel->setText("通知详情");
        comment = std::make_shared<TextField>(Rect { 10, 480, 300, 40 });
        comment->setPlaceholder("写评论");
        comment->addTarget(this, &NoticeDetail::send, ControlEvent::EditingDidEndOnExit);
        view()->addSubview(comment);
    }
    void backClick() override
    {
        // With no comment the screen pops at once; otherwise the pop waits for
        // clickedButtonAtIndex.
        if (comment->text().empty()) {
            DemoBaseScreen::backClick();
            return;
        }
        // AlertViewDelegate is a second, unrelated base, so the shared pointer needs a dynamic
        // cast across. The screen must already be owned by a shared_ptr, as it is when open()
        // creates it.
        auto self = std::dynamic_pointer_cast<AlertViewDelegate>(shared_from_this());
        std::make_shared<AlertView>("提示", "放弃评论？", self, "取消", std::vector<std::string> { "放弃" })->show();
    }
    void clickedButtonAtIndex(AlertView&, int index) override
    {
        // Index 1 is the first button after the cancel button; any other index keeps the screen
        // and its comment.
        if (index == 1)
            DemoBaseScreen::backClick();
    }
    // The field keeps its text after sending, which is why the dump still shows it and the back
    // button still asks.
    void send() { sent.push_back(comment->text()); }
};

class NoticeList : public ViewController {
public:
    // Keeps the detail screen alive after the pop, so the test can still look at its button.
    std::shared_ptr<NoticeDetail> opened;
    void viewDidLoad() override
    {
        navigationItem().setTitle("通知");
        auto row = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 64, 375, 60 });
        row->setTag(1);
        row->setTitle("家长会通知", ControlState::Normal);
        row->addTarget(this, &NoticeList::open, ControlEvent::TouchUpInside);
        view()->addSubview(row);
    }
    void open()
    {
        opened = std::make_shared<NoticeDetail>();
        navigationController()->pushViewController(opened, true);
    }
};

TEST(DemoScreens, BuiltDrivenAndDumped)
{
    UiEnvironment env;
    // Looks images up by address; operator[] gives an empty name for an image that namedImage did
    // not make.
    ViewTreeDump::setImageDescriber([](const Image& image) { return imageNames()[&image]; });
    auto list = std::make_shared<NoticeList>();
    auto nav = std::make_shared<NavigationController>(list);
    nav->setTabBarItem(std::make_shared<TabBarItem>("", namedImage("index1unsel"), namedImage("index1sel")));
    // The content starts below the bar, at y 64, so the row covers y 128 to 188 and the comment
    // field y 544 to 584. The taps at 150 and 560 rely on this.
    nav->navigationBar()->setTranslucent(false);
    auto other = std::make_shared<ViewController>();
    other->setTabBarItem(std::make_shared<TabBarItem>("", namedImage("index4unsel"), namedImage("index4sel")));
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ nav, other });
    auto window = env.showWindow(tabs);
    env.runUntilIdle();

    window->tapAt({ 100, 150 });  // the notice row: 64 points into the content, which starts under the bar
    env.advanceBy(seconds(1));
    auto detail = list->opened;
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_TRUE(tabs->tabBar()->isHidden());

    window->tapAt({ 20, 560 });  // into the comment field
    ASSERT_TRUE(detail->comment->isEditing());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    detail->comment->insertText("收到");
    // Return ends the editing, which fires EditingDidEndOnExit and so runs send().
    detail->comment->tapReturnKey();
    EXPECT_EQ(detail->sent, (std::vector<std::string> { "收到" }));
    env.runUntilIdle();

    // The list's view is gone from the tree while the detail covers it, and the hidden tab bar
    // stays in it, marked as hidden. Each of the two tabs takes 375 / 2 = 187.5 points.
    EXPECT_EQ(ViewTreeDump::dump(*window),
        "Window (0,0,375,667)\n"
        "  View (0,0,375,667)\n"
        "    View (0,0,375,667)\n"
        "      View (0,64,375,603)\n"
        "        TextField (10,480,300,40) text=\"收到\"\n"
        "      NavigationBar (0,20,375,44)\n"
        "        Button (-5,8,60,30) image=\"back-btn-bg2.png\"\n"
        "          ImageView (0,0,60,30) image=\"back-btn-bg2.png\"\n"
        "        Label (87.5,0,200,44) text=\"通知详情\"\n"
        "    TabBar (0,618,375,49) hidden\n"
        "      Button (0,0,187.5,49) image=\"index1sel\"\n"
        "        ImageView (0,0,187.5,49) image=\"index1sel\"\n"
        "      Button (187.5,0,187.5,49) image=\"index4unsel\"\n"
        "        ImageView (0,0,187.5,49) image=\"index4unsel\"\n");

    // The middle of the 60 by 30 button. With the button at (-5, 8) in a bar at y 20, this comes
    // to (25, 43) in the window.
    Point back = detail->backBtn->convertPoint({ 30, 15 }, window.get());
    window->tapAt(back);  // a comment is written: the screen asks first
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(nav->topViewController(), detail);
    AlertView::visibleAlerts().front()->tapButton("放弃");
    env.advanceBy(seconds(1));
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(detail->backBtn->superview(), nullptr);
    // The describer is set for the whole class, not for one window, so it is cleared before other
    // tests dump their trees.
    ViewTreeDump::setImageDescriber(nullptr);
}

}
}
