// The push settings against the fake school server: switches from the session record, the layout by
// role, and each change sent at once, kept on acceptance and put back on refusal or failure.
#include "tests/account/SignedInScreenFixture.h"

#include "home/HomeInstall.h"
#include "home/PushManageViewController.h"

#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Switch.h"
#include "widgets/popups/ActivityView.h"

namespace vorlo::test {
namespace {

class PushManageFlow : public SignedInScreenFixture {
protected:
    std::shared_ptr<PushManageViewController> openPushSettings()
    {
        installHomeFeature(AppSeams::shared());
        auto screen = std::dynamic_pointer_cast<PushManageViewController>(AppSeams::shared().screens.make("PushManageViewController"));
        EXPECT_TRUE(screen);
        if (screen)
            show(screen);
        return screen;
    }
    void answerPush(const Json& envelope) { server.answer("GET", "member.do?push", FakeSchoolServer::Answer::envelope(envelope)); }
    // Waits until every change sent has its answer or failure.
    bool waitForAnswers(std::size_t count)
    {
        return env.runUntil([&] {
            return std::count_if(env.logLines.begin(), env.logLines.end(), [](const std::string& line) {
                return line == "answer 3116" || line.rfind("request 3116 failed", 0) == 0;
            }) == static_cast<long>(count);
        });
    }
    static bool overlayShows(PushManageViewController& screen) { return screen.progress()->superview() != nullptr; }
};

TEST_F(PushManageFlow, EachSwitchShowsItsRecordFieldAndCarriesItsType)
{
    struct Case {
        int type;
        Json UserInfo::*field;
        Json value;
        bool on;
    };
    const Case cases[] = {
        { 1, &UserInfo::noticePush, 1, false },
        { 2, &UserInfo::inforPush, 0, true },
        { 3, &UserInfo::entrancePush, nullptr, true },
        { 4, &UserInfo::homeworkPush, 2, true },
        { 5, &UserInfo::photoPush, "1", false },
        { 6, &UserInfo::foodPush, -1, true },
        { 7, &UserInfo::coursePush, 1, false },
        { 9, &UserInfo::taskPush, "on", true },
    };
    auto user = UserInfo::sharedUserInfo();
    for (const Case& c : cases)
        (*user).*c.field = c.value;
    auto screen = openPushSettings();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->titleLabel()->text(), "推送管理");
    EXPECT_EQ(PushManageViewController::pushTypes(), (std::vector<int> { 1, 2, 5, 9, 3, 4, 6, 7 }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto control = screen->switchForType(c.type);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->tag(), c.type);
        EXPECT_EQ(control->isOn(), c.on);
    }
    EXPECT_FALSE(screen->switchForType(8)) << "there is no push type 8";
    // A type outside the table changes neither the record nor a switch.
    Json before = { user->noticePush, user->inforPush, user->entrancePush, user->homeworkPush, user->photoPush, user->foodPush,
        user->coursePush, user->taskPush };
    screen->setSwitch(8, 1);
    screen->resetSwitch(8, false);
    EXPECT_EQ(before, (Json { user->noticePush, user->inforPush, user->entrancePush, user->homeworkPush, user->photoPush, user->foodPush,
                          user->coursePush, user->taskPush }));
    for (const Case& c : cases)
        EXPECT_EQ(screen->switchForType(c.type)->isOn(), c.on) << c.type;
    EXPECT_EQ(screen->bgView->layer()->cornerRadius(), 5);
}

TEST_F(PushManageFlow, TeachersSeeTheTaskRowAndEverybodyElseTheParentsRows)
{
    struct Case {
        int userType;
        bool taskShown;
        bool othersShown;
    };
    double fullPanel = 0;
    double othersY = 0;
    for (const Case& c : { Case { 1, true, false }, Case { 0, false, true }, Case { 2, false, true } }) {
        SCOPED_TRACE(c.userType);
        signIn(c.userType, 5);
        auto screen = PushManageViewController::create();
        if (c.userType == 1) {
            // The layout as built, before the role decides.
            auto plain = PushManageViewController::create();
            Nib::load(PushManageViewController::kNibName, plain.get());
            fullPanel = plain->bgView->frame().height();
            othersY = plain->othersBg->frame().y();
        }
        show(screen);
        EXPECT_EQ(!screen->taskView->isHidden(), c.taskShown);
        EXPECT_EQ(!screen->othersBg->isHidden(), c.othersShown);
        if (c.userType == 1) {
            EXPECT_EQ(screen->bgView->frame().height(), PushManageViewController::kTeacherPanelHeight);
            EXPECT_EQ(screen->othersBg->frame().y(), othersY);
            writePng("push-teacher.png");
        } else {
            EXPECT_EQ(screen->bgView->frame().height(), fullPanel - 45);
            EXPECT_EQ(screen->othersBg->frame().y(), othersY - 45);
            EXPECT_EQ(screen->othersBg->frame().y(), screen->taskView->frame().y()) << "the parents' rows take the task row's place";
            writePng("push-parent-" + std::to_string(c.userType) + ".png");
        }
    }
}

TEST_F(PushManageFlow, AnAcceptedChangeIsKeptInTheSessionRecord)
{
    signIn(0, 5);
    answerPush({ { "result", 0 } });
    auto screen = openPushSettings();
    ASSERT_TRUE(screen);
    auto notices = screen->infoPushSwitch;
    ASSERT_TRUE(notices->isOn());
    tap(*notices);
    EXPECT_FALSE(notices->isOn());
    EXPECT_EQ(screen->selectTag(), 1);
    EXPECT_FALSE(screen->selectFlag());
    EXPECT_TRUE(overlayShows(*screen));
    ASSERT_TRUE(waitForAnswers(1));

    auto requests = server.requestsTo("GET", "member.do?push");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "push&imei=" + MD5::md5(DeviceIdTool::UDID16()) + "&userId=21&userType=0&status=1&pushType=1");
    EXPECT_EQ(UserInfo::sharedUserInfo()->noticePush, 1);
    EXPECT_FALSE(notices->isOn());
    EXPECT_FALSE(overlayShows(*screen));
    EXPECT_TRUE(env.toasts.empty());

