// More rows of the table of sends: the recommendation slot's purchase, a won prize's claim, the rush
// buy's order, a custom album's photo delete and the newer course and recipe publications, each held
// back in the fake school server while the person leaves by the back button and tries again from a
// fresh screen; and the claims of a person who signs out while they are out, whose answers land
// when another person has signed in.
#include "tests/app/OneSendRoads.h"

#include "tests/account/FindView.h"
#include "tests/account/person/PersonCenterFixture.h"
#include "tests/albums/photos/CustomGridFixture.h"
#include "tests/classlife/CourseFixture.h"
#include "tests/orders/CheckOrderFixture.h"

#include "albums/PhotoDelPop.h"
#include "albums/photos/PhotoListViewController.h"
#include "classlife/courses/VLCourseController.h"
#include "classlife/recipes/VLRecipeViewController.h"
#include "orders/payment/PaymentViewController.h"
#include "widgets/forms/VLPublishViewController.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/CustomAlertView.h"

#include "core/network/NetworkActivityIndicator.h"
#include "core/network/SendLedger.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vorlo::test {

FakeSchoolServer::Answer heldInTheServer(const Json& value)
{
    FakeSchoolServer::Answer answer = Answer::envelope(value);
    answer.stall = true;
    return answer;
}

// A finger on the middle of `view` as the window shows it, whatever covers it now.
void fingerOn(Window& window, const View& view, TestEnvironment& env)
{
    const Rect frame = view.convertRect(view.bounds(), nullptr);
    window.tapAt({ frame.midX(), frame.midY() });
    env.runUntilIdle();
}

namespace {

// The confirmation and payment rows stand on the confirm-order fixture (a parent, the pages the
// confirmation opens recorded, the school's addresses and coupons).
struct ConfirmRows : CheckOrderFixture {
    void TestBody() override { }

    // Leaves `screen` by its back button, as a person does.
    void leave(BaseViewController& screen)
    {
        ASSERT_TRUE(fingerTap(*screen.backBtn()));
        env.advanceBy(seconds(1));
        ASSERT_TRUE(screen.hasBeenLeft());
    }

