// What the score screen tests stand on: the coupon screens' fixture (fake server, signed-in parent,
// the mall's registrations, a shown navigation, screen doubles) with the local cache opened in the
// test's sandbox, GET answers, the signed-in teacher and a window tap on a table row.
#pragma once

#include "tests/mall/coupons/CouponScreenFixture.h"

#include "core/stores/DataManager.h"
#include "core/stores/UserInfo.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace vorlo::test {

class ScoreScreenFixture : public CouponScreenFixture {
protected:
    ScoreScreenFixture()
    {
        DataManager::initDatabase();
        UserInfo::sharedUserInfo()->isVirtualSchoolAccount = false;
    }

    void answerGet(const std::string& target, const Json& value) { server.answer("GET", target, FakeSchoolServer::Answer::envelope(value)); }
    void enqueueGet(const std::string& target, const Json& value) { server.enqueue("GET", target, FakeSchoolServer::Answer::envelope(value)); }
    void stallGet(const std::string& target, const Json& value)
    {
        auto stalled = FakeSchoolServer::Answer::envelope(value);
        stalled.stall = true;
        server.answer("GET", target, stalled);
    }
    std::vector<FakeSchoolServer::Request> gets(const std::string& target) const { return server.requestsTo("GET", target); }

    void signInTeacher(Json classId = 5)
    {
        auto user = UserInfo::sharedUserInfo();
        user->account = "13900000002";
        user->userId = 12;
        user->userType = 1;
        user->classId = std::move(classId);
        user->permission = "sch:homework:edit,album:info:upload";
    }

    // A finger's tap on row `row` of `section` of `table` (scrolled into view first).
    void tapRow(TableView& table, int row, int section = 0)
    {
        window->layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath(IndexPath::forRow(row, section));
        ASSERT_TRUE(cell) << "no row " << row << " in section " << section;
        tap(*cell);
    }
    void writeScorePng(const std::string& name)
    {
        window->layoutIfNeeded();
        ViewRenderer::writePng(*window, test::drawingPath("score/" + name), 2);
    }
};

}
