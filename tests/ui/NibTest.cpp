/*
 * Checks which registered view builder is chosen for a screen size, and what loading does when
 * none fits. The tests register builders under a plain name and suffixed ones, set the main
 * screen's size and ask for the variant name. A login screen created with that name has its view
 * built by the matching builder, which leaves its own name on the screen as evidence.
 */
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/Nib.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

class LoginScreen : public ViewController {
public:
    using ViewController::ViewController;
    std::shared_ptr<Button> loginButton;
    std::string builtFrom;
};

// Registers one builder for each suffix; the empty suffix stands for the plain name.
void registerLoginVariants(const std::vector<std::string>& suffixes)
{
    for (auto& suffix : suffixes) {
        std::string name = "TestLogin" + suffix;
        // The name is captured by value because the builder runs long after the loop's string is
        // gone.
        Nib::registerBuilder<LoginScreen>(name, [name](LoginScreen& owner) {
            auto root = std::make_shared<View>(Screen::main().bounds());
            owner.loginButton = std::make_shared<Button>(ButtonType::Custom, Rect { 40, 300, 240, 44 });
            root->addSubview(owner.loginButton);
            owner.builtFrom = name;
            return Nib::Objects { root };
        });
    }
}

// A screen size and the names expected for it from the two lookups.
struct VariantCase {
    Size screen;
    std::string sizeVariant;
    std::string widthVariant;
};

class NibVariant : public ::testing::TestWithParam<VariantCase> { };

TEST_P(NibVariant, PicksTheBuilderByScreenSize)
{
    UiEnvironment env;
    registerLoginVariants({ "", "_4", "_6", "_6p" });
    Nib::registerBuilder("test_item", [](Responder*) { return Nib::Objects { std::make_shared<View>() }; });
    Nib::registerBuilder("test_item_6", [](Responder*) { return Nib::Objects { std::make_shared<View>() }; });
    Nib::registerBuilder("test_item_6p", [](Responder*) { return Nib::Objects { std::make_shared<View>() }; });
    // Set before the names are asked for, since both lookups depend on the current screen.
    Screen::main().setSize(GetParam().screen);
    EXPECT_EQ(Nib::sizeVariantName("TestLogin"), GetParam().sizeVariant);
    EXPECT_EQ(Nib::widthVariantName("test_item"), GetParam().widthVariant);
    auto login = std::make_shared<LoginScreen>(Nib::sizeVariantName("TestLogin"));
    auto window = env.showWindow(login);
    // Showing the window loads the view and so runs the builder, which fills both fields of the
    // screen.
    EXPECT_EQ(login->builtFrom, GetParam().sizeVariant);
    ASSERT_NE(login->loginButton, nullptr);
    EXPECT_EQ(login->loginButton->superview(), login->view());
}

// The narrow cases mark the borders: a width of 374 still gets the plain name while 375 gets _6,
// and 390 already gets _6p although it is less than 414. A height of 480 gives _4 in the size
// lookup.
INSTANTIATE_TEST_SUITE_P(Screens, NibVariant,
    ::testing::Values(VariantCase { { 320, 480 }, "TestLogin_4", "test_item" }, VariantCase { { 320, 568 }, "TestLogin", "test_item" },
        VariantCase { { 375, 667 }, "TestLogin_6", "test_item_6" }, VariantCase { { 414, 736 }, "TestLogin_6p", "test_item_6p" },
        VariantCase { { 374, 667 }, "TestLogin", "test_item" }, VariantCase { { 390, 844 }, "TestLogin_6p", "test_item_6p" }));

TEST(Nib, FallsBackToThePlainNameAndChecksTheOwner)
{
    UiEnvironment env;
    registerLoginVariants({ "" });
    // Registrations can outlive the test that made them, so the variant is removed by hand.
    // Otherwise 375 by 667 would find it and there would be no fallback to see.
    Nib::unregisterBuilder("TestLogin_6");
    Screen::main().setSize({ 375, 667 });
    EXPECT_EQ(Nib::sizeVariantName("TestLogin"), "TestLogin");
    ViewController stranger;
    // The builder was registered for a LoginScreen. An owner of another type, a null owner and an
    // unknown name each give an empty result.
    EXPECT_TRUE(Nib::load("TestLogin", &stranger).empty());
    EXPECT_TRUE(Nib::load("TestLogin", nullptr).empty());
    EXPECT_TRUE(Nib::load("NoSuchNib", nullptr).empty());
    // A screen whose nib is missing still gets a plain view.
    auto screen = std::make_shared<ViewController>("NoSuchNib");
    EXPECT_EQ(screen->view()->frame(), Screen::main().bounds());
}

}
}