    // A won prize's receiver confirmed, tapped again and left while its address is out, then
    // confirmed from a fresh confirmation of the same prize.
    void claimPrizeBackAndAgain()
    {
        constexpr const char* path = "app/creditMall/saveOrderAddress";
        answerAddresses(Json::array({ sampleAddress() }));
        server.answer("POST", path, heldInTheServer({ { "result", 0 } }));
        Json prize = giftInfo();
        prize["orderId"] = 70001;
        auto first = openMall(prize, CheckOrderViewController::Lottery, false);
        ASSERT_TRUE(fingerTap(*first->checkButton));
        ASSERT_TRUE(waitForRequests("POST", path, 1));
        fingerOn(*window, *first->checkButton, env);
        leave(*first);
        first.reset();

        auto again = openMall(prize, CheckOrderViewController::Lottery, false);
        EXPECT_TRUE(again->isThreadRunning());
        EXPECT_FALSE(again->checkButton->isEnabled()) << "drawn while the prize's address is out";
        fingerOn(*window, *again->checkButton, env);
        EXPECT_EQ(countOf("POST", path), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", path), 1u);
        EXPECT_EQ(bodiesTo(path).at(0)["orderId"], 70001);
        EXPECT_FALSE(toasted("领取成功，请耐心等待！")) << "the confirmation that sent it has been left";
        EXPECT_EQ(navigation->topViewController(), again);
        EXPECT_TRUE(again->checkButton->isEnabled());
    }

    // The rush buy confirmed, tapped again and left while its order is out; a fresh confirmation
    // of the same product waits, and after the answer pays the order made instead of making one.
    void rushOrderBackAndAgain()
    {
        constexpr const char* path = "app/creditMall/orderCreate";
        answerAddresses(Json::array({ sampleAddress() }));
        server.answer("POST", path, heldInTheServer({ { "result", 0 }, { "resultInfo", 9101 } }));
        m_delegate->flags().isRecordListNeedRefresh = false;
        auto first = openMall(giftInfo(), CheckOrderViewController::RushBuy, false);
        ASSERT_TRUE(fingerTap(*first->checkButton));
        ASSERT_TRUE(waitForRequests("POST", path, 1));
        fingerOn(*window, *first->checkButton, env);
        leave(*first);
        first.reset();

        auto again = openMall(giftInfo(), CheckOrderViewController::RushBuy, false);
        EXPECT_FALSE(again->checkButton->isEnabled()) << "drawn while the product's order is out";
        fingerOn(*window, *again->checkButton, env);
        EXPECT_EQ(countOf("POST", path), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_EQ(bodiesTo(path).at(0)["type"], 2);
        EXPECT_TRUE(m_delegate->flags().isRecordListNeedRefresh) << "the order lists learn of it though its confirmation has gone";
        EXPECT_TRUE(madeOf("ChargeViewController").empty()) << "the left confirmation opens no payment";
        ASSERT_TRUE(fingerTap(*again->checkButton));
        EXPECT_EQ(countOf("POST", path), 1u);
        ASSERT_EQ(madeOf("ChargeViewController").size(), 1u);
        EXPECT_EQ(madeOf("ChargeViewController")[0]->args.values["orderId"], 9101);
    }
};

// The recommendation slot is paid on the real pay-password screen.
struct RecommendRows : OrdersFixture {
    RecommendRows() { show(std::make_shared<ViewController>()); }
    void TestBody() override { }

    std::shared_ptr<PaymentViewController> openPayment()
    {
        const Json slot = { { "isFromActivity", true }, { "activityId", 77 }, { "productId", 501 }, { "activityScore", 200 } };
        auto screen = std::dynamic_pointer_cast<PaymentViewController>(
            AppSeams::shared().screens.make("PaymentViewController", Json { { "scoreIsEnoughForPay", true }, { "extraData", slot } }));
        EXPECT_TRUE(screen);
        if (!screen)
            return screen;
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        typeText(*screen->pwdTextField, "112233");
        return screen;
    }

    // The slot paid, tapped again and left while it is out, then paid from a fresh screen.
    void buySlotBackAndAgain()
    {
        constexpr const char* path = "app/action/saveRecommendProduct";
        server.answer("POST", path, heldInTheServer({ { "result", 0 } }));
        m_delegate->flags().workListNeedRefresh = false;
        auto first = openPayment();
        ASSERT_TRUE(first);
        ASSERT_TRUE(fingerTap(*first->payButton));
        ASSERT_TRUE(waitForRequests("POST", path, 1));
        fingerOn(*window, *first->payButton, env);
        ASSERT_TRUE(fingerTap(*first->backBtn()));
        env.advanceBy(seconds(1));
        ASSERT_TRUE(first->hasBeenLeft());
        first.reset();

        auto again = openPayment();
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isThreadRunning()) << "drawn while the slot's purchase is out";
        fingerOn(*window, *again->payButton, env);
        EXPECT_EQ(countOf("POST", path), 1u);

        server.answer("POST", path, Answer::envelope({ { "result", 0 } }));
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", path), 1u);
        EXPECT_TRUE(m_delegate->flags().workListNeedRefresh) << "the works reload though the screen that bought it has gone";
        EXPECT_FALSE(toasted("您已成功抢到推荐位")) << "the left screen shows nothing of the answer";
        EXPECT_EQ(navigation->topViewController(), again);
        ASSERT_TRUE(fingerTap(*again->payButton));
        ASSERT_TRUE(waitForRequests("POST", path, 2)) << "after the answer the slot can be paid again";
    }
};

// The custom album's photo delete, on the custom grid's stage (a parent's album in its making).
struct CustomDeleteRows : CustomGridFixture {
    void TestBody() override { }
    using CustomGridFixture::SetUp;
    using CustomGridFixture::TearDown;

