// What the album tests stand on: a signed-in teacher in the session record and the server's base
// address pointed at a fake school server.
#pragma once

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "core/stores/UserInfo.h"
#include "tests/core/RequestFixture.h"
#include "tests/support/BaseUrlServer.h"
#include "tests/support/FakeSchoolServer.h"

#include "platform/foundation/Settings.h"

#include <cstdlib>
#include <string>

namespace vorlo::test {

inline void signInTeacher(std::string permission = "album:info:upload")
{
    auto user = UserInfo::sharedUserInfo();
    user->account = "13900000002";
    user->userId = 7;
    user->userType = 1;
    user->schoolId = 3;
    user->classId = 5;
    user->permission = std::move(permission);
    user->setLogoUrl("logo/teacher.jpg");
}

inline std::string deviceDigest() { return MD5::md5(DeviceIdTool::UDID16()); }

// Points the base URL setting at `server` for the object's life.
class ServerBase {
public:
    explicit ServerBase(const FakeSchoolServer& server)
    {
        setenv("VORLO_BASE_URL", server.baseUrl().c_str(), 1);
        Settings::reload();
    }
    ~ServerBase()
    {
        unsetenv("VORLO_BASE_URL");
        Settings::reload();
    }
    ServerBase(const ServerBase&) = delete;
    ServerBase& operator=(const ServerBase&) = delete;
};

// One server for the whole test run: the callback-style requests' session takes the server's
// address once, at its first use, so every album test that sends them talks to this server.
inline FakeSchoolServer& sharedAlbumServer() { return baseUrlServer(); }

// The request tests' recorder of answers and failures with their tags.
using AnswerRecorder = RecordingDelegate;

}
