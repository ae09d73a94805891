// What the chat tests stand on: the screen environment with the app's messaging client in the
// test's sandbox, signed in as the parent, and helpers that play the peer through the client's
// service side.
#pragma once

#include "tests/widgets/ScreenTestSupport.h"

#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/sdk/im/ImClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo::test {

inline const std::string kChatMe = "13800000001";
inline const std::string kChatPeer = "13900000002";

class ChatEnvironment : public ScreenEnvironment {
public:
    explicit ChatEnvironment(Size screen = { 375, 667 })
        : ScreenEnvironment(screen)
    {
        ImClient::setSharedFolder(root() / "Library" / "IM");
        im = ImClient::shared();
        im->registerApp("vorlo-org#vorlo-app", "production");
        std::optional<ImError> failure { ImError {} };
        im->login(kChatMe, "chat-test-password", [&](const Json&, const std::optional<ImError>& e) { failure = e; });
        runUntilIdle();
        EXPECT_FALSE(failure);
        auto user = UserInfo::sharedUserInfo();
        user->account = kChatMe;
        user->userType = 0;
        user->babyName = "小明";
        user->relation = 1;
        user->setLogoUrl("logo/me.png");
        user->imgBaseUrl = "http://127.0.0.1:9/";
        // As the app delegate installs it at launch.
        SignedInUser::setReader([] {
            auto user = UserInfo::sharedUserInfo();
            return SignedInUserFields { user->userId, user->userType, user->relation, user->babyName, user->imgBaseUrl };
        });
        Locale::setCurrent(Locale("zh_CN"));
        TimeZone::setCurrent(TimeZone::gmt());
    }
    ~ChatEnvironment()
    {
        im.reset();
        SignedInUser::setReader(nullptr);
        Locale::resetCurrent();
        TimeZone::resetCurrent();
        ImClient::setSharedFolder({});
    }

    // A message from the peer with one body, received now (or at `timestampMs`).
    std::shared_ptr<ImMessage> receive(ImMessageBody body, std::int64_t timestampMs = 0, Json ext = Json())
    {
        auto message = std::make_shared<ImMessage>();
        message->from = kChatPeer;
        message->to = kChatMe;
        message->timestamp = timestampMs;
        message->bodies.push_back(std::move(body));
        message->ext = std::move(ext);
        EXPECT_TRUE(im->receiveMessage(message));
        return message;
    }

    std::shared_ptr<ImClient> im;
};

}