    void tap(const View& view) { fingerOn(*window, view, env); }
    std::size_t deletes() const { return server.requestsTo("POST", deletePath).size(); }
    // Photos 31 and 33 chosen in delete mode and their delete confirmed.
    void deleteTwoPhotos()
    {
        tap(*grid->rightBtn());
        ASSERT_TRUE(grid->isDelMode());
        tapItem(1);
        tapItem(3);
        env.advanceBy(seconds(1));
        tap(*grid->delPop()->delButton());
        env.advanceBy(seconds(1));
        ASSERT_FALSE(grid->delConfirmPop()->isHidden());
        tap(*grid->delConfirmPop()->delButton());
        env.advanceBy(seconds(1));
    }

    void deleteBackAndAgain()
    {
        answerPhotos(1, Json::array({ customPhoto(31), customPhoto(32), customPhoto(33) }));
        server.answer("POST", deletePath, heldInTheServer({ { "result", 0 } }));
        open();
        deleteTwoPhotos();
        ASSERT_TRUE(env.runUntil([&] { return deletes() == 1; }));
        EXPECT_EQ(formOf(server.requestsTo("POST", deletePath)[0])["ids"], "31,33");
        tap(*grid->backBtn());
        env.advanceBy(seconds(1));
        ASSERT_NE(navigation->topViewController(), grid);
        grid.reset();

        open();
        deleteTwoPhotos();
        EXPECT_EQ(deletes(), 1u) << "the same photos' delete is out";

        server.answer("POST", deletePath, FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return !SendLedger::shared().isBusy(SendLedger::key("deleteCustomPhoto", std::string("31,33"))); }));
        env.runUntilIdle();
        EXPECT_EQ(deletes(), 1u);
        EXPECT_TRUE(toastsOf("删除成功").empty()) << "the grid that sent it has been left";
        EXPECT_EQ(navigation->topViewController(), grid);
    }
};

// The newer course and recipe publish forms, opened from their real lists over a school that keeps
// what is published through it (newest first) and holds the add's answer until it is released.
struct PostPublishRows : CourseFixture {
    struct Kind {
        const char* rights;
        const char* listPath;
        const char* addPath;
        const char* idField;
        std::function<std::shared_ptr<BaseViewController>()> makeList;
        // The titles the list shows, top first.
        std::function<std::vector<std::string>(const BaseViewController&)> titles;
    };
    struct Posts {
        std::mutex mutex;
        Json rows = Json::array();
        int nextId { 900 };
    };

    explicit PostPublishRows(Kind kind)
        : m_kind(std::move(kind))
    {
        signInTeacher(m_kind.rights);
        scriptPosts();
    }
    void TestBody() override { }

    void scriptPosts()
    {
        const std::string idField = m_kind.idField;
        const auto post = [idField](int id, const std::string& title, const std::string& content) {
            return Json { { idField, id }, { "sendTitle", title }, { "content", content }, { "senderId", kTeacherId }, { "nickname", "王老师" },
                { "logoUrl", "/logo/t.jpg" }, { "level", 3 }, { "formatTime", "05-12 10:30" }, { "browseNum", 0 }, { "photoType", 0 }, { "url", "" },
                { "thumbnailUrl", "" } };
        };
        m_posts->rows.push_back(post(100, "上周的", "旧的"));
        server.respond("POST", m_kind.listPath, [posts = m_posts](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(posts->mutex);
            const bool first = json::integerValue(request.json(), "pageIndex") == 1;
            return Answer::envelope({ { "result", 0 }, { "resultInfo", first ? posts->rows : Json::array() } });
        });
        server.respond("POST", m_kind.addPath, [posts = m_posts, post](const FakeSchoolServer::Request& request) {
            std::lock_guard lock(posts->mutex);
            const Json body = request.json();
            posts->rows.insert(posts->rows.begin(), post(posts->nextId++, json::text(body, "title"), json::text(body, "content")));
            return heldInTheServer({ { "result", 0 } });
        });
    }

