/*
 * Checks how chat messages become display models and how outgoing messages are built. Bodies are
 * received through the environment's client or sent with the send helper, and the resulting
 * ImMessage goes to the model manager, whose fields are compared with the body. Building a model
 * can also write to the message: a voice without an extension gets one. The client and the
 * signed-in user are shared objects, so several tests set them up first and pump the environment
 * before reading results.
 */
#include "tests/chat/ChatTestSupport.h"

#include "chat/conversation/ChatSenderExtension.h"
#include "chat/conversation/ChatSendHelper.h"
#include "chat/conversation/input/Emoji.h"
#include "chat/conversation/MessageModelManager.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"

#include <fstream>

namespace vorlo {
namespace {

using test::ChatEnvironment;
using test::kChatMe;
using test::kChatPeer;

// Fills a picture of the given size, encodes it as JPEG and writes it to path, whose directory
// must exist. The stream is a temporary that closes at the end of its statement, so the file is
// complete when the path is returned.
std::string writePicture(const std::filesystem::path& path, int width, int height)
{
    ImageContext context({ static_cast<double>(width), static_cast<double>(height) }, true, 1);
    context.fillRect({ 0, 0, static_cast<double>(width), static_cast<double>(height) }, Color::rgb(200, 30, 30));
    auto jpeg = context.image()->jpegData(0.8);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    return path.string();
}

class ChatModels : public ::testing::Test {
protected:
    ChatEnvironment env;
};

TEST_F(ChatModels, FiveKindsReceived)
{
    // The body carries only this path, not the bytes, so the model has to hand the same string
    // back as imageRemoteURL.
    auto picture = env.im->putRemoteFile("p.jpg", "jpeg bytes");
    auto image = ImMessageBody::makeImage("", "image.jpg", { 400, 300 });
    image.remotePath = picture;
    image.thumbnailSize = { 120, 90 };
    auto video = ImMessageBody::makeVideo("", 12, { 640, 480 });
    auto voice = ImMessageBody::makeVoice("", 7);
    auto text = env.receive(ImMessageBody::makeText("hi [:D]"));
    auto img = env.receive(image);
    auto vid = env.receive(video);
    auto loc = env.receive(ImMessageBody::makeLocation(31.2, 121.5, "人民广场"));
    auto aud = env.receive(voice);

    auto t = MessageModelManager::modelWithMessage(text);
    EXPECT_EQ(t->type, 1);
    EXPECT_FALSE(t->isSender);
    EXPECT_EQ(t->username, kChatPeer);
    // The text arrives with the code "[:D]" and the model holds the emoji U+1F603 in its place.
    EXPECT_EQ(t->content, "hi " + Emoji::emojiWithCode(0x1F603));
    EXPECT_EQ(t->messageId(), text->messageId);

    auto i = MessageModelManager::modelWithMessage(img);
    EXPECT_EQ(i->type, 2);
    EXPECT_EQ(i->size, (Size { 400, 300 }));
    EXPECT_EQ(i->thumbnailSize, (Size { 120, 90 }));
    EXPECT_EQ(i->imageRemoteURL, picture);
    EXPECT_FALSE(i->image);

    auto v = MessageModelManager::modelWithMessage(vid);
    EXPECT_EQ(v->type, 3);
    // The video body was given one size, 640 by 480, and no thumbnail size, so both model fields
    // must agree.
    EXPECT_EQ(v->thumbnailSize, v->size);

    auto l = MessageModelManager::modelWithMessage(loc);
    EXPECT_EQ(l->type, 4);
    EXPECT_EQ(l->address, "人民广场");
    EXPECT_DOUBLE_EQ(l->latitude, 31.2);
    EXPECT_DOUBLE_EQ(l->longitude, 121.5);

    auto a = MessageModelManager::modelWithMessage(aud);
    EXPECT_EQ(a->type, 5);
    EXPECT_EQ(a->time, 7);
    ASSERT_TRUE(a->chatVoice);
    EXPECT_FALSE(a->isPlaying);
}

TEST_F(ChatModels, OwnPictureShowsItsThumbnailAndVideoItsFrame)
{
    auto path = writePicture(env.root() / "shot.jpg", 60, 40);
    auto sent = ChatSendHelper::sendImageMessageWithImage(Image::contentsOfFile(path), kChatPeer, false, false, Json());
    ASSERT_TRUE(sent);
    // Lets the send finish before the model is built from the message.
    env.runUntilIdle();
    auto model = MessageModelManager::modelWithMessage(sent);
    EXPECT_TRUE(model->isSender);
    ASSERT_TRUE(model->image);
    // An own picture uses one image for both fields and offers no remote URL, unlike the received
    // picture, which has a URL and no image.
    EXPECT_EQ(model->image, model->thumbnailImage);
    EXPECT_TRUE(model->imageRemoteURL.empty());
    EXPECT_EQ(model->size, (Size { 60, 40 }));
    const auto& body = *sent->firstBody();
    EXPECT_EQ(body.displayName, "image.jpg");
    EXPECT_DOUBLE_EQ(body.compressionQuality, 0.6);
    EXPECT_DOUBLE_EQ(ChatSendHelper::imageOptions().compressionQuality, 0.6);

    // A missing thumbnail file leaves both pictures empty.
    auto video = ImMessageBody::makeVideo("", 3, { 100, 50 });
    // Nothing is written at this path, so loading the thumbnail has to fail quietly.
    video.thumbnailLocalPath = (env.root() / "none.jpg").string();
    auto vid = MessageModelManager::modelWithMessage(env.receive(video));
    EXPECT_FALSE(vid->thumbnailImage);
    EXPECT_FALSE(vid->image);
}

TEST_F(ChatModels, VoiceWithoutExtensionIsStoredUnplayed)
{
    auto bare = env.receive(ImMessageBody::makeVoice("", 3));
    auto played = env.receive(ImMessageBody::makeVoice("", 4), 0, Json { { "isPlayed", true } });
    // Building the model is what gives the bare voice its extension, so it must come before the
    // check of bare->ext. The voice received with isPlayed true keeps its value.
    auto first = MessageModelManager::modelWithMessage(bare);
    EXPECT_FALSE(first->isPlayed);
    env.runUntilIdle();
    EXPECT_EQ(bare->ext, (Json { { "isPlayed", false } }));
    EXPECT_TRUE(MessageModelManager::modelWithMessage(played)->isPlayed);

    // Read back after a restart of the client.
    env.im.reset();
    // The fixture's client reference is dropped first, then the shared folder is moved away and
    // back, so that shared() is asked for a client over the same stored data.
    ImClient::setSharedFolder(env.root() / "elsewhere");
    ImClient::setSharedFolder(env.root() / "Library" / "IM");
    auto again = ImClient::shared();
    // A false result means that registering succeeded. The login has no callback, so the loop is
    // run until idle before the conversation is read.
    ASSERT_FALSE(again->registerApp("vorlo-org#vorlo-app", "production"));
    again->login(kChatMe, "chat-test-password", nullptr);
    env.runUntilIdle();
    // Looks the message up by id in the new client, so the flag is checked on the stored copy and
    // not on the object still held in bare.
    auto stored = again->conversationForChatter(kChatPeer, ImConversationType::Chat)->loadMessageWithId(bare->messageId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ext, (Json { { "isPlayed", false } }));
}

TEST_F(ChatModels, OtherKindsGetOnlyTheCommonFields)
{
    auto file = MessageModelManager::modelWithMessage(env.receive(ImMessageBody::makeFile("", "a.pdf")));
    EXPECT_EQ(file->type, 6);
    EXPECT_TRUE(file->content.empty());
    EXPECT_EQ(file->time, 0);
    EXPECT_EQ(file->username, kChatPeer);
}

TEST_F(ChatModels, SenderExtensionByRelationAndUserType)
{
    auto user = UserInfo::sharedUserInfo();
    // Relations 1 to 6 have their own words; 7 and a null relation both fall back to the general
    // "家长".
    const std::pair<Json, const char*> relations[] {
        { 1, "小明的妈妈" }, { 2, "小明的爸爸" }, { 3, "小明的爷爷" }, { 4, "小明的奶奶" },
        { 5, "小明的外公" }, { 6, "小明的外婆" }, { 7, "小明的家长" }, { Json(), "小明的家长" },
    };
    for (const auto& [relation, name] : relations) {
        user->relation = relation;
        // A parent's name is put together from the child's name and the relation, so relation 2
        // gives "小明的爸爸".
        EXPECT_EQ(chatSenderExtension("王老师", "logo/t.png"),
            (Json { { "fromHeadUrl", "logo/me.png" }, { "fromChatName", name }, { "toHeadUrl", "logo/t.png" }, { "toChatName", "王老师" } }))
            << relation;
    }
    // With user type 1 the sender goes by userName, and the relation left over from the loop no
    // longer matters.
    user->userType = 1;
    user->userName = "李老师";
    EXPECT_EQ(chatSenderExtension("小红的爸爸", "")["fromChatName"], "李老师");
    // No "toHeadUrl" without the contact's avatar.
    EXPECT_FALSE(chatSenderExtension("小红的爸爸", "").contains("toHeadUrl"));
    // An empty avatar leaves the key out altogether instead of sending an empty string.
    user->setLogoUrl("");
    EXPECT_FALSE(chatSenderExtension("小红的爸爸", "x").contains("fromHeadUrl"));
}

TEST_F(ChatModels, TextsTravelAsCodesWithTheExtension)
{
    // U+1F44D has to leave as "[(D)]" and come back as the same emoji, so the shown and the sent
    // text differ.
    std::string shown = "好 " + Emoji::emojiWithCode(0x1F44D);
    Json ext = chatSenderExtension("王老师", "logo/t.png");
    auto sent = ChatSendHelper::sendTextMessageWithString(shown, kChatPeer, false, false, ext);
    ASSERT_TRUE(sent);
    Json wire = sent->toWire();
    EXPECT_EQ(wire["from"], kChatMe);
    EXPECT_EQ(wire["to"], kChatPeer);
    ASSERT_EQ(wire["bodies"].size(), 1u);
    EXPECT_EQ(wire["bodies"][0]["msg"], "好 [(D)]");
    EXPECT_EQ(wire["ext"], ext);
    // The peer's side shows the emoji again.
    EXPECT_EQ(MessageModelManager::modelWithMessage(sent)->content, shown);

    // A null extension must not produce an "ext" key on the wire.
    auto location = ChatSendHelper::sendLocationLatitude(1.5, 2.5, "x", kChatPeer, false, false, Json());
    EXPECT_EQ(location->toWire()["bodies"][0]["type"], "loc");
    EXPECT_FALSE(location->toWire().contains("ext"));
    // Gives the voice body a real file that starts with the AMR header. The temporary stream has
    // closed it before the send begins.
    std::ofstream(env.root() / "v.amr", std::ios::binary) << "#!AMR\n";
    auto voice = ChatSendHelper::sendVoice(ImMessageBody::makeVoice((env.root() / "v.amr").string(), 2), kChatPeer, false, false, ext);
    EXPECT_EQ(voice->toWire()["bodies"][0]["type"], "audio");
}

}
}
