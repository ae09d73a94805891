// LaunchedApp: the app launched as the program launches it (a fresh application, seams and session
// record, the messaging stand-in's folder in the test's sandbox), and put back when it goes.
//
//     std::optional<LaunchedApp> app;
//     app.emplace(env);            // after the settings the launch reads
//     app->delegate->window();
#pragma once

#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/SignedInUser.h"
#include "core/stores/UserInfo.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/Application.h"
#include "tests/support/TestEnvironment.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo::test {

class LaunchedApp {
public:
    explicit LaunchedApp(TestEnvironment& env)
    {
        Application::shared().reset();
        AppSeams::reset();
        UserInfo::clearUserInfo();
        ImClient::setSharedFolder(env.root() / "im");
        delegate = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(delegate);
        Application::shared().launch(Json::object());
        env.runUntilIdle();
    }
    ~LaunchedApp()
    {
        Application::shared().reset();
        SignedInUser::setReader(nullptr);
        UserInfo::clearUserInfo();
    }
    LaunchedApp(const LaunchedApp&) = delete;
    LaunchedApp& operator=(const LaunchedApp&) = delete;

    std::shared_ptr<AppDelegate> delegate;
};

}
