// What the photo browser tests share: swiping the paging view to a page, and waiting for the
// fake server to have seen a number of posts to a path.
#pragma once

#include "albums/browser/PhotoBrowser.h"
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlo::test {

// Scrolls the browser's paging view so that `index` is the page shown.
inline void swipeBrowserTo(PhotoBrowser& browser, int index)
{
    auto scroll = browser.photoScrollView();
    scroll->setContentOffset({ scroll->bounds().size.width * index, 0 });
}

// The posts to `path` once at least `count` have arrived (a failed expectation when they do not).
inline std::vector<FakeSchoolServer::Request> waitForPosts(TestEnvironment& env, const FakeSchoolServer& server, const std::string& path,
    std::size_t count)
{
    EXPECT_TRUE(env.runUntil([&] { return server.requestsTo("POST", path).size() >= count; }, seconds(20))) << path;
    return server.requestsTo("POST", path);
}

}
