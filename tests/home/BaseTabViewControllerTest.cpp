// The main tab bar's unread mark, which follows the messaging client while the tab bar shows, also
// after a screen presented over it has gone.
#include "tests/core/AppDelegateFixture.h"

#include "home/BaseTabViewController.h"
#include "platform/media/ImageResources.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

namespace vorlo::test {
namespace {

Json textFrom(const std::string& peer, const std::string& to, const std::string& id)
{
    return Json { { "from", peer }, { "to", to }, { "bodies", Json::array({ { { "type", "txt" }, { "msg", "你好" } } }) },
        { "timestamp", 1000 }, { "msg_id", id } };
}

class BaseTabViewControllerTest : public AppDelegateFixture {
protected:
    BaseTabViewControllerTest()
    {
        useOneMessagingFolderPerProcess("vorlo-home-im");
        m_im = ImClient::shared();
        m_im->registerApp("vorlo#tests", "production");
        m_im->login("parent1", "pw", {});
        m_env.runUntilIdle();
    }
    ~BaseTabViewControllerTest() override
    {
        m_im->removeConversationByChatter("teacher7", true);
        m_im->logoff(false, {});
        m_env.runUntilIdle();
    }
    std::string personCentreImage() const
    {
        auto item = m_delegate->Nav4()->tabBarItem();
        return item && item->image() ? ImageResources::nameOf(*item->image()) : std::string();
    }
    // The client the app uses: asked for once the folder is chosen, since another folder makes another client.
    std::shared_ptr<ImClient> m_im;
};

TEST_F(BaseTabViewControllerTest, TheLastTabFollowsTheUnreadCountAlsoAfterAPresentation)
{
    launch();
    signIn(0);
    auto tabs = std::dynamic_pointer_cast<BaseTabViewController>(m_delegate->tabBarController());
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->isListening());
    std::size_t listeners = m_im->delegateCount();
    EXPECT_EQ(tabs->viewControllers().size(), 5u);
    EXPECT_EQ(personCentreImage(), "index4unsel");

    ASSERT_TRUE(m_im->receiveWireMessage(textFrom("teacher7", "parent1", "m1")));
    m_env.runUntilIdle();
    EXPECT_EQ(personCentreImage(), "index4unsel-red");
    ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("login/tab-bar.png"), 2);

    auto cover = std::make_shared<ViewController>();
    tabs->presentViewController(cover, false);
    m_env.runUntilIdle();
    EXPECT_FALSE(tabs->isListening());
    EXPECT_EQ(m_im->delegateCount(), listeners - 1);
    cover->dismissViewController(false);
    m_env.runUntilIdle();
    EXPECT_TRUE(tabs->isListening());
    EXPECT_EQ(m_im->delegateCount(), listeners) << "listening once, never twice";

    m_im->conversationForChatter("teacher7", ImConversationType::Chat)->markAllMessagesAsRead();
    m_env.runUntilIdle();
    EXPECT_EQ(personCentreImage(), "index4unsel");
    ASSERT_TRUE(m_im->receiveWireMessage(textFrom("teacher7", "parent1", "m2")));
    m_env.runUntilIdle();
    EXPECT_EQ(personCentreImage(), "index4unsel-red");
}

}
}