    std::size_t adds() const { return countOf("POST", m_kind.addPath); }
    std::vector<std::string> shown() const { return m_kind.titles(*m_list); }
    bool listSettled() const
    {
        auto pager = std::dynamic_pointer_cast<ListPagerOwner>(m_list);
        return pager && !pager->listPager().isLoading() && !NetworkActivityIndicator::isVisible();
    }
    // The list's publish button, and the form it opens filled in.
    std::shared_ptr<VLPublishViewController> openForm()
    {
        EXPECT_TRUE(tapOn(*m_list->rightBtn()));
        auto form = top<VLPublishViewController>();
        EXPECT_TRUE(form);
        if (!form)
            return form;
        type(*form->textViewTitle, "春天来了");
        type(*form->textViewContent, "去公园看花");
        return form;
    }
    void leave(BaseViewController& screen)
    {
        ASSERT_TRUE(tapOn(*screen.backBtn()));
        env.advanceBy(seconds(1));
        ASSERT_EQ(navigation->topViewController(), m_list);
    }

    // Published, published again and left while out, then published from a fresh form: one add;
    // its answer has the list load again and show the new post on top.
    void publishBackAndAgain()
    {
        show(std::make_shared<ViewController>());
        m_list = m_kind.makeList();
        navigation->pushViewController(m_list, false);
        ASSERT_TRUE(waitFor([&] { return listSettled(); }));
        env.runUntilIdle();
        const std::vector<std::string> before { "上周的" };
        ASSERT_EQ(shown(), before);

        auto first = openForm();
        ASSERT_TRUE(first);
        ASSERT_TRUE(tapOn(*first->rightBtn()));
        ASSERT_TRUE(waitForRequests("POST", m_kind.addPath, 1));
        // The form's loading box covers the window while the publish is out, its back button too:
        // a person waits until the box gives up, then taps publish again and leaves.
        fingerOn(*window, *first->backBtn(), env);
        EXPECT_EQ(navigation->topViewController(), first) << "the box keeps the back button from the finger";
        env.advanceBy(seconds(ActivityView::timeOutSeconds));
        EXPECT_TRUE(toasted("网络连接超时!"));
        EXPECT_FALSE(first->rightBtn()->isEnabled()) << "off while the publish is out";
        fingerOn(*window, *first->rightBtn(), env);
        leave(*first);
        first.reset();

        auto again = openForm();
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isThreadRunning()) << "a fresh form waits for the publication out";
        EXPECT_FALSE(again->rightBtn()->isEnabled());
        fingerOn(*window, *again->rightBtn(), env);
        EXPECT_EQ(adds(), 1u);
        leave(*again);
        again.reset();
        EXPECT_EQ(shown(), before) << "the list has not loaded again before the answer";

        const auto loads = countOf("POST", m_kind.listPath);
        env.toasts.clear();
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return countOf("POST", m_kind.listPath) > loads && listSettled(); }))
            << "the list loads again for the post though the form that published it has gone";
        env.runUntilIdle();
        EXPECT_EQ(adds(), 1u);
        EXPECT_EQ(shown(), (std::vector<std::string> { "春天来了", "上周的" }));
        EXPECT_FALSE(toasted("发布成功")) << "the left form shows nothing of the answer";
        EXPECT_EQ(navigation->topViewController(), m_list);
        auto after = openForm();
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->rightBtn()->isEnabled()) << "free to publish after the answer";
    }

private:
    Kind m_kind;
    std::shared_ptr<Posts> m_posts = std::make_shared<Posts>();
    std::shared_ptr<BaseViewController> m_list;
};

const PostPublishRows::Kind kCoursePublish { "course:info:view,course:info:edit", "app/garden/getCourseList", "app/garden/courseAdd", "courseId",
    [] { return std::make_shared<VLCourseController>(Json()); },
    [](const BaseViewController& screen) {
        std::vector<std::string> titles;
        if (auto list = dynamic_cast<const VLCourseController*>(&screen))
            for (const auto& course : list->dataSource())
                titles.push_back(course.sendTitle);
        return titles;
    } };

