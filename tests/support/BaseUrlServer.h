// The fake school server that a test binary's callback-style requests reach. The shared session
// takes the base address once per run, so a binary whose tests go through it starts one server,
// points the base URL setting at it and keeps it for the run; each test clears its scripts and
// records.
//
//     FakeSchoolServer& server = baseUrlServer();
//     server.clearScripts();
#pragma once

#include "tests/support/FakeSchoolServer.h"

#include "platform/foundation/Settings.h"

#include <cstdlib>

namespace vorlo::test {

inline FakeSchoolServer& baseUrlServer()
{
    static FakeSchoolServer* server = [] {
        auto* made = new FakeSchoolServer();
        made->start();
        setenv("VORLO_BASE_URL", made->baseUrl().c_str(), 1);
        Settings::reload();
        return made;
    }();
    return *server;
}

}
