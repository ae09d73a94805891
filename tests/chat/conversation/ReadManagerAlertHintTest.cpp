/*
 * Exercises the shared read manager, the alert view, and the hints and progress overlays of chat
 * screens. Voice tests feed models to the manager and record each previous and current pair it
 * reports, while picture tests look at the browser it presents. Alerts report the index of the
 * tapped button to a completion. Timed parts move the environment's clock forward instead of
 * sleeping, and the manager outlives a single test, so leftover state must be cleared first.
 */
#include "tests/chat/ChatTestSupport.h"

#include "chat/conversation/IMAlertView.h"
#include "chat/conversation/MessageModelManager.h"
#include "chat/conversation/MessageReadManager.h"
#include "chat/ViewControllerHUD.h"
#include "platform/media/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"

namespace vorlo {
namespace {

using test::ChatEnvironment;
using test::ScreenEnvironment;

TEST(VoiceState, SwitchingStoppingAndTheStoredPlayedFlag)
{
    ChatEnvironment env;
    auto manager = MessageReadManager::defaultManager();
    // The manager is shared, so a voice left playing by an earlier test would otherwise be
    // reported as the previous one here.
    manager->stopMessageAudioModel();
    auto first = MessageModelManager::modelWithMessage(env.receive(ImMessageBody::makeVoice("", 2)));
    auto second = MessageModelManager::modelWithMessage(env.receive(ImMessageBody::makeVoice("", 3), 0, Json { { "isPlayed", true } }));
    // Building the model for the voice without an extension stores it as unplayed; that settles
    // before playing sets the flag to true.
    env.runUntilIdle();
    std::vector<std::pair<std::shared_ptr<MessageModel>, std::shared_ptr<MessageModel>>> updates;
    auto record = [&](const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current) {
        updates.emplace_back(previous, current);
    };

    // The result is true when the given voice is now the playing one, and the call itself marks it
    // as playing and played.
    EXPECT_TRUE(manager->prepareMessageAudioModel(first, record));
    EXPECT_TRUE(first->isPlaying);
    EXPECT_TRUE(first->isPlayed);
    EXPECT_EQ(first->message->ext["isPlayed"], true);
    // Read through the conversation by id, to see that the played flag reached the store as well
    // as the message in hand.
    auto stored = env.im->conversationForChatter(test::kChatPeer, ImConversationType::Chat)->loadMessageWithId(first->messageId());
    EXPECT_EQ(stored->ext["isPlayed"], true);

    // A second voice while one plays: the first stops, the second plays, both are reported.
    EXPECT_TRUE(manager->prepareMessageAudioModel(second, record));
    EXPECT_FALSE(first->isPlaying);
    EXPECT_TRUE(second->isPlaying);
    // The first start made one report and the switch one more, so the switch is a single report at
    // index 1.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1], std::make_pair(first, second));

    // The playing voice tapped again stops.
    EXPECT_FALSE(manager->prepareMessageAudioModel(second, record));
    EXPECT_FALSE(second->isPlaying);
    // Stopping reports the stopped voice as previous and null as current.
    EXPECT_EQ(updates[2], std::make_pair(second, std::shared_ptr<MessageModel>()));
    EXPECT_FALSE(manager->audioMessageModel());

    // A text model does nothing and reports nothing.
    auto text = MessageModelManager::modelWithMessage(env.receive(ImMessageBody::makeText("x")));
    EXPECT_FALSE(manager->prepareMessageAudioModel(text, record));
    // Still three reports: the start, the switch and the stop.
    EXPECT_EQ(updates.size(), 3u);

    EXPECT_TRUE(manager->prepareMessageAudioModel(first, record));
    // Returns the voice it stopped, or null when nothing was playing, as the second call shows.
    EXPECT_EQ(manager->stopMessageAudioModel(), first);
    EXPECT_FALSE(first->isPlaying);
    EXPECT_FALSE(manager->stopMessageAudioModel());
}

TEST(PictureBrowser, ShowsImagesAndUrlsFullScreen)
{
    ScreenEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = env.showWindow(root);
    auto manager = MessageReadManager::defaultManager();
    auto picture = Image::imageWithColor(Color::rgb(1, 2, 3));
    // The list may mix images and URL strings. The null image is skipped, so three entries give
    // two photos and the URL keeps index 1.
    manager->showBrowserWithImages(*root, { picture, std::string("http://127.0.0.1:9/a.jpg"), std::shared_ptr<Image>() });
    env.advanceBy(seconds(1));
    ASSERT_EQ(manager->photos().size(), 2u);
    EXPECT_EQ(manager->numberOfPhotosInPhotoBrowser(), 2u);
    EXPECT_EQ(manager->photoAtIndex(1)->url, "http://127.0.0.1:9/a.jpg");
    // An index just past the end gives null instead of failing.
    EXPECT_FALSE(manager->photoAtIndex(2));
    EXPECT_EQ(root->presentedViewController(), manager->photoNavigationController());
    EXPECT_EQ(manager->photoNavigationController()->modalTransitionStyle(), ModalTransitionStyle::CrossDissolve);
    EXPECT_FALSE(manager->photoBrowser()->enableGrid);
    root->dismissViewController(false);
    // An empty list shows the last photos again.
    manager->showBrowserWithImages(*root, {});
    EXPECT_EQ(manager->photos().size(), 2u);
    root->dismissViewController(false);
}

TEST(ChatAlert, ButtonIndexesAndNoButtons)
{
    ScreenEnvironment env;
    std::vector<int> pressed;
    auto completion = [&](int index, IMAlertView&) { pressed.push_back(index); };
    // Without a cancel title or other buttons nobody could close the alert, so null is returned
    // and nothing is shown.
    EXPECT_FALSE(IMAlertView::showAlertWithTitle("提示", "x", completion, "", {}));
    EXPECT_TRUE(AlertView::visibleAlerts().empty());

    auto alert = IMAlertView::showAlertWithTitle("提示", "确定删除全部消息？", completion, "取消", { "确定", "再想想" });
    ASSERT_TRUE(alert);
    // A cancel button takes index 0 and the others follow, so "确定" is 1 and "再想想" is 2.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "再想想");
    EXPECT_TRUE(alert->tapButton("确定"));
    auto second = IMAlertView::showAlertWithTitle("", "", completion, "", { "好" });
    // Without a cancel button its index is -1 and the other buttons start at 0, which is why the
    // two taps record 1 and then 0.
    EXPECT_EQ(second->cancelButtonIndex(), -1);
    EXPECT_TRUE(second->tapButtonAtIndex(0));
    EXPECT_EQ(pressed, (std::vector<int> { 1, 0 }));
    // make builds the alert without showing it.
    EXPECT_FALSE(IMAlertView::make("a", "b", completion, "c", {})->isVisible());
}

TEST(ChatHints, PlaceLetTouchesThroughAndHideThemselves)
{
    // below is the distance from the middle of the screen to the middle of the hint's box. It
    // depends on the screen size, and the offset is added to it: 200 with -40 gives 160.
    const struct {
        Size screen;
        double offset;
        double below;
    } cases[] { { { 320, 568 }, 0, 200 }, { { 375, 667 }, 0, 150 }, { { 320, 568 }, -40, 160 }, { { 375, 667 }, -40, 110 } };
    for (const auto& c : cases) {
        ScreenEnvironment env(c.screen);
        auto window = env.showWindow(std::make_shared<ViewController>());
        auto hint = showHint("正在下载语音，请稍后点击", c.offset);
        ASSERT_TRUE(hint);
        hint->layoutIfNeeded();
        EXPECT_EQ(hint->superview(), window);
        EXPECT_DOUBLE_EQ(hint->boxFrame().midY() - c.screen.height / 2, c.below);
        // Tests the very middle of the box, at (160, 484) in the first case, where a touch must
        // pass to what lies beneath.
        EXPECT_FALSE(hint->hitTest({ c.screen.width / 2, c.screen.height / 2 + c.below }));
        EXPECT_EQ(hint->margin(), 10);
        // Still there after 1.9 seconds and gone after 2.4, so the hint's lifetime ends between
        // the two.
        env.advanceBy(seconds(1.9));
        EXPECT_TRUE(hint->superview());
        env.advanceBy(seconds(0.5));
        EXPECT_FALSE(hint->superview());
    }
}

TEST(ChatHud, OneCurrentOverlayPerScreen)
{
    ScreenEnvironment env;
    auto screen = std::make_shared<ViewController>();
    auto window = env.showWindow(screen);
    showHudInView(*screen, screen->view(), "正在下载图片...");
    auto first = currentHud(*screen);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->labelText(), "正在下载图片...");
    // Unlike a hint, the overlay catches touches even in the corner, away from its label.
    EXPECT_TRUE(first->hitTest({ 10, 10 }));
    // Showing again makes a new current overlay but does not hide the old one. hideHud acts on the
    // current one, so the first is still showing at the end.
    showHudInView(*screen, screen->view(), "again");
    auto second = currentHud(*screen);
    EXPECT_NE(first, second);
    hideHud(*screen);
    env.advanceBy(seconds(1));
    EXPECT_FALSE(second->isShowing());
    EXPECT_TRUE(first->isShowing());
}

}
}
