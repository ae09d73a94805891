#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace vorlo;

TEST(NotificationCenter, CallsObserversInOrderAndFiltersBySender)
{
    auto center = NotificationCenter::create();
    std::vector<std::string> calls;
    int senderA = 0, senderB = 0;
    auto t1 = center->addObserver("N", [&](const Notification& n) { calls.push_back("all:" + n.object.get<std::string>()); });
    auto t2 = center->addObserver("N", [&](const Notification&) { calls.push_back("fromA"); }, &senderA);
    center->post("N", "x", nullptr, &senderB);
    center->post("N", "y", nullptr, &senderA);
    center->post("Other", "z");
    EXPECT_EQ(calls, (std::vector<std::string> { "all:x", "all:y", "fromA" }));
}

TEST(NotificationCenter, ObserverRemovedDuringPostIsNotCalled)
{
    auto center = NotificationCenter::create();
    ObserverToken second;
    int firstCalls = 0, secondCalls = 0;
    auto first = center->addObserver("N", [&](const Notification&) { ++firstCalls; second.reset(); });
    second = center->addObserver("N", [&](const Notification&) { ++secondCalls; });
    center->post("N");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(center->observerCount("N"), 1u);
    first.reset();
    EXPECT_EQ(center->observerCount("N"), 0u);
}