    // And on again: status 0.
    tap(*notices);
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(server.requestsTo("GET", "member.do?push").back().queryValue("status"), "0");
    EXPECT_EQ(UserInfo::sharedUserInfo()->noticePush, 0);
    EXPECT_TRUE(notices->isOn());
}

TEST_F(PushManageFlow, ARefusalOrAFailurePutsTheSwitchBack)
{
    struct Case {
        const char* name;
        FakeSchoolServer::Answer answer;
        std::vector<std::string> toasts;
    };
    auto dropped = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    dropped.dropConnection = true;
    const Case cases[] = {
        { "refused", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "设置失败，请稍后再试" } }), { "设置失败，请稍后再试" } },
        { "signed in elsewhere", FakeSchoolServer::Answer::envelope({ { "result", 5 }, { "failInfo", "请重新登录" } }), { "请重新登录" } },
        { "refused with nothing to read", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "(null)" } }), { "操作失败" } },
        { "refused with a number", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", 7 } }), { "操作失败" } },
        { "transport failure", dropped, { "操作失败" } },
        { "no envelope", FakeSchoolServer::Answer::text("busy", "text/html", 502), { "操作失败" } },
    };
    signIn(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.toasts.clear();
        env.logLines.clear();
        UserInfo::sharedUserInfo()->taskPush = 1;
        server.answer("GET", "member.do?push", c.answer);
        auto screen = openPushSettings();
        ASSERT_TRUE(screen);
        auto task = screen->taskPushSwitch;
        ASSERT_FALSE(task->isOn());
        tap(*task);
        EXPECT_TRUE(task->isOn());
        ASSERT_TRUE(waitForAnswers(1));
        EXPECT_EQ(server.requestsTo("GET", "member.do?push").back().queryValue("pushType"), "9");
        EXPECT_FALSE(task->isOn()) << "back to off";
        EXPECT_EQ(UserInfo::sharedUserInfo()->taskPush, 1);
        EXPECT_EQ(env.toasts, c.toasts);
        EXPECT_FALSE(overlayShows(*screen));
        server.clearRequests();
    }
}

TEST_F(PushManageFlow, TwoChangesInFlightEachActOnTheirOwnSwitch)
{
    signIn(0, 5);
    server.respond("GET", "member.do?push", [](const FakeSchoolServer::Request& request) {
        // The server refuses the photos and takes everything else.
        if (request.queryValue("pushType") == "5")
            return FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "相册推送暂不能关闭" } });
        return FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    });
    auto screen = openPushSettings();
    ASSERT_TRUE(screen);
    // Changed one after the other before either answer is in (the overlay keeps a finger from doing
    // this, so the changes are made in code).
    screen->homeworkPushSwitch->setOn(false);
    screen->switchChange(*screen->homeworkPushSwitch);
    screen->photoPushSwitch->setOn(false);
    screen->switchChange(*screen->photoPushSwitch);
    EXPECT_EQ(screen->selectTag(), 5);
    ASSERT_TRUE(waitForAnswers(2));

    auto user = UserInfo::sharedUserInfo();
    EXPECT_EQ(user->homeworkPush, 1) << "the homework change was accepted";
    EXPECT_FALSE(screen->homeworkPushSwitch->isOn());
    EXPECT_TRUE(json::isNull(user->photoPush)) << "the refused photos change leaves the record alone";
    EXPECT_TRUE(screen->photoPushSwitch->isOn());
    EXPECT_EQ(env.toasts, std::vector<std::string> { "相册推送暂不能关闭" });
    EXPECT_FALSE(overlayShows(*screen));
}

}
}
