// The fake school server that a test binary's callback-style requests reach. The shared session
// takes the base address once per run, so a binary whose tests go through it starts one server,
// points the base URL setting at it and keeps it for the run; each test clears its scripts and
// records. The server stops once the tests have run.
//
//     FakeSchoolServer& server = baseUrlServer();
//     server.clearScripts();
#pragma once

#include "tests/support/FakeSchoolServer.h"

#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorlo::test {

class StopsAfterTheTests : public ::testing::Environment {
public:
    explicit StopsAfterTheTests(FakeSchoolServer& server)
        : m_server(server)
    {
    }
    void TearDown() override { m_server.stop(); }

private:
    FakeSchoolServer& m_server;
};

inline FakeSchoolServer& baseUrlServer()
{
    static FakeSchoolServer* server = [] {
        auto* made = new FakeSchoolServer();
        made->start();
        setenv("VORLO_BASE_URL", made->baseUrl().c_str(), 1);
        Settings::reload();
        // Stopped once the tests have run, before the program exits: a request (a picture, say)
        // still being answered while the statics go would read them after they were freed.
        ::testing::AddGlobalTestEnvironment(new StopsAfterTheTests(*made));
        return made;
    }();
    return *server;
}

}