const PostPublishRows::Kind kRecipePublish { "sch:food:edit", "app/garden/getFoodList", "app/garden/foodAdd", "foodId",
    [] { return std::make_shared<VLRecipeViewController>(); },
    [](const BaseViewController& screen) {
        std::vector<std::string> titles;
        if (auto list = dynamic_cast<const VLRecipeViewController*>(&screen))
            for (const auto& recipe : list->recipeArr())
                titles.push_back(json::text(recipe, "sendTitle"));
        return titles;
    } };

// A person's claims out when they sign out: the next person's header offers their own claims, and
// the first person's answers, landing after that, change nothing in the next person's record or
// header.
struct SignOutRows : PersonCenterRows {
    void claimsOutThroughASignOut()
    {
        m_server.answer("POST", "app/homePage/fetchScore", heldInTheServer({ { "result", 0 } }));
        m_server.answer("POST", "app/creditMall/inviteCodeWrite", heldInTheServer({ { "result", 0 } }));
        std::set<std::string> ended;
        auto sends = SendLedger::shared().observeSends([&](const std::string& key) {
            if (!SendLedger::shared().isBusy(key))
                ended.insert(key);
        });
        {
            auto centre = showCentre(Who::Parent);
            ASSERT_TRUE(centre && centre->header());
            auto first = centre->header();
            turnTo(*first, 1);
            tap(*first->button());
            turnTo(*first, 3);
            tap(*first->btn());
            auto popup = findView<CustomAlertView>(m_delegate->window());
            ASSERT_TRUE(popup && first->field());
            first->field()->becomeFirstResponder();
            first->field()->insertText("K9K9K9K9");
            tap(*popup->rightBtn());
            ASSERT_TRUE(waitFor([&] {
                return countOf("POST", "app/homePage/fetchScore") == 1 && countOf("POST", "app/creditMall/inviteCodeWrite") == 1;
            }));
            m_delegate->loginOut();
            m_env.runUntilIdle();
        }
        ended.clear();

        signedInUserId = 12;
        auto centre = showCentre(Who::Parent);
        ASSERT_TRUE(centre && centre->header());
        auto next = centre->header();
        turnTo(*next, 1);
        EXPECT_TRUE(next->button()->isEnabled()) << "the first person's claim is not the next person's";
        turnTo(*next, 3);
        EXPECT_TRUE(next->btn()->isEnabled());

        m_server.answer("POST", "app/homePage/fetchScore", Answer::envelope({ { "result", 0 } }));
        m_server.answer("POST", "app/creditMall/inviteCodeWrite", Answer::envelope({ { "result", 0 } }));
        m_server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return ended.count("fetchScore") && ended.count("inviteCodeWrite"); }));
        m_env.runUntilIdle();
        EXPECT_EQ(next->canFetch(), std::optional<std::string>("1")) << "the next person's header is not marked claimed";
        EXPECT_TRUE(next->btn()->isEnabled()) << "nor their invite code written";
        EXPECT_EQ(UserInfo::sharedUserInfo()->otherInviteCode, "") << "the first person's code is not in the next person's record";
        EXPECT_EQ(json::integerValue(UserInfo::sharedUserInfo()->userId), 12);

        turnTo(*next, 1);
        tap(*next->button());
        ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/homePage/fetchScore") == 2; })) << "the next person claims on their own";
    }
};

}

void recommendSlotBackAndAgain() { RecommendRows().buySlotBackAndAgain(); }

void prizeClaimBackAndAgain() { ConfirmRows().claimPrizeBackAndAgain(); }

void rushOrderBackAndAgain() { ConfirmRows().rushOrderBackAndAgain(); }

void customPhotoDeleteBackAndAgain()
{
    CustomDeleteRows rows;
    rows.SetUp();
    rows.deleteBackAndAgain();
    rows.TearDown();
    // The album stage lets go of the base address the other rows' fixtures take as set.
    setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
    Settings::reload();
}

void claimsOutThroughASignOut() { SignOutRows().claimsOutThroughASignOut(); }

void coursePublishBackAndAgain() { PostPublishRows(kCoursePublish).publishBackAndAgain(); }

void recipePublishBackAndAgain() { PostPublishRows(kRecipePublish).publishBackAndAgain(); }

}
