/*
 * Checks how screens are made by name and what is handed to them on the way. A maker registered
 * under a name receives a ScreenArgs, whose JSON values it copies into the new screen; push makes
 * a screen the same way and puts it on the caller's navigation stack. ScreenArgs also carries an
 * opener and a record, which come back just under the type they were stored as. The last test
 * covers AppSeams, whose tables of makers are filled from outside and have to cope with a key
 * nobody filled.
 */
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenRegistry.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

namespace vorlo {
namespace {

struct ChooserDelegate {
    virtual ~ChooserDelegate() = default;
    virtual void chosen(int value) = 0;
};
struct OtherDelegate {
    virtual ~OtherDelegate() = default;
};
// Implements both delegate types on purpose: asking for the one it was not stored as must fail
// even though the object really is one, which shows that the type named at setOpener decides.
struct Opener : ChooserDelegate, OtherDelegate {
    void chosen(int value) override { last = value; }
    int last { 0 };
};
// Has no virtual methods and no base class, so a record's type has to be matched without
// dynamic_cast.
struct OrderRecord {
    int total { 0 };
};

class MadeScreen : public ViewController {
public:
    int value { 0 };
};

// "MadeScreen", made with its "value".
void registerMadeScreen(ScreenRegistry& registry)
{
    registry.registerScreen("MadeScreen", [](const ScreenArgs& args) {
        auto screen = std::make_shared<MadeScreen>();
        // A missing "value" falls back to 0, so the 7 and 3 expected below can come just from the
        // arguments.
        screen->value = args.values.value("value", 0);
        return screen;
    });
}

TEST(ScreenRegistry, MakesARegisteredScreenWithItsArgumentsAndNothingForAnUnknownName)
{
    ScreenRegistry registry;
    registerMadeScreen(registry);
    auto screen = std::dynamic_pointer_cast<MadeScreen>(registry.make("MadeScreen", nlohmann::json { { "value", 7 } }));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->value, 7);
    EXPECT_TRUE(registry.has("MadeScreen"));
    EXPECT_FALSE(registry.has("Unknown"));
    EXPECT_EQ(registry.make("Unknown"), nullptr);

    // A double registered first is kept by an install that registers only when absent.
    registry.registerScreenIfAbsent("MadeScreen", [](const ScreenArgs&) { return nullptr; });
    // The second maker would return null, so getting a screen proves that the first is still in
    // place.
    EXPECT_TRUE(registry.make("MadeScreen"));
}

TEST(ScreenRegistry, PushesAMadeScreenOnTheCallersNavigationOnlyWhenBothAreThere)
{
    ScreenRegistry registry;
    registerMadeScreen(registry);
    auto from = std::make_shared<ViewController>();
    EXPECT_FALSE(registry.push(*from, "MadeScreen")); // not in a navigation controller
    auto navigation = std::make_shared<NavigationController>();
    // This gives the caller the navigation controller it lacked above; push finds it through the
    // caller.
    navigation->setViewControllers({ from });
    EXPECT_FALSE(registry.push(*from, "Unknown", {}, false));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(registry.push(*from, "MadeScreen", nlohmann::json { { "value", 3 } }, false));
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto pushed = std::dynamic_pointer_cast<MadeScreen>(navigation->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->value, 3);
}

TEST(ScreenRegistry, OpenerAndRecordsComeBackOnlyAsTheTypeTheyWereGiven)
{
    auto opener = std::make_shared<Opener>();
    auto order = std::make_shared<OrderRecord>();
    ScreenArgs args;
    args.setOpener<ChooserDelegate>(opener);
    args.setRecord(order);

    ASSERT_TRUE(args.opener<ChooserDelegate>().lock());
    args.opener<ChooserDelegate>().lock()->chosen(3);
    EXPECT_EQ(opener->last, 3);
    EXPECT_FALSE(args.opener<OtherDelegate>().lock());
    EXPECT_EQ(args.record<OrderRecord>(), order);
    EXPECT_EQ(args.record<Opener>(), nullptr);

    ScreenArgs none;
    EXPECT_FALSE(none.opener<ChooserDelegate>().lock());
    EXPECT_EQ(none.record<OrderRecord>(), nullptr);

    // Drops the last strong reference. The arguments hold the opener weakly, so they neither keep
    // it alive nor hand out a dead one.
    opener.reset();
    EXPECT_FALSE(args.opener<ChooserDelegate>().lock());
}

TEST(ScreenRegistry, TableSeamsAnswerOnlyTheKeysTheirOwnersFilled)
{
    AppSeams seams;
    seams.tabRoots[AppSeams::TabRoot::VideoList] = [](const std::string&) { return std::make_shared<MadeScreen>(); };
    EXPECT_TRUE(std::dynamic_pointer_cast<MadeScreen>(seams.tabRoot(AppSeams::TabRoot::VideoList, "VideoListViewController")));
    // An unfilled tab still gets a plain controller, since a tab needs something to show, while an
    // unfilled centre menu entry gives null.
    auto plain = seams.tabRoot(AppSeams::TabRoot::Home, "");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(std::dynamic_pointer_cast<MadeScreen>(plain));
    EXPECT_EQ(seams.centerMenuScreen({ .kind = CenterMenuScreen::Kind::AlbumList }), nullptr);
}

}
}
