// Every request that changes the server goes once while it is out, whichever screen asks: a row per
// request, driven through the window against the fake school server, whose answer is held back
// while a second tap, a back-and-confirm-again or the same record's other screen tries again. Each
// row counts the requests that reached the server and reads what the record shows after the answer.
#include "tests/account/FindView.h"
#include "tests/account/person/PersonCenterFixture.h"
#include "tests/albums/SchoolPhotoListFixture.h"
#include "tests/albums/photos/CustomGridFixture.h"
#include "tests/chat/ChatScreensFixture.h"
#include "tests/notices/NoticeFixture.h"
#include "tests/mall/home/MallScreenFixture.h"
#include "tests/orders/OrderRecordsFixture.h"
#include "tests/albums/MyAlbumFixture.h"

#include "albums/browser/PhotoBars.h"
#include "albums/browser/VLMyAlbumPhotoBrowser.h"
#include "albums/photos/VLMyAlbumViewController.h"
#include "albums/requests/PhotoService.h"
#include "mall/coupons/CouponRoomCell.h"
#include "mall/coupons/CouponRoomViewController.h"
#include "orders/services/CheckServiceOrdderViewController.h"
#include "widgets/popups/ActivityView.h"
#include "tests/app/OneSendRoads.h"

#include "albums/PhotoDelPop.h"
#include "albums/list/AlbumCell.h"
#include "albums/list/AddAlbumDelegate.h"
#include "albums/list/AddAlbumViewController.h"
#include "albums/list/AlbumListViewController.h"
#include "albums/photos/SchoolPhotoCell.h"
#include "account/school/ApplySchoolViewController.h"
#include "chat/ChatInstall.h"
#include "tests/account/school/SchoolScreensFixture.h"
#include "chat/list/ChatListViewController.h"
#include "mall/product/GiftDetailViewController.h"
#include "notices/notice/NoticeDetailViewController.h"
#include "notices/notice/VLNoticeListViewController.h"
#include "notices/GetNoticeListService.h"
#include "widgets/cells/VLNoticeCell.h"
#include "notices/notice/VLPublishNoticeViewController.h"
#include "core/protocols/ReleaseNoticeDelegate.h"
#include "platform/ui/TextView.h"
#include "orders/confirm/CheckOrderViewController.h"
#include "orders/details/VLRecordDetailViewController.h"
#include "orders/payment/ChargeViewController.h"
#include "orders/payment/PaymentViewController.h"
#include "orders/records/VLRecordController.h"

#include "core/requests/VLTimeAlbumOrder.h"
#include "tests/support/ImageTools.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "core/network/SendLedger.h"
#include "core/stores/DataManager.h"
#include "core/network/NetworkActivityIndicator.h"
#include "platform/ui/CollectionView.h"
#include "widgets/cells/AddApplyTableViewCell.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/CustomAlertView.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/VorloPopView.h"

// The audit's rows: the coupon bind, the address form and a course's delete.
#include "tests/classlife/CourseFixture.h"

#include "classlife/courses/CourseCell.h"
#include "classlife/courses/CourseViewController.h"
#include "classlife/courses/GetCourseListService.h"
#include "classlife/courses/VLCourseDetailCell.h"
#include "classlife/recipes/CookBookDetailController.h"
#include "classlife/recipes/GetRecipeListService.h"
#include "classlife/recipes/VLRecipeCell.h"
#include "classlife/recipes/VLRecipeViewController.h"
#include "core/requests/AddressManageService.h"
#include "mall/coupons/AddCouponCell.h"
#include "mall/coupons/VLCouponController.h"
#include "orders/OrdersText.h"
#include "orders/address/AddAndEditAddressViewController.h"

// The account's and the person's record's rows: the bank card's bind and delete.
#include "tests/account/codes/CodeScreensFixture.h"

#include "account/codes/BankCardService.h"
#include "account/codes/BankCardViewController.h"
#include "core/network/VLSessionManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/account/person/SettingsFixture.h"

#include "account/person/ModifyNickNameViewController.h"
#include "account/person/ProfileSend.h"
#include "account/person/UserInfoViewController.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/requests/MemberDetailService.h"
#include "platform/ui/ImageView.h"

// The media rows: my zone's praise and delete, the activity, album and photo sends.
#include "activities/ActivityCacheInfo.h"
#include "albums/photos/PhotoHeadView.h"
#include "albums/browser/PrivatePhotoBrowser.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "activities/works/ActivityWorkCell.h"
#include "activities/works/MyActivityWorkViewController.h"
#include "activities/zone/MyZoneTableViewCell.h"
#include "activities/zone/MyZoneViewController.h"

// The comment rows: comments, replies, hides and praises.
#include "classlife/courses/VLCourseDetailController.h"
#include "classlife/courses/VLCourseListCell.h"
#include "notices/homework/VLHomeWorkStudentCell.h"
#include "notices/homework/VLHomeworkDetailViewController.h"
#include "info/articles/VorloInfoDetailViewController.h"
#include "platform/ui/WebView.h"
#include "tests/info/InfoFixture.h"
#include "tests/notices/homework/HomeworkTestSupport.h"
#include "widgets/text/InputTextView.h"
#include "widgets/screens/VorloNoticeBaseViewController.h"

#include "platform/foundation/PropertyList.h"

// The code screens' rows: the pay password's first setting and its change, the login password's new one and its change.
#include "account/codes/BindAccountService.h"
#include "account/codes/ChangePsdViewController.h"
#include "account/codes/UnBindPhoneViewController.h"
#include "account/codes/FindPasswordService.h"
#include "account/codes/FindPasswordViewController.h"
#include "account/codes/PayPasswordService.h"
#include "account/codes/PayPasswordViewController.h"

// The binds' and registrations' rows, and the join application's.
#include "account/RegisterService.h"
#include "account/codes/AccountRegisterViewController.h"
#include "account/codes/BindAccountViewController.h"
#include "account/codes/BindAddressViewController.h"
#include "account/login/RegisterInfo.h"
#include "account/login/RegisterLoginViewController.h"
#include "account/school/ApplyInfoViewController.h"
#include "core/upload/OssService.h"
#include "platform/sdk/share/ShareClient.h"

// The marks' rows: the older homework's praise and recommendation, the photo collects and the work
// page's praise and collect.
#include "activities/works/ActivityWorkDetailViewController.h"
#include "albums/browser/PhotoBrowser.h"
#include "notices/older/HomeworkDetailCell.h"
#include "notices/older/HomeworkDetailViewController.h"

// The album uploads' rows: an upload list's photo, the cover change, the short video and the album's edit.
#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/UploadImageView.h"
#include "albums/upload/UploadPanel.h"
#include "albums/upload/UploadShortVideoViewController.h"
#include "tests/albums/UploadQueueTestSupport.h"
#include "tests/support/SampleSchool.h"
#include "core/protocols/RecordeVideoDelegate.h"
#include "core/protocols/ZoneContentPublishDelegate.h"
#include "platform/ui/SwipeGestureRecognizer.h"


// The score task's avatar, the share score, the notice's share switch and the attendance marks.
#include "tests/classlife/AttendanceFixture.h"
#include "tests/mall/score/ScoreScreenFixture.h"

#include "classlife/attendance/AttendanceManViewController.h"
#include "classlife/attendance/AttendanceManageItem.h"
#include "classlife/attendance/AttendanceManageView.h"
#include "classlife/attendance/AttendanceService.h"
#include "info/share/ShareService.h"
#include "info/share/ShareView.h"
#include "mall/tasks/ScoreTaskViewController.h"
#include "mall/tasks/TaskCell.h"
#include "widgets/cells/CommentListCell.h"
#include "widgets/popups/AttendanceUserInfoPop.h"
#include "widgets/popups/DialogBoxView.h"

// The older one-picture publish forms' and the homework forms' rows.
#include "classlife/courses/PublishCourseViewController.h"
#include "classlife/recipes/PublishRecipeViewController.h"
#include "notices/homework/VLSubmitHomeworkViewController.h"
#include "notices/older/ReleaseNoticeViewController.h"
#include "notices/older/VorloNoticeViewController.h"
#include "notices/older/SubmitHomeworkViewController.h"
#include "tests/support/MultipartParts.h"
#include "widgets/forms/PublishRefreshDelegate.h"
#include "widgets/forms/PublishViewController.h"

// The publish queue's rows: the homework form with a picture, its task's add request.
#include "core/background/VLBackgroundTaskManager.h"
#include "notices/homework/HomeworkViewController.h"
#include "notices/homework/VLSubmitHomeworkViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace vorlo::test {
namespace {

// A row of the table: the request as the server sees it, and how a person tries to send it twice.
struct SendRow {
    // Shown as the last part of the test's name, since the name lambdas at the instantiations
    // return it as it stands. It must be unique within its own table and, by GoogleTest's rule,
    // hold only letters, digits and underscores. Several rows send to the same address, so the
    // name tells the road rather than the endpoint: orderPayCharge, orderPayReturn and
    // packageOrder all post to app/pay/certificate/new.
    const char* name;
    // The request as the fake school server sees it.
    const char* target;
    // Runs the whole scenario and reports through GoogleTest's assertions; it returns nothing. The
    // tables are filled during static initialization, so this holds just a recipe, a function or a
    // lambda over plain values and member pointers. The fixture, its server scripts and its
    // screens are made when the test calls it and are gone when it returns.
    std::function<void()> drive;
};

// GoogleTest prints a parameter through this operator when it lists tests or reports a failure.
// Without it the struct, which holds two pointers and a std::function, would be printed as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const SendRow& row) { return out << row.name; }

// The order screens' rows stand on the order records' fixture (a signed-in parent, the app's
// delegate with its flags, the order screens registered, cancel cards confirmed at once).
struct OrderRows : OrderRecordsFixture {
    // GoogleTest's TestBody is pure virtual, so this empty body is what lets drive() make the
    // fixture as a plain local object. No TEST_F stands behind it: the constructor and destructor
    // do the setting up and the clearing, and drive() calls one road method in between.
    void TestBody() override { }

    // A second finger where `view` shows, whatever it is (a control that is off takes no tap).
    void tapWhereItShows(const View& view) { fingerOn(*window, view, env); }
    // A confirmation's default address and its empty coupon list.
    void answerAddressAndNoCoupons()
    {
        // With no coupon to take off, prices reach the payment screen as they were given: the
        // exchange below is charged 30.0, its partOfpay, and the time album 39.9, its
        // productPrice. The address is marked as default, so a confirmation has one without the
        // person choosing it.
        server.answer("POST", "app/scoreShop/addressCrud/query",
            Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ { { "id", 501 }, { "name", "张爸爸" }, { "phone", "13800000001" },
                                                              { "province", "浙江省" }, { "city", "杭州市" }, { "county", "西湖区" },
                                                              { "street", "文三路90号" }, { "isDefault", 1 } } }) } }));
        server.answer("POST", "app/creditMall/getCanUsedCouponList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    }

    // An exchange with money: confirm, type the password, pay, go back while the order is out and
    // confirm again; then, after the answer, confirm once more.
    void orderCreateThroughBackAndConfirmAgain()
    {
        answerAddressAndNoCoupons();
        // The answer carries the order's number, 70001, and stays in the server until
        // releaseStalls. Everything between the wait for this request and that release happens
        // with the order out, which is the state the row is about.
        server.answer("POST", "app/creditMall/orderCreate", heldInTheServer({ { "result", 0 }, { "resultInfo", 70001 } }));
        // The session says that a pay password exists, and the confirm below is expected to lead
        // to the PaymentViewController that asks for it. The cast after the tap fails the row if
        // another screen opens instead.
        UserInfo::sharedUserInfo()->hasPayPasswd = true;
        const Json gift = { { "name", "儿童绘本套装" }, { "pureScore", 1200 }, { "partOfScore", 100 }, { "partOfpay", "30.00" }, { "productId", 801 } };
        auto confirmation = std::make_shared<CheckOrderViewController>(gift, CheckOrderViewController::Exchange, true);
        navigation->pushViewController(confirmation, false);
        ASSERT_TRUE(waitFor([&] { return confirmation->productRow() != nullptr; }));
        env.runUntilIdle();

        ASSERT_TRUE(fingerTap(*confirmation->checkButton));
        auto payment = std::dynamic_pointer_cast<PaymentViewController>(navigation->topViewController());
        ASSERT_TRUE(payment);
        typeText(*payment->pwdTextField, "2468");
        ASSERT_TRUE(fingerTap(*payment->payButton));
        // The row goes on only after the request has arrived at the server. Going back any earlier
        // could leave the screen before it had sent anything, and the later checks would pass
        // without a send being out.
        ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCreate", 1));
        ASSERT_TRUE(fingerTap(*payment->backBtn()));
        env.advanceBy(seconds(1));
        ASSERT_EQ(navigation->topViewController(), confirmation);
        // The navigation has let go of the pay-password screen by now, and this drops the test's
        // own reference. The order's answer then has to be recorded without the screen that asked
        // for it, which the refresh flag below shows.
        payment.reset();

        // Back on the confirmation while the order is out: its confirm waits for the answer.
        EXPECT_FALSE(confirmation->checkButton->isEnabled());
        EXPECT_TRUE(confirmation->isThreadRunning());
        tapWhereItShows(*confirmation->checkButton);
        // A tap that got through would push another pay-password screen, so the unchanged top
        // screen is the proof that the confirm opened nothing.
        EXPECT_EQ(navigation->topViewController(), confirmation);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !confirmation->isThreadRunning(); }));
        env.runUntilIdle();
        // The pay-password screen has gone; the app recorded the order all the same.
        EXPECT_TRUE(m_delegate->flags().isRecordListNeedRefresh);
        // Being on again is not enough by itself: the tap that follows has to lead straight to the
        // charge screen. The price there, 30.0, is the gift's partOfpay, so the confirmation goes
        // on with the order that exists instead of asking for the pay password again.
        EXPECT_TRUE(confirmation->checkButton->isEnabled());
        ASSERT_TRUE(fingerTap(*confirmation->checkButton));
        auto charge = std::dynamic_pointer_cast<ChargeViewController>(navigation->topViewController());
        ASSERT_TRUE(charge) << "a later confirm opens the created order's payment";
        EXPECT_EQ(charge->getRealPrice(), 30.0);
    }

    // A designed time album confirmed: its pages go up and its order is asked for; the person goes
    // back while the creation is out and the designer's submit opens a fresh confirmation of the
    // same album, confirmed again; after the answer, that confirmation pays the order made.
    void timeOrderCreateThroughBackAndConfirmAgain()
    {
        answerAddressAndNoCoupons();
        server.answer("POST", "app/creditMall/timeOrderCreate", heldInTheServer({ { "result", 0 }, { "resultInfo", 9301 } }));
        // The pages travel through the object storage before the order is asked for, so the
        // storage has to answer before the first confirm is tapped. Its PUT requests are what the
        // row counts as uploads.
        scriptStorage();
        auto album = std::make_shared<VLTimeAlbumOrder>();
        album->productName = "宝贝成长时光相册";
        album->productPrice = 39.9;
        album->productId = 61;
        // The chosen model travels in the order object next to the pages. The object is shared
        // with both confirmations below, and the answer is written back into it, so the row can
        // read the result there after the sending screen has gone.
        album->hasModel = true;
        album->productModelId = 12;
        album->productModelName = "童年夏日";
        // The order holds file paths and not pictures, so three JPEG files, page-1.jpg to
        // page-3.jpg, are written under the environment's root. They are the three PUT requests
        // expected below, before and after the second confirmation.
        for (int page = 1; page <= 3; ++page) {
            const auto path = env.root() / ("page-" + std::to_string(page) + ".jpg");
            writeBytes(path, picture(120, 120)->jpegData(0.8));
            album->imagesToUpload.push_back(path.string());
        }
        // As the designer's submit opens it.
        const auto confirm = [&] {
            // Both confirmations are made by this lambda from the same album object, passed as a
            // shared pointer. The second one therefore stands for the same order in the making,
            // and it has to find that order busy although it has sent nothing itself.
            ScreenArgs args;
            args.setRecord(album);
            auto screen = std::dynamic_pointer_cast<CheckOrderViewController>(AppSeams::shared().screens.make("CheckOrderViewController", args));
            EXPECT_TRUE(screen);
            if (!screen)
                return screen;
            // Pushed without animation, then waited for: the product row appears once the
            // confirmation has drawn its content. Tapping before that would meet a screen whose
            // button is not yet laid out.
            navigation->pushViewController(screen, false);
            EXPECT_TRUE(waitFor([&] { return screen->productRow() != nullptr; }));
            env.runUntilIdle();
            return screen;
        };

        auto first = confirm();
        ASSERT_TRUE(first);
        ASSERT_TRUE(fingerTap(*first->checkButton));
        ASSERT_TRUE(waitForRequests("POST", "app/creditMall/timeOrderCreate", 1));
        env.runUntilIdle();
        // One PUT for each of the three pages, counted while the creation is still out. The same
        // number is checked at the end, so a second round of uploads by the other confirmation
        // would show as 6.
        EXPECT_EQ(countOf("PUT", "oss"), 3u);
        EXPECT_FALSE(first->checkButton->isEnabled());
        ASSERT_TRUE(fingerTap(*first->backBtn()));
        env.advanceBy(seconds(1));
        ASSERT_NE(navigation->topViewController(), first);
        // Drops the last reference of the test. From here the held answer belongs to a
        // confirmation that is no longer on the navigation, and the album object is the place
        // where its result must turn up.
        first.reset();

        auto again = confirm();
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->checkButton->isEnabled()) << "the same album's order is out";
        EXPECT_TRUE(again->isThreadRunning());
        tapWhereItShows(*again->checkButton);
        EXPECT_EQ(navigation->topViewController(), again);

        server.releaseStalls();
        // The wait is on the second confirmation's own busy state, not on the network. It ends
        // when the screen that did not send has heard that the album's order has been answered.
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        // The confirmation that sent it has gone; the album's order learnt the answer all the same.
        EXPECT_EQ(album->orderId, 9301);
        // The two fields written by the answer, orderId and uploadComplete, are what lets a later
        // confirm skip both the uploads and the creation. The counts at the end, one creation and
        // three PUTs, show that it did.
        EXPECT_TRUE(album->uploadComplete);
        EXPECT_TRUE(m_delegate->flags().isRecordListNeedRefresh);
        EXPECT_EQ(navigation->topViewController(), again) << "the left confirmation shows nothing of the answer";
        EXPECT_TRUE(again->checkButton->isEnabled());
        ASSERT_TRUE(fingerTap(*again->checkButton));
        auto charge = std::dynamic_pointer_cast<ChargeViewController>(navigation->topViewController());
        ASSERT_TRUE(charge) << "a later confirm opens the created order's payment";
        EXPECT_EQ(charge->getRealPrice(), 39.9);
        EXPECT_EQ(countOf("POST", "app/creditMall/timeOrderCreate"), 1u);
        EXPECT_EQ(countOf("PUT", "oss"), 3u);
    }

    // The list's cancel twice while it is out, then the same order's detail, whose countdown
    // reaches zero while the person's own cancel is out.
    void orderCancelFromTheListAndTheDetail()
    {
        // This script serves two cancels, the one from the list and the one from the first detail.
        // Each is held on its own and needs its own releaseStalls, so the row can look at the busy
        // state twice with one script.
        server.answer("POST", "app/creditMall/orderCancel", heldInTheServer({ { "result", 0 } }));
        // Two unpaid orders: order 1 is cancelled from the list at once, and order 4 stays open
        // for the last part, where it is cancelled from its detail.
        answerPage(3, 1, { order(1, 3, "待支付", 100), order(4, 3, "待支付", 100) });
        auto list = openList<VLRecordController>();
        ASSERT_TRUE(fingerTap(*row<VoRecordCell>(*list, 0)->cancelBtn));
        ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCancel", 1));
        // The cell is fetched anew for each look, because the list may draw the row again when the
        // order's state changes, and a kept pointer could then be to a cell that no longer shows
        // it.
        EXPECT_FALSE(row<VoRecordCell>(*list, 0)->cancelBtn->isEnabled());
        tapWhereItShows(*row<VoRecordCell>(*list, 0)->cancelBtn);
        // The fixture confirms a cancel card as soon as it is shown and keeps it in dialogs. One
        // entry means the second tap did not even ask, so the button was off and not just the
        // request held back.
        EXPECT_EQ(dialogs.size(), 1u) << "no second card while the cancel is out";
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return json::text(list->records()[0], "orderStatus") == "已关闭"; }));
        EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 1u);

        // The countdown starts at 2 seconds, so the four ticks below carry it past zero while the
        // person's cancel is still held. A countdown that sent its own cancel would raise the
        // count from 2 to 3.
        server.answer("POST", "app/creditMall/myOrderDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "leftTime", 2 }, { "amount", 990 } } } }));
        auto detail = std::make_shared<VLRecordDetailViewController>(order(2, 3, "待支付", 2));
        navigation->pushViewController(detail, false);
        ASSERT_TRUE(waitFor([&] { return !detail->recordInfoView->isHidden(); }));
        env.runUntilIdle();
        ASSERT_TRUE(fingerTap(*detail->cancelBtn));
        ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCancel", 2));
        EXPECT_FALSE(detail->cancelBtn->isEnabled());
        tick(4);
        EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 2u) << "the countdown's own cancel waits for the person's";
        server.releaseStalls();
        // The detail learns from the answer that its order is closed. The count afterwards is
        // still 2, so the countdown that ran out in the meantime did not send a late cancel
        // either.
        ASSERT_TRUE(waitFor([&] { return detail->isClosed(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 2u);

        // The list's other order cancelled from its detail, which the person leaves while it is out.
        ASSERT_TRUE(fingerTap(*detail->backBtn()));
        env.advanceBy(seconds(1));
        ASSERT_EQ(navigation->topViewController(), list);
        detail.reset();
        server.answer("POST", "app/creditMall/orderCancel", heldInTheServer({ { "result", 0 } }));
        // With 100 seconds left the countdown stays far from zero in this part, so the third
        // cancel can come from nothing but the finger.
        server.answer("POST", "app/creditMall/myOrderDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "leftTime", 100 }, { "amount", 990 } } } }));
        // Opened on the list's own second record, order 4. The cancel must later close that record
        // in the list, although the detail is left before the answer.
        auto leaving = std::make_shared<VLRecordDetailViewController>(list->records()[1]);
        navigation->pushViewController(leaving, false);
        ASSERT_TRUE(waitFor([&] { return !leaving->recordInfoView->isHidden(); }));
        env.runUntilIdle();
        ASSERT_TRUE(fingerTap(*leaving->cancelBtn));
        ASSERT_TRUE(waitForRequests("POST", "app/creditMall/orderCancel", 3));
        ASSERT_TRUE(fingerTap(*leaving->backBtn()));
        env.advanceBy(seconds(1));
        ASSERT_EQ(navigation->topViewController(), list);
        // A weak pointer shows whether the screen is really gone. If something still held it, the
        // living detail could tell the list itself, and the last check would not prove that the
        // answer is recorded without it.
        std::weak_ptr<VLRecordDetailViewController> left = leaving;
        leaving.reset();
        env.runUntilIdle();
        EXPECT_TRUE(left.expired()) << "nothing of the test holds the detail that was left";
        // The list still shows the order as unpaid while the cancel is out. The change to closed
        // below therefore comes from the answer and not from the tap.
        EXPECT_EQ(json::text(list->records()[1], "orderStatus"), "待支付");

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return json::text(list->records()[1], "orderStatus") == "已关闭"; }))
            << "the list shows the order closed, though the detail that cancelled it has gone";
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/creditMall/orderCancel"), 3u);
    }
};

// The mall's rows stand on its own fixture (the mall screens registered, a bound phone, a score).
struct MallRows : MallScreenFixture {
    void TestBody() override { }

    void registerProductPage()
    {
        AppSeams::shared().screens.registerScreen("GiftDetailViewController", [](const ScreenArgs& args) {
            return GiftDetailViewController::initWithGiftInfo(json::member(args.values, "giftInfo"), json::integerValue(args.values, "giftType"));
        });
    }
    // The product page of the activity row, opened by a finger on the row, its detail in.
    std::shared_ptr<GiftDetailViewController> openProductPage(int index)
    {
        // Converting to a null view gives window coordinates, which tapAt takes. The finger lands
        // 20 points in from the row's left edge at half its height, where a tap opens the record's
        // page instead of pressing the row's own button.
        const Rect row = activityCell(index)->convertRect(activityCell(index)->bounds(), nullptr);
        window->tapAt({ row.x() + 20, row.midY() });
        env.runUntilIdle();
        auto page = std::dynamic_pointer_cast<GiftDetailViewController>(navigation->topViewController());
        // When the tap opened no product page the cast gives null, nothing is waited for, and null
        // goes back for the caller's ASSERT_TRUE to report. Otherwise the page is handed over with
        // its detail loaded.
        if (page && waitFor([&] { return !page->isThreadRunning(); }))
            env.runUntilIdle();
        return page;
    }

    // A rush buy on the mall list, then the same record's product page, then back to the list.
    void rushBuyFromTheListAndTheProductPage()
    {
        registerProductPage();
        // The detail answers with the same rushRow(1, 0) that the list shows, so the row and the
        // page stand for one record. If the records differed, the page would have no reason to be
        // busy.
        answer("app/creditMall/productDetail", couponOk(rushRow(1, 0)));
        openMall(Json::array({ rushRow(1, 0) }), Json::array());
        // Holds the rush buy from its first request. The page is opened while it is out, so the
        // page has to learn of a send that another screen started.
        stall(kRush, { { "result", 0 } });
        tap(*activityCell(0)->rushButton);
        ASSERT_TRUE(waitFor([&] { return sent(kRush).size() == 1; }));
        EXPECT_FALSE(activityCell(0)->rushButton->isEnabled());

        // The row opens the product page, whose 马上抢 shows busy and sends nothing.
        auto page = openProductPage(0);
        ASSERT_TRUE(page);
        // The page shows a busy button by refusing touches, so the check reads
        // isUserInteractionEnabled here, where the list's row is checked with isEnabled.
        EXPECT_FALSE(page->exchangeButton()->isUserInteractionEnabled());
        tap(*page->exchangeButton());
        env.runUntilIdle();
        EXPECT_EQ(sent(kRush).size(), 1u);

        server.releaseStalls();
        // The list is asked about the record itself, so the wait ends when the send is over for
        // this record, whatever else the mall is loading.
        ASSERT_TRUE(waitFor([&] { return !mall->isRushBuySending(mall->activityProductArr()[0]); }));
        env.runUntilIdle();
        EXPECT_EQ(sent(kRush).size(), 1u);
        EXPECT_TRUE(page->exchangeButton()->isUserInteractionEnabled()) << "the page hears the list's answer";
        EXPECT_TRUE(activityCell(0)->rushButton->isEnabled());
    }
};

// The person centre's rows stand on its fixture (the app launched with its tab bar, a signed-in
// parent, the header's first answers in).
struct HeaderRows : PersonCenterRows {
    // Looks the popup up in the window by its type and returns null when none is shown. The roads
    // below use both results: a popup must be there after the first tap and must be missing after
    // the later ones.
    std::shared_ptr<CustomAlertView> invitePopup() const { return test::findView<CustomAlertView>(m_delegate->window()); }

    // The daily claim tapped twice while it is out, and the header drawn afresh meanwhile.
    void fetchScoreTwiceAndFromAFreshHeader()
    {
        // The claim is held in the server, so both headers can be looked at while it is out: the
        // one that sent it, and one made by signing in again, which has sent nothing.
        m_server.answer("POST", "app/homePage/fetchScore", heldInTheServer({ { "result", 0 } }));
        auto centre = showCentre(Who::Parent);
        ASSERT_TRUE(centre && centre->header());
        auto header = centre->header();
        // The header has several pages and only the one turned to takes a finger. Page 1 carries
        // the claim's button and page 3 the invite code's, as the two roads use them.
        turnTo(*header, 1);
        ASSERT_TRUE(header->button()->isEnabled());
        tap(*header->button());
        ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/homePage/fetchScore") == 1; }));
        EXPECT_FALSE(header->button()->isEnabled());
        tap(*header->button());

        // Signed in afresh while the claim is out: the new header, told it may claim, shows busy.
        auto again = showCentre(Who::Parent);
        ASSERT_TRUE(again && again->header());
        auto fresh = again->header();
        turnTo(*fresh, 1);
        EXPECT_FALSE(fresh->button()->isEnabled());
        tap(*fresh->button());
        EXPECT_EQ(countOf("POST", "app/homePage/fetchScore"), 1u);

        m_server.releaseStalls();
        // Two conditions on purpose. The first says that the fresh header has been told of the
        // claim, canFetch being an optional string that reads "0" then; the second says that the
        // send ledger has let go of the claim's key. Checking one alone could stop the wait
        // between the two.
        ASSERT_TRUE(waitFor([&] { return fresh->canFetch() == std::optional<std::string>("0") && !SendLedger::shared().isBusy(SendLedger::key("fetchScore")); }));
        m_env.runUntilIdle();
        // The button was off while the claim was out and stays off now for another reason: the
        // day's score has been taken. The last tap shows that the end of the send does not open
        // the way to a second claim.
        EXPECT_FALSE(fresh->button()->isEnabled()) << "claimed today, from the other header";
        tap(*fresh->button());
        EXPECT_EQ(countOf("POST", "app/homePage/fetchScore"), 1u);
    }

    // The invite code confirmed, then its button tapped again and a fresh header's while it is out.
    void inviteCodeTwiceAndFromAFreshHeader()
    {
        m_server.answer("POST", "app/creditMall/inviteCodeWrite", heldInTheServer({ { "result", 0 } }));
        auto centre = showCentre(Who::Parent);
        ASSERT_TRUE(centre && centre->header());
        auto header = centre->header();
        turnTo(*header, 3);
        tap(*header->btn());
        auto popup = invitePopup();
        ASSERT_TRUE(popup && header->field());
        // The field is focused before the text goes in, as typing would do it. The popup's right
        // button then takes the code from that field.
        header->field()->becomeFirstResponder();
        header->field()->insertText("K9K9K9K9");
        tap(*popup->rightBtn());
        ASSERT_TRUE(waitFor([&] { return countOf("POST", "app/creditMall/inviteCodeWrite") == 1; }));
        EXPECT_FALSE(header->btn()->isEnabled());
        tap(*header->btn());
        // The first popup closed when its code was sent. A second one would let the person type
        // another code while the first is still undecided, so its absence is checked and not just
        // the number of requests.
        EXPECT_FALSE(invitePopup()) << "no second popup while the code is out";

        auto again = showCentre(Who::Parent);
        ASSERT_TRUE(again && again->header());
        auto fresh = again->header();
        turnTo(*fresh, 3);
        EXPECT_FALSE(fresh->btn()->isEnabled());
        tap(*fresh->btn());
        EXPECT_FALSE(invitePopup());
        EXPECT_EQ(countOf("POST", "app/creditMall/inviteCodeWrite"), 1u);

        m_server.releaseStalls();
        // The session's record is where the accepted code is kept, so the wait reads it there. The
        // fresh header then shows the code as filled in and keeps its button off, although another
        // header sent it.
        ASSERT_TRUE(waitFor([&] { return UserInfo::sharedUserInfo()->otherInviteCode == "K9K9K9K9"; }));
        m_env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/creditMall/inviteCodeWrite"), 1u);
        EXPECT_EQ(fresh->btn()->currentTitle(), "已填写");
        EXPECT_FALSE(fresh->btn()->isEnabled());
    }
};

// The join applications' row stands on the chat screens' fixture (a teacher with the right, the
// conversation list in a navigation controller).
struct ApplicationRows : ChatScreensFixture {
    void TestBody() override { }

    static Json application(int id, const std::string& baby)
    {
        // The id goes in as text, the way the list reads it, while the decision sent later is
        // expected to carry it as the number 11. The other fields are what the row draws.
        return { { "id", std::to_string(id) }, { "applyTime", "2026-03-20 09:12" }, { "baby_name", baby }, { "baby_photo", "photo/b.jpg" },
            { "class_name", "小一班" }, { "school_name", "阳光实验幼儿园" }, { "gaurdian_name", baby + "妈妈" },
            { "gaurdian_phone", "13600136001" }, { "image_logo_url", "logo/a.jpg" }, { "is_pass", 0 }, { "type", 0 }, { "is_view", 0 } };
    }
    std::shared_ptr<ChatListViewController> openApplications()
    {
        auto list = ChatListViewController::create();
        push(list);
        // Waits for exactly two applications, which is what the road scripts below. The tap on bt2
        // then brings their rows up, and the table is laid out at once so that the rows can be
        // asked for.
        EXPECT_TRUE(waitFor([&] { return list->ApplyAttendArr().size() == 2; }));
        env.runUntilIdle();
        EXPECT_TRUE(list->bt2() && tapOn(*list->bt2()));
        list->tableView()->layoutIfNeeded();
        return list;
    }
    static std::shared_ptr<AddApplyTableViewCell> applicationRow(ChatListViewController& list, int index)
    {
        // A table makes its cells during layout, so asking for a row before that could give null.
        // The caller still checks the result, since a row beyond the list has no cell.
        list.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<AddApplyTableViewCell>(list.tableView()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    void tap(const View& view) { fingerOn(*window, view, env); }

    // Agree, then reject the same application while the agree is out, then the list opened again.
    void agreeAndRejectWhileOut()
    {
        signInTeacher();
        server.answer("POST", "app/openRegister/teacherRights", Answer::envelope({ { "result", 0 }, { "resultInfo", 1 } }));
        server.answer("POST", "app/openRegister/queryApplyInfo",
            Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ application(11, "周小舟"), application(13, "吴朵朵") }) } }));
        // The decision is held, and the list behind it still has both applications. This gives the
        // row time to try the other decision on the same person and to open a second list.
        server.answer("POST", "app/openRegister/handleApplyInfo", heldInTheServer({ { "result", 0 } }));
        auto list = openApplications();
        ASSERT_TRUE(applicationRow(*list, 0));
        tap(*applicationRow(*list, 0)->agreeBt);
        ASSERT_TRUE(waitFor([&] { return server.requestsTo("POST", "app/openRegister/handleApplyInfo").size() == 1; }));
        auto row = applicationRow(*list, 0);
        EXPECT_FALSE(row->agreeBt->isEnabled());
        // Agree and reject are two buttons for one decision, so both go off together. If only the
        // pressed one did, a reject could follow the agree while the server had not answered yet.
        EXPECT_FALSE(row->rejectBt->isEnabled());
        tap(*row->rejectBt);
        tap(*row->agreeBt);
        EXPECT_TRUE(applicationRow(*list, 1)->rejectBt->isEnabled()) << "another application is free";

        // The list opened again while the decision is out draws that row busy.
        auto again = openApplications();
        auto drawn = applicationRow(*again, 0);
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->rejectBt->isEnabled());
        tap(*drawn->rejectBt);
        EXPECT_EQ(server.requestsTo("POST", "app/openRegister/handleApplyInfo").size(), 1u);

        // Decided: the list reloads without it.
        server.answer("POST", "app/openRegister/queryApplyInfo",
            Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ application(13, "吴朵朵") }) } }));
        // The shorter list has been scripted just before this. The lists ask again as soon as the
        // decision is answered, and with the earlier script they would read application 11 back
        // and keep two rows.
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return again->ApplyAttendArr().size() == 1 && list->ApplyAttendArr().size() == 1; }))
            << "both lists reload, not only the one that sent";
        env.runUntilIdle();
        const auto sent = server.requestsTo("POST", "app/openRegister/handleApplyInfo");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].json()["applyId"], 11);
        // The value 1 belongs to the agree, which was tapped first. A reject that had slipped
        // through would show as a second request, which the count above rules out.
        EXPECT_EQ(sent[0].json()["applyResult"], 1);
        EXPECT_TRUE(applicationRow(*again, 0)->agreeBt->isEnabled());
    }
};

// The class album photo list's row stands on its fixture (a teacher with the delete right, the
// list's first page of photos 9, 4 and 7).
struct SchoolPhotoRows : SchoolPhotoListFixture {
    // Empty because the fixture is made and driven by driveStaged and not by a TEST_F. The two
    // using declarations that follow bring SetUp and TearDown into this struct's public part, so
    // that driveStaged, a free function template, can call them by name.
    void TestBody() override { }
    using SchoolPhotoListFixture::SetUp;
    using SchoolPhotoListFixture::TearDown;

    void tap(const View& view) { fingerOn(*window, view, env); }
    // Opens the list, chooses 批量删除照片 from its menu, selects the day's first photo, taps the
    // delete bar and confirms: all with a finger.
    void deleteTheFirstPhoto()
    {
        // Opens a fresh list and keeps it in the fixture's list member, so the steps below act on
        // whichever list was opened last. The road runs this method twice, the second time with
        // the first delete still out.
        open();
        env.runUntilIdle();
        ASSERT_TRUE(list->rightBtn());
        tap(*list->rightBtn());
        env.advanceBy(seconds(0.5));
        auto menu = test::findView<VorloPopView>(window);
        ASSERT_TRUE(menu);
        // The menu has three entries for this teacher, and entry 1 is the batch delete. The count
        // is checked first, so a menu with other entries stops the row here instead of tapping
        // something else.
        ASSERT_EQ(menu->itemArr().size(), 3u);
        tap(*menu->itemArr()[1]);
        env.advanceBy(seconds(0.5));
        ASSERT_TRUE(list->deleteMode());
        list->photoTable()->layoutIfNeeded();
        // Photos sit two levels deep: the table has one row for each day, and that row has its own
        // collection of photos. Both have to be laid out before the first photo's cell can be
        // found.
        auto day = std::dynamic_pointer_cast<SchoolPhotoCell>(list->photoTable()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(day);
        day->photoCollect()->layoutIfNeeded();
        auto photoCell = day->photoCollect()->cellForItemAtIndexPath(IndexPath::forItem(0, 0));
        ASSERT_TRUE(photoCell);
        tap(*photoCell);
        // The tap must have selected one photo before the delete bar is used, because the card's
        // text and the request are both made from this selection.
        ASSERT_EQ(list->selectPhotoIds().size(), 1u);
        env.advanceBy(seconds(0.5));
        tap(*list->delPop()->delButton());
        auto dialog = test::findView<PopDialogView>(window);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->alertContentLabel()->text(), "确定删除1张照片？");
        tap(*dialog->rightBtn());
    }

    // A delete confirmed, the list left while it is out, opened again and the same photo deleted.
    void deleteBackAndDeleteAgain()
    {
        // The delete is held from its first request. Both runs of the steps above happen before
        // the answer, and the second run goes all the way through the confirmation.
        server.answer("GET", "album.do?deletePhoto", heldInTheServer({ { "result", 0 } }));
        deleteTheFirstPhoto();
        ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("GET", "album.do?deletePhoto").size() == 1; }));
        tap(*list->backBtn());
        env.advanceBy(seconds(1));
        ASSERT_NE(navigation->topViewController(), list);
        // Only a weak pointer is kept, to see that the list really goes. Its answer later finds no
        // screen, and the list opened after it must still lose the photo.
        std::weak_ptr<SchoolPhotoListViewController> left = list;
        list.reset();
        env.runUntilIdle();
        EXPECT_TRUE(left.expired()) << "nothing of the test holds the list that was left";

        deleteTheFirstPhoto();
        env.runUntilIdle();
        // The second run tapped the card's confirm as well, so the delete was asked for again and
        // went no further than the app. The count of one is about the request, not about the
        // button.
        EXPECT_EQ(server.requestsTo("GET", "album.do?deletePhoto").size(), 1u) << "the same photo's delete is out";

        server.releaseStalls();
        // The ledger's key is made of the action's name and the photo's id as text, here "9".
        // Waiting for that key ends the wait with this delete, whatever else the list is loading.
        ASSERT_TRUE(env.runUntil([&] { return !SendLedger::shared().isBusy(SendLedger::key("deletePhoto", std::string("9"))); }));
        env.runUntilIdle();
        const auto sent = server.requestsTo("GET", "album.do?deletePhoto");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].queryValue("photoIds"), "9");
        for (const auto& toast : env.toasts)
            EXPECT_NE(toast, "删除相片成功") << "the list that sent it has been left";
        // Looks for an id among the records the list holds. The scripted page still contains photo
        // 9, so its absence below means that the opened list dropped the photo itself and did not
        // just read a shorter page.
        const auto shows = [](const Json& photos, long long id) {
            return std::any_of(photos.begin(), photos.end(), [id](const Json& photo) { return json::integerValue(photo, "id") == id; });
        };
        EXPECT_FALSE(shows(list->zoneContentTempArr(), 9)) << "the list opened again shows the deleted photo no more";
        EXPECT_TRUE(shows(list->zoneContentTempArr(), 4));
        EXPECT_TRUE(list->selectPhotoIds().empty()) << "nor selects it";
        // The fresh list was still in delete mode with photo 9 selected when the answer came.
        // Leaving the mode matters as much as losing the photo: a selection that stayed would ask
        // for a deleted photo again.
        EXPECT_FALSE(list->deleteMode());
    }
};

// The notice's row stands on the notice screens' fixture (a teacher with the edit right).
struct NoticeRows : NoticeFixture {
    void TestBody() override { }

    void tap(const View& view) { fingerOn(*window, view, env); }
    std::shared_ptr<NoticeDetailViewController> openNotice()
    {
        auto detail = std::make_shared<NoticeDetailViewController>(Json(11));
        navigation->pushViewController(detail, false);
        // The delete button has to exist and be visible. It is for the notice's sender, and the
        // road's answer names kTeacherId as senderId, so the wait ends only when that answer has
        // been drawn.
        EXPECT_TRUE(waitFor([&] { return detail->table() && detail->deleteButton() && !detail->deleteButton()->isHidden(); }));
        env.runUntilIdle();
        return detail;
    }
    // The delete button tapped and its card confirmed.
    void deleteIt(NoticeDetailViewController& detail)
    {
        tap(*detail.deleteButton());
        // The card is confirmed when there is one. On a button that is off no card comes and the
        // helper does nothing, so the same call serves as the first delete and as each later try.
        if (auto card = dialog())
            tap(*card->rightBtn());
        env.advanceBy(seconds(1));
    }

    static Json listed(int id)
    {
        return { { "id", id }, { "title", "通知" + std::to_string(id) }, { "content", "<p>内容</p>" }, { "senderId", kTeacherId }, { "isTop", 0 },
            { "formatTime", "2026-03-18 09:30:00" }, { "browseTimes", 3 }, { "logoUrl", "" } };
    }
    static std::vector<long long> ids(const VLNoticeListViewController& list)
    {
        // Reduces the list to its ids in order, so the expectations can compare against a short
        // vector and see a missing, extra or moved notice at once.
        std::vector<long long> out;
        for (const auto& record : list.noticeArr())
            out.push_back(json::integerValue(record, "id"));
        return out;
    }
    // Back by a finger on the detail's back button; nothing of the test holds the detail after.
    void leave(std::shared_ptr<NoticeDetailViewController>& detail)
    {
        // The detail is taken by reference, and the caller's pointer is emptied here. That way the
        // weak pointer can tell whether anything else still holds the screen after the back
        // button.
        tap(*detail->backBtn());
        env.advanceBy(seconds(1));
        std::weak_ptr<NoticeDetailViewController> left = detail;
        detail.reset();
        env.runUntilIdle();
        EXPECT_TRUE(left.expired()) << "nothing of the test holds the detail that was left";
    }

    // The sender deletes the notice from its detail over the notice list, leaves while it is out,
    // opens it again and deletes again, leaves again; the list's own delete of it waits too.
    void deleteBackAndDeleteAgain()
    {
        // The list shows notices 11 and 12. Notice 11 is deleted from its detail, and 12 stays to
        // show that just the one row goes.
        server.answer("POST", "app/garden/getNoticeList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ listed(11), listed(12) }) } }));
        server.answer("GET", "notice.do?notice", Answer::envelope({ { "result", 0 }, { "title", "春游" }, { "senderId", kTeacherId } }));
        server.answer("GET", "notice.do?commentList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() }, { "amount", 0 } }));
        server.answer("GET", "notice.do?deleteNotice", heldInTheServer({ { "result", 0 } }));
        auto list = std::make_shared<VLNoticeListViewController>();
        show(list);
        // Both parts are needed: the ids show that the page has been read, and the pager shows
        // that no load is still running which could bring the rows back later.
        ASSERT_TRUE(waitFor([&] { return ids(*list) == std::vector<long long> { 11, 12 } && !list->listPager().isLoading(); }));
        env.runUntilIdle();

        auto first = openNotice();
        deleteIt(*first);
        ASSERT_TRUE(waitForRequests("GET", "notice.do?deleteNotice", 1));
        EXPECT_FALSE(first->deleteButton()->isEnabled());
        // The button is off now, so this second call finds no card and sends nothing. The request
        // count at the end of this part covers it together with the tries that follow.
        deleteIt(*first);
        leave(first);
        ASSERT_EQ(navigation->topViewController(), list);

        auto again = openNotice();
        EXPECT_FALSE(again->deleteButton()->isEnabled()) << "drawn again while the delete is out";
        deleteIt(*again);
        leave(again);
        ASSERT_EQ(navigation->topViewController(), list);

        // The list's row of the same notice: its delete asks nothing while the detail's is out.
        list->table()->layoutIfNeeded();
        auto row = std::dynamic_pointer_cast<VLNoticeCell>(list->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(row && row->deleteButton() && !row->deleteButton()->isHidden());
        tap(*row->deleteButton());
        if (auto card = dialog())
            tap(*card->rightBtn());
        EXPECT_EQ(countOf("GET", "notice.do?deleteNotice"), 1u);
        // The older course list in this file drops a row at once, but this list keeps the notice
        // until the answer comes. The check after the release expects {12}, so the removal is tied
        // to the answer.
        EXPECT_EQ(ids(*list), (std::vector<long long> { 11, 12 })) << "the row stays while its delete is out";

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(GetNoticeListService::deleteKey(Json(11))); }));
        env.runUntilIdle();
        EXPECT_EQ(ids(*list), (std::vector<long long> { 12 })) << "the notice is out of the list, though the detail that deleted it has gone";
        EXPECT_EQ(navigation->topViewController(), list);
        EXPECT_EQ(countOf("GET", "notice.do?deleteNotice"), 1u);

        // The older list opened next shows its cached first page before its answer: without the notice.
        DataManager::initDatabase();
        // Puts notice 11 back into the cached first page on purpose, as a cache written before the
        // delete would have it. The older list has to leave it out when it draws that page.
        DataManager::insertNoticeData(Json::array({ listed(11), listed(12) }), kTeacherId, 1);
        server.answer("GET", "notice.do?list", heldInTheServer({ { "result", 0 }, { "resultInfo", Json::array({ listed(12) }) } }));
        auto older = std::make_shared<VorloNoticeViewController>();
        navigation->pushViewController(older, false);
        // The list's answer is still held when the rows are read, so what tableData shows here can
        // only come from the cache. Without the hold the fresh page, which has 12 alone, would
        // hide the difference.
        ASSERT_TRUE(waitForRequests("GET", "notice.do?list", 1));
        std::vector<long long> cached;
        for (const auto& record : older->tableData())
            cached.push_back(json::integerValue(record, "id"));
        EXPECT_EQ(cached, (std::vector<long long> { 12 })) << "the cached page shows the notice deleted elsewhere no more";
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !older->listPager().isLoading(); }));
        EXPECT_EQ(countOf("GET", "notice.do?list"), 1u);
        EXPECT_EQ(countOf("GET", "notice.do?deleteNotice"), 1u);
    }
};

// The custom albums' row stands on an album list of a teacher with the album rights, in a shown
// window, its custom tab answering two albums waiting for the teacher.
struct AlbumListRows {
    // This stage is a plain struct and not a GoogleTest fixture, so its constructor and destructor
    // do everything. It borrows the albums' shared fake server, which may still hold scripts and
    // counted requests from an earlier row; both are cleared before anything is signed in or
    // opened.
    AlbumListRows()
    {
        server.clearScripts();
        server.clearRequests();
        base = std::make_unique<ServerBase>(server);
        // The three rights, upload, add and delete, are what the two roads need: the delete road
        // reaches its delete mode through the list's menu, which a teacher gets with them.
        signInTeacher("album:info:upload,album:info:add,album:info:del");
        app = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(app);
        // Registers the app's own screens, so the roads below can make the album list by its name
        // through AppSeams as the app does.
        installFeatures(AppSeams::shared());
        DataManager::initDatabase();
        server.answer("POST", "app/customAlbum/isViewPrivateXCtab", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "isView", 1 }, { "isDone", 0 } } } }));
        server.answer("GET", "album.do?list", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
        const Json albums = Json::array({ customAlbum(101), customAlbum(102) });
        // The same two albums answer both queries, whichever of the two the custom tab asks. Only
        // the first one is counted later, by queries().
        for (const char* target : { "app/customAlbum/album/1/query", "app/customAlbum/album/0/query" })
            server.answer("POST", target, Answer::envelope({ { "result", 0 },
                { "resultInfo", { { "inProgressNum", 2 }, { "isCompletedNum", 0 }, { "isRejectNum", 0 }, { "albums", albums } } } }));
        navigation = std::make_shared<BaseUINavigationController>(std::make_shared<ViewController>());
        window = env.showWindow(navigation);
    }
    ~AlbumListRows()
    {
        // The clearing has an order. Held answers go out first and the network is given up to ten
        // seconds to fall quiet, then the screens go, and the app's delegate and seams go after
        // them. A request still out past this point would be answered into a stage that is being
        // taken down.
        server.releaseStalls();
        env.runUntil([] { return !NetworkActivityIndicator::isVisible(); }, seconds(10));
        // Closes the order card that one road leaves open over the list, before the list itself is
        // released.
        if (list)
            list->cakanBgViewClick();
        env.runUntilIdle();
        list.reset();
        ListEmptyView::dismiss();
        Application::shared().setDelegate(nullptr);
        AppSeams::reset();
        base.reset();
        server.clearScripts();
        // The album stage lets go of the base address the other rows' fixtures take as set.
        setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
        // Changing the environment variable is not enough, because Settings has read the address
        // already. The reload makes it take the new one for the rows that follow.
        Settings::reload();
    }
    static Json customAlbum(int id)
    {
        return { { "albumId", id }, { "albumName", "定制" + std::to_string(id) }, { "status", 2 }, { "photoNum", 20 },
            { "albumLogoUrl", "custom/" + std::to_string(id) + ".jpg" }, { "customerName", "李妈妈" }, { "customTime", "2016-05-01 10:00:00" },
            { "packageName", "成长册" }, { "teacherPrice", 88.5 }, { "customDesc", "请多拍户外活动" }, { "orderNo", "NO" + std::to_string(id) },
            { "imageLogoUrl", "logo/mom.jpg" } };
    }
    std::shared_ptr<AlbumCell> cell(int item)
    {
        // The grid makes its cells during layout, so each look lays it out first. The list
        // replaces its cells when it reloads, and for that reason the roads ask for a cell again
        // instead of keeping one.
        list->albumList()->layoutIfNeeded();
        return std::dynamic_pointer_cast<AlbumCell>(list->albumList()->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
    }
    std::size_t queries() const { return server.requestsTo("POST", "app/customAlbum/album/1/query").size(); }
    std::size_t updates() const { return server.requestsTo("POST", "app/customAlbum/album/update").size(); }
    void tap(const View& view) { fingerOn(*window, view, env); }

    // The teacher agrees from the cell, taps it again, then opens the same album's order card.
    void agreeTwiceAndFromTheOrderCard()
    {
        server.answer("POST", "app/customAlbum/album/update", heldInTheServer({ { "result", 0 } }));
        list = std::dynamic_pointer_cast<AlbumListViewController>(AppSeams::shared().screens.make("AlbumListViewController", ScreenArgs()));
        ASSERT_TRUE(list);
        navigation->pushViewController(list, false);
        ASSERT_TRUE(env.runUntil([] { return !NetworkActivityIndicator::isVisible(); }));
        std::shared_ptr<View> customTab;
        // The custom tab is found among the list's direct subviews by ruling out the others: a
        // button with tag 2 whose title is not the school album's. The ASSERT after the loop stops
        // the row when none fits.
        for (const auto& child : list->view()->subviews())
            if (auto button = std::dynamic_pointer_cast<Button>(child); button && button->titleForState(ControlState::Normal) != "幼儿园相册" && button->tag() == 2)
                customTab = button;
        ASSERT_TRUE(customTab);
        tap(*customTab);
        ASSERT_TRUE(env.runUntil([&] { return cell(1) && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();

        // Album 101 is the first cell and 102 the second. The decision is made on 101, and 102 is
        // there to show that a busy album does not block its neighbour.
        tap(*cell(0)->agreeBt);
        ASSERT_TRUE(env.runUntil([&] { return updates() == 1; }));
        env.runUntilIdle();
        EXPECT_FALSE(cell(0)->agreeBt->isEnabled());
        EXPECT_TRUE(cell(1)->agreeBt->isEnabled()) << "the other album is free";
        tap(*cell(0)->agreeBt);

        // The same album's order card: its agree and reject are off while the decision is out.
        tap(*cell(0)->cakanBt);
        ASSERT_TRUE(list->cakanBgView() && list->cakanBgView()->superview());
        // The card draws its own pair of buttons for the same album. They must be off although the
        // decision was sent from the cell, and the reject is the one tried, since it would send
        // the opposite answer.
        EXPECT_FALSE(list->cardRejectButton()->isEnabled());
        EXPECT_FALSE(list->cardAgreeButton()->isEnabled());
        tap(*list->cardRejectButton());
        EXPECT_EQ(updates(), 1u);

        // Taken before the release, because the list asks for the albums again once the answer is
        // in. The wait is for a number above this one, so an earlier load cannot satisfy it.
        const auto before = queries();
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return queries() > before && !NetworkActivityIndicator::isVisible(); })) << "the list reloads after the answer";
        env.runUntilIdle();
        const auto sent = server.requestsTo("POST", "app/customAlbum/album/update");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].json()["id"], 101);
        // Status 5 is what the agree on the cell sends. Together with the count it shows that the
        // card's reject neither replaced nor followed it.
        EXPECT_EQ(sent[0].json()["status"], 5);
        EXPECT_FALSE(SendLedger::shared().isBusy(SendLedger::key("albumDecision", std::string("101"))));
    }

    // The teacher deletes an album, then taps delete and confirms again while it is out.
    void deleteAlbumTwice()
    {
        const auto classAlbum = [](int id, const std::string& name) {
            return Json { { "id", id }, { "name", name }, { "createId", 7 }, { "createName", "王老师" }, { "createTime", "2016-05-01 09:00:00" },
                { "logo", "album/logo.jpg" }, { "photoNumber", 4 }, { "schoolId", 3 }, { "receiverClass", "5" } };
        };
        const Json albums = Json::array({ classAlbum(21, "甲"), classAlbum(22, "乙") });
        server.answer("GET", "album.do?list", Answer::envelope({ { "result", 0 }, { "resultInfo", albums } }));
        // Both requests answer with albums 21 and 22, the plain list as well as the list of albums
        // the teacher may work on, so the two rows stay the same when the list goes into its
        // delete mode.
        server.answer("POST", "app/album/canUploadAlbum", Answer::envelope({ { "result", 0 }, { "resultInfo", albums } }));
        server.answer("GET", "album.do?delete", heldInTheServer({ { "result", 0 } }));
        list = std::dynamic_pointer_cast<AlbumListViewController>(AppSeams::shared().screens.make("AlbumListViewController", ScreenArgs()));
        ASSERT_TRUE(list);
        navigation->pushViewController(list, false);
        ASSERT_TRUE(env.runUntil([&] { return list->albumCount().size() == 2 && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        ASSERT_TRUE(list->rightBtn());
        tap(*list->rightBtn());
        env.advanceBy(seconds(0.5));
        auto menu = test::findView<VorloPopView>(window);
        ASSERT_TRUE(menu && menu->itemArr().size() >= 2);
        tap(*menu->itemArr()[1]);
        env.advanceBy(seconds(1));
        // The menu's second entry starts the delete mode, which may load again. The row waits for
        // the mode and for a quiet network before it ticks a box.
        ASSERT_TRUE(env.runUntil([&] { return list->isDelMode() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        tap(*cell(1)->checkBox);
        // The ticks run parallel to the shown albums, so { false, true } means that the second
        // one, album 22, is chosen. The request is checked for that id at the end.
        ASSERT_EQ(list->albumCheck(), (std::vector<bool> { false, true }));
        env.advanceBy(seconds(0.5));

        tap(*list->delPop()->delButton());
        auto card = test::findView<PopDialogView>(window);
        ASSERT_TRUE(card);
        tap(*card->rightBtn());
        env.advanceBy(seconds(1));
        ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("GET", "album.do?delete").size() == 1; }));
        env.runUntilIdle();
        EXPECT_FALSE(list->delPop()->delButton()->isEnabled()) << "the delete bar is off while it is out";
        tap(*list->delPop()->delButton());
        EXPECT_FALSE(test::findView<PopDialogView>(window)) << "no second card";
        EXPECT_EQ(server.requestsTo("GET", "album.do?delete").size(), 1u);

        // Set before the release, since the list reads the albums again after the answer. With the
        // earlier script it would show both albums, and the wait for one would run out.
        server.answer("GET", "album.do?list", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ classAlbum(21, "甲") }) } }));
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return !list->isDelMode() && list->albumCount().size() == 1 && !NetworkActivityIndicator::isVisible(); }));
        const auto sent = server.requestsTo("GET", "album.do?delete");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].queryValue("albumIds"), "22");
    }

    // Declared first and so destroyed last, as C++ destroys members in reverse order. The list,
    // the window and the navigation below are gone before the environment they were shown in.
    ScreenEnvironment env;
    FakeSchoolServer& server = sharedAlbumServer();
    std::unique_ptr<ServerBase> base;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
    std::shared_ptr<AlbumListViewController> list;
};

// The publish forms' rows stand on the notice fixture (the teacher signed in, the classes "5" and
// "6", the receivers chooser a stand-in that remembers its opener).
struct PublishFormRows : NoticeFixture {
    PublishFormRows()
    {
        // The real chooser is replaced by a blank screen that remembers who opened it and with
        // which values. chooseClassFive then answers in its place, so the publish rows need no
        // finger on the chooser's own list.
        AppSeams::shared().screens.registerScreen("SelectClassViewController", [this](const ScreenArgs& args) {
            chooser = args.opener<ReleaseNoticeDelegate>();
            chosen = args.values;
            return std::make_shared<ViewController>();
        });
        server.answer("GET", "entrance.do?class", Answer::envelope({ { "result", 0 },
            { "resultInfo", Json::array({ { { "id", 5 }, { "className", "大一班" } }, { { "id", 6 }, { "className", "大二班" } } }) } }));
        server.answer("POST", "app/garden/getNoticeList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    }
    void TestBody() override { }

    void tap(const View& view) { fingerOn(*window, view, env); }
    void type(TextView& view, const std::string& text)
    {
        // Tapping an editor that is already being edited is left out, so a second call adds to the
        // text at the cursor instead of moving it first.
        if (!view.isEditing())
            view.tap();
        view.insertText(text);
        env.runUntilIdle();
    }
    // The receivers chooser opened by `button` answers class 5 and closes.
    void chooseClassFive(const View& button)
    {
        tap(button);
        // The opener is held weakly and may be gone, in which case nothing is answered. The class
        // list it passed in goes back unchanged, with class "5" as the choice, one selected class
        // and no teachers.
        if (auto opener = chooser.lock())
            opener->returnSelectClassInfo({ { "selectCount", 1 }, { "selectClassData", chosen["data"] }, { "selectClassId", "5" },
                { "selectTeacher", 0 }, { "isAllMember", 0 } });
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    // A notice form from the list, to class 5, with its title and text.
    std::shared_ptr<VLPublishNoticeViewController> noticeForm(VLNoticeListViewController& list)
    {
        // The form is opened through the list's own button and not made by the test. That is how
        // the list becomes the one that hears of the publication, which the reload at the end of
        // the road depends on.
        tap(*list.rightBtn());
        auto form = top<VLPublishNoticeViewController>();
        if (!form)
            return form;
        chooseClassFive(*form->receiversButton());
        type(*form->titleView(), "放假通知");
        type(*form->contentView(), "元旦放假三天");
        return form;
    }

    // The teacher publishes, taps again, goes back while it is out and publishes to the same class
    // from a fresh form; the list hears of the notice the left form published.
    void publishBackAndPublishAgain()
    {
        // Held until the release, so the same notice can be tried three times while it is out:
        // once sent, once tapped again and once from a fresh form to the same class.
        server.answer("POST", "app/garden/noticeAdd", heldInTheServer({ { "result", 0 } }));
        auto list = std::make_shared<VLNoticeListViewController>();
        show(list);
        ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
        auto first = noticeForm(*list);
        ASSERT_TRUE(first);
        tap(*first->rightBtn());
        ASSERT_TRUE(waitForRequests("POST", "app/garden/noticeAdd", 1));
        EXPECT_TRUE(first->isThreadRunning());
        EXPECT_FALSE(first->rightBtn()->isEnabled());
        tap(*first->rightBtn());
        // The navigation pops the form without a finger. The form is then dropped by the test as
        // well, and the list alone is left to be told.
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        // The fresh form is filled in completely, with the same class, title and text. Its publish
        // button is therefore off because of the notice that is out and not because something is
        // missing.
        auto again = noticeForm(*list);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isThreadRunning()) << "drawn while the notice to that class is out";
        EXPECT_FALSE(again->rightBtn()->isEnabled()) << "the publish button of a fresh form is off while it is out";
        tap(*again->rightBtn());
        EXPECT_EQ(countOf("POST", "app/garden/noticeAdd"), 1u);

        // Counted before the release. The list reloads after the answer, and the wait asks for one
        // page more than this, so the page loaded when the list opened does not count.
        const auto pages = countOf("POST", "app/garden/getNoticeList");
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        EXPECT_TRUE(again->rightBtn()->isEnabled());
        ASSERT_TRUE(waitForRequests("POST", "app/garden/getNoticeList", pages + 1)) << "the list reloads for the left form's notice";
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/garden/noticeAdd"), 1u);
        // The fresh form is still on top. If the left form's answer closed whatever screen it
        // found, the person would lose the text just typed.
        EXPECT_EQ(top<VLPublishNoticeViewController>(), again) << "the left form's answer shows nothing here";
    }

    std::weak_ptr<ReleaseNoticeDelegate> chooser;
    Json chosen;
};

// The album add stands on the class album's fixture (the teacher of school 3, its class table).
struct AlbumAddRows : SchoolPhotoListFixture {
    void TestBody() override { }
    using SchoolPhotoListFixture::SetUp;
    using SchoolPhotoListFixture::TearDown;

    struct Opener : AddAlbumDelegate {
        void addComplete() override { ++adds; }
        // Counts the calls, so the road can tell one message from none and from two.
        int adds { 0 };
    };
    void tap(const View& view) { fingerOn(*window, view, env); }
    std::shared_ptr<AddAlbumViewController> creator()
    {
        ScreenArgs args(Json::object());
        // The opener travels with the screen's arguments, as the album list would pass itself.
        // Both forms of the road get the same one, and so its count covers whichever form reports.
        args.setOpener<AddAlbumDelegate>(opener);
        auto form = std::dynamic_pointer_cast<AddAlbumViewController>(AppSeams::shared().screens.make("AddAlbumViewController", args));
        if (!form)
            return form;
        navigation->pushViewController(form, false);
        // The form loads its classes after it appears. The album's name is typed once they are in,
        // so the form is complete when its save is tapped.
        EXPECT_TRUE(env.runUntil([&] { return !form->classArr().empty(); }));
        auto field = form->albumNameField();
        field->becomeFirstResponder();
        field->insertText("春游");
        env.runUntilIdle();
        return form;
    }

    // The teacher saves a new album, taps again, goes back while it is out and saves from a fresh
    // form; the album list hears of the album the left form added.
    void addBackAndAddAgain()
    {
        server.answer("POST", "app/album/chooseAlbumRights", Answer::envelope({ { "result", 0 },
            { "resultInfo", Json::array({ { { "firstWord", "小班" }, { "className", Json::array({ { { "id", 3 }, { "class_name", "小一班" } } }) } } }) } }));
        server.answer("POST", "album.do?save", heldInTheServer({ { "result", 0 } }));
        auto first = creator();
        ASSERT_TRUE(first);
        tap(*first->saveBtn());
        ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", "album.do?save").size() == 1; }));
        // The form's own busy state is the sign that the save has been taken; the tap after it
        // must add nothing to the count.
        EXPECT_TRUE(first->isThreadRunning());
        tap(*first->saveBtn());
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = creator();
        // Made for the same school while the first album is out. The form is filled in like the
        // first one, so its disabled save cannot come from an empty name.
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isThreadRunning()) << "drawn while the school's new album is out";
        EXPECT_FALSE(again->saveBtn()->isEnabled()) << "the fresh form's save is off while the album is out";
        tap(*again->saveBtn());
        EXPECT_EQ(server.requestsTo("POST", "album.do?save").size(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_TRUE(again->saveBtn()->isEnabled()) << "on again once the album has answered";
        EXPECT_EQ(server.requestsTo("POST", "album.do?save").size(), 1u);
        // Exactly one message: the left form's album was reported once, and the fresh form's tap
        // while it was off reported nothing.
        EXPECT_EQ(opener->adds, 1) << "told though the form that added it has gone";
        EXPECT_EQ(navigation->topViewController(), again);
    }

    // Owned by the fixture, so it outlives both forms, just as an album list stays under the form
    // it opened.
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

// The custom album's submit stands on the custom grid's fixture (the parent who edits album 21,
// its photo pages answered).
struct CustomGridRows : CustomGridFixture {
    void TestBody() override { }
    using CustomGridFixture::SetUp;
    using CustomGridFixture::TearDown;

    void tap(const View& view) { fingerOn(*window, view, env); }
    std::size_t submits() const { return server.requestsTo("POST", updatePath).size(); }

    // Submit, tap it again, go back and open the album again while the submit is out.
    void submitTwiceAndFromTheGridOpenedAgain()
    {
        answerPhotos(1, Json::array({ customPhoto(31), customPhoto(32), customPhoto(33) }));
        // With this number the album may be submitted: the road next asserts that the send button
        // is on. It checks that before the first tap, so that a button turned off later means a
        // submit is out.
        setCompleteNum(30);
        server.answer("POST", updatePath, heldInTheServer({ { "result", 0 } }));
        open();
        // open() puts a new grid into the member grid, so the first one is kept here for the
        // checks on it and for the comparison after the album has been opened again.
        auto first = grid;
        ASSERT_TRUE(first->sendBt()->isEnabled());
        tap(*first->sendBt());
        ASSERT_TRUE(env.runUntil([&] { return submits() == 1; }));
        EXPECT_FALSE(first->sendBt()->isEnabled());
        tap(*first->sendBt());
        navigation->popToRootViewController(false);
        env.runUntilIdle();

        open();
        EXPECT_NE(grid, first);
        EXPECT_FALSE(grid->sendBt()->isEnabled()) << "drawn again while the submit is out";
        tap(*grid->sendBt());
        EXPECT_EQ(submits(), 1u);

        server.releaseStalls();
        // The submit is kept in the ledger under the album's decision key, here for album 21. The
        // wait follows that key and not a button, because the button does not come on again after
        // this send.
        ASSERT_TRUE(env.runUntil([&] { return !SendLedger::shared().isBusy(PrivateAlbumService::decisionKey(Json(21))); }));
        env.runUntilIdle();
        EXPECT_EQ(submits(), 1u);
        // The answer leaves the grid that did not send in a state of its own: status 6 and nothing
        // left to submit. The last tap checks that the button is off for good here and not just
        // while the request was out.
        EXPECT_EQ(grid->sendBtState(), PhotoListViewController::SendNotSendable) << "submitted from the other grid";
        EXPECT_FALSE(grid->sendBt()->isEnabled());
        EXPECT_EQ(grid->albumStatus(), 6);
        tap(*grid->sendBt());
        EXPECT_EQ(submits(), 1u);
    }
};

// ---- Payment, coupons, the package order, the mall's draw and the my-album delete ----

// The payment rows stand on the order records' fixture (a signed-in parent, the order screens
// registered with doubles of the result page and the lists).
struct PaymentRows : OrderRecordsFixture {
    void TestBody() override { }

    // The charge as the server hands it out: an id for the payment client and the channel to open.
    // The roads give each charge its own id, such as "ch_left" and "ch_paid", to tell later which
    // one was opened.
    static Answer charge(const std::string& id) { return Answer::envelope({ { "result", 0 }, { "resultInfo", { { "id", id }, { "channel", "alipay" } } } }); }
    std::size_t charges() const { return countOf("POST", "app/pay/certificate/new"); }
    std::shared_ptr<ChargeViewController> openCharge(std::shared_ptr<ChargeViewController> screen)
    {
        // Takes a screen made by the caller, because the two roads build theirs differently: one
        // from an order number, a name and a price, the other from a time album's order.
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        return screen;
    }
    // A finger on a channel row where it shows, whatever covers it.
    void tapChannel(ChargeViewController& screen, int row)
    {
        screen.payTable()->layoutIfNeeded();
        // The touch goes to the place where the row lies and not to the cell, so whatever covers
        // the table gets it instead. That is how a tap during a running charge is tried.
        const Rect frame = screen.payTable()->convertRect(screen.payTable()->rectForRowAtIndexPath(IndexPath::forRow(row, 0)), nullptr);
        window->tapAt({ frame.midX(), frame.midY() });
        env.runUntilIdle();
    }
    void leave(ChargeViewController& screen)
    {
        ASSERT_TRUE(fingerTap(*screen.backBtn()));
        env.advanceBy(seconds(1));
        // hasBeenLeft is the screen's own word that it is off the navigation for good. The roads
        // read what a left screen does with a late answer, so this must hold before they go on.
        ASSERT_TRUE(screen.hasBeenLeft());
    }

    // A channel tapped twice while the order's charge is out; the screen left and the same order's
    // payment opened again meanwhile, then paid once the left screen's charge has answered.
    void chargeTwiceBackAndAgain()
    {
        // The same charge as elsewhere with the stall flag set, so that it waits in the server
        // until releaseStalls.
        Answer held = charge("ch_left");
        held.stall = true;
        server.answer("POST", "app/pay/certificate/new", held);
        // The payment client is shared by the rows and may have handed over payments before. The
        // road compares against this starting number: unchanged after the left screen's charge,
        // one more after the paid one.
        const auto handed = PaymentClient::shared().requests().size();
        auto first = openCharge(std::make_shared<ChargeViewController>(70021, "儿童水杯", 19.9, 1));
        tapChannel(*first, 0);
        ASSERT_TRUE(waitForRequests("POST", "app/pay/certificate/new", 1));
        // The second tap is on another channel of the same order. What is out is the order's
        // charge, so a different way to pay must not start a second one.
        tapChannel(*first, 1);
        leave(*first);
        first.reset();

        auto again = openCharge(std::make_shared<ChargeViewController>(70021, "儿童水杯", 19.9, 1));
        // The new screen has the same order number, 70021, and finds the charge busy without
        // having sent it. It shows its progress at once, and the covered row takes no tap.
        EXPECT_TRUE(again->isThreadRunning());
        EXPECT_FALSE(again->checkProgress()->isHidden()) << "drawn again while the order's charge is out";
        tapChannel(*again, 0);
        EXPECT_EQ(charges(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_TRUE(again->checkProgress()->isHidden());
        // The answer to the left screen's charge is dropped: no payment opens for a person who has
        // gone back. The number handed over is still the one taken at the start.
        EXPECT_EQ(PaymentClient::shared().requests().size(), handed) << "the left screen's charge opens no payment";

        server.answer("POST", "app/pay/certificate/new", charge("ch_paid"));
        tapChannel(*again, 0);
        ASSERT_TRUE(waitFor([&] { return !madeOf("ExchangeResultViewController").empty(); }));
        env.runUntilIdle();
        // Two charges have been asked for in all, and only "ch_paid" reached the payment client.
        // The order can be paid after the first answer because the first charge opened nothing.
        EXPECT_EQ(charges(), 2u);
        ASSERT_EQ(PaymentClient::shared().requests().size(), handed + 1);
        EXPECT_EQ(PaymentClient::shared().requests().back().chargeId, "ch_paid");
        EXPECT_EQ(madeOf("ExchangeResultViewController").size(), 1u);
    }

    // A payment open in the other app, its screen left: the order may be paid again at once, and
    // the abandoned payment's late return shows and records nothing.
    void abandonedPaymentReturnsStray()
    {
        PaymentClient::shared().setReturnsThroughUrl(true);
        server.answer("POST", "app/pay/certificate/new", charge("ch_gone"));
        auto album = std::make_shared<VLTimeAlbumOrder>();
        album->orderAmount = 39.9;
        album->orderId = 88031;
        auto first = openCharge(std::make_shared<ChargeViewController>(album));
        tapChannel(*first, 0);
        ASSERT_TRUE(waitFor([] { return PaymentClient::shared().hasOpenPayment(); }));
        // Read while the first payment is open, so the URL belongs to that payment. It is used
        // after the screen has been left, when the client may already be dealing with another one.
        const std::string lateReturn = PaymentClient::shared().returnUrl(PaymentOutcome::Success);
        tapChannel(*first, 2);
        EXPECT_EQ(charges(), 1u) << "the payment is open";
        leave(*first);
        // Leaving the screen gives the open payment up. The order is then free, which the second
        // screen shows by being neither busy nor covered by progress.
        EXPECT_FALSE(first->isPaymentOpen());

        auto again = openCharge(std::make_shared<ChargeViewController>(album));
        EXPECT_FALSE(again->isThreadRunning());
        EXPECT_TRUE(again->checkProgress()->isHidden());
        // The late success arrives through the app's delegate, as a return from the other app
        // does. It must open no result page and set no refresh flag, since the screen that asked
        // for it has gone.
        m_delegate->openURL(Application::shared(), lateReturn, "", nullptr);
        env.runUntilIdle();
        EXPECT_TRUE(madeOf("ExchangeResultViewController").empty());
        EXPECT_FALSE(m_delegate->flags().isRecordListNeedRefresh);

        // The client is shared, so the setting goes back to immediate results. The second payment
        // relies on it to finish without a URL.
        PaymentClient::shared().setReturnsThroughUrl(false);
        server.answer("POST", "app/pay/certificate/new", charge("ch_again"));
        tapChannel(*again, 0);
        ASSERT_TRUE(waitFor([&] { return !madeOf("ExchangeResultViewController").empty(); }));
        env.runUntilIdle();
        EXPECT_EQ(charges(), 2u);
        ASSERT_EQ(madeOf("ExchangeResultViewController").size(), 1u);
        // The one result page belongs to the second payment and carries the time album's result
        // code. The refresh flag that the late return left alone is set by this one.
        EXPECT_EQ(madeOf("ExchangeResultViewController")[0]->args.values["resultCode"], ChargeViewController::TimeAlbumPaid);
        EXPECT_TRUE(m_delegate->flags().isRecordListNeedRefresh);
    }

    // A free video package confirmed twice while its order is out, the confirmation left and a
    // fresh one of the same kind confirmed meanwhile.
    void packageOrderTwiceBackAndAgain()
    {
        server.answer("POST", "app/creditMall/getCanUsedCouponList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
        Answer held = Answer::envelope({ { "result", 0 }, { "resultInfo", { { "id", "order-free" } } } });
        held.stall = true;
        server.answer("POST", "app/pay/certificate/new", held);
        // A package with price 0 still places an order with the server. The answer holds an order
        // id and no channel, and no payment follows.
        const Json package = { { "name", "体验套餐" }, { "type", 1 }, { "packagePrice", 0 }, { "startTime", "2026-03-01" }, { "endTime", "2026-04-01" } };
        // Makes a confirmation of the same package and kind each time it is called, so the second
        // one stands for the order that the first one has out.
        const auto confirm = [&] {
            auto screen = std::make_shared<CheckServiceOrdderViewController>(package, CheckServiceOrdderViewController::VideoPackage);
            navigation->pushViewController(screen, false);
            env.runUntilIdle();
            return screen;
        };
        auto first = confirm();
        ASSERT_TRUE(fingerTap(*first->checkButton));
        ASSERT_TRUE(waitForRequests("POST", "app/pay/certificate/new", 1));
        EXPECT_FALSE(first->checkButton->isEnabled());
        tapWhereItShows(*first->checkButton);
        ASSERT_TRUE(fingerTap(*first->backBtn()));
        env.advanceBy(seconds(1));
        ASSERT_TRUE(first->hasBeenLeft());
        first.reset();

        auto again = confirm();
        EXPECT_FALSE(again->checkButton->isEnabled()) << "drawn again while the order is out";
        tapWhereItShows(*again->checkButton);
        EXPECT_EQ(charges(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_EQ(charges(), 1u);
        // The video list's refresh flag is set by the answer even though the confirmation that
        // placed the order has gone. Without it the placed package would not show until something
        // else reloaded the list.
        EXPECT_TRUE(m_delegate->flags().VideoListNeedRefresh) << "the placed order is recorded though its confirmation has gone";
        EXPECT_TRUE(madeOf("ExchangeResultViewController").empty()) << "the left confirmation shows nothing of the answer";
        EXPECT_TRUE(again->checkButton->isEnabled());
    }

    void tapWhereItShows(const View& view) { fingerOn(*window, view, env); }
};

// The coupon and draw rows stand on the mall's rows (the mall screens registered, a bound phone, a
// score of 500).
struct MallSendRows : MallRows {
    void TestBody() override { }

    // The claim's address, shared by the script and the counts. The requests are looked up by this
    // text, so the two have to agree.
    static constexpr const char* kClaim = "app/creditMall/couponFetch";
    std::shared_ptr<CouponRoomViewController> openRoom()
    {
        auto room = std::dynamic_pointer_cast<CouponRoomViewController>(AppSeams::shared().screens.make("CouponRoomViewController"));
        EXPECT_TRUE(room);
        if (!room)
            return room;
        navigation->pushViewController(room, false);
        // One coupon is scripted, and the wait wants that one in the room with no load running.
        // Claiming during a load could have the row replaced under the finger.
        EXPECT_TRUE(waitFor([&] { return room->dataSource().size() == 1 && !room->listPager().isLoading(); }));
        env.runUntilIdle();
        return room;
    }
    std::shared_ptr<CouponRoomCell> claimRow(CouponRoomViewController& room)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<CouponRoomCell>(room.tableview()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    }

    // A coupon claimed twice while out, the room left and opened again and claimed there.
    void claimTwiceBackAndAgain()
    {
        // The coupon starts with alreadyNum 0 and a limitNum of 3, and the held answer reports 1
        // of 3. These numbers decide the end of the road: one claim taken, two left, so the button
        // comes on again.
        const Json coupon = { { "id", 7 }, { "use_describe", "满50减7" }, { "couponPrice", 7 }, { "beginTime", "2026-03-01" },
            { "endTime", "2026-06-30" }, { "couponName", "时光相册专用" }, { "rate", 20 }, { "relateProduct", "3" }, { "alreadyNum", 0 },
            { "limitNum", 3 } };
        answer("app/creditMall/getCouponList", couponOk(Json::array({ coupon })));
        stall(kClaim, couponOk({ { "alreadyNum", 1 }, { "limitNum", 3 }, { "rate", 30 } }));
        show(std::make_shared<ViewController>());
        auto first = openRoom();
        ASSERT_TRUE(first && claimRow(*first));
        tap(*claimRow(*first)->fatchButton);
        ASSERT_TRUE(waitFor([&] { return sent(kClaim).size() == 1; }));
        EXPECT_FALSE(claimRow(*first)->fatchButton->isEnabled());
        tap(*claimRow(*first)->fatchButton);
        navigation->popViewController(false);
        env.runUntilIdle();
        // Releases the room that sent the claim. The answer has to reach the second room, which
        // reads 0 claims from its own list until then.
        first.reset();

        auto again = openRoom();
        ASSERT_TRUE(again && claimRow(*again));
        EXPECT_FALSE(claimRow(*again)->fatchButton->isEnabled()) << "drawn again while the claim is out";
        tap(*claimRow(*again)->fatchButton);
        EXPECT_EQ(sent(kClaim).size(), 1u);

        server.releaseStalls();
        // The list's script is unchanged and still says 0, so the 1 shown here was carried over
        // from the claim's answer and was not read by a reload.
        ASSERT_TRUE(waitFor([&] { return json::integerValue(again->dataSource()[0].alreadyNum) == 1; })) << "the room shows the claim the other made";
        env.runUntilIdle();
        EXPECT_EQ(sent(kClaim).size(), 1u);
        EXPECT_TRUE(claimRow(*again)->fatchButton->isEnabled()) << "the limit is 3";
    }

    // A draw on the product page, tapped again, then the page left for the mall list, whose row
    // of the same record tries while it is out.
    void drawFromTheProductPageAndTheList()
    {
        registerProductPage();
        // The detail and the list answer with the same lottery record, so the page's draw and the
        // row's draw are the same send.
        answer("app/creditMall/productDetail", couponOk(lotteryRow(1)));
        openMall(Json::array({ lotteryRow(1) }), Json::array());
        // A draw answered with result 1 and a num of 6. The number turns up as pnum in the mall
        // list at the end, which is how the row sees that the list took the answer of a page that
        // had gone.
        stall(kDraw, { { "result", 1 }, { "num", 6 } });
        auto page = openProductPage(0);
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->exchangeButton()->isUserInteractionEnabled());
        tap(*page->exchangeButton());
        ASSERT_TRUE(waitFor([&] { return sent(kDraw).size() == 1; }));
        EXPECT_FALSE(page->exchangeButton()->isUserInteractionEnabled());
        tap(*page->exchangeButton());
        tap(*page->backBtn());
        env.advanceBy(seconds(1));
        ASSERT_EQ(navigation->topViewController(), mall);
        // Watches the product page go. Its answer comes after that, and so the list's count of 6
        // cannot have been set by the page.
        std::weak_ptr<GiftDetailViewController> left = page;
        page.reset();
        env.runUntilIdle();
        EXPECT_TRUE(left.expired()) << "nothing of the test holds the page that was left";

        EXPECT_FALSE(activityCell(0)->rushButton->isEnabled()) << "the list's row of the record shows its draw out";
        tap(*activityCell(0)->rushButton);
        env.runUntilIdle();
        EXPECT_EQ(sent(kDraw).size(), 1u);

        server.releaseStalls();
        // The list uses one question for both kinds of row: isRushBuySending is asked about a
        // lottery record here and about a rush buy in the other road.
        ASSERT_TRUE(waitFor([&] { return !mall->isRushBuySending(mall->activityProductArr()[0]); }));
        env.runUntilIdle();
        EXPECT_EQ(sent(kDraw).size(), 1u);
        EXPECT_TRUE(activityCell(0)->rushButton->isEnabled());
        EXPECT_EQ(json::integerValue(mall->activityProductArr()[0], "pnum"), 6) << "the list hears the count of the left page's draw";
        EXPECT_FALSE(shownTip()) << "the left page shows nothing of the answer";
    }
};

// The my-album row stands on its fixture (a parent whose album shows photos 12, 15 and 9 of one
// day and 7 of another, in a shown window).
struct MyAlbumRows : MyAlbumFixture {
    void TestBody() override { }
    using MyAlbumFixture::SetUp;
    using MyAlbumFixture::TearDown;

    void tap(const View& view) { fingerOn(*window, view, env); }
    std::size_t deletes() const { return server.requestsTo("POST", "app/myalbum/delete").size(); }
    std::shared_ptr<View> photoCell(int item)
    {
        // Row 0 of the table is the first day, whose collection holds photos 12, 15 and 9. Returns
        // null when the day has no cell, for the caller to assert.
        screen->photoTable()->layoutIfNeeded();
        auto day = std::dynamic_pointer_cast<SchoolPhotoCell>(screen->photoTable()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        if (!day)
            return nullptr;
        day->photoCollect()->layoutIfNeeded();
        return day->photoCollect()->cellForItemAtIndexPath(IndexPath::forItem(item, 0));
    }

    // Photo 12 deleted from the album; while it is out the album leaves its delete mode, opens the
    // same photo in the browser and deletes it there.
    void deleteFromTheAlbumAndTheBrowser()
    {
        auto held = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        held.stall = true;
        server.answer("POST", "app/myalbum/delete", held);
        open();
        env.runUntilIdle();
        ASSERT_TRUE(screen->rightBtn());
        tap(*screen->rightBtn());
        ASSERT_TRUE(screen->deleteMode());
        ASSERT_TRUE(photoCell(0));
        tap(*photoCell(0));
        // The ids are compared as a whole, so the check fails both when nothing was selected and
        // when more than photo 12 was.
        ASSERT_EQ(screen->selectPhotoIds(), (std::vector<Json> { 12 }));
        env.advanceBy(seconds(0.6));
        tap(*screen->delPop()->delButton());
        auto card = test::findView<PopDialogView>(window);
        ASSERT_TRUE(card);
        tap(*card->rightBtn());
        ASSERT_TRUE(env.runUntil([&] { return deletes() == 1; }));
        // The album notes that its delete is out. The next tap on the same top button has to end
        // the delete mode all the same, so the person can go on looking at photos.
        EXPECT_TRUE(screen->isDeleting());

        tap(*screen->rightBtn());
        ASSERT_FALSE(screen->deleteMode());
        ASSERT_TRUE(photoCell(0));
        // Outside the delete mode the same tap opens the photo in the browser instead of selecting
        // it. The photo is still there because its delete has not been answered.
        tap(*photoCell(0));
        auto browser = std::dynamic_pointer_cast<VLMyAlbumPhotoBrowser>(navigation->presentedViewController());
        ASSERT_TRUE(browser);
        env.runUntilIdle();
        tap(*browser->topbar()->shareBtn());
        auto menu = test::findView<VorloPopView>(window);
        ASSERT_TRUE(menu && menu->itemArr().size() == 3u);
        // The middle entry of the browser's menu deletes the photo. No second card is confirmed
        // here: the browser finds the delete already out and shows its loading overlay.
        tap(*menu->itemArr()[1]);
        auto overlay = test::findView<ActivityView>(window);
        ASSERT_TRUE(overlay) << "the browser shows the photo's delete out";
        EXPECT_EQ(deletes(), 1u);

        server.releaseStalls();
        // Album and browser use one key for the same photo, made from the action's name and the id
        // "12". If each had its own, the browser's delete would have gone out as a second request.
        ASSERT_TRUE(env.runUntil([&] { return !SendLedger::shared().isBusy(PhotoService::photosKey("myAlbumDelete", "12")); }));
        env.runUntilIdle();
        EXPECT_EQ(deletes(), 1u);
        EXPECT_FALSE(test::findView<ActivityView>(window)) << "the overlay goes with the delete";
        // The browser is presented over the navigation and does not go with it, so the road
        // dismisses it itself, without animation, before the fixture is taken down.
        browser->dismissViewController(false);
        env.runUntilIdle();
    }
};

// A coupon code's bind: tapped twice while it is out, then the hub left and opened again with the
// same code typed.
struct CouponBindRows : MallScreenFixture {
    void TestBody() override { }
    static constexpr const char* kBind = "app/creditMall/couponBind";

    std::shared_ptr<AddCouponCell> bindTile(VLCouponController& hub)
    {
        window->layoutIfNeeded();
        // The code's tile is the first item of the hub's third section, sections counting from 0.
        return std::dynamic_pointer_cast<AddCouponCell>(hub.collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 2)));
    }
    std::shared_ptr<VLCouponController> pushHub()
    {
        auto hub = std::dynamic_pointer_cast<VLCouponController>(AppSeams::shared().screens.make("VLCouponController"));
        EXPECT_TRUE(hub);
        if (hub)
            navigation->pushViewController(hub, false);
        env.runUntilIdle();
        return hub;
    }
    void tapIt(const View& view) { fingerOn(*window, view, env); }

    void bindTwiceAndFromAHubOpenedAgain()
    {
        answer("app/creditMall/getCouponPhoto", couponOk(Json::object()));
        // A bind that succeeds without any data, held until the release.
        stall(kBind, couponOk(nullptr));
        show(std::make_shared<ViewController>());
        auto hub = pushHub();
        ASSERT_TRUE(hub);
        auto tile = bindTile(*hub);
        ASSERT_TRUE(tile);
        // The bind's key is made from the code that is typed, so both hubs must be given the same
        // text, VORLO2026ABC, for the second one to be a repetition.
        typeText(*tile->textFiled, "VORLO2026ABC");
        tapIt(*tile->sureButton);
        ASSERT_TRUE(waitFor([&] { return sent(kBind).size() == 1; }));
        EXPECT_FALSE(tile->sureButton->isEnabled());
        tapIt(*tile->sureButton);
        navigation->popViewController(false);
        env.runUntilIdle();
        // The tile is let go of as well as the hub, so the test holds no part of the screen that
        // was left.
        tile.reset();
        hub.reset();

        auto again = pushHub();
        ASSERT_TRUE(again);
        auto fresh = bindTile(*again);
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(fresh->sureButton->isEnabled()) << "an empty field binds nothing that is out";
        // Typing the code is what turns the button off. The fresh tile was on while its field was
        // empty, so the busy state follows the text in the field and not the hub as a whole.
        typeText(*fresh->textFiled, "VORLO2026ABC");
        EXPECT_FALSE(fresh->sureButton->isEnabled()) << "the same code is being bound";
        tapIt(*fresh->sureButton);
        EXPECT_EQ(sent(kBind).size(), 1u);

        server.releaseStalls();
        // Every request has answered: a second send, had one gone, is counted.
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(AddCouponCell::bindKey("VORLO2026ABC")) && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        EXPECT_EQ(sent(kBind).size(), 1u);
        EXPECT_TRUE(fresh->sureButton->isEnabled());
        // The fresh hub keeps its text and its button comes on again: the answer belonged to the
        // other hub. No success message is shown either, which the loop over the recorded dialogs
        // checks.
        EXPECT_EQ(fresh->textFiled->text(), "VORLO2026ABC") << "the hub opened again did not send it";
        for (const auto& dialog : dialogs)
            EXPECT_NE(dialog.message, AddCouponCell::kBound) << "the hub that sent it has been left";
    }
};

// The address form's add, modify and delete: sent, tapped again, the form left while it is out and
// a fresh form of the same record (a fresh add form, adding) tried; the opener hears the answer once.
struct AddressRows : OrderRecordsFixture {
    void TestBody() override { }

    static Json address()
    {
        return { { "id", 101 }, { "name", "收货人1" }, { "phone", "13800001000" }, { "mobile", "13800001000" }, { "province", "广东省" },
            { "city", "深圳市" }, { "county", "南山区" }, { "street", "科技园1号" }, { "isDefault", 1 } };
    }
    static const char* pathOf(RequestTagValue tag)
    {
        // One road serves three requests, and the tag decides which one. Any tag other than add
        // and modify is taken as the delete, here and in sendButton below, so the two functions
        // must be changed together.
        return tag == AddressManageService::addTag ? "app/scoreShop/addressCrud/add"
            : tag == AddressManageService::modifyTag ? "app/scoreShop/addressCrud/modify"
                                                    : "app/scoreShop/addressCrud/delete";
    }
    static void type(TextView& view, const std::string& text)
    {
        view.becomeFirstResponder();
        view.insertText(text);
        view.resignFirstResponder();
    }
    std::shared_ptr<AddAndEditAddressViewController> openForm(RequestTagValue tag)
    {
        const bool adding = tag == AddressManageService::addTag;
        // An add form starts with no record, the two others with address 101. The form gets the
        // shared opener as its delegate, and the opener keeps everything that is handed back.
        auto form = std::make_shared<AddAndEditAddressViewController>(
            adding ? AddAndEditAddressViewController::addAction : AddAndEditAddressViewController::editAction, adding ? Json() : address());
        form->setDelegate(opener);
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        if (adding) {
            // The area as the area picker hands it back.
            form->putTransferData("广东省#深圳市#南山区", 0);
            type(*form->nameTextView, "李华");
            type(*form->addrTextView, "科技园8号");
            type(*form->phoneTextView, "13800000001");
        }
        return form;
    }
    std::shared_ptr<Button> sendButton(AddAndEditAddressViewController& form, RequestTagValue tag) const
    {
        // An editing form saves with editSaveButton and an adding one with saveButton. Tapping the
        // wrong one would send nothing and the road would stop at its first wait.
        return tag == AddressManageService::addTag ? form.saveButton
            : tag == AddressManageService::modifyTag ? form.editSaveButton
                                                    : form.deleteButton;
    }
    void tapSend(AddAndEditAddressViewController& form, RequestTagValue tag) { fingerOn(*window, *sendButton(form, tag), env); }
    static bool allOff(const AddAndEditAddressViewController& form)
    {
        // All three buttons are looked at, whichever request is out. A record that is being
        // changed must not be deleted meanwhile, and the other way round.
        return !form.saveButton->isEnabled() && !form.editSaveButton->isEnabled() && !form.deleteButton->isEnabled();
    }

    void sendBackAndAgain(RequestTagValue tag, const char* done, int handBack)
    {
        const char* path = pathOf(tag);
        // The number 130 is the id of a newly added address. The opener must receive it together
        // with the name typed into the form that has gone, so the address list can show the new
        // record without asking again.
        server.answer("POST", path, heldInTheServer({ { "result", 0 }, { "resultInfo", 130 } }));
        auto first = openForm(tag);
        tapSend(*first, tag);
        ASSERT_TRUE(waitForRequests("POST", path, 1));
        EXPECT_TRUE(allOff(*first));
        tapSend(*first, tag);
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto fresh = openForm(tag);
        EXPECT_TRUE(allOff(*fresh)) << "drawn again while the record's change is out";
        tapSend(*fresh, tag);
        EXPECT_EQ(countOf("POST", path), 1u);

        server.releaseStalls();
        // The opener is what the wait looks at, since the form that sent has been dropped. The
        // request count and the single hand-back together show that the answer was delivered once.
        ASSERT_TRUE(waitFor([&] { return !opener->handBacks.empty() && !NetworkActivityIndicator::isVisible(); }))
            << "the opener hears it though the form has gone";
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", path), 1u);
        ASSERT_EQ(opener->handBacks.size(), 1u);
        // The hand-back's number tells the opener what happened: the table passes 1 for an added
        // address, 2 for a deleted one and 3 for a changed one.
        EXPECT_EQ(opener->handBacks[0].actionType, handBack);
        if (tag == AddressManageService::addTag) {
            EXPECT_EQ(opener->handBacks[0].data["id"], 130);
            EXPECT_EQ(opener->handBacks[0].data["name"], "李华");
        }
        EXPECT_FALSE(toasted(OrdersText::local(done))) << "the form that sent it has been left";
        EXPECT_EQ(navigation->topViewController(), fresh) << "the left form closes nothing";
        // At least one button is on again, which is as much as can be asked of every kind of form:
        // the road does not say which of the three a form shows.
        EXPECT_FALSE(allOff(*fresh));
    }

    std::shared_ptr<TransferRecorder> opener = std::make_shared<TransferRecorder>();
};

// The class-life posts' rows stand on the course fixture (a teacher who edits courses, the course
// screens registered).
struct PostDeleteRows : CourseFixture {
    void TestBody() override { }

    void tap(const View& view) { fingerOn(*window, view, env); }
    // A delete tapped and, when its card shows, confirmed (with its left button on the older
    // lists' card): whether the card showed.
    bool deleteAndConfirm(const View& button, bool left = false)
    {
        // Taps and then waits a second for the card to slide in. The result says whether a card
        // came, so a caller can assert true for a delete that starts and false for one that has to
        // be refused.
        tap(button);
        env.advanceBy(seconds(1));
        auto card = dialog();
        if (card) {
            tap(left ? *card->leftBtn() : *card->rightBtn());
            env.advanceBy(seconds(1));
        }
        return card != nullptr;
    }
};

// A course deleted from its detail, the detail left while it is out and the list's own delete of
// it tried: the list drops the row once the answer comes, whichever screen sent it.
struct CourseDeleteRows : PostDeleteRows {
    static std::shared_ptr<VLCourseDetailCell> content(VLCourseDetailController& detail)
    {
        // The post's own content is the first row of the detail's first section. The row may be
        // drawn again after each change, so it is looked up every time.
        detail.table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLCourseDetailCell>(detail.table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    }
    std::size_t deletes() const { return countOf("GET", "course.do?delete"); }

    void deleteFromTheDetailThenTheList()
    {
        // Three courses, the first of them with id 100, which is also the one the detail answers
        // with. The detail and the first row of the list therefore stand for the same course.
        addCourses(3);
        server.answer("POST", "app/garden/courseDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", course(100) } }));
        server.answer("POST", "app/garden/getCourseCommentList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
        server.answer("GET", "course.do?delete", heldInTheServer({ { "result", 0 } }));
        auto list = openList();
        ASSERT_EQ(list->dataSource().size(), 3u);
        list->tableView()->layoutIfNeeded();
        list->tableView()->tapRowAtIndexPath(IndexPath::forRow(0, VLCourseController::kCourseSection));
        auto detail = top<VLCourseDetailController>();
        ASSERT_TRUE(detail);
        ASSERT_TRUE(waitFor([&] { return !detail->dataSource().empty() && !detail->listPager().isLoading(); }));
        env.runUntilIdle();
        ASSERT_TRUE(content(*detail));
        ASSERT_TRUE(deleteAndConfirm(*content(*detail)->deleteButton));
        ASSERT_TRUE(waitForRequests("GET", "course.do?delete", 1));
        EXPECT_FALSE(content(*detail)->deleteButton->isEnabled());
        // Revising is off together with deleting: a course that may vanish with the next answer is
        // not to be opened for editing.
        EXPECT_FALSE(content(*detail)->reviseButton->isEnabled());
        EXPECT_FALSE(deleteAndConfirm(*content(*detail)->deleteButton)) << "no second card while the delete is out";

        tap(*detail->backBtn());
        env.advanceBy(seconds(1));
        ASSERT_EQ(navigation->topViewController(), list);
        detail.reset();
        // The list stayed under the detail all the time and sent nothing itself. Its first row
        // must be off now, and the second one on, so the delete is known for course 100 alone.
        auto shown = row(*list, VLCourseController::kCourseSection, 0);
        ASSERT_TRUE(shown);
        EXPECT_EQ(json::integerValue(list->dataSource()[0].courseId), 100);
        EXPECT_FALSE(shown->deleteButton->isEnabled()) << "the list's row of the course is off while its delete is out";
        EXPECT_TRUE(row(*list, VLCourseController::kCourseSection, 1)->deleteButton->isEnabled()) << "another course is free";
        EXPECT_FALSE(deleteAndConfirm(*shown->deleteButton));
        EXPECT_EQ(deletes(), 1u);

        server.releaseStalls();
        // The list goes from three courses to two when the answer comes. The first record is then
        // another course, and its button is on.
        ASSERT_TRUE(waitFor([&] { return list->dataSource().size() == 2 && !NetworkActivityIndicator::isVisible(); }))
            << "the list drops the course the detail deleted";
        env.runUntilIdle();
        EXPECT_EQ(deletes(), 1u);
        EXPECT_EQ(server.requestsTo("GET", "course.do?delete")[0].queryValue("courseId"), "100");
        EXPECT_EQ(navigation->topViewController(), list) << "the left detail closes nothing";
        EXPECT_NE(json::integerValue(list->dataSource()[0].courseId), 100);
        EXPECT_TRUE(row(*list, VLCourseController::kCourseSection, 0)->deleteButton->isEnabled());
    }
};

// A recipe deleted from its list, the list left while it is out, opened again, and the recipe's
// detail opened: both show the delete off, and the list opened again drops it after the answer.
struct RecipeDeleteRows : PostDeleteRows {

    // Used by the comment rows as well, which open the detail of recipe 601. The sender is the
    // signed-in teacher, as the delete needs.
    static Json recipe(int id)
    {
        return { { "foodId", id }, { "sendTitle", "午餐" + std::to_string(id) }, { "content", "番茄炒蛋" }, { "senderId", kTeacherId },
            { "nickname", "王老师" }, { "logoUrl", "/logo/t.jpg" }, { "level", 3 }, { "formatTime", "05-12 11:30" }, { "browseNum", 5 },
            { "url", "" }, { "thumbnailUrl", "" } };
    }
    std::shared_ptr<VLRecipeViewController> openList()
    {
        auto list = std::make_shared<VLRecipeViewController>();
        navigation->pushViewController(list, false);
        EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        return list;
    }
    static std::shared_ptr<VLRecipeCell> rowOf(VLRecipeViewController& list, int index)
    {
        list.foodTable()->layoutIfNeeded();
        // The recipes are in a section whose number the list itself tells, so the helper asks for
        // it instead of counting sections.
        return std::dynamic_pointer_cast<VLRecipeCell>(list.foodTable()->cellForRowAtIndexPath(IndexPath::forRow(index, list.recipeSection())));
    }
    std::size_t deletes() const { return countOf("GET", "food.do?delete"); }

    void deleteFromTheListThenAgainAndFromTheDetail()
    {
        signInTeacher("sch:food:edit");
        show(std::make_shared<ViewController>());
        server.answer("POST", "app/garden/getFoodList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ recipe(601), recipe(602) }) } }));
        server.answer("POST", "app/garden/foodDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", recipe(601) } }));
        server.answer("POST", "app/garden/getFoodCommentList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
        // The delete is held while the list, a second list and the detail are opened one after the
        // other. The list's script stays the same throughout, so recipe 601 can only disappear
        // through the delete's answer.
        server.answer("GET", "food.do?delete", heldInTheServer({ { "result", 0 } }));
        auto first = openList();
        ASSERT_TRUE(rowOf(*first, 0));
        ASSERT_TRUE(deleteAndConfirm(*rowOf(*first, 0)->deleteBtn));
        ASSERT_TRUE(waitForRequests("GET", "food.do?delete", 1));
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = openList();
        ASSERT_EQ(again->recipeArr().size(), 2u) << "the server still lists it while the delete is out";
        EXPECT_FALSE(rowOf(*again, 0)->deleteBtn->isEnabled());
        EXPECT_TRUE(rowOf(*again, 1)->deleteBtn->isEnabled()) << "another recipe is free";
        EXPECT_FALSE(deleteAndConfirm(*rowOf(*again, 0)->deleteBtn));

        auto detail = std::make_shared<CookBookDetailController>();
        // The detail is told its recipe as the text "601", while the list's records hold the
        // number. Both must lead to the same send, which is what the disabled button on the detail
        // shows.
        detail->setRecipeID("601");
        navigation->pushViewController(detail, false);
        ASSERT_TRUE(waitFor([&] { return !detail->dataSource().empty() && !detail->listPager().isLoading(); }));
        env.runUntilIdle();
        detail->table()->layoutIfNeeded();
        auto content = std::dynamic_pointer_cast<VLCourseDetailCell>(detail->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(content);
        EXPECT_FALSE(content->deleteButton->isEnabled());
        EXPECT_FALSE(deleteAndConfirm(*content->deleteButton));
        navigation->popViewController(false);
        env.runUntilIdle();
        detail.reset();
        // The cell is released with its detail, so nothing of that screen is held when the answer
        // comes.
        content.reset();
        EXPECT_EQ(deletes(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return again->recipeArr().size() == 1 && !NetworkActivityIndicator::isVisible(); }))
            << "the list opened again drops the recipe the left list deleted";
        env.runUntilIdle();
        EXPECT_EQ(deletes(), 1u);
        // The one request names recipe 601, and the record that is left is 602. Checking both
        // makes sure that the row that went is the one that was deleted.
        EXPECT_EQ(server.requestsTo("GET", "food.do?delete")[0].queryValue("foodId"), "601");
        EXPECT_EQ(json::integerValue(again->recipeArr()[0], "foodId"), 602);
        EXPECT_TRUE(rowOf(*again, 0)->deleteBtn->isEnabled());
    }
};

// The older course list: a course deleted, the list left while it is out and opened again, whose
// row of it shows its delete off; the list opened again drops it after the answer.
struct OlderCourseDeleteRows : PostDeleteRows {
    std::shared_ptr<CourseViewController> openList()
    {
        auto list = std::make_shared<CourseViewController>(Json());
        navigation->pushViewController(list, false);
        EXPECT_TRUE(waitFor([&] { return !list->listPager().isLoading() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        return list;
    }
    static std::shared_ptr<CourseCell> rowOf(OlderPostListController& list, int index)
    {
        // Takes the base class of the older lists, since the table is all it needs.
        list.table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<CourseCell>(list.table()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }

    void deleteBackAndDeleteAgain()
    {
        const auto older = [](int id) {
            return Json { { "courseId", id }, { "sendTitle", "标题" + std::to_string(id) }, { "sendTime", "2015-03-08 10:00:00" }, { "content", "内容" },
                { "senderId", kTeacherId } };
        };
        // Answers by page: a request without an id or with id 0 gets courses 5 and 6, and one that
        // asks for what follows gets an empty page. Without the second case the list would read
        // the same two courses again when it loads more.
        server.respond("GET", "course.do?list", [older](const FakeSchoolServer::Request& request) {
            const bool first = request.queryValue("id").value_or("0") == "0";
            return Answer::envelope({ { "result", 0 }, { "resultInfo", first ? Json::array({ older(5), older(6) }) : Json::array() } });
        });
        server.answer("GET", "course.do?delete", heldInTheServer({ { "result", 0 } }));
        show(std::make_shared<ViewController>());
        auto first = openList();
        ASSERT_EQ(first->courseData().size(), 2u);
        // The older list's card has its buttons the other way round, so the confirm is the left
        // one.
        ASSERT_TRUE(deleteAndConfirm(*rowOf(*first, 0)->btnDelete, true));
        ASSERT_TRUE(waitForRequests("GET", "course.do?delete", 1));
        // This list takes the row away at once, before the server has answered. The list opened
        // again has both courses, since the server still lists them, and it shows the first one
        // busy.
        EXPECT_EQ(first->courseData().size(), 1u);
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = openList();
        ASSERT_EQ(again->courseData().size(), 2u);
        EXPECT_FALSE(rowOf(*again, 0)->btnDelete->isEnabled()) << "drawn again while its delete is out";
        EXPECT_TRUE(rowOf(*again, 1)->btnDelete->isEnabled());
        EXPECT_FALSE(deleteAndConfirm(*rowOf(*again, 0)->btnDelete, true));

        server.releaseStalls();
        // The fresh list goes from two courses to one when the answer comes, without a change of
        // the script. It dropped course 5 itself, though the list that deleted it has gone.
        ASSERT_TRUE(waitFor([&] { return again->courseData().size() == 1 && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("GET", "course.do?delete"), 1u);
        EXPECT_EQ(json::integerValue(again->courseData()[0], "courseId"), 6);
        EXPECT_TRUE(rowOf(*again, 0)->btnDelete->isEnabled());
    }
};

// A detail's comment bar: a comment sent, the detail left while it is out and opened again, whose
// send button is off until the answer; the answer keeps the comment's time for the 20-second rule,
// which the detail opened again holds.
template<class Fixture>
struct CommentBarRows : Fixture {
    void TestBody() override { }

    // Each kind of detail says how it is opened; the road below is the same for all of them. The
    // result must be a detail with its data loaded, since the bar is used right away.
    virtual std::shared_ptr<VorloNoticeBaseViewController> openDetail() = 0;

    void comment(VorloNoticeBaseViewController& detail, const std::string& text)
    {
        detail.inputTextView()->textView()->setText(text);
        // The members are written with this-> because the base class is a template parameter: the
        // compiler does not look for window, env or server in such a base otherwise.
        fingerOn(*this->window, *detail.inputTextView()->sendBtn(), this->env);
    }

    void commentLeftAndAgain(const char* target)
    {
        this->server.answer("POST", target, heldInTheServer({ { "result", 0 } }));
        auto first = openDetail();
        comment(*first, "谢谢老师");
        ASSERT_TRUE(this->waitForRequests("POST", target, 1));
        EXPECT_FALSE(first->inputTextView()->sendBtn()->isEnabled());
        comment(*first, "再说一次");
        // The tag under which this detail's comment time is kept. It is read before the detail is
        // dropped, since the file is checked for it after the answer.
        const std::string tag = first->commentTimeTag();
        this->navigation->popViewController(false);
        this->env.runUntilIdle();
        first.reset();

        auto again = openDetail();
        EXPECT_FALSE(again->inputTextView()->sendBtn()->isEnabled()) << "drawn again while the comment is out";
        comment(*again, "又一次");
        // Three comments have been written and one has gone out. The text of that one is checked
        // further down, so it is known to be the first and not the last.
        EXPECT_EQ(this->countOf("POST", target), 1u);

        this->server.releaseStalls();
        ASSERT_TRUE(this->waitFor([&] { return again->inputTextView()->sendBtn()->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        this->env.runUntilIdle();
        // The times are read from the file they are stored in and not from a screen. That shows
        // the left detail's comment was written down for good, so another detail can find it.
        const std::optional<Json> times = PropertyList::read(VorloNoticeBaseViewController::commentTimePath());
        ASSERT_TRUE(times && times->is_object());
        EXPECT_EQ(json::integerValue(*times, tag), static_cast<long long>(Clock::current().secondsSince1970()))
            << "the left detail's comment keeps its time";
        // The button is on again by now, so this try is stopped by the time rule and not by a send
        // that is out. The count stays at 1.
        comment(*again, "二十秒内");
        this->env.runUntilIdle();
        EXPECT_EQ(this->countOf("POST", target), 1u) << "the 20-second rule holds on the detail opened again";
        EXPECT_EQ(json::text(this->server.requestsTo("POST", target)[0].json(), "content"), "谢谢老师");

        // One second more than the interval carries the clock past the rule's end. The next
        // comment must go out, or the stored time would block the bar for longer than it should.
        this->env.advanceBy(seconds(VorloNoticeBaseViewController::commentInterval + 1));
        comment(*again, "二十秒后");
        EXPECT_TRUE(this->waitForRequests("POST", target, 2));
    }
};

// A class-life post whose detail carries the comment bar and the comments' hides: the requests as
// the fake school server sees them, and the detail of the post.
struct ClassLifePost {
    // The three addresses differ between a course and a recipe while the screens work alike, so
    // the rows take them from here. The first answers the post, the second its comments, and the
    // third takes a new comment.
    const char* detailPath;
    const char* commentsPath;
    const char* replyPath;
    Json record;
    // A factory and not a screen, because each road opens the detail twice and the second one must
    // share nothing with the first.
    std::function<std::shared_ptr<VorloNoticeBaseViewController>()> make;
};

// The post's sender on its detail: a comment sent and a comment hidden, the detail left while the
// send is out and opened again, where the control shows off until the answer.
struct PostCommentRows : CommentBarRows<PostDeleteRows> {
    explicit PostCommentRows(ClassLifePost post)
        : post(std::move(post))
    {
        // An empty root screen, so that each detail can be pushed over it and popped again.
        show(std::make_shared<ViewController>());
        const Json comment = { { "id", 1 }, { "nickname", "家长" }, { "content", "好" }, { "userId", 3003 }, { "isOpen", 1 } };
        // this->post is the member. The constructor's parameter has the same name and has been
        // moved from by now, so a plain post here would read the emptied one.
        server.answer("POST", this->post.detailPath, Answer::envelope({ { "result", 0 }, { "resultInfo", this->post.record } }));
        server.answer("POST", this->post.commentsPath, Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ comment }) } }));
    }

    static ClassLifePost coursePost()
    {
        return { "app/garden/courseDetail", "app/garden/getCourseCommentList", "app/garden/courseSaveReply", CourseFixture::course(7),
            [] { return std::make_shared<VLCourseDetailController>(Json(7)); } };
    }

    static ClassLifePost recipePost()
    {
        // The recipe's detail is given its id after it is made, where the course's detail takes it
        // in its constructor. The lambda hides that difference from the roads.
        return { "app/garden/foodDetail", "app/garden/getFoodCommentList", "app/garden/foodSaveReply", RecipeDeleteRows::recipe(601), [] {
                    auto detail = std::make_shared<CookBookDetailController>();
                    detail->setRecipeID("601");
                    return detail;
                } };
    }

    std::shared_ptr<VorloNoticeBaseViewController> openDetail() override { return open(); }
    // Has the same name as the base's road and hides it, so the base is named in full. It adds the
    // one thing that differs, the address the post's comments are sent to.
    void commentLeftAndAgain() { CommentBarRows::commentLeftAndAgain(post.replyPath); }

    std::shared_ptr<VorloNoticeBaseViewController> open()
    {
        auto detail = post.make();
        navigation->pushViewController(detail, false);
        // The comment's row is the sign that both the post and its comments have been drawn.
        // Hiding a comment and praising the post both start from rows that exist after this.
        EXPECT_TRUE(waitFor([&] { return commentRow(*detail) && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        return detail;
    }
    void leave(std::shared_ptr<VorloNoticeBaseViewController>& detail)
    {
        navigation->popViewController(false);
        env.runUntilIdle();
        detail.reset();
    }
    static std::shared_ptr<VLCourseListCell> commentRow(VorloNoticeBaseViewController& detail)
    {
        detail.table()->layoutIfNeeded();
        // The comments are in section 2 of the detail, and the one scripted comment is its first
        // row.
        return std::dynamic_pointer_cast<VLCourseListCell>(detail.table()->cellForRowAtIndexPath(IndexPath::forRow(0, 2)));
    }
    static std::shared_ptr<Button> praiseButton(VorloNoticeBaseViewController& detail)
    {
        detail.table()->layoutIfNeeded();
        auto content = std::dynamic_pointer_cast<VLCourseDetailCell>(detail.table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        // Null when the content row is missing, so a caller can assert before it follows the
        // pointer.
        return content ? content->praiseButton : nullptr;
    }

    void praiseLeftAndAgain()
    {
        // The address is the recipe's. The table runs this road with recipePost() alone, and the
        // request is checked for foodId 601.
        server.answer("POST", "app/garden/foodPraise", heldInTheServer({ { "result", 0 } }));
        auto first = open();
        ASSERT_TRUE(praiseButton(*first));
        tap(*praiseButton(*first));
        ASSERT_TRUE(waitForRequests("POST", "app/garden/foodPraise", 1));
        EXPECT_FALSE(praiseButton(*first)->isEnabled());
        tap(*praiseButton(*first));
        leave(first);

        auto again = open();
        EXPECT_FALSE(praiseButton(*again)->isEnabled()) << "drawn again while the praise is out";
        tap(*praiseButton(*again));
        EXPECT_EQ(countOf("POST", "app/garden/foodPraise"), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return praiseButton(*again)->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/garden/foodPraise"), 1u);
        EXPECT_EQ(json::text(server.requestsTo("POST", "app/garden/foodPraise")[0].json(), "foodId"), "601");
    }

    void hideLeftAndAgain()
    {
        // One address takes the hides of both kinds of post. What is hidden is the comment with id
        // 1, and the request names it as serviceId.
        server.answer("POST", "app/garden/replyShieldOpen", heldInTheServer({ { "result", 0 } }));
        auto first = open();
        tap(*commentRow(*first)->openButton);
        ASSERT_TRUE(waitForRequests("POST", "app/garden/replyShieldOpen", 1));
        EXPECT_FALSE(commentRow(*first)->openButton->isEnabled());
        tap(*commentRow(*first)->openButton);
        leave(first);

        auto again = open();
        EXPECT_FALSE(commentRow(*again)->openButton->isEnabled()) << "drawn again while the hide is out";
        tap(*commentRow(*again)->openButton);
        EXPECT_EQ(countOf("POST", "app/garden/replyShieldOpen"), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return commentRow(*again)->openButton->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/garden/replyShieldOpen"), 1u);
        const Json body = server.requestsTo("POST", "app/garden/replyShieldOpen")[0].json();
        // The comment was open, isOpen 1 in the script, and the request asks for the opposite, the
        // text "0". A second tap that got through would have asked to open it again.
        EXPECT_EQ(json::text(body, "isOpen"), "0");
        EXPECT_EQ(json::integerValue(body, "serviceId"), 1);
    }

    ClassLifePost post;
};

// Pairs a kind of post with a road, so five rows of the table share two factories and three
// methods. The post is made inside the returned lambda, when the test runs.
std::function<void()> drivePost(ClassLifePost (*post)(), void (PostCommentRows::*road)())
{
    return [=] {
        PostCommentRows rows(post());
        (rows.*road)();
    };
}

// The notice's detail: its comment bar.
struct NoticeCommentRows : CommentBarRows<NoticeRows> {
    // The teacher is the sender, and the notice has no comments yet. The bar is all this row
    // needs; the notice's comment switch has a row of its own further down.
    NoticeCommentRows()
    {
        show(std::make_shared<ViewController>());
        server.answer("GET", "notice.do?notice", Answer::envelope({ { "result", 0 }, { "title", "春游" }, { "senderId", kTeacherId } }));
        server.answer("GET", "notice.do?commentList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() }, { "amount", 0 } }));
    }
    // Uses the notice rows' own way to open notice 11, which waits for the delete button and so
    // for the notice's data.
    std::shared_ptr<VorloNoticeBaseViewController> openDetail() override { return openNotice(); }
    void commentLeftAndAgain() { CommentBarRows::commentLeftAndAgain("notice.do?saveComment"); }
};

// An article's detail: its comment bar and its collect.
struct ArticleRows : CommentBarRows<InfoFixture> {
    ArticleRows()
    {
        show(std::make_shared<ViewController>());
        server.answer("GET", "infor.do?inforDetails", Answer::envelope({ { "result", 0 }, { "title", "春游通知" }, { "content", "<p>春天来了</p>" },
            { "isCollection", 1 }, { "resultInfo", Json::array() } }));
        server.answer("POST", "infor/extraDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::object() } }));
        server.answer("GET", "infor.do?list", Answer::envelope({ { "result", 0 }, { "amount", 0 }, { "resultInfo", Json::array() } }));
    }
    std::shared_ptr<VorloInfoDetailViewController> open()
    {
        auto detail = std::dynamic_pointer_cast<VorloInfoDetailViewController>(
            AppSeams::shared().screens.make("VorloInfoDetailViewController", Json { { "inforId", 601 }, { "inforLogoUrl", "pic/601.jpg" } }));
        navigation->pushViewController(detail, false);
        // The article is shown in a web view, and the screen asks it for the page's height. No
        // real page is rendered here, so the responder answers 300 for that script and an empty
        // text for any other.
        detail->infoWeb()->setScriptResponder([](const std::string& script) { return script == "document.body.scrollHeight;" ? "300" : ""; });
        EXPECT_TRUE(waitFor([&] { return !detail->infoDetailDic().empty(); }));
        env.advanceBy(seconds(1));
        // The article's screen also asks for a list of further articles. The row waits until that
        // request has been made and the network is quiet, so nothing arrives late and draws the
        // bar anew.
        EXPECT_TRUE(waitFor([&] { return countOf("GET", "infor.do?list") > 0 && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        return detail;
    }
    std::shared_ptr<VorloNoticeBaseViewController> openDetail() override { return open(); }
    void commentLeftAndAgain() { CommentBarRows::commentLeftAndAgain("infor.do?save"); }

    void collectLeftAndAgain()
    {
        server.answer("POST", "static/addCollContent", heldInTheServer({ { "result", 0 } }));
        auto first = open();
        // fingerTap reports whether the finger hit the button, so the first tap is asserted. The
        // later taps are on a button that is off, and their result is left unread.
        ASSERT_TRUE(fingerTap(*first->btnCollect()));
        ASSERT_TRUE(waitForRequests("POST", "static/addCollContent", 1));
        EXPECT_FALSE(first->btnCollect()->isEnabled());
        fingerTap(*first->btnCollect());
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = open();
        EXPECT_FALSE(again->btnCollect()->isEnabled()) << "drawn again while the collect is out";
        fingerTap(*again->btnCollect());
        EXPECT_EQ(countOf("POST", "static/addCollContent"), 1u);

        server.releaseStalls();
        // The button's coming on again is how the fresh detail shows the end of a collect that it
        // did not send.
        ASSERT_TRUE(waitFor([&] { return again->btnCollect()->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "static/addCollContent"), 1u);
        EXPECT_EQ(json::integerValue(server.requestsTo("POST", "static/addCollContent")[0].json(), "typeId"), 601);
    }
};

// The homework's sender on its detail: an answer praised, recommended, hidden or commented on, the
// detail left while it is out and opened again, where the control shows off until the answer.
struct HomeworkAnswerRows : NoticeFixture {
    void TestBody() override { }

    // The four sends of one answer. The first three have a button in the answer's own row; the
    // comment goes through the bar of the whole detail.
    enum class Control { Praise, Recommend, Hide, Comment };

    HomeworkAnswerRows()
    {
        // Signs in again, now with the two homework rights. The fixture's teacher is the
        // homework's sender, who may recommend and hide answers.
        signInTeacher("sch:homework:view,sch:homework:edit");
        show(std::make_shared<ViewController>());
        server.answer("POST", "app/garden/homeworkDetail", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "title", "画一只小猫" }, { "content", "用彩笔" } } } }));
        server.answer("GET", "homework.do?detail", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ homeworkAnswer(72) }) } }));
    }

    std::shared_ptr<VLHomeworkDetailViewController> open()
    {
        // The homework is opened by its id 7001 with the teacher as its publisher. The wait is for
        // the one scripted answer, number 72, to be in the detail's data.
        auto detail = std::make_shared<VLHomeworkDetailViewController>(Json("7001"), kTeacherId, Json(99));
        navigation->pushViewController(detail, false);
        EXPECT_TRUE(waitFor([&] { return detail->homeworkData().size() == 1 && !detail->listPager().isLoading(); }));
        env.runUntilIdle();
        return detail;
    }
    std::shared_ptr<VLHomeWorkStudentCell> answerRow(VLHomeworkDetailViewController& detail)
    {
        const IndexPath at = IndexPath::forRow(0, detail.answerSection());
        // The answer's section lies below the homework's text, and a table makes cells for what is
        // visible. Scrolling it to the top first makes sure that the cell exists.
        detail.homeworkTable()->scrollToRowAtIndexPath(at, TableViewScrollPosition::Top, false);
        detail.homeworkTable()->layoutIfNeeded();
        return std::dynamic_pointer_cast<VLHomeWorkStudentCell>(detail.homeworkTable()->cellForRowAtIndexPath(at));
    }
    std::shared_ptr<Button> control(VLHomeworkDetailViewController& detail, Control which)
    {
        switch (which) {
        case Control::Praise:
            return answerRow(detail)->praiseButton;
        case Control::Recommend:
            return answerRow(detail)->recommendButton;
        case Control::Hide:
            return answerRow(detail)->screenButton;
        case Control::Comment:
            // The comment's button belongs to the detail and not to the row. A comment that is out
            // therefore turns the bar off for every answer of the homework.
            return detail.inputTextView()->sendBtn();
        }
        return nullptr;
    }
    void act(VLHomeworkDetailViewController& detail, Control which, const std::string& text)
    {
        if (which == Control::Comment) {
            // Pressing the answer's own comment button first tells the bar which answer the text
            // is for. Without it the request would carry no feedbackId of answer 72.
            fingerOn(*window, *answerRow(detail)->commentButton, env);
            detail.inputTextView()->textView()->insertText(text);
        }
        fingerOn(*window, *control(detail, which), env);
    }

    void actLeaveAndAgain(Control which, const char* method, const char* target)
    {
        server.answer(method, target, heldInTheServer({ { "result", 0 } }));
        auto first = open();
        act(*first, which, "画得真好");
        ASSERT_TRUE(waitForRequests(method, target, 1));
        EXPECT_FALSE(control(*first, which)->isEnabled());
        // The same action a second time, with another text for the comment. Its text must not
        // reach the server: the last check expects the first one.
        act(*first, which, "再说一次");
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = open();
        EXPECT_FALSE(control(*again, which)->isEnabled()) << "drawn again while the send is out";
        act(*again, which, "又一次");
        EXPECT_EQ(countOf(method, target), 1u);

        server.releaseStalls();
        // The fresh detail's control comes on again with the answer, although the detail that sent
        // the request has gone.
        ASSERT_TRUE(waitFor([&] { return control(*again, which)->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf(method, target), 1u);
        // The answer's id travels differently with each request: as serviceId in the body of a
        // hide, as feedbackId in the query of the recommendation, which is a GET, and as
        // feedbackId in the body of a praise or comment.
        const auto sent = server.requestsTo(method, target)[0];
        if (which == Control::Hide)
            EXPECT_EQ(json::integerValue(sent.json(), "serviceId"), 72);
        else if (which == Control::Recommend)
            EXPECT_EQ(sent.queryValue("feedbackId"), "72");
        else
            EXPECT_EQ(json::integerValue(sent.json(), "feedbackId"), 72);
        if (which == Control::Comment)
            EXPECT_EQ(json::text(sent.json(), "content"), "画得真好");
    }
};

std::function<void()> driveHomework(HomeworkAnswerRows::Control which, const char* method, const char* target)
{
    // The captured method and target are pointers to string literals, which live as long as the
    // program, so copying the pointers into the lambda is enough.
    return [=] {
        HomeworkAnswerRows rows;
        rows.actLeaveAndAgain(which, method, target);
    };
}

std::function<void()> driveAddress(RequestTagValue tag, const char* done, int handBack)
{
    // The three address rows differ in the tag, in the toast that must not appear and in the
    // number handed back. Everything else is one road.
    return [=] {
        AddressRows rows;
        rows.sendBackAndAgain(tag, done, handBack);
    };
}

template<class Rows>
std::function<void()> driveStaged(void (Rows::*road)())
{
    return [road] {
        {
            // The inner block matters: rows must be destroyed, and with it the fixture's server
            // and screens, before the base address is set back below.
            Rows rows;
            rows.SetUp();
            (rows.*road)();
            // A failed ASSERT in the road returns from that method and throws nothing, so TearDown
            // runs after a failed row too and the next row starts from a cleared stage.
            rows.TearDown();
        }
        // The album stage and the signed-in screens' fixtures let go of the base address the other
        // rows' fixtures take as set (the latter as they go).
        setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
        // Settings keeps the address it has read, so it has to read the environment again before
        // another row makes a request.
        Settings::reload();
    };
}

// One parameterized test serves every table in this file. Each table is attached to it by its own
// INSTANTIATE_TEST_SUITE_P with a prefix of its own.
class OneSendTest : public ::testing::TestWithParam<SendRow> { };

TEST_P(OneSendTest, GoesOnceWhileItIsOut)
{
    // Adds the request's method and address to each failure message of the row. The checks are in
    // shared methods, so a bare line number would not tell which request went wrong.
    SCOPED_TRACE(GetParam().target);
    GetParam().drive();
}

template<class Rows>
std::function<void()> drive(void (Rows::*road)())
{
    // For fixtures whose constructor and destructor do all the work: SetUp and TearDown are not
    // called here. A fixture that needs them goes through driveStaged, and one that replaces the
    // base address needs a driver that sets it back.
    return [road] {
        Rows rows;
        (rows.*road)();
    };
}

// The main table, built before the instantiation below reads it, as both are in this file and are
// initialized from top to bottom. A row's name appears in the test's full name, for example
// Roads/OneSendTest.GoesOnceWhileItIsOut/orderCreate, which can be given to --gtest_filter to run
// that row alone.
const SendRow kRows[] = {
    { "orderCreate", "POST app/creditMall/orderCreate", drive(&OrderRows::orderCreateThroughBackAndConfirmAgain) },
    { "timeOrderCreate", "POST app/creditMall/timeOrderCreate", drive(&OrderRows::timeOrderCreateThroughBackAndConfirmAgain) },
    { "orderCancel", "POST app/creditMall/orderCancel", drive(&OrderRows::orderCancelFromTheListAndTheDetail) },
    { "fetchScore", "POST app/homePage/fetchScore", drive(&HeaderRows::fetchScoreTwiceAndFromAFreshHeader) },
    { "inviteCodeWrite", "POST app/creditMall/inviteCodeWrite", drive(&HeaderRows::inviteCodeTwiceAndFromAFreshHeader) },
    { "handleApplyInfo", "POST app/openRegister/handleApplyInfo", drive(&ApplicationRows::agreeAndRejectWhileOut) },
    { "albumUpdate", "POST app/customAlbum/album/update", drive(&AlbumListRows::agreeTwiceAndFromTheOrderCard) },
    { "albumSubmit", "POST app/customAlbum/album/update", driveStaged(&CustomGridRows::submitTwiceAndFromTheGridOpenedAgain) },
    { "deleteAlbum", "GET album.do?delete", drive(&AlbumListRows::deleteAlbumTwice) },
    { "deletePhoto", "GET album.do?deletePhoto", driveStaged(&SchoolPhotoRows::deleteBackAndDeleteAgain) },
    { "deleteNotice", "GET notice.do?deleteNotice", drive(&NoticeRows::deleteBackAndDeleteAgain) },
    { "productRushBuy", "POST app/creditMall/productRushBuy", drive(&MallRows::rushBuyFromTheListAndTheProductPage) },
    { "orderPayCharge", "POST app/pay/certificate/new", drive(&PaymentRows::chargeTwiceBackAndAgain) },
    { "orderPayReturn", "POST app/pay/certificate/new", drive(&PaymentRows::abandonedPaymentReturnsStray) },
    { "packageOrder", "POST app/pay/certificate/new", drive(&PaymentRows::packageOrderTwiceBackAndAgain) },
    { "couponFetch", "POST app/creditMall/couponFetch", drive(&MallSendRows::claimTwiceBackAndAgain) },
    { "lotteryDraw", "POST app/creditMall/lotteryDraw", drive(&MallSendRows::drawFromTheProductPageAndTheList) },
    { "myAlbumDelete", "POST app/myalbum/delete", driveStaged(&MyAlbumRows::deleteFromTheAlbumAndTheBrowser) },
    // The publish forms and the activity and album screens.
    { "noticeAdd", "POST app/garden/noticeAdd", drive(&PublishFormRows::publishBackAndPublishAgain) },
    { "saveSpaceContent", "POST app/space/saveSpaceContent", zoneSaveTwiceAndFromAFreshScreen },
    { "saveReply", "POST app/action/saveReply", commentFromTheMessagesAndTheWorkPage },
    { "saveWorkInfo", "POST app/action/saveWorkInfo", joinTwiceAndFromAFreshScreen },
    { "saveFeedback", "POST infor.do?saveFeedback", feedbackTwiceAndFromAFreshForm },
    { "albumSave", "POST album.do?save", driveStaged(&AlbumAddRows::addBackAndAddAgain) },
};

// ValuesIn copies the rows out of the array. The last argument names each test after its row
// instead of by its index, so a new row in the middle of the table does not rename those after it.
INSTANTIATE_TEST_SUITE_P(Roads, OneSendTest, ::testing::ValuesIn(kRows), [](const auto& info) { return std::string(info.param.name); });

// Claims, deletes of records and edits of the person's record.
const SendRow kAuditRows[] = {
    { "couponBind", "POST app/creditMall/couponBind", drive(&CouponBindRows::bindTwiceAndFromAHubOpenedAgain) },
    { "addressDelete", "POST app/scoreShop/addressCrud/delete", driveAddress(AddressManageService::deleteTag, "kVorloToastStringDeleteSuccess", 2) },
    { "addressModify", "POST app/scoreShop/addressCrud/modify", driveAddress(AddressManageService::modifyTag, "kVorloToastStringModifySuccess", 3) },
    { "addressAdd", "POST app/scoreShop/addressCrud/add", driveAddress(AddressManageService::addTag, "kVorloToastStringAddSuccess", 1) },
    { "courseDelete", "GET course.do?delete", drive(&CourseDeleteRows::deleteFromTheDetailThenTheList) },
    { "foodDelete", "GET food.do?delete", drive(&RecipeDeleteRows::deleteFromTheListThenAgainAndFromTheDetail) },
    { "olderCourseDelete", "GET course.do?delete", drive(&OlderCourseDeleteRows::deleteBackAndDeleteAgain) },
};

// A prefix of its own for this table. Names need to be unique within one table only, since the
// prefix is part of the test's full name.
INSTANTIATE_TEST_SUITE_P(Audit, OneSendTest, ::testing::ValuesIn(kAuditRows), [](const auto& info) { return std::string(info.param.name); });

// The account screens' rows stand on the code screens' fixture (the launched app, a signed-in
// teacher with a bound phone, a plain settings screen on the person-centre tab, a server that keeps
// the codes it sends).
struct AccountRows : CodeScreensFixture {
    void TestBody() override { }

    AccountRows()
    {
        // Turned off before the person is signed in, so no automatic sign-in sends requests of its
        // own while a row counts.
        UserDefaults::standard().setInteger(0, "NeedAutoLogin");
        signInWithPhone();
        m_delegate->tabBarController()->setSelectedViewController(nav());
        // A plain screen on the person-centre tab. The rows push their forms over it and pop back
        // to it.
        nav()->pushViewController(std::make_shared<BaseViewController>(), false);
        m_env.advanceBy(seconds(1));
    }

    // Each call asks the delegate again, so the rows work on the navigation that the app itself
    // shows on that tab.
    std::shared_ptr<NavigationController> nav() const { return m_delegate->Nav4(); }
    void tap(const View& view) { fingerOn(*m_delegate->window(), view, m_env); }
    template<class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        // Pushed without animation and given a second, so that the screen has appeared and its
        // buttons have their state before the caller types or taps.
        nav()->pushViewController(screen, false);
        m_env.advanceBy(seconds(1));
        return screen;
    }
    // A finger on a get-code button; the countdown shows once the server has sent the code.
    void askCode(Button& button, Label& countdown, const std::string& codePath)
    {
        tap(button);
        // The countdown's first text, for 300 seconds, is shown when the server has sent the code.
        // The second check makes sure that the server kept a code to type; an empty one would make
        // the form fail for the wrong reason.
        ASSERT_TRUE(waitFor([&] { return countdown.text() == VerificationCode::countdownText(300); })) << codePath;
        ASSERT_FALSE(serverCode(codePath).empty());
    }
    // Back by a finger on the screen's back button.
    void leave(BaseViewController& screen)
    {
        tap(*screen.backBtn());
        m_env.advanceBy(seconds(1));
    }
};

// The bank card's bind from the entry screen and its delete from the bound card's dialog.
struct BankCardRows : AccountRows {
    struct Road {
        // One road serves two requests. The path is counted, the code's path tells which code to
        // ask for and type, and the key is the one the ledger holds while the send is out.
        const char* path;
        const char* codePath;
        // Whether a card is bound before and after the send.
        bool boundBefore;
        const char* doneToast;
        // Worked out by the driver when the row runs, and copied in here.
        std::string key;
    };

    // A screen that sends, filled in with a fresh code, and its send button.
    struct Form {
        // The screen and its button are kept together, so that the road can treat the entry screen
        // and the bound card's screen alike. Assigning an empty Form lets go of both.
        std::shared_ptr<BaseViewController> screen;
        std::shared_ptr<Button> send;
    };
    Form openEntry()
    {
        auto entry = push(ChangeBankCardViewController::create());
        askCode(*entry->codeButton, *entry->codeLabel, BankCardRows::bindCode);
        typeText(*entry->nameTextView, "王老师");
        typeText(*entry->bankCardTextView, "6222020200112233");
        typeText(*entry->bankNameTextView, "建设银行");
        // On this screen the field named phoneTextView is the one that takes the code the server
        // sent.
        typeText(*entry->phoneTextView, serverCode(BankCardRows::bindCode));
        entry->view()->endEditing(true);
        return { entry, entry->buttonChangeCard };
    }
    // The bound card is deleted through a dialog on its own screen. The dialog asks for a code of
    // its own kind, and its sureButton is the one that sends.
    Form openBound()
    {
        auto bound = push(BindBankCardViewController::create());
        tap(*bound->buttonDeleteCard);
        EXPECT_TRUE(bound->isDialogShown());
        askCode(*bound->codeButton, *bound->codeLabel, BankCardRows::deleteCode);
        typeText(*bound->codeField, serverCode(BankCardRows::deleteCode));
        bound->view()->endEditing(true);
        return { bound, bound->sureButton };
    }

    // Sent, tapped again, left while it is out, and the same card's screen opened again and tried.
    void sendBackAndAgain(const Road& road)
    {
        // The session's flag says whether a card is bound. It is set to the state before the send:
        // false for a bind, true for a delete. The end of the road expects it turned round.
        UserInfo::sharedUserInfo()->hasBindBankCard = road.boundBefore;
        m_server.answer("POST", "app/customServer/bankCard/research", FakeSchoolServer::Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "accountName", "王老师" }, { "bankCard", "6222020200112233" }, { "bankName", "建设银行" } } } }));
        checkCodes(road.codePath, "authCode", {});
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        answer.stall = true;
        m_server.answer("POST", road.path, answer);
        // Called twice, for the screen that sends and for the fresh one. Each time a new code is
        // asked for and typed, so the fresh form is complete and off for no other reason than the
        // send.
        const auto open = [&] { return road.boundBefore ? openBound() : openEntry(); };

        Form first = open();
        ASSERT_TRUE(first.send->isEnabled());
        tap(*first.send);
        ASSERT_TRUE(waitForRequest("POST", road.path));
        EXPECT_FALSE(first.send->isEnabled());
        tap(*first.send);
        leave(*first.screen);
        ASSERT_NE(nav()->topViewController(), first.screen);
        // Empties both pointers at once. The card's change must be recorded in the session
        // although nothing of the sending screen is left.
        first = {};

        Form fresh = open();
        EXPECT_FALSE(fresh.send->isEnabled()) << "drawn again while the card's change is out";
        tap(*fresh.send);
        EXPECT_EQ(requestCount("POST", road.path), 1u);

        m_server.releaseStalls();
        // Waits for the ledger to let go of the card's key and for the network to be quiet, so a
        // second request, had one gone, would have been counted.
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(road.key) && !NetworkActivityIndicator::isVisible(); }));
        m_env.runUntilIdle();
        EXPECT_EQ(requestCount("POST", road.path), 1u);
        EXPECT_EQ(UserInfo::sharedUserInfo()->hasBindBankCard, !road.boundBefore) << "recorded though its screen has gone";
        EXPECT_TRUE(fresh.send->isEnabled());
        EXPECT_EQ(nav()->topViewController(), fresh.screen) << "the left screen hands over nothing";
        EXPECT_FALSE(toasted(L(road.doneToast))) << "the screen that sent it has been left";
    }

    static constexpr const char* bindCode = "member/bankCardValidator/bind";
    static constexpr const char* deleteCode = "member/bankCardValidator/delete";
};

std::function<void()> driveCard(const char* path, bool boundBefore, const char* doneToast, std::string (*key)())
{
    return [=] {
        // The run's callback-style session takes its base address once: the run's server's, not
        // the account fixture's own.
        baseUrlServer();
        VLSessionManager::sharedBusinessSession();
        {
            BankCardRows rows;
            // The key function is called here, after rows has signed the person in and not when
            // the table is built. The road itself gets the finished text.
            rows.sendBackAndAgain({ path, boundBefore ? BankCardRows::deleteCode : BankCardRows::bindCode, boundBefore, doneToast, key() });
        }
        // The account fixture lets go of the base address the other rows' fixtures take as set.
        setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
        Settings::reload();
    };
}

// The person's record's rows stand on the settings fixture (a parent signed in on the person-centre
// tab, the run's fake school server as the base address, toasts recorded): the profile's change is
// sent, tried again, the profile left while it is out and a fresh profile tried; the record shows
// the change on the fresh profile after the answer.
struct ProfileRows : SettingsFixture {
    void TestBody() override { }

    struct Road {
        // The fields that tell the profile's rows apart. Two of them are member function pointers
        // of ProfileRows, so one road can try a change and check its result without knowing which
        // change it is.
        const char* path;
        std::string (*key)();
        const char* doneToast;
        // A try from the profile, carried through whatever the profile lets it do.
        void (ProfileRows::*tryIt)(UserInfoViewController&);
        // What the session record and the profile show once the server has stored the change.
        void (ProfileRows::*stored)(UserInfoViewController&);
        // The profile's row that sends it.
        std::shared_ptr<Button> UserInfoViewController::*row;
    };

    ProfileRows()
    {
        // The photo pop is not shown. Its seam keeps the delegate it was opened for, and
        // chooseAvatar answers that delegate with a picture.
        AppSeams::shared().showSelectPhotoPopWithCrop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                                            int, bool, int) { m_photoPop = std::move(delegate); };
        AppSeams::shared().dismissSelectPhotoPop = [] { };
        // The avatar's picture goes to the object storage before its path is stored, so the
        // storage is scripted here for all the profile's rows.
        scriptStorage(200);
    }

    std::shared_ptr<UserInfoViewController> openProfile()
    {
        // The record starts with relation 1 and sex 2. The roads change them to 2 and 1, so a
        // value that did not change cannot pass for a stored one.
        signInOnPersonTab(0);
        auto user = UserInfo::sharedUserInfo();
        user->relation = 1;
        user->sex = 2;
        user->userNickName = "小明妈";
        user->imgBaseUrl = m_server.baseUrl();
        user->setLogoUrl("logo/77.jpg");
        return show(UserInfoViewController::create());
    }

    // The relation row, and the father's row of its pop when it opens.
    void chooseFather(UserInfoViewController& profile)
    {
        tap(*profile.roleRow);
        // When the role's row is off no pop opens, and the method ends without sending. The road
        // uses that for its second and third tries.
        if (auto pop = findView<VorloPopView>(window()))
            tap(*pop->itemArr().at(0));
    }
    void fatherStored(UserInfoViewController& profile)
    {
        EXPECT_EQ(json::integerValue(UserInfo::sharedUserInfo()->relation), 2);
        EXPECT_EQ(profile.roleName->text(), "爸爸");
    }
    // The sex row, and the male row of its panel when it opens.
    void chooseMale(UserInfoViewController& profile)
    {
        tap(*profile.genderRow);
        // The panel counts as open when it is attached to a view; the first of its buttons is the
        // male row.
        if (profile.genderVIew->superview())
            tap(*profile.genderButtons.at(0));
    }
    void maleStored(UserInfoViewController&)
    {
        EXPECT_EQ(json::integerValue(UserInfo::sharedUserInfo()->sex), 1);
        // The session takes the new value and the one request carries it. The count is asserted
        // first, since the line after it reads the first request.
        const auto sent = m_server.requestsTo("POST", "member/baseinfo/update");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].json()["sex"], 1);
    }
    // The avatar, and a picture chosen when the photo pop opens.
    void chooseAvatar(UserInfoViewController& profile)
    {
        // Emptied before the tap, so the delegate found afterwards comes from this tap. One kept
        // from an earlier pop would let a picture through on a row that is off.
        m_photoPop.reset();
        tap(*profile.userLogo);
        if (auto pop = m_photoPop.lock())
            pop->selectOk({ Image::imageWithColor(Color::rgb(200, 120, 40)) });
    }
    void avatarStored(UserInfoViewController&)
    {
        // The path is chosen when the picture is uploaded, so the test does not know it
        // beforehand. It compares the session's path with the one the request carried.
        const auto sent = m_server.requestsTo("POST", "app/homePage/photourlUpdate");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(UserInfo::sharedUserInfo()->logoUrl(), sent[0].json()["url"]);
    }

    void sendBackAndAgain(const Road& road)
    {
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        answer.stall = true;
        m_server.answer("POST", road.path, answer);
        // The first try and the two later ones go through the same member function, called on
        // whichever profile is given. The parentheses around the member access are required by
        // C++.
        auto first = openProfile();
        (this->*road.tryIt)(*first);
        ASSERT_TRUE(waitFor([&] { return m_server.requestsTo("POST", road.path).size() == 1; }));
        (this->*road.tryIt)(*first);
        m_delegate->Nav4()->popViewController(false);
        m_env.advanceBy(seconds(1));
        // The profile that sent goes before the answer. The session and the fresh profile are then
        // checked for the change by the row's own stored method.
        first.reset();

        auto fresh = show(UserInfoViewController::create());
        // Made over the same session and without a sign-in, so its record still has the old values
        // while the change is out.
        EXPECT_FALSE(((*fresh).*road.row)->isEnabled()) << "drawn again while the change is out";
        (this->*road.tryIt)(*fresh);

        m_server.releaseStalls();
        ASSERT_TRUE(waitFor([&] {
            // The fresh profile's own progress must be hidden too. The ledger may be free a moment
            // before the screen has drawn that.
            return !SendLedger::shared().isBusy(road.key()) && fresh->checkProgress()->isHidden() && !NetworkActivityIndicator::isVisible();
        }));
        m_env.runUntilIdle();
        EXPECT_EQ(m_server.requestsTo("POST", road.path).size(), 1u);
        (this->*road.stored)(*fresh);
        EXPECT_EQ(std::count(m_toasts.begin(), m_toasts.end(), localText(road.doneToast)), 0) << "the profile that sent it has been left";
        EXPECT_TRUE(((*fresh).*road.row)->isEnabled());
    }

    std::shared_ptr<ModifyNickNameViewController> openEditor(UserInfoViewController& profile)
    {
        // The editor is opened through the profile's row, so that profile is the one the editor
        // reports to. The old name is cleared before the new one is typed.
        tap(*profile.nickNameRow);
        auto editor = std::dynamic_pointer_cast<ModifyNickNameViewController>(top());
        EXPECT_TRUE(editor);
        if (editor) {
            editor->nickName->becomeFirstResponder();
            editor->nickName->setText("");
            editor->nickName->insertText("豆豆妈");
            editor->nickName->resignFirstResponder();
        }
        return editor;
    }

    // The nickname saved, saved again, the editor left while it is out and opened again; the
    // profile's own changes wait for it too.
    void nicknameBackAndAgain()
    {
        // The nickname and the sex are sent to the same address, which is why the profile's other
        // rows must wait while the editor's save is out.
        const char* path = "member/baseinfo/update";
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        answer.stall = true;
        m_server.answer("POST", path, answer);
        auto profile = openProfile();
        auto first = openEditor(*profile);
        ASSERT_TRUE(first);
        tap(*first->saveButton);
        ASSERT_TRUE(waitFor([&] { return m_server.requestsTo("POST", path).size() == 1; }));
        EXPECT_FALSE(first->saveButton->isEnabled());
        tap(*first->saveButton);
        m_delegate->Nav4()->popViewController(false);
        m_env.advanceBy(seconds(1));
        ASSERT_EQ(top(), profile);
        first.reset();

        EXPECT_FALSE(profile->genderRow->isEnabled()) << "the profile's change waits for the one out";
        // The sex row is off, so this opens no panel and sends nothing. If it went through, the
        // count below would be 2.
        chooseMale(*profile);
        auto fresh = openEditor(*profile);
        ASSERT_TRUE(fresh);
        EXPECT_FALSE(fresh->saveButton->isEnabled()) << "drawn again while the profile's change is out";
        tap(*fresh->saveButton);
        EXPECT_EQ(m_server.requestsTo("POST", path).size(), 1u);

        m_server.releaseStalls();
        // Asks the profile's sends as a whole instead of one key, since both the editor and the
        // profile depend on them.
        ASSERT_TRUE(waitFor([&] { return !ProfileSend::isBusy() && !NetworkActivityIndicator::isVisible(); }));
        m_env.runUntilIdle();
        EXPECT_EQ(m_server.requestsTo("POST", path).size(), 1u);
        EXPECT_EQ(UserInfo::sharedUserInfo()->userNickName, "豆豆妈") << "recorded though the editor has gone";
        // The profile was under the editor all the time and shows the new name without being
        // opened again.
        EXPECT_EQ(profile->nickname->text(), "豆豆妈") << "the profile that opened it hears it";
        EXPECT_EQ(top(), fresh) << "the left editor closes nothing";
        EXPECT_TRUE(fresh->saveButton->isEnabled());
        EXPECT_TRUE(profile->genderRow->isEnabled());
    }

    std::weak_ptr<SelectPhotoPopDelegrate> m_photoPop;
};

std::function<void()> driveProfile(ProfileRows::Road road)
{
    return [=] {
        {
            // The fixture's server and sign-in end with this inner block. The address is set back
            // after it, when no screen of the row is left to use it.
            ProfileRows rows;
            rows.sendBackAndAgain(road);
        }
        setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
        Settings::reload();
    };
}

std::function<void()> driveNickname()
{
    return [] {
        {
            ProfileRows rows;
            rows.nicknameBackAndAgain();
        }
        setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
        Settings::reload();
    };
}

// The account's sends and the person's record's.
const SendRow kAccountRows[] = {
    { "bankCardCreate", "POST app/customServer/bankCard/create",
        driveCard("app/customServer/bankCard/create", false, "kVorloToastStringBindBankCardSuccess", &BankCardService::createKey) },
    { "bankCardDelete", "POST app/customServer/bankCard/delete",
        driveCard("app/customServer/bankCard/delete", true, "kVorloToastStringDeleteSuccess", &BankCardService::deleteKey) },
    { "profileUpdate", "POST member/baseinfo/update",
        driveProfile({ "member/baseinfo/update", &MemberDetailService::profileKey, "kVorloToastStringModifySuccess", &ProfileRows::chooseMale,
            &ProfileRows::maleStored, &UserInfoViewController::genderRow }) },
    { "nicknameUpdate", "POST member/baseinfo/update", driveNickname() },
    { "updateRole", "POST app/homePage/updateRole",
        driveProfile({ "app/homePage/updateRole", &MemberDetailService::roleKey, "修改成功", &ProfileRows::chooseFather, &ProfileRows::fatherStored,
            &UserInfoViewController::roleRow }) },
    { "photourlUpdate", "POST app/homePage/photourlUpdate",
        driveProfile({ "app/homePage/photourlUpdate", &MemberDetailService::avatarKey, "上传成功", &ProfileRows::chooseAvatar, &ProfileRows::avatarStored,
            &UserInfoViewController::avatarRow }) },
};

INSTANTIATE_TEST_SUITE_P(Account, OneSendTest, ::testing::ValuesIn(kAccountRows), [](const auto& info) { return std::string(info.param.name); });

// My zone's rows stand on the course fixture (a signed-in teacher, the app's delegate); the zone's
// confirmations are confirmed at once.
struct ZoneDealRows : PostDeleteRows {
    // The list's address has a name of its own; the address that is counted depends on the road
    // and is chosen there.
    static constexpr const char* kList = "app/space/querySpaceContent";

    ZoneDealRows()
    {
        // Confirms each card as soon as it is asked for, and counts it. The count tells a delete
        // that asked once from one that asked again while the first was out.
        AppSeams::shared().showPopDialog = [this](const AppSeams::ConfirmDialog& dialog) {
            ++cards;
            dialog.rightAction();
        };
        show(std::make_shared<ViewController>());
    }

    static Json post(long long id, const std::string& createTime)
    {
        // Praise starts at 2 and isPraise at false, so one praise that went through reads 3 and
        // true. A second one would show in these numbers as well as in the count.
        return { { "id", id }, { "info_type", 0 }, { "info_url", "" }, { "content", "第" + std::to_string(id) + "条" }, { "create_time", createTime },
            { "praise_num", 2 }, { "isPraise", false } };
    }
    std::shared_ptr<MyZoneViewController> openZone()
    {
        auto zone = std::make_shared<MyZoneViewController>();
        navigation->pushViewController(zone, false);
        EXPECT_TRUE(waitFor([&] { return !zone->listPager().isLoading() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        return zone;
    }
    std::shared_ptr<Button> button(MyZoneViewController& zone, int index, bool deleting)
    {
        zone.table()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<MyZoneTableViewCell>(zone.table()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
        EXPECT_TRUE(cell);
        // When the cell is missing, the failure is already noted above and a new, unattached
        // button is returned. The callers follow the pointer at once, so a null would end the
        // whole program instead of failing one row.
        return cell ? (deleting ? cell->btnDel : cell->btnPraise) : std::make_shared<Button>();
    }
    // The zone groups its posts, and both scripted posts are of the same day. They are therefore
    // found in the first group's contentList, by their place in it.
    static const Json& shown(MyZoneViewController& zone, int index) { return zone.zoneContentArr()[0]["contentList"][std::size_t(index)]; }

    // A post praised or deleted, the zone left while it is out and opened again: that post's button
    // is off there and takes no tap; once the server answers, the zone opened again shows what it did.
    void sendBackAndAgain(bool deleting)
    {
        // One road for two sends of a post. The flag chooses the address, the button and what is
        // read at the end.
        const char* path = deleting ? "app/space/deleteSpaceContent" : "app/space/savePraise";
        server.answer("POST", kList, Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "spaceList", Json::array({ post(1, "2026-06-12 10:00:00"), post(2, "2026-06-12 09:00:00") }) }, { "totalCount", 2 } } } }));
        server.answer("POST", path, heldInTheServer({ { "result", 0 } }));
        auto first = openZone();
        tap(*button(*first, 0, deleting));
        ASSERT_TRUE(waitForRequests("POST", path, 1));
        EXPECT_FALSE(button(*first, 0, deleting)->isEnabled());
        // Praise and delete of one post wait for each other: a post that is being deleted is not
        // to be praised, nor one that is being praised deleted.
        EXPECT_FALSE(button(*first, 0, !deleting)->isEnabled()) << "the post's other send waits too";
        tap(*button(*first, 0, deleting));
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = openZone();
        ASSERT_EQ(again->zoneContentTempArr().size(), 2u);
        EXPECT_FALSE(button(*again, 0, deleting)->isEnabled()) << "drawn again while it is out";
        EXPECT_TRUE(button(*again, 1, deleting)->isEnabled()) << "another post is free";
        tap(*button(*again, 0, deleting));
        EXPECT_EQ(countOf("POST", path), 1u);
        // A delete asks first and a praise does not. One card for the delete means that neither
        // the repeated tap nor the tap in the fresh zone asked again.
        EXPECT_EQ(cards, deleting ? 1 : 0);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isDealThreadRunning() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        ASSERT_EQ(countOf("POST", path), 1u);
        EXPECT_EQ(server.requestsTo("POST", path)[0].json()["spaceId"], 1);
        if (deleting) {
            ASSERT_EQ(again->zoneContentTempArr().size(), 1u) << "the zone opened again drops the post the left one deleted";
            EXPECT_EQ(json::integerValue(again->zoneContentTempArr()[0], "id"), 2);
            // The heading counts the posts. It was 2 by the scripted totalCount and must follow
            // the drop, although this zone did not delete the post itself.
            EXPECT_EQ(again->allRecord()->text(), "全部记录(1)");
            EXPECT_FALSE(toasted("删除成功")) << "the zone that sent it has been left";
        } else {
            EXPECT_TRUE(json::boolValue(shown(*again, 0), "isPraise"));
            // The number goes from 2 to 3 in a zone that read 2 from the server and sent no
            // praise.
            EXPECT_EQ(shown(*again, 0)["praise_num"], 3);
        }
        // After a delete the first post is the other one, number 2; after a praise it is still
        // post 1. In both cases its button must be on.
        EXPECT_TRUE(button(*again, 0, deleting)->isEnabled());
    }

    int cards { 0 };
};

// A work's praise or collect from a person's works, the list left while it is out and opened again:
// the work's button is off there; the server refuses it, and the list opened again shows the mark
// undone though the list that sent it has gone.
struct WorkMarkRows : PostDeleteRows {
    static constexpr const char* kWorks = "app/action/getMyselfWorks";

    WorkMarkRows()
    {
        // The cache of marks is shared by the app, so it starts empty here and is removed again by
        // the destructor. A mark left by another row would make a work look praised before its
        // button is tapped.
        ActivityCacheInfo::sharedInstance().setCacheInfo(Json::object());
        show(std::make_shared<ViewController>());
    }
    ~WorkMarkRows() override { ActivityCacheInfo::sharedInstance().removeCacheInfo(); }

    static Json work(long long id)
    {
        // Two works are made from this, 501 and 502, alike but for their ids. The page's rows use
        // the same record for work 501.
        return { { "activityProductId", id }, { "activityId", 77 }, { "activityTitle", "我的家乡" }, { "activityUserId", kTeacherId },
            { "activityUserType", 1 }, { "productNickName", "王老师" }, { "activityType", 2 }, { "activityProductDes", "春天来了" },
            { "activityUploadTime", "2026-05-04 09:00:00" }, { "activityPraiseNum", 8 }, { "isPraise", 1 }, { "isCollection", 1 },
            { "replyCount", 0 }, { "reply", Json::array() }, { "activityMakePublic", 0 } };
    }
    std::shared_ptr<MyActivityWorkViewController> openWorks()
    {
        auto works = std::make_shared<MyActivityWorkViewController>(Json(kTeacherId), Json(1), std::nullopt, true);
        navigation->pushViewController(works, false);
        EXPECT_TRUE(waitFor([&] { return !works->listPager().isLoading() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        return works;
    }
    static std::shared_ptr<Button> button(MyActivityWorkViewController& works, int index, bool collect)
    {
        works.table()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<ActivityWorkCell>(works.table()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
        EXPECT_TRUE(cell);
        // Returns an unattached button when the cell is missing, after noting the failure, so that
        // callers can follow the pointer.
        return cell ? (collect ? cell->collectButton : cell->praiseButton) : std::make_shared<Button>();
    }
    // A finger on the work's praise, or on its collect in the row's pop-out.
    void press(MyActivityWorkViewController& works, int index, bool collect)
    {
        // The collect button is in a part of the row that opens with the more button. It is opened
        // only when hidden, since a tap on the more button of an open one could close it again.
        works.table()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<ActivityWorkCell>(works.table()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
        ASSERT_TRUE(cell);
        if (collect && cell->moreView->isHidden())
            tap(*cell->moreButton);
        tap(*button(works, index, collect));
    }

    void markBackAndAgain(bool collect)
    {
        const char* path = collect ? "static/addCollContent" : "app/activity/savePraiseOrCollection";
        const char* mark = collect ? "isCollection" : "isPraise";
        server.answer("POST", kWorks, Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ work(501), work(502) }) } }));
        // The server refuses this mark with result 1 and a message. The row then shows that a
        // refusal undoes the mark and frees the work, even when nobody is left to read the
        // message.
        server.answer("POST", path, heldInTheServer({ { "result", 1 }, { "failInfo", "稍后再试" } }));
        auto first = openWorks();
        ASSERT_EQ(first->workArr().size(), 2u);
        press(*first, 0, collect);
        ASSERT_TRUE(waitForRequests("POST", path, 1));
        EXPECT_FALSE(button(*first, 0, collect)->isEnabled());
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = openWorks();
        ASSERT_EQ(again->workArr().size(), 2u);
        EXPECT_FALSE(button(*again, 0, collect)->isEnabled()) << "drawn again while it is out";
        EXPECT_TRUE(button(*again, 1, collect)->isEnabled()) << "another work is free";
        press(*again, 0, collect);
        EXPECT_EQ(countOf("POST", path), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return button(*again, 0, collect)->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", path), 1u);
        // Marks are cached under the work's id followed by the mark's name, for example
        // "501isPraise". Null means no mark is kept, so a list drawn later shows the work as the
        // server sees it.
        EXPECT_EQ(ActivityCacheInfo::sharedInstance().lookup(std::string("501") + mark), nullptr) << "the refused mark is undone";
        EXPECT_FALSE(toasted("稍后再试")) << "the list that sent it has been left";
        // Once it has answered, a tap sends it again.
        server.answer("POST", path, Answer::envelope({ { "result", 0 } }));
        // A tap after the refusal goes out as a second request. The send is held back while one is
        // out, and not for good.
        press(*again, 0, collect);
        EXPECT_TRUE(waitForRequests("POST", path, 2));
    }
};

std::function<void()> driveWorkMark(bool collect)
{
    // Praise and collect of a work go to different addresses, and the flag chooses between them
    // inside the road.
    return [collect] {
        WorkMarkRows rows;
        rows.markBackAndAgain(collect);
    };
}

// The album's cover praised from the class photo list, tapped again, the list left while it is out
// and opened again: the cover's praise is off there until the answer, which marks the photo
// praised though the list that sent it has gone.
struct CoverPraiseRows : SchoolPhotoRows {
    void praiseBackAndAgain()
    {
        server.answer("POST", "album.do?savePraise", heldInTheServer({ { "result", 0 } }));
        open();
        env.runUntilIdle();
        // open() puts a new list into the member, so the first one is kept here for its own
        // checks. It has to be emptied by hand further down, or the list would stay alive.
        auto first = list;
        ASSERT_TRUE(first->photoHeadView() && first->photoHeadView()->btnPraise());
        tap(*first->photoHeadView()->btnPraise());
        ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", "album.do?savePraise").size() == 1; }));
        EXPECT_FALSE(first->photoHeadView()->btnPraise()->isEnabled());
        tap(*first->photoHeadView()->btnPraise());
        tap(*first->backBtn());
        env.advanceBy(seconds(1));
        ASSERT_NE(navigation->topViewController(), first);
        first.reset();

        open();
        env.runUntilIdle();
        EXPECT_FALSE(list->photoHeadView()->btnPraise()->isEnabled()) << "drawn again while the cover's praise is out";
        // The cover's button in the fresh list is off, and this tap checks that it takes none. The
        // count below covers both extra taps.
        tap(*list->photoHeadView()->btnPraise());
        EXPECT_EQ(server.requestsTo("POST", "album.do?savePraise").size(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return list->photoHeadView()->btnPraise()->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        const auto sent = server.requestsTo("POST", "album.do?savePraise");
        ASSERT_EQ(sent.size(), 1u);
        // The praise is for the photo on the album's cover, number 9. The session marks it under
        // the key photo_parise9, spelled as the app spells it.
        EXPECT_EQ(sent[0].json()["photoId"], 9);
        EXPECT_EQ(json::integerValue(UserInfo::sharedUserInfo()->photoZanDic(), "photo_parise9"), 1) << "recorded though its list has gone";
    }
};

// A custom album photo praised by a parent in its browser, tapped again, the browser closed while
// the praise is out and opened again on it: it shows the praise busy and takes no tap; the photo is
// marked praised once the server takes it though the browser that sent it has gone.
struct CustomPraiseRows : PostDeleteRows {
    static constexpr const char* kSave = "app/customAlbum/praise/save";

    CustomPraiseRows()
    {
        // The fixture's teacher is turned into a parent before any browser opens. The praise is
        // made by this person, and the session's mark of it is read at the end.
        auto user = UserInfo::sharedUserInfo();
        user->userType = 0;
        user->userId = 9;
        user->account = "13900000009";
        show(std::make_shared<ViewController>());
    }
    // The browser on the first of two photos, once its praise status has come (`out` other requests
    // being still out).
    std::shared_ptr<PrivatePhotoBrowser> openBrowser(std::size_t out = 0)
    {
        // The records and the pages run parallel: entry 0 of each is photo 40 and entry 1 photo
        // 41. The pictures are ready made, so the browser loads none and the number of open
        // requests stays predictable.
        std::vector<CustomPhotoMode> records;
        std::vector<BrowserPhoto> pages;
        for (long long id : { 40, 41 }) {
            records.emplace_back(Json { { "albumId", 88 }, { "photoId", id }, { "praiseNumber", 3 }, { "isCollection", 1 }, { "browseNumber", 20 },
                { "logoUrl", "custom/t.jpg" }, { "photoUrl", "custom/p.jpg" }, { "createTime", "2026-05-04 09:00:00" }, { "uploader", 7 } });
            BrowserPhoto page;
            page.image = picture(750, 500);
            pages.push_back(page);
        }
        auto browser = std::make_shared<PrivatePhotoBrowser>();
        browser->setCustomPhotoData(records);
        browser->setCurrentPhotoIndex(0);
        browser->setPhotos(pages);
        browser->setIsShowBars(true);
        browser->setSelectId("88");
        browser->show();
        // Waits for an exact number of requests in flight. The first browser waits for 0. The
        // second one is opened with the praise still held, so 1 stays out, and waiting for 0 would
        // run into the time limit.
        EXPECT_TRUE(waitFor([out] { return BaseService::sharedClient()->inFlightCount() == out; }));
        env.runUntilIdle();
        return browser;
    }
    // The browser shows a praise that is out by its bar's spinner, so this stands in for the
    // button's state used in the other rows.
    static bool spinning(const PrivatePhotoBrowser& browser) { return browser.toolbar()->progress()->isAnimating(); }

    void praiseCloseAndAgain()
    {
        // The server says that the photo is not yet praised. Otherwise the browser would have no
        // praise to send.
        server.answer("POST", "app/customAlbum/praise/info", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "hasPraise", 0 } } } }));
        server.answer("POST", kSave, heldInTheServer({ { "result", 0 } }));
        auto first = openBrowser();
        tap(*first->toolbar()->zanControl());
        ASSERT_TRUE(waitForRequests("POST", kSave, 1));
        EXPECT_TRUE(spinning(*first));
        tap(*first->toolbar()->zanControl());
        tap(*first->topbar()->backBtn());
        env.advanceBy(seconds(1));
        first.reset();

        auto again = openBrowser(1);
        EXPECT_TRUE(spinning(*again)) << "opened again while the photo's praise is out";
        tap(*again->toolbar()->zanControl());
        EXPECT_EQ(countOf("POST", kSave), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !spinning(*again) && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", kSave), 1u);
        // The mark is in the session's record for the custom albums' photos, apart from the class
        // album's. It is written although the browser that asked has been closed.
        EXPECT_EQ(json::integerValue(UserInfo::sharedUserInfo()->privatePhotoZanDic(), "photo_parise40"), 1) << "recorded though its browser has gone";
        tap(*again->topbar()->backBtn());
        env.advanceBy(seconds(1));
    }
};

std::function<void()> driveZone(bool deleting)
{
    // Makes the fixture when the row runs and hands the flag on: false for the praise, true for
    // the delete.
    return [deleting] {
        ZoneDealRows rows;
        rows.sendBackAndAgain(deleting);
    };
}

// The media sends: my zone, the activities, the albums and their photos.
const SendRow kMediaRows[] = {
    { "zonePraise", "POST app/space/savePraise", driveZone(false) },
    { "zoneDelete", "POST app/space/deleteSpaceContent", driveZone(true) },
    { "workPraise", "POST app/activity/savePraiseOrCollection", driveWorkMark(false) },
    { "workCollect", "POST static/addCollContent", driveWorkMark(true) },
    { "coverPraise", "POST album.do?savePraise", driveStaged(&CoverPraiseRows::praiseBackAndAgain) },
    { "customPhotoPraise", "POST app/customAlbum/praise/save", drive(&CustomPraiseRows::praiseCloseAndAgain) },
};

INSTANTIATE_TEST_SUITE_P(Media, OneSendTest, ::testing::ValuesIn(kMediaRows), [](const auto& info) { return std::string(info.param.name); });

// Comments, replies, hides and praises.
const SendRow kCommentRows[] = {
    { "courseSaveReply", "POST app/garden/courseSaveReply", drivePost(&PostCommentRows::coursePost, &PostCommentRows::commentLeftAndAgain) },
    { "foodSaveReply", "POST app/garden/foodSaveReply", drivePost(&PostCommentRows::recipePost, &PostCommentRows::commentLeftAndAgain) },
    { "courseReplyShieldOpen", "POST app/garden/replyShieldOpen", drivePost(&PostCommentRows::coursePost, &PostCommentRows::hideLeftAndAgain) },
    { "foodReplyShieldOpen", "POST app/garden/replyShieldOpen", drivePost(&PostCommentRows::recipePost, &PostCommentRows::hideLeftAndAgain) },
    { "foodPraise", "POST app/garden/foodPraise", drivePost(&PostCommentRows::recipePost, &PostCommentRows::praiseLeftAndAgain) },
    { "homeworkReplyShieldOpen", "POST app/garden/replyShieldOpen",
        driveHomework(HomeworkAnswerRows::Control::Hide, "POST", "app/garden/replyShieldOpen") },
    { "homeworkSaveComment", "POST homework.do?saveComment", driveHomework(HomeworkAnswerRows::Control::Comment, "POST", "homework.do?saveComment") },
    { "homeworkSavePraise", "POST homework.do?savePraise", driveHomework(HomeworkAnswerRows::Control::Praise, "POST", "homework.do?savePraise") },
    { "noticeSaveComment", "POST notice.do?saveComment", drive(&NoticeCommentRows::commentLeftAndAgain) },
    { "inforSave", "POST infor.do?save", drive(&ArticleRows::commentLeftAndAgain) },
    { "addCollContent", "POST static/addCollContent", drive(&ArticleRows::collectLeftAndAgain) },
    { "homeworkUpdateShare", "GET homework.do?updateShare", driveHomework(HomeworkAnswerRows::Control::Recommend, "GET", "homework.do?updateShare") },
};

INSTANTIATE_TEST_SUITE_P(Comments, OneSendTest, ::testing::ValuesIn(kCommentRows), [](const auto& info) { return std::string(info.param.name); });

// The pay password's setting and its change: sent, tapped again, left while it is out, and the
// other pay-password screen opened and tried; the person has a pay password once the server says so.
struct PayFormRows : AccountRows {
    struct Road {
        // The path is the one that is held and counted. changeFirst tells which of the two screens
        // sends it; the other screen is then tried while it is out.
        const char* path;
        // The screen that sends first, and the other one tried while it is out.
        bool changeFirst;
    };

    // A pay-password screen filled in with a fresh code and a new password.
    std::shared_ptr<PayPasswordForm> open(bool change)
    {
        // Both screens share the PayPasswordForm base, so the rest of the method fills in either
        // of them the same way. The code is asked for afresh each time.
        std::shared_ptr<PayPasswordForm> form;
        if (change)
            form = push(ChangePayPsdViewController::create());
        else
            form = push(SetPayPasswordViewController::create(nullptr));
        askCode(*form->getCodeButton, *form->getCodeLabel, codePath);
        typeText(*form->codeTextField, serverCode(codePath));
        // Only the change asks for the present password, so the field is missing on the screen
        // that sets the first one.
        if (form->curPasswordTextField)
            typeText(*form->curPasswordTextField, "135790");
        typeText(*form->passwordTextField, "246802");
        typeText(*form->passwordAgainTextField, "246802");
        form->view()->endEditing(true);
        return form;
    }

    void sendBackAndAgain(const Road& road)
    {
        // The session starts without a pay password in both rows. The check at the end expects
        // true, so it is the answer that sets it.
        UserInfo::sharedUserInfo()->hasPayPasswd = false;
        checkCodes(codePath, "authCode", {});
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        answer.stall = true;
        m_server.answer("POST", road.path, answer);

        auto first = open(road.changeFirst);
        ASSERT_TRUE(first->submitButton->isEnabled());
        tap(*first->submitButton);
        ASSERT_TRUE(waitForRequest("POST", road.path));
        EXPECT_FALSE(first->submitButton->isEnabled());
        tap(*first->submitButton);
        leave(*first);
        ASSERT_NE(nav()->topViewController(), first);
        first.reset();

        // The other screen is opened on purpose. Setting and changing the pay password go to
        // different addresses but share one key, so each has to wait for the other.
        auto fresh = open(!road.changeFirst);
        EXPECT_FALSE(fresh->submitButton->isEnabled()) << "drawn again while the pay password's change is out";
        tap(*fresh->submitButton);
        EXPECT_EQ(requestCount("POST", road.path), 1u);
        // The fresh screen would have sent to the other address, so that one is counted too.
        // Counting the first alone would miss such a send.
        EXPECT_EQ(requestCount("POST", otherPath(road.path)), 0u);

        m_server.releaseStalls();
        const std::string key = PayPasswordService::payPasswordKey();
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(key) && !NetworkActivityIndicator::isVisible(); }));
        m_env.runUntilIdle();
        EXPECT_EQ(requestCount("POST", road.path), 1u);
        EXPECT_TRUE(UserInfo::sharedUserInfo()->hasPayPasswd) << "recorded though its screen has gone";
        EXPECT_TRUE(fresh->submitButton->isEnabled());
        EXPECT_EQ(nav()->topViewController(), fresh) << "the left screen closes nothing";
        EXPECT_FALSE(toasted(L("kVorloToastStringSetPasswordSuccess"))) << "the screen that sent it has been left";
    }

    // The parameter is a std::string, so the comparison is by text. Comparing two plain pointers
    // would compare their addresses instead.
    static const char* otherPath(const std::string& path) { return path == savePath ? modifyPath : savePath; }

    static constexpr const char* codePath = "app/scoreShop/getAuthCode";
    static constexpr const char* savePath = "app/scoreShop/savePayPasswd";
    static constexpr const char* modifyPath = "app/scoreShop/modifyPayPassword";
};

std::function<void()> drivePayPassword(PayFormRows::Road road)
{
    return [=] {
        // Makes the run's server and the shared session first, while the run's address is in
        // force, as the bank card's driver does. The account fixture then brings its own server
        // and address for the inner block.
        baseUrlServer();
        VLSessionManager::sharedBusinessSession();
        {
            PayFormRows rows;
            rows.sendBackAndAgain(road);
        }
        setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
        Settings::reload();
    };
}

// The code forms' sends: the new password saved with a code, the signed-in change of the password
// (a GET that changes the server) and the phone's unbinding: confirmed, confirmed again, the screen left while it is out (its box
// covers the back button: the navigation pops it) and opened again; the box comes down with the
// answer though the screen that started it has gone.
struct FormRows : AccountRows {
    // A screen that sends, filled in, and its send button.
    struct Form {
        std::shared_ptr<BaseViewController> screen;
        std::shared_ptr<Button> send;
    };
    struct Road {
        // The method is part of the road because the change of the login password is a GET, and a
        // held answer is scripted for a method and an address together.
        const char* method;
        const char* path;
        std::string key;
        const char* doneToast;
        // The screen opened, filled in when `filled`.
        Form (FormRows::*open)(bool filled);
    };

    Form openChange(bool filled)
    {
        // Unfilled, the method stops here and returns the bare screen. The road needs that for its
        // second screen, which lies under the loading box and takes no typing.
        auto screen = push(ChangePsdViewController::create());
        if (!filled)
            return { screen, screen->confirmButton };
        typeText(*screen->oldPwdInput, "abc123");
        typeText(*screen->pwdNewInput, "xyz789");
        typeText(*screen->pwdAgainInput, "xyz789");
        screen->view()->endEditing(true);
        return { screen, screen->confirmButton };
    }
    Form openFind(bool filled)
    {
        // The screen is made for a fixed phone number. The ledger's key for this send is made from
        // the same number, so the fresh screen is a repetition of the first.
        auto screen = push(FindPasswordViewController::create(phone));
        if (!filled)
            return { screen, screen->btnNext };
        askCode(*screen->btnCode, *screen->labelCode, findCodePath);
        typeText(*screen->textCode, serverCode(findCodePath));
        typeText(*screen->textNewPwd, "xyz789");
        typeText(*screen->textNewPwdAgain, "xyz789");
        screen->view()->endEditing(true);
        return { screen, screen->btnNext };
    }
    Form openUnbind(bool filled)
    {
        auto screen = push(UnBindPhoneViewController::create(phone));
        if (filled) {
            // The unbinding needs a code and no passwords. The code comes from an address of its
            // own, apart from the one for a forgotten password.
            askCode(*screen->btnCode, *screen->labelCode, unbindCodePath);
            typeText(*screen->textCode, serverCode(unbindCodePath));
            screen->view()->endEditing(true);
        }
        return { screen, screen->btnNext };
    }

    void sendBackAndAgain(const Road& road)
    {
        // Codes of both kinds are set up, whichever form the row uses; the change of the password
        // uses neither.
        checkCodes(findCodePath, "authCode", {});
        checkCodes(unbindCodePath, "authCode", {});
        auto answer = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        answer.stall = true;
        m_server.answer(road.method, road.path, answer);

        Form first = (this->*road.open)(true);
        ASSERT_TRUE(first.send->isEnabled());
        tap(*first.send);
        ASSERT_TRUE(waitForRequest(road.method, road.path));
        EXPECT_FALSE(first.send->isEnabled());
        tap(*first.send);
        nav()->popViewController(false);
        m_env.advanceBy(seconds(1));
        ASSERT_NE(nav()->topViewController(), first.screen);
        // Empties the screen and its button together. The loading box in the window is all that is
        // left of the first form.
        first = {};

        // The box of the send out covers the fresh screen: a finger cannot fill it in.
        Form fresh = (this->*road.open)(false);
        EXPECT_FALSE(fresh.send->isEnabled()) << "drawn again while the password's send is out";
        tap(*fresh.send);
        EXPECT_EQ(requestCount(road.method, road.path), 1u);

        m_server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(road.key) && !NetworkActivityIndicator::isVisible(); }));
        m_env.runUntilIdle();
        EXPECT_EQ(requestCount(road.method, road.path), 1u);
        // The box was put up by the screen that has gone, and no other screen would take it away.
        // If it stayed, it would cover the whole app.
        EXPECT_FALSE(findView<ActivityView>(m_delegate->window())) << "the left screen's box is down";
        EXPECT_TRUE(fresh.send->isEnabled());
        EXPECT_EQ(nav()->topViewController(), fresh.screen) << "the left screen closes nothing";
        EXPECT_FALSE(toasted(road.doneToast)) << "the screen that sent it has been left";
    }

    static constexpr const char* phone = "13812345678";
    static constexpr const char* findCodePath = "app/openRegister/getFindPwdCode";
    static constexpr const char* unbindCodePath = "app/openRegister/getUnbindPhoneCode";
};

std::function<void()> driveForm(const char* method, const char* path, std::string (*key)(), const char* doneToast,
    FormRows::Form (FormRows::*open)(bool))
{
    return [=] {
        // The server and the session are made before the fixture, and the address is set back
        // after it. The key is asked for in between, once the person is signed in.
        baseUrlServer();
        VLSessionManager::sharedBusinessSession();
        {
            FormRows rows;
            rows.sendBackAndAgain({ method, path, key(), doneToast, open });
        }
        setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
        Settings::reload();
    };
}

// The key belongs to one phone number, while the table wants a function without arguments. This
// and the next function fill the number in, the same one that the forms are opened with.
std::string findSaveKey() { return FindPasswordService::saveKey(FormRows::phone); }
std::string unbindKey() { return BindAccountService::unbindPhoneKey(FormRows::phone); }

// Five sends of the code screens through two drivers. The two pay-password rows take a path and
// which screen goes first; the others also name a key, a toast that must not appear and the method
// that opens the form.
const SendRow kCodeRows[] = {
    { "savePayPasswd", "POST app/scoreShop/savePayPasswd", drivePayPassword({ PayFormRows::savePath, false }) },
    { "modifyPayPassword", "POST app/scoreShop/modifyPayPassword", drivePayPassword({ PayFormRows::modifyPath, true }) },
    { "updatePasswordByPhone", "POST app/openRegister/updatePasswordByPhone",
        driveForm("POST", "app/openRegister/updatePasswordByPhone", &findSaveKey, "新密码设置成功", &FormRows::openFind) },
    { "updatePassword", "GET member.do?updatePassword",
        driveForm("GET", "member.do?updatePassword", &FindPasswordService::changeKey, "操作成功", &FormRows::openChange) },
    { "saveUnbindPhone", "POST app/openRegister/saveUnbindPhone",
        driveForm("POST", "app/openRegister/saveUnbindPhone", &unbindKey, "手机解绑成功", &FormRows::openUnbind) },
};

INSTANTIATE_TEST_SUITE_P(Codes, OneSendTest, ::testing::ValuesIn(kCodeRows), [](const auto& info) { return std::string(info.param.name); });


// The own join application's rows stand on the chat screens' fixture: a parent of the virtual
// school whose application 21 is first in the conversation list, its record screen a plain one.
struct OwnApplicationRows : ChatScreensFixture {
    void TestBody() override { }

    OwnApplicationRows()
    {
        installChatFeature(AppSeams::shared());
        // The application's record screen is replaced by a blank one that counts how often it is
        // opened. A tap must open the record each time, even when it marks nothing.
        AppSeams::shared().screens.registerScreen("ApplyInforViewController", [this](const ScreenArgs&) {
            ++opened;
            return std::make_shared<ViewController>();
        });
        auto user = UserInfo::sharedUserInfo();
        user->userType = 0;
        user->isVirtualSchoolAccount = true;
        // The list asks for the parent's own application when it opens. The same record answers
        // each list until a road scripts something else.
        server.answer("POST", "app/openRegister/getParentApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ record() }) } }));
    }
    static Json record()
    {
        return { { "id", "21" }, { "applyTime", "2026-03-20 09:12" }, { "baby_name", "林小雨" }, { "baby_photo", "photo/b.jpg" },
            { "class_name", "小一班" }, { "school_name", "阳光实验幼儿园" }, { "gaurdian_name", "林妈妈" }, { "gaurdian_phone", "13600136001" },
            { "image_logo_url", "logo/a.jpg" }, { "is_pass", 0 }, { "type", 0 }, { "is_view", 0 } };
    }
    std::shared_ptr<ChatListViewController> openList()
    {
        auto list = ChatListViewController::create();
        push(list);
        // The parent's application is loaded after the list appears, and its row comes first. The
        // table is laid out at once so the row can be tapped.
        EXPECT_TRUE(waitFor([&] { return list->hasParentApply(); }));
        list->tableView()->layoutIfNeeded();
        return list;
    }
    static std::shared_ptr<TableViewCell> ownRow(ChatListViewController& list)
    {
        list.tableView()->layoutIfNeeded();
        return list.tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    }
    // The dot counts as shown when it is attached to a view. The roads look at it in two lists at
    // the same time.
    static bool dotShown(const ChatListViewController& list) { return list.redPoint() && list.redPoint()->superview(); }
    void back()
    {
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    std::size_t sent(const char* path) const { return server.requestsTo("POST", path).size(); }

    // A tap marks the record seen and opens it; taps while the mark is out, here and on a list
    // opened again, open it without marking it again; the answer takes the dot off both lists.
    void markSeenTwiceAndFromAFreshList()
    {
        // The mark is answered with result 1 here, where the delete below is answered with 0. The
        // lists are expected to take the dot off for it all the same.
        server.answer("POST", "app/openRegister/applyInfoReset", heldInTheServer({ { "result", 1 } }));
        auto list = openList();
        ASSERT_TRUE(ownRow(*list) && tapOn(*ownRow(*list)));
        ASSERT_TRUE(waitFor([&] { return sent("app/openRegister/applyInfoReset") == 1; }));
        back();
        ASSERT_TRUE(tapOn(*ownRow(*list)));
        back();
        auto again = openList();
        EXPECT_TRUE(dotShown(*again));
        ASSERT_TRUE(tapOn(*ownRow(*again)));
        back();
        // Three taps on two lists opened the record three times, while one mark went out. The busy
        // mark holds back the request and not the reading.
        EXPECT_EQ(opened, 3);
        EXPECT_EQ(sent("app/openRegister/applyInfoReset"), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !dotShown(*again) && !dotShown(*list); })) << "both lists take the mark, not only the one that sent";
        const auto marks = server.requestsTo("POST", "app/openRegister/applyInfoReset");
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0].json()["infoId"], "21");
    }

    // A delete removes the row; the record shown again on a fresh list while it is out takes no
    // swipe; the answer has every list ask the record again.
    void deleteThenFromAFreshList()
    {
        server.answer("POST", "app/openRegister/applyInfoDelete", heldInTheServer({ { "result", 0 } }));
        auto list = openList();
        ASSERT_TRUE(list->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 }));
        list->tableView()->tapDeleteConfirmationButton();
        ASSERT_TRUE(waitFor([&] { return sent("app/openRegister/applyInfoDelete") == 1; }));
        // The row goes at once in the list that deletes, before the answer. The list opened after
        // it reads the application from the server again, which still has it.
        EXPECT_FALSE(list->hasParentApply());

        auto again = openList();
        // The swipe itself is refused, so no delete button appears and there is nothing to tap.
        // The next line checks just that.
        EXPECT_FALSE(again->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 })) << "busy while the delete is out";
        EXPECT_FALSE(again->tableView()->tapDeleteConfirmationButton());
        EXPECT_EQ(sent("app/openRegister/applyInfoDelete"), 1u);

        // Scripted before the release: both lists ask for the record again when the answer comes,
        // and it must be gone from the server by then.
        server.answer("POST", "app/openRegister/getParentApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
        const std::size_t asked = sent("app/openRegister/getParentApplyInfo");
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->hasParentApply(); })) << "the list that did not send asks the record again";
        // Greater than and not one more, because more than one list may ask again and the road
        // does not fix how many.
        EXPECT_GT(sent("app/openRegister/getParentApplyInfo"), asked);
        const auto deletes = server.requestsTo("POST", "app/openRegister/applyInfoDelete");
        ASSERT_EQ(deletes.size(), 1u);
        EXPECT_EQ(deletes[0].json()["infoId"], "21");
    }

    int opened { 0 };
};

// Both rows use the same fixture and need no base address set back, so the plain driver is enough.
const SendRow kOwnApplicationRows[] = {
    { "applyInfoReset", "POST app/openRegister/applyInfoReset", drive(&OwnApplicationRows::markSeenTwiceAndFromAFreshList) },
    { "applyInfoDelete", "POST app/openRegister/applyInfoDelete", drive(&OwnApplicationRows::deleteThenFromAFreshList) },
};

INSTANTIATE_TEST_SUITE_P(OwnApplication, OneSendTest, ::testing::ValuesIn(kOwnApplicationRows), [](const auto& info) { return std::string(info.param.name); });


// The request for an unlisted school stands on the school screens' fixture (a signed-in parent of
// the virtual school, a navigation in a window over its own fake server).
struct UnlistedSchoolRows : SchoolScreensFixture {
    void TestBody() override { }
    using SchoolScreensFixture::SetUp;
    using SchoolScreensFixture::TearDown;

    std::shared_ptr<ApplySchoolViewController> fill(std::shared_ptr<ApplySchoolViewController> form)
    {
        // The three things the form wants: a name, a phone number and an area. The area comes as
        // one text with its parts divided by #, the way the area picker hands it back.
        typeText(*form->name(), "新苗幼儿园");
        typeText(*form->phone(), "15912345678");
        form->putTransferData("湖北省#武汉市#洪山区", ApplySchoolViewController::kAreaActionType);
        return form;
    }
    void tapSubmit(const ApplySchoolViewController& form) { fingerOn(*window, *form.btnSubmit(), env); }

    // Submit, submit again while it is out, then back and a fresh form: one request; the answer
    // frees the fresh form, and the form that sent and was left shows nothing of it.
    void submitTwiceBackAndAgain()
    {
        // One fixed address for the request, so the counts below cover every form of the row.
        server.answer("POST", unlistedPath, heldInTheServer({ { "result", 0 } }));
        auto form = ApplySchoolViewController::create();
        show(form);
        fill(form);
        tapSubmit(*form);
        ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", unlistedPath).size() == 1; }));
        EXPECT_FALSE(form->btnSubmit()->isEnabled());
        tapSubmit(*form);

        navigation->popViewController(false);
        env.runUntilIdle();
        // The fresh form is made while the first is still held by the test but off the navigation.
        // It has to be drawn busy from the start and not after a tap.
        auto fresh = ApplySchoolViewController::create();
        navigation->pushViewController(fresh, false);
        env.runUntilIdle();
        fill(fresh);
        EXPECT_FALSE(fresh->btnSubmit()->isEnabled()) << "drawn busy while the request is out";
        tapSubmit(*fresh);
        EXPECT_EQ(server.requestsTo("POST", unlistedPath).size(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return fresh->btnSubmit()->isEnabled(); }));
        // The button can come on before the request's own bookkeeping has ended. Waiting for the
        // answer to have been delivered makes the counts and toasts below final.
        ASSERT_TRUE(waitForAnswers(SchoolService::applyUnExistSchoolTag, 1));
        env.runUntilIdle();
        EXPECT_EQ(server.requestsTo("POST", unlistedPath).size(), 1u);
        EXPECT_EQ(toastCount("提交成功"), 0u) << "the form that sent has been left";
        EXPECT_EQ(navigation->topViewController(), fresh);
    }
};

// A table of one row. The fixture has its own server and its SetUp and TearDown, so it goes
// through driveStaged, which sets the base address back.
const SendRow kSchoolRows[] = {
    { "applyUnExistSchool", "POST app/openRegister/applyUnExistSchool", driveStaged(&UnlistedSchoolRows::submitTwiceBackAndAgain) },
};

INSTANTIATE_TEST_SUITE_P(School, OneSendTest, ::testing::ValuesIn(kSchoolRows), [](const auto& info) { return std::string(info.param.name); });



// The account's binds: the phone's or the e-mail's, sent, tapped again while out, the screen left
// and opened again; the social account's bind and unbind, under the loading box that covers the
// window while they are out. The session's record learns each answer though its screen has gone.
struct BindRows : AccountRows {
    struct Address {
        // The phone's and the e-mail's bind have the same steps on two screens, and this says
        // where they differ. The code's field is also used to tell the two apart when the request
        // is read.
        const char* codePath;
        const char* codeKey;
        const char* path;
        const char* address;
        // Functions and not values, since the key and the screen are asked for when the row runs.
        std::string (*key)();
        std::shared_ptr<BindAddressViewController> (*create)();
        // A pointer to the session's field that must hold the new address at the end: phoneNumber
        // for one row and email for the other.
        std::string UserInfo::*bound;
        const char* doneToastKey;
    };
    struct Social {
        // The bind and the unbind of the social account are one road. boundBefore says from which
        // side it starts and turns each expectation at the end.
        const char* path;
        bool boundBefore;
        const char* doneToast;
    };

    BindRows()
    {
        // The e-mail and the social account start unbound, whatever the sign-in left in the
        // record. The phone stays bound as the account's rows have it.
        auto user = UserInfo::sharedUserInfo();
        user->hasBindEmail = false;
        user->email = "";
        user->hasBindWeiXin = false;
        user->weixinNickName = "";
    }

    // The binding screen, in its change mode when the record has an address bound.
    std::shared_ptr<BindAddressViewController> openAddress(const Address& road)
    {
        // With an address already bound the screen first shows that one, and its change button
        // leads to the form. The signed-in person's phone is such a case; the e-mail starts empty.
        auto screen = push(road.create());
        if (screen->isChangeMode())
            tap(*screen->changeButton);
        return screen;
    }

    void addressTwiceBackAndAgain(const Address& road)
    {
        checkCodes(road.codePath, road.codeKey, {});
        m_server.answer("POST", road.path, heldInTheServer({ { "result", 0 } }));
        auto first = openAddress(road);
        // The new address goes in before the code is asked for, because the code is sent to it.
        typeText(*first->phoneTextField, road.address);
        askCode(*first->getCodeButton, *first->getCodeLabel, road.codePath);
        typeText(*first->codeTextField, serverCode(road.codePath));
        first->view()->endEditing(true);
        ASSERT_TRUE(first->submitButton->isEnabled());
        tap(*first->submitButton);
        ASSERT_TRUE(waitForRequest("POST", road.path));
        EXPECT_FALSE(first->submitButton->isEnabled());
        tap(*first->submitButton);
        leave(*first);
        ASSERT_NE(nav()->topViewController(), first);
        first = {};

        auto fresh = openAddress(road);
        // Nothing has been typed into this form. The check at the end expects its button on in the
        // same empty state, so it was off here because of the bind.
        EXPECT_FALSE(fresh->submitButton->isEnabled()) << "drawn again while the bind is out";
        tap(*fresh->submitButton);
        EXPECT_EQ(requestCount("POST", road.path), 1u);

        m_server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(road.key()) && !NetworkActivityIndicator::isVisible(); }));
        m_env.runUntilIdle();
        EXPECT_EQ(requestCount("POST", road.path), 1u);
        // The request names the address mobile or email. Which one follows from the code's field,
        // compared as std::string so that the texts are compared and not the pointers.
        EXPECT_EQ(requestValue(m_server.requestsTo("POST", road.path).at(0), road.codeKey == std::string("ecode") ? "email" : "mobile"), road.address);
        EXPECT_EQ((*UserInfo::sharedUserInfo()).*road.bound, road.address) << "the record learns the bind";
        EXPECT_TRUE(fresh->submitButton->isEnabled());
        EXPECT_EQ(nav()->topViewController(), fresh) << "the left screen closes nothing";
        EXPECT_FALSE(toasted(localText(road.doneToastKey))) << "the screen that sent it has been left";
    }

    // The row of the social account used here is the fourth of the binding screen's buttons,
    // counting from 0 as number 3.
    Button& weixinRow(const BindAccountViewController& screen) const { return *screen.rowButtons[3]; }

    void socialTwiceBackAndAgain(const Social& road)
    {
        auto user = UserInfo::sharedUserInfo();
        user->hasBindWeiXin = road.boundBefore;
        user->weixinNickName = road.boundBefore ? "微信妈妈" : "";
        ShareClient::shared().setLoginAccount(SharePlatform::wechatSession, SocialAccount { "微信妈妈", "wx-uid-9", "", "wx-token" });
        m_server.answer("POST", road.path, heldInTheServer({ { "result", 0 } }));

        auto first = push(BindAccountViewController::create());
        tap(weixinRow(*first));
        if (road.boundBefore) {
            // Unbinding asks first and binding does not. The card must be there, since nothing
            // would be sent without its confirm.
            auto card = findView<PopDialogView>(m_delegate->window());
            ASSERT_TRUE(card);
            tap(*card->rightBtn());
        }
        ASSERT_TRUE(waitForRequest("POST", road.path));
        EXPECT_FALSE(weixinRow(*first).isEnabled());
        tap(weixinRow(*first));
        // The box covers the back button: the navigation pops the screen.
        nav()->popViewController(false);
        m_env.advanceBy(seconds(1));
        first = {};

        auto fresh = push(BindAccountViewController::create());
        EXPECT_FALSE(weixinRow(*fresh).isEnabled()) << "drawn again while the bind is out";
        tap(weixinRow(*fresh));
        EXPECT_EQ(requestCount("POST", road.path), 1u);

        m_server.releaseStalls();
        // The key is that of account type 1, the same number the request carries. Bind and unbind
        // share it, so neither can overtake the other.
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(BindAccountService::socialBindKey(1)) && !NetworkActivityIndicator::isVisible(); }));
        m_env.runUntilIdle();
        EXPECT_EQ(requestCount("POST", road.path), 1u);
        EXPECT_EQ(m_server.requestsTo("POST", road.path).at(0).json()["type"], 1);
        EXPECT_EQ(user->hasBindWeiXin, !road.boundBefore) << "the record learns the answer";
        EXPECT_EQ(user->weixinNickName, road.boundBefore ? "" : "微信妈妈");
        // The label follows the record: after an unbind it invites to bind, and after a bind it
        // shows the nickname. The fresh screen was drawn before the answer, so it has to redraw
        // this itself.
        EXPECT_EQ(fresh->weixinLabel->text(), road.boundBefore ? "（去绑定）" : "（微信妈妈）") << "the fresh screen shows the record";
        EXPECT_TRUE(weixinRow(*fresh).isEnabled());
        EXPECT_FALSE(findView<ActivityView>(m_delegate->window())) << "the left screen's box is down";
        EXPECT_FALSE(toasted(road.doneToast)) << "the screen that sent it has been left";
    }
};

// The table needs a function that returns the base class's pointer. The two screens' own create
// functions return their own types, so these two wrap them.
std::shared_ptr<BindAddressViewController> createPhoneBinding() { return BindPhoneViewController::create(); }
std::shared_ptr<BindAddressViewController> createEmailBinding() { return BindEmailViewController::create(); }

// A row of an account fixture, between the base addresses the other rows' fixtures take as set.
template<class Rows, class Road>
std::function<void()> driveAccount(void (Rows::*road)(const Road&), Road row)
{
    // The road and its data are copied into the lambda, so the temporary Road in the table may go.
    // The steps around it are those of the bank card's driver, for any account fixture whose road
    // takes one argument.
    return [road, row] {
        baseUrlServer();
        VLSessionManager::sharedBusinessSession();
        {
            Rows rows;
            (rows.*road)(row);
        }
        setenv("VORLO_BASE_URL", baseUrlServer().baseUrl().c_str(), 1);
        Settings::reload();
    };
}

// The registrations: sent from one register screen, tapped again under its box, left (the phone's
// own screen lives on with its code's countdown) and tried from the register screen of the same
// number or social account.
struct RegisterRows : AccountRows {
    using Form = FormRows::Form;
    struct Road {
        // The path is counted and the key is waited for. first and again open the two register
        // screens, which may be different ones as long as they register the same number or
        // account.
        const char* path;
        std::string (*key)();
        Form (RegisterRows::*first)();
        Form (RegisterRows::*again)();
    };

    static constexpr const char* number = "13900001111";
    static constexpr const char* codePath = "app/openRegister/getPhoneRegisterCode";

    Form openRegisterLogin(std::shared_ptr<RegisterInfo> info)
    {
        // The nickname is set on the info before the screen is made, so the password is all that
        // is left to type.
        info->nickName = "小雨妈妈";
        auto screen = push(RegisterLoginViewController::create(info));
        typeText(*screen->textPassword(), "abc123");
        screen->view()->endEditing(true);
        return { screen, screen->btnNext() };
    }
    Form openAfterUnbind()
    {
        auto info = std::make_shared<RegisterInfo>();
        // The number is the same one that the phone's own register screen uses. This makes the two
        // screens one registration, although they are different classes.
        info->phoneNumber = number;
        info->registerType = RegisterInfo::phoneAfterUnbind;
        return openRegisterLogin(info);
    }
    Form openSocial()
    {
        auto info = std::make_shared<RegisterInfo>();
        // The social account's id and type 1 are also what socialRegisterKey() is made from.
        info->account = "wx-uid-9";
        info->registerType = 1;
        return openRegisterLogin(info);
    }
    // The phone registration's own screen, with a code asked for the number.
    Form openAccountRegister()
    {
        auto screen = push(AccountRegisterViewController::create());
        typeText(*screen->textPhone, number);
        // The code is asked for the number just typed, and the server keeps it for the road to
        // type in.
        askCode(*screen->btnCode, *screen->labelCode, codePath);
        typeText(*screen->textCode, serverCode(codePath));
        typeText(*screen->textNickName, "小雨妈妈");
        typeText(*screen->textPassword, "abc123");
        screen->view()->endEditing(true);
        return { screen, screen->btnRegister };
    }

    void registerTwiceBackAndAgain(const Road& road)
    {
        checkCodes(codePath, "authCode", {});
        m_server.answer("POST", road.path, heldInTheServer({ { "result", 0 }, { "resultInfo", { { "userId", 990 }, { "account", "newparent" } } } }));
        // Remembered before the registration goes out. The answer names another account,
        // "newparent", and the session must still have the old one at the end, since the screen
        // that would have signed it in has gone.
        const std::string account = UserInfo::sharedUserInfo()->account;

        Form first = (this->*road.first)();
        ASSERT_TRUE(first.send->isEnabled());
        tap(*first.send);
        ASSERT_TRUE(waitForRequest("POST", road.path));
        EXPECT_FALSE(first.send->isEnabled());
        tap(*first.send);
        nav()->popViewController(false);
        m_env.advanceBy(seconds(1));
        ASSERT_NE(nav()->topViewController(), first.screen);
        // Lets go of the first screen as far as the test is concerned. The phone's screen may live
        // on with its running countdown, so the row does not check that it is destroyed.
        first = {};

        Form again = (this->*road.again)();
        // The second screen registers the same number or account and finds it busy, although for
        // the phone it is another screen altogether.
        EXPECT_FALSE(again.send->isEnabled()) << "drawn again while the registration is out";
        tap(*again.send);
        EXPECT_EQ(requestCount("POST", road.path), 1u);

        m_server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(road.key()) && !NetworkActivityIndicator::isVisible(); }));
        m_env.runUntilIdle();
        EXPECT_EQ(requestCount("POST", road.path), 1u);
        EXPECT_TRUE(again.send->isEnabled());
        EXPECT_FALSE(findView<ActivityView>(m_delegate->window())) << "the left screen's box is down";
        EXPECT_EQ(nav()->topViewController(), again.screen) << "the left screen opens nothing";
        EXPECT_EQ(UserInfo::sharedUserInfo()->account, account) << "the left screen signs nobody in";
    }
};

// These fill in the number and the social account for the table, which takes key functions without
// arguments. The values must be the ones the forms above are filled with.
std::string phoneRegisterKey() { return RegisterService::phoneRegisterKey(RegisterRows::number); }
std::string socialRegisterKey() { return RegisterService::thirdRegisterKey("wx-uid-9", 1); }


// The phone's registration is started on its own screen and tried again on the one used after an
// unbinding. The social account has a single screen, so that one appears twice in its row.
const SendRow kBindRows[] = {
    { "phoneBindModify", "POST member/phoneBind/modify",
        driveAccount(&BindRows::addressTwiceBackAndAgain,
            BindRows::Address { "member/phoneBindAuthCode", "authCode", "member/phoneBind/modify", "13912345678", &BindAccountService::bindPhoneKey,
                &createPhoneBinding, &UserInfo::phoneNumber, "kVorloToastStringBindPhoneSuccess" }) },
    { "emailBindInsert", "POST member/emailBind/insert",
        driveAccount(&BindRows::addressTwiceBackAndAgain,
            BindRows::Address { "member/emailValidator", "ecode", "member/emailBind/insert", "parent@mail.cn", &BindAccountService::bindEmailKey,
                &createEmailBinding, &UserInfo::email, "kVorloToastStringBindEmailSuccess" }) },
    { "bindAccount", "POST app/openRegister/bindAccount",
        driveAccount(&BindRows::socialTwiceBackAndAgain, BindRows::Social { "app/openRegister/bindAccount", false, "绑定成功" }) },
    { "thirdAccountUnbind", "POST app/openRegister/thirdAccountUnbind",
        driveAccount(&BindRows::socialTwiceBackAndAgain, BindRows::Social { "app/openRegister/thirdAccountUnbind", true, "解绑成功" }) },
    { "savePhoneRegister", "POST app/openRegister/savePhoneRegister",
        driveAccount(&RegisterRows::registerTwiceBackAndAgain, RegisterRows::Road { "app/openRegister/savePhoneRegister", &phoneRegisterKey, &RegisterRows::openAccountRegister, &RegisterRows::openAfterUnbind }) },
    { "thirdUserRegister", "POST member/thirdUserRegisterLogin",
        driveAccount(&RegisterRows::registerTwiceBackAndAgain, RegisterRows::Road { "member/thirdUserRegisterLogin", &socialRegisterKey, &RegisterRows::openSocial, &RegisterRows::openSocial }) },
};

INSTANTIATE_TEST_SUITE_P(Binds, OneSendTest, ::testing::ValuesIn(kBindRows), [](const auto& info) { return std::string(info.param.name); });

// The join application stands on the school screens' fixture, its photo chosen through the picker's
// seam and its upload address signed by the fake server. The send is held from the tap over the
// signing and the upload to the application's answer.
struct JoinSchoolRows : SchoolScreensFixture {
    void TestBody() override { }
    using SchoolScreensFixture::SetUp;
    using SchoolScreensFixture::TearDown;

    JoinSchoolRows()
    {
        // The seam keeps the form's delegate weakly instead of showing a picker. fill() then hands
        // it a picture, and a form that has gone is not kept alive by it.
        AppSeams::shared().showSelectPhotoPop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate, int, int) {
            picker = delegate;
        };
        AppSeams::shared().dismissSelectPhotoPop = [] { };
        // The signing answer sends each picture to this one address on the same server, which
        // makes the uploads countable.
        std::string put = server.baseUrl() + "oss/baby";
        server.respond("POST", OssService::signAction, [put](const FakeSchoolServer::Request& request) {
            // The answer maps the name of the first requested object to the upload address, which
            // is the shape the signing has here. One picture is sent, so one name is enough.
            std::string name = json::text(json::at(json::member(request.json(), "keys"), 0), "name");
            return Answer::envelope({ { "result", 0 }, { "resultInfo", { { name, put } } } });
        });
        server.answer("PUT", "oss/baby", Answer::text("", "text/plain", 200));
    }

    std::shared_ptr<ApplyInfoViewController> open()
    {
        auto form = ApplyInfoViewController::initWithApplyInfo(smallClassOne());
        // The first form of a row creates the shown navigation, and later ones are pushed onto it.
        // The same method can therefore open both.
        if (!navigation)
            show(form);
        else
            navigation->pushViewController(form, false);
        env.runUntilIdle();
        return form;
    }
    void fill(ApplyInfoViewController& form)
    {
        typeText(*form.babyName(), "小明");
        typeText(*form.parentName(), "王芳");
        form.view()->endEditing(true);
        fingerOn(*window, *form.btnAddImage(), env);
        // Fails when the add button opened no picker. The ASSERT ends this helper only; the road
        // goes on and its next wait reports what is missing.
        ASSERT_TRUE(picker.lock());
        picker.lock()->selectOk({ Image::imageWithColor(Color::rgb(240, 190, 140)) });
        env.runUntilIdle();
    }
    void tapApply(const ApplyInfoViewController& form) { fingerOn(*window, *form.btnApply(), env); }
    void back()
    {
        navigation->popViewController(false);
        env.runUntilIdle();
    }
    std::size_t count(const char* method, const std::string& path) const { return server.requestsTo(method, path).size(); }
    // The key is made from the number 31, that of the class the form is opened for by the
    // fixture's smallClassOne().
    static std::string key() { return SchoolService::applySchoolKey(31); }

    // The application out: a second tap, then back and a fresh form, send nothing more; the answer
    // frees the fresh form, and the form that sent and was left shows nothing of it.
    void applyTwiceBackAndAgain()
    {
        // Here the application itself is held, and the signing and the upload before it are
        // answered at once. The second road holds the upload instead.
        server.answer("POST", applyPath, heldInTheServer({ { "result", 0 } }));
        auto form = open();
        fill(*form);
        tapApply(*form);
        ASSERT_TRUE(env.runUntil([&] { return count("POST", applyPath) == 1; }));
        EXPECT_FALSE(form->btnApply()->isEnabled());
        tapApply(*form);
        back();
        form = {};

        auto fresh = open();
        EXPECT_FALSE(fresh->btnApply()->isEnabled()) << "drawn busy while the application is out";
        // The fresh form is filled in although it is busy, so a missing name or photo cannot be
        // the reason that nothing is sent.
        fill(*fresh);
        tapApply(*fresh);
        EXPECT_EQ(count("POST", applyPath), 1u);

        server.releaseStalls();
        // The loading box has to be gone as well. It was put up for the form that has been left.
        ASSERT_TRUE(env.runUntil([&] { return fresh->btnApply()->isEnabled() && !findView<ActivityView>(window); }));
        ASSERT_TRUE(waitForAnswers(SchoolService::applySchoolTag, 1));
        env.runUntilIdle();
        EXPECT_EQ(count("POST", applyPath), 1u);
        // One signing in the whole row: the fresh form did not even prepare its photo for a second
        // upload.
        EXPECT_EQ(count("POST", OssService::signAction), 1u);
        EXPECT_EQ(toastCount("申请成功，您的信息已经发送到幼儿园，请等待幼儿园审核通过！"), 0u) << "the form that sent has been left";
        EXPECT_EQ(navigation->topViewController(), fresh);
    }

    // The photo's upload out: a second tap signs nothing more; the form left while its upload is out
    // still holds the send, so a fresh form is drawn busy; the upload's answer goes on to the
    // application, whose answer frees the fresh form.
    void applyLeftWhileTheUploadIsOut()
    {
        // The upload's answer is held this time, so the application has not been sent yet when the
        // form is left.
        Answer upload = Answer::text("", "text/plain", 200);
        upload.stall = true;
        server.answer("PUT", "oss/baby", upload);
        server.answer("POST", applyPath, Answer::envelope({ { "result", 0 } }));
        auto form = open();
        fill(*form);
        tapApply(*form);
        ASSERT_TRUE(env.runUntil([&] { return count("PUT", "oss/baby") == 1; }));
        // The application's key is taken with the tap and not with its own request. Without that,
        // the time of the signing and the upload would be open for a second tap.
        EXPECT_TRUE(SendLedger::shared().isBusy(key())) << "held from the tap";
        EXPECT_FALSE(form->btnApply()->isEnabled());
        tapApply(*form);
        EXPECT_EQ(count("POST", OssService::signAction), 1u);
        back();
        form = {};

        auto fresh = open();
        EXPECT_FALSE(fresh->btnApply()->isEnabled()) << "drawn busy while the upload is out";
        tapApply(*fresh);
        // Still one signing, with a second tap and a fresh form both tried while the upload was
        // out.
        EXPECT_EQ(count("POST", OssService::signAction), 1u);

        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return !SendLedger::shared().isBusy(key()) && !findView<ActivityView>(window); }));
        env.runUntilIdle();
        EXPECT_TRUE(fresh->btnApply()->isEnabled());
        // After the release the upload's answer leads on to the application by itself. One PUT and
        // one POST show that the left form finished what it had begun, once.
        EXPECT_EQ(count("PUT", "oss/baby"), 1u);
        EXPECT_EQ(count("POST", applyPath), 1u);
        EXPECT_EQ(toastCount("申请成功，您的信息已经发送到幼儿园，请等待幼儿园审核通过！"), 0u) << "the form that sent has been left";
        EXPECT_EQ(navigation->topViewController(), fresh);
    }

    std::weak_ptr<SelectPhotoPopDelegrate> picker;
};

// The same send held at two points: at the application's own answer and at the photo's upload
// before it.
const SendRow kJoinSchoolRows[] = {
    { "saveJoinSchool", "POST app/openRegister/saveJoinSchool", driveStaged(&JoinSchoolRows::applyTwiceBackAndAgain) },
    { "saveJoinSchoolUpload", "PUT oss/baby", driveStaged(&JoinSchoolRows::applyLeftWhileTheUploadIsOut) },
};

INSTANTIATE_TEST_SUITE_P(JoinSchool, OneSendTest, ::testing::ValuesIn(kJoinSchoolRows), [](const auto& info) { return std::string(info.param.name); });

// An answer's praise or recommendation on the older homework detail, tapped again, the newer
// detail of the same homework opened while it is out and the older one opened again: the answer's
// button is off on each and takes no tap; after the answer the older detail that sent it shows the
// mark the server kept.
struct OlderHomeworkMarkRows : HomeworkAnswerRows {
    OlderHomeworkMarkRows()
    {
        // The older detail asks for the homework itself with another request than the newer one.
        // The answers come from the base's script, so both details show answer 72.
        server.answer("GET", "homework.do?oneHomework", Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "publishId", kTeacherId }, { "title", "画一只小猫" }, { "content", "用彩笔" }, { "urls", "" } } } }));
    }
    std::shared_ptr<HomeworkDetailViewController> openOlder()
    {
        auto older = std::make_shared<HomeworkDetailViewController>(Json(7001), kTeacherId);
        navigation->pushViewController(older, false);
        // Two entries are expected: the homework itself first and answer 72 after it. The roads
        // read the answer as homeworkData()[1] for that reason.
        EXPECT_TRUE(waitFor([&] { return older->homeworkData().size() == 2 && !older->listPager().isLoading(); }));
        env.runUntilIdle();
        return older;
    }
    static std::shared_ptr<Button> olderControl(HomeworkDetailViewController& older, bool recommend)
    {
        // The answer's cell is scrolled to the top and laid out before it is asked for, because a
        // table makes cells for what is visible.
        older.tableView()->scrollToRowAtIndexPath(IndexPath { 0, 1 }, TableViewScrollPosition::Top, false);
        older.tableView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<HomeworkDetailCell>(older.tableView()->cellForRowAtIndexPath(IndexPath { 0, 1 }));
        EXPECT_TRUE(cell);
        if (!cell)
            return std::make_shared<Button>();
        return recommend ? cell->shareButton() : cell->praiseButton();
    }

    void markElsewhereAndAgain(bool recommend, bool kept)
    {
        const char* method = recommend ? "GET" : "POST";
        const char* target = recommend ? "homework.do?updateShare" : "homework.do?savePraise";
        const char* mark = recommend ? "isShare" : "isPraise";
        // The two marks count in opposite ways. A praise goes from 0 to 1, and a recommendation
        // from 1 to 0. With recommend true, before is 1 and marked is 1 - 1 = 0.
        const long long before = recommend ? 1 : 0;
        const long long marked = 1 - before;
        // When kept is false the server refuses with result 1. The table praises with kept and
        // recommends without it, so both endings are covered.
        server.answer(method, target, heldInTheServer({ { "result", kept ? 0 : 1 } }));
        auto first = openOlder();
        fingerOn(*window, *olderControl(*first, recommend), env);
        ASSERT_TRUE(waitForRequests(method, target, 1));
        EXPECT_FALSE(olderControl(*first, recommend)->isEnabled());
        fingerOn(*window, *olderControl(*first, recommend), env);
        // The mark is shown at once, before the answer. The second tap must not turn it back, or
        // the screen would show the opposite of what is being sent.
        EXPECT_EQ(json::integerValue(first->homeworkData()[1], mark), marked) << "the second tap flips nothing back";

        auto newer = open();
        // The newer detail has its own enum for the buttons. Both details stand for homework 7001
        // and answer 72, so the button of the same kind must be off there.
        const Control same = recommend ? Control::Recommend : Control::Praise;
        EXPECT_FALSE(control(*newer, same)->isEnabled()) << "the newer detail of the answer waits too";
        act(*newer, same, "");
        navigation->popViewController(false);
        env.runUntilIdle();
        newer.reset();
        auto again = openOlder();
        EXPECT_FALSE(olderControl(*again, recommend)->isEnabled()) << "drawn again while it is out";
        fingerOn(*window, *olderControl(*again, recommend), env);
        navigation->popViewController(false);
        env.runUntilIdle();
        // The older detail opened again is dropped before the release, and the first one is still
        // under it. That one sent the mark and is the one read at the end.
        again.reset();
        EXPECT_EQ(countOf(method, target), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return olderControl(*first, recommend)->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        ASSERT_EQ(countOf(method, target), 1u);
        const auto sent = server.requestsTo(method, target)[0];
        EXPECT_EQ(recommend ? sent.queryValue("feedbackId") : json::text(sent.json(), "feedbackId"), "72");
        // A kept mark stays as it was shown, and a refused one goes back to its value before the
        // tap: isShare 0 returns to 1.
        EXPECT_EQ(json::integerValue(first->homeworkData()[1], mark), kept ? marked : before);
        if (!recommend)
            EXPECT_EQ(json::integerValue(first->homeworkData()[1], "praiseNum"), kept ? 1 : 0);
    }
};

std::function<void()> driveOlderHomeworkMark(bool recommend, bool kept)
{
    // The order of the two flags is which button and then whether the server keeps it.
    return [=] {
        OlderHomeworkMarkRows rows;
        rows.markElsewhereAndAgain(recommend, kept);
    };
}

// A photo collected from its browser, tapped again, the browser closed while it is out and opened
// again on it: its collect takes no tap there; once the server takes it the photo is marked
// collected though the browser that sent it has gone.
struct PhotoCollectRows : CustomPraiseRows {
    // The class album's and the custom album's collect go to the same address, and so do a work's
    // and an article's. The photo's id in the request tells them apart.
    static constexpr const char* kCollect = "static/addCollContent";

    // The class album's browser on the first of two photos, once its browse count has come (`out`
    // other requests being still out).
    std::shared_ptr<PhotoBrowser> openClassBrowser(std::size_t out = 0)
    {
        // Two photos, 104 and 105, with records and pages in the same order. isCollection is 1 for
        // a photo that is not yet collected; the mark kept after the collect is 0.
        Json records = Json::array();
        std::vector<BrowserPhoto> pages;
        for (long long id : { 104, 105 }) {
            records.push_back({ { "id", id }, { "type", 0 }, { "url", "album/p.jpg" }, { "logoUrl", "album/t.jpg" }, { "description", "" },
                { "createTime", "2026-03-01 10:00:00" }, { "praiseNumber", 10 }, { "isPraise", 0 }, { "isCollection", 1 }, { "browseNumber", 12 } });
            BrowserPhoto page;
            page.image = picture(750, 500);
            pages.push_back(page);
        }
        auto browser = PhotoBrowser::create();
        browser->setPhotoData(records);
        browser->setCurrentPhotoIndex(0);
        browser->setPhotos(pages);
        browser->setIsShowBars(true);
        browser->setSelectId("44");
        browser->show();
        // As in the custom album's browser, the number of requests still out is given by the
        // caller. With the collect held it is 1, and waiting for 0 would not end.
        EXPECT_TRUE(waitFor([out] { return BaseService::sharedClient()->inFlightCount() == out; }));
        env.runUntilIdle();
        return browser;
    }
    // The collect row of the menu that the top bar's more button opens.
    std::shared_ptr<Button> menuCollectRow(PhotoBrowser& browser)
    {
        tap(*browser.topbar()->shareBtn());
        // A menu that is closing can still be in the window when the next one opens. Those are
        // passed over, and the last open one found is the new menu.
        std::shared_ptr<VorloPopView> menu;
        for (const auto& view : window->subviews())
            if (auto found = std::dynamic_pointer_cast<VorloPopView>(view); found && !found->isClosing())
                menu = found;
        EXPECT_TRUE(menu && menu->itemArr().size() > 1);
        if (!menu || menu->itemArr().size() < 2)
            return std::make_shared<Button>();
        // The entry is checked by its title, so that a changed menu fails here instead of having
        // another entry tapped.
        EXPECT_EQ(menu->itemArr()[1]->currentTitle(), "收藏");
        return menu->itemArr()[1];
    }
    // A finger on the menu's backdrop, away from its panel.
    void closeMenu()
    {
        // A point 4 from the left edge and 4 from the bottom. Closing the menu this way chooses
        // none of its entries.
        window->tapAt({ 4, window->bounds().height() - 4 });
        env.advanceBy(seconds(1));
    }
    void close(PhotoBrowser& browser)
    {
        tap(*browser.topbar()->backBtn());
        env.advanceBy(seconds(1));
    }
    // Returns a pointer into the given record, or null when the photo has no mark. Reading an
    // absent key of a constant Json directly would not be allowed.
    static const Json* collectMark(const Json& marks, const std::string& key) { return marks.contains(key) ? &marks[key] : nullptr; }

    void classCollectCloseAndAgain()
    {
        server.answer("POST", "app/album/addPhotoBrowseNum", Answer::envelope({ { "result", 0 }, { "resultInfo", 13 } }));
        server.answer("POST", kCollect, heldInTheServer({ { "result", 0 } }));
        auto first = openClassBrowser();
        tap(*menuCollectRow(*first));
        ASSERT_TRUE(waitForRequests("POST", kCollect, 1));
        // Gives the first menu time to close before the more button is tapped again.
        env.advanceBy(seconds(1));
        auto row = menuCollectRow(*first);
        EXPECT_FALSE(row->isEnabled()) << "the menu's collect waits for the answer";
        tap(*row);
        closeMenu();
        close(*first);
        first.reset();

        // The collect is still held, so one request stays out while this browser loads. Its menu
        // shows the photo's collect as busy, though this browser sent nothing.
        auto again = openClassBrowser(1);
        row = menuCollectRow(*again);
        EXPECT_FALSE(row->isEnabled()) << "opened again while the photo's collect is out";
        tap(*row);
        closeMenu();
        EXPECT_EQ(countOf("POST", kCollect), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([] { return BaseService::sharedClient()->inFlightCount() == 0 && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        ASSERT_EQ(countOf("POST", kCollect), 1u);
        EXPECT_EQ(server.requestsTo("POST", kCollect)[0].json()["typeId"], 104);
        // The mark is in the session under photo_collection104. Its value is 0 once collected, so
        // the row checks that it is there before it reads it.
        const Json* mark = collectMark(UserInfo::sharedUserInfo()->photoCollectDic(), "photo_collection104");
        ASSERT_TRUE(mark) << "recorded though its browser has gone";
        EXPECT_EQ(*mark, 0);
        EXPECT_FALSE(toasted("成功收藏到个人中心~我的空间")) << "the browser that sent it has gone";
        row = menuCollectRow(*again);
        EXPECT_TRUE(row->isEnabled());
        // A collected photo's entry is drawn in another colour. It stays on, because a tap then
        // answers with a message and sends nothing.
        EXPECT_EQ(row->titleColorForState(ControlState::Normal), Color::rgb(250, 80, 116)) << "the browser opened again shows it collected";
        tap(*row);
        env.advanceBy(seconds(1));
        EXPECT_TRUE(toasted("您已经收藏过了"));
        EXPECT_EQ(countOf("POST", kCollect), 1u);
        close(*again);
    }

    void customCollectCloseAndAgain()
    {
        // The custom browser asks for the praise of the photo when it opens, so that request must
        // be answered or the browser would not come to rest.
        server.answer("POST", "app/customAlbum/praise/info", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "hasPraise", 0 } } } }));
        server.answer("POST", kCollect, heldInTheServer({ { "result", 0 } }));
        auto first = openBrowser();
        ASSERT_TRUE(first->toolbar()->collectControl());
        tap(*first->toolbar()->collectControl());
        ASSERT_TRUE(waitForRequests("POST", kCollect, 1));
        // The custom album's browser has its collect in the bar and not in a menu, so the button
        // itself can be checked after the first tap.
        EXPECT_FALSE(first->toolbar()->collectControl()->isEnabled());
        tap(*first->toolbar()->collectControl());
        close(*first);
        first.reset();

        auto again = openBrowser(1);
        ASSERT_TRUE(again->toolbar()->collectControl());
        EXPECT_FALSE(again->toolbar()->collectControl()->isEnabled()) << "opened again while the photo's collect is out";
        tap(*again->toolbar()->collectControl());
        EXPECT_EQ(countOf("POST", kCollect), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return again->toolbar()->collectControl()->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        ASSERT_EQ(countOf("POST", kCollect), 1u);
        const Json sent = server.requestsTo("POST", kCollect)[0].json();
        // Photo 40 is the first of the two, and 7 is the infoType that the custom album's photos
        // are collected under.
        EXPECT_EQ(sent["typeId"], 40);
        EXPECT_EQ(sent["infoType"], 7);
        const Json* mark = collectMark(UserInfo::sharedUserInfo()->privatePhotoCollectDic(), "photo_collection40");
        ASSERT_TRUE(mark) << "recorded though its browser has gone";
        EXPECT_EQ(*mark, 0);
        EXPECT_FALSE(toasted("成功收藏到个人中心~我的空间")) << "the browser that sent it has gone";
        // The button is on again, and this tap must find the mark in the session: a message comes
        // and the count stays 1.
        tap(*again->toolbar()->collectControl());
        EXPECT_TRUE(toasted("您已经收藏过了")) << "the browser opened again reads it collected";
        EXPECT_EQ(countOf("POST", kCollect), 1u);
        close(*again);
    }
};

// A work's praise or collect from its page, tapped again, the author's works opened over it while
// it is out, then the page left and opened again: the work's button is off everywhere; the server
// refuses it, the mark is undone though the page that sent it has gone, and a tap then sends again.
struct WorkPageMarkRows : WorkMarkRows {
    std::shared_ptr<ActivityWorkDetailViewController> openPage()
    {
        // The page takes the same work 501 as the lists, with isOver added for the page. Being the
        // same work is what makes the page and the list wait for each other.
        Json shown = work(501);
        shown["isOver"] = 0;
        auto page = std::make_shared<ActivityWorkDetailViewController>(shown);
        navigation->pushViewController(page, false);
        // The work's cell, the replies and the rest of the network must have settled, since a
        // reply page that came later would draw the cell again.
        EXPECT_TRUE(waitFor([&] { return page->workCell() && !page->listPager().isLoading() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        return page;
    }
    static std::shared_ptr<Button> pageButton(ActivityWorkDetailViewController& page, bool collect)
    {
        return collect ? page.workCell()->collectButton : page.workCell()->praiseButton;
    }
    // A finger on the page's praise, or on its collect in the work's pop-out.
    void pressOnPage(ActivityWorkDetailViewController& page, bool collect)
    {
        // Opens the pop-out with the collect button when it is hidden, and leaves an open one
        // alone.
        if (collect && page.workCell()->moreView->isHidden())
            tap(*page.workCell()->moreButton);
        tap(*pageButton(page, collect));
    }

    void markOnThePageAndTheList(bool collect)
    {
        const char* path = collect ? "static/addCollContent" : "app/activity/savePraiseOrCollection";
        const char* mark = collect ? "isCollection" : "isPraise";
        server.answer("POST", kWorks, Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ work(501), work(502) }) } }));
        server.answer("POST", "app/action/productDetailReply", Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "replyArray", Json::array() }, { "replyCount", 0 }, { "activityEndTime", "2026-05-10 18:00:00" } } } }));
        // A refusal with a message, held back. The message must not be shown later, because the
        // page that asked for the mark has been left.
        server.answer("POST", path, heldInTheServer({ { "result", 1 }, { "failInfo", "稍后再试" } }));
        auto page = openPage();
        pressOnPage(*page, collect);
        ASSERT_TRUE(waitForRequests("POST", path, 1));
        EXPECT_FALSE(pageButton(*page, collect)->isEnabled());
        // Praise and collect of one work are separate sends with separate addresses, so one being
        // out leaves the other on. My zone's posts are different: there both wait.
        EXPECT_TRUE(pageButton(*page, !collect)->isEnabled()) << "the work's other mark is free";
        pressOnPage(*page, collect);

        // The author's works are opened over the page, so both screens are alive while the mark is
        // out. The first work is the one on the page and the second is there for comparison.
        auto works = openWorks();
        ASSERT_EQ(works->workArr().size(), 2u);
        EXPECT_FALSE(button(*works, 0, collect)->isEnabled()) << "the works list of the same work waits too";
        EXPECT_TRUE(button(*works, 1, collect)->isEnabled()) << "another work is free";
        press(*works, 0, collect);
        // Two pops: the works list goes and then the page under it. Their pointers are emptied
        // afterwards, so the answer finds neither.
        navigation->popViewController(false);
        navigation->popViewController(false);
        env.runUntilIdle();
        works.reset();
        page.reset();

        auto again = openPage();
        EXPECT_FALSE(pageButton(*again, collect)->isEnabled()) << "drawn again while it is out";
        pressOnPage(*again, collect);
        EXPECT_EQ(countOf("POST", path), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return pageButton(*again, collect)->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        ASSERT_EQ(countOf("POST", path), 1u);
        // The work's id is called typeId in a collect and productId in a praise.
        EXPECT_EQ(json::integerValue(server.requestsTo("POST", path)[0].json(), collect ? "typeId" : "productId"), 501);
        EXPECT_EQ(ActivityCacheInfo::sharedInstance().lookup(std::string("501") + mark), nullptr) << "the refused mark is undone";
        EXPECT_FALSE(toasted("稍后再试")) << "the page that sent it has been left";
        // Once it has answered, a tap sends it again.
        server.answer("POST", path, Answer::envelope({ { "result", 0 } }));
        pressOnPage(*again, collect);
        EXPECT_TRUE(waitForRequests("POST", path, 2));
    }
};

std::function<void()> driveWorkPageMark(bool collect)
{
    // Like the works list's driver, with the page's road.
    return [collect] {
        WorkPageMarkRows rows;
        rows.markOnThePageAndTheList(collect);
    };
}

// Marks that can be set on more than one screen. The two homework rows differ in the ending as
// well: the praise is kept and the recommendation refused.
const SendRow kMarkRows[] = {
    { "olderHomeworkSavePraise", "POST homework.do?savePraise", driveOlderHomeworkMark(false, true) },
    { "olderHomeworkUpdateShare", "GET homework.do?updateShare", driveOlderHomeworkMark(true, false) },
    { "classPhotoCollect", "POST static/addCollContent", drive(&PhotoCollectRows::classCollectCloseAndAgain) },
    { "customPhotoCollect", "POST static/addCollContent", drive(&PhotoCollectRows::customCollectCloseAndAgain) },
    { "workPagePraise", "POST app/activity/savePraiseOrCollection", driveWorkPageMark(false) },
    { "workPageCollect", "POST static/addCollContent", driveWorkPageMark(true) },
};

INSTANTIATE_TEST_SUITE_P(Marks, OneSendTest, ::testing::ValuesIn(kMarkRows), [](const auto& info) { return std::string(info.param.name); });

// The album uploads' rows stand on the class album's fixture (the teacher of school 3, the list of
// album 44 in a shown window), whose fake server signs every object name and takes every PUT.
struct AlbumUploadRows : SchoolPhotoListFixture {
    void TestBody() override { }
    using SchoolPhotoListFixture::SetUp;
    using SchoolPhotoListFixture::TearDown;

    // An upload list's kind: the save that makes the photo's record and the album it goes into.
    struct Kind {
        // The kind of queue the photo is put on. The save's address goes with it: each kind makes
        // the photo's record with another request.
        int taskType;
        const char* save;
        const char* albumId;
        const char* uploadPath;
    };

    void tap(const View& view) { fingerOn(*window, view, env); }
    std::size_t sent(const char* path) const { return server.requestsTo("POST", path).size(); }
    // Counts the requests for signed upload addresses. The rows use it as the number of uploads
    // that were begun, so a count that stays at 1 means that no second one started.
    std::size_t signs() const { return sent("member.do?ossUrl"); }
    PickedPhoto cameraShot()
    {
        // Written anew for each row under the environment's root. The same path is used for both
        // lists of a road, which makes the second one the same photo.
        const auto path = env.root() / "shots" / "shot.jpg";
        std::filesystem::create_directories(path.parent_path());
        writeBytes(path, Image::imageWithColor(Color::rgb(90, 160, 220))->jpegData(0.9));
        return path.string();
    }
    // A list of the one photo put on the application's queue as an upload screen puts it, and the
    // queue's panel slid in over the album by its button.
    std::shared_ptr<UploadImageView> queueAndShow(const PickedPhoto& photo, const Kind& kind)
    {
        // The photo is queued as one record in a batch of one, for the given album and upload
        // path. The method then gives back that photo's row, or null when the queue has none.
        auto queue = UploadPanel::queueForBatch();
        queue->addTaskArray({ { UploadTaskRecord::firstId, photo, "大一班相册", kind.albumId, kind.uploadPath, "" } }, kind.taskType);
        list->showUploadButton();
        EXPECT_TRUE(list->uploadPhotoButton() && !list->uploadPhotoButton()->isHidden());
        if (list->uploadPhotoButton())
            tap(*list->uploadPhotoButton());
        env.advanceBy(milliseconds(400));
        return queue->uploadImageViews() && !queue->uploadImageViews()->empty() ? queue->uploadImageViews()->front() : nullptr;
    }
    // A left stroke over the row shows its delete, which a finger then taps.
    void deleteRow(UploadImageView& row)
    {
        for (const auto& recognizer : row.gestureRecognizers())
            if (auto swipe = std::dynamic_pointer_cast<SwipeGestureRecognizer>(recognizer))
                swipe->swipe(SwipeDirection::Left, { 100, 40 });
        // The delete button is hidden until the row is swiped. The check makes sure that the
        // stroke reached a recognizer, as the loop passes over rows without one in silence.
        ASSERT_FALSE(row.btnDelete()->isHidden());
        tap(*row.btnDelete());
    }
    // A row has failed when it is no longer uploading and offers its retry. Whether that retry may
    // be tapped is a separate question, and the road checks it apart.
    bool failedWithRetry(const UploadImageView& row) const { return !row.isUploading() && !row.btnRetry()->isHidden(); }

    // A photo's save is out when its row is deleted and the same photo comes on a new list: the new
    // row sends nothing and its retry stays off until the answer, which the album learns though the
    // row that sent it has gone. A retry then goes, and goes again after a refused save.
    void saveOnceWhileOut(const Kind& kind)
    {
        // Scripts the server's signing and uploads for as long as the object lives, that is, until
        // the end of this method.
        UploadServerScript script(server);
        server.answer("POST", kind.save, heldInTheServer({ { "result", 0 } }));
        open();
        const PickedPhoto shot = cameraShot();
        auto first = queueAndShow(shot, kind);
        ASSERT_TRUE(first);
        ASSERT_TRUE(env.runUntil([&] { return sent(kind.save) == 1; }));
        // The row tells its own key, read here while the row exists. The photo's save is held in
        // the ledger under it, apart from the row itself.
        EXPECT_TRUE(SendLedger::shared().isBusy(first->sendKey()));
        deleteRow(*first);
        // Deleting the row empties the queue, but the save is already with the server and cannot
        // be called back. What remains is the entry in the ledger.
        ASSERT_EQ(ImageUploadManager::current()->taskCount(), 0);
        first.reset();

        auto second = queueAndShow(shot, kind);
        ASSERT_TRUE(second);
        // The new row for the same photo comes to rest as failed at once, without an upload. Its
        // retry is visible but off until the first save is answered.
        ASSERT_TRUE(env.runUntil([&] { return failedWithRetry(*second); }));
        EXPECT_FALSE(second->btnRetry()->isEnabled()) << "drawn busy while the photo's save is out";
        tap(*second->btnRetry());
        EXPECT_EQ(sent(kind.save), 1u);
        EXPECT_EQ(signs(), 1u) << "the second row uploads nothing";

        // Lowered here so that the flag raised below must come from the answer to the deleted
        // row's save.
        app->flags().isPhotoNeedRefresh = false;
        answerPage(Json::array({ photo(12, "2016-05-04"), photo(9, "2016-05-03"), photo(4, "2016-05-03"), photo(7, "2016-05-02") }));
        // This script is for the next save. The request that is already held keeps its own answer,
        // result 0, which is why the album still hears of the photo after the release.
        server.answer("POST", kind.save, Answer::envelope({ { "result", 1 }, { "failInfo", "保存失败" } }));
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return second->btnRetry()->isEnabled(); }));
        ASSERT_TRUE(env.runUntil([&] { return app->flags().isPhotoNeedRefresh; })) << "the album hears of the photo its deleted row saved";
        // Only a photo of the shown album changes this list. The class photo goes into album 44,
        // the one on the screen; the custom and the own album's photos go elsewhere, and for them
        // the flag is enough.
        if (std::string(kind.albumId) == list->selectId()) {
            ASSERT_TRUE(env.runUntil([&] { return !list->listPager().isLoading() && list->zoneContentTempArr().size() == 4; }));
            EXPECT_EQ(json::integerValue(list->zoneContentTempArr()[0], "id"), 12) << "the list shows the saved photo";
        }
        EXPECT_EQ(sent(kind.save), 1u);

        // A retry after the answer goes; refused, it can go once more.
        tap(*second->btnRetry());
        // The retry is refused by the script above, so the row fails again. Its button has to be
        // on afterwards, for a refused save is over and not out.
        ASSERT_TRUE(env.runUntil([&] { return sent(kind.save) == 2 && failedWithRetry(*second); }));
        EXPECT_TRUE(second->btnRetry()->isEnabled());
        server.answer("POST", kind.save, Answer::envelope({ { "result", 0 } }));
        tap(*second->btnRetry());
        ASSERT_TRUE(env.runUntil([&] { return second->uploadFinished(); }));
        EXPECT_EQ(sent(kind.save), 3u);
        // Three saves and three signings: the first row's, the refused retry's and the last one's.
        // Each try that was let through uploads the picture again.
        EXPECT_EQ(signs(), 3u);
    }
    // The three upload lists share the road. They differ in the task type, the save's address, the
    // album and the folder; the own album has no album id.
    void classPhotoSave() { saveOnceWhileOut({ UploadTaskClassAlbum, "album.do?newSavePhoto", "44", "/albumv3" }); }
    void customPhotoSave() { saveOnceWhileOut({ UploadTaskCustomAlbum, "app/customAlbum/albumPhotos/save", "21", "DD2016060101" }); }
    void myAlbumUpload() { saveOnceWhileOut({ UploadTaskMyAlbum, "app/myalbum/upload", "", "/albumv3" }); }

    // The cover's picture chosen on the list, chosen again while its upload and save are out, the
    // list left and the album's list opened again: the cover there takes no tap until the answer,
    // after which it shows the album again.
    void coverTwiceBackAndFromAFreshList()
    {
        UploadServerScript script(server);
        server.answer("POST", "album.do?newSavePhoto", heldInTheServer({ { "result", 0 } }));
        std::weak_ptr<SelectPhotoPopDelegrate> pop;
        AppSeams::shared().showSelectPhotoPopWithCrop = [&pop](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate, int,
                                                            bool, int) { pop = std::move(delegate); };
        AppSeams::shared().dismissSelectPhotoPop = [] { };
        // Taps the cover and answers the pop if one opens. pop is emptied first, so a cover that
        // takes no tap leaves it empty and nothing is chosen.
        auto choose = [&] {
            pop.reset();
            tap(*list->photoHeadView()->firstPageImage());
            if (auto chooser = pop.lock())
                chooser->selectOk({ Image::imageWithColor(Color::rgb(200, 120, 40)) });
            env.runUntilIdle();
        };
        open();
        choose();
        ASSERT_TRUE(env.runUntil([&] { return sent("album.do?newSavePhoto") == 1; }));
        // The cover is an image and not a button, so being busy shows as refusing touches.
        EXPECT_FALSE(list->photoHeadView()->firstPageImage()->isUserInteractionEnabled());
        choose();
        navigation->popViewController(false);
        env.runUntilIdle();
        // open() creates a new list and puts it in the member. The old one is dropped here first,
        // so nothing holds the list that changed the cover.
        list.reset();

        open();
        EXPECT_FALSE(list->photoHeadView()->firstPageImage()->isUserInteractionEnabled()) << "drawn again while the cover change is out";
        choose();
        EXPECT_EQ(sent("album.do?newSavePhoto"), 1u);
        EXPECT_EQ(signs(), 1u);

        app->flags().isPhotoNeedRefresh = false;
        // Taken before the release. The list asks for the album's pages again after the answer,
        // and the wait needs a number above this one.
        const std::size_t asked = pages();
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return list->photoHeadView()->firstPageImage()->isUserInteractionEnabled(); }));
        ASSERT_TRUE(env.runUntil([&] { return pages() > asked && !list->listPager().isLoading(); })) << "the list opened again shows the album anew";
        EXPECT_TRUE(app->flags().isPhotoNeedRefresh) << "the albums learn the cover though the list that changed it has gone";
        const auto saves = server.requestsTo("POST", "album.do?newSavePhoto");
        ASSERT_EQ(saves.size(), 1u);
        // The save is a form upload with a JSON text inside. The text is cut out from the first
        // opening brace to the last closing one and then parsed.
        const std::string form = saves[0].body.substr(saves[0].body.find('{'));
        EXPECT_EQ(Json::parse(form.substr(0, form.rfind('}') + 1))["isCover"], 1);
        EXPECT_EQ(navigation->topViewController(), list);
        choose();
        // The second signing shows that a new cover change has begun. The row needs no more than
        // that, since the block ends with the answer.
        ASSERT_TRUE(env.runUntil([&] { return signs() == 2; })) << "after the answer the cover changes again";
    }

    // The short video's screen of album 44, its recorder a stand-in that hands back the sample video.
    struct Opener : ZoneContentPublishDelegate {
        void publishComplete() override { ++published; }
        // Counts the messages, so that one publication told twice would be seen.
        int published { 0 };
    };
    std::shared_ptr<UploadShortVideoViewController> recordVideo(const std::shared_ptr<Opener>& opener)
    {
        std::weak_ptr<RecordeVideoDelegate> recorder;
        // The camera's screen is replaced by a blank one that keeps its delegate. The method then
        // plays the recorder and reports a finished video.
        AppSeams::shared().makeCaptureScreen = [&recorder](std::weak_ptr<RecordeVideoDelegate> delegate, double) {
            recorder = std::move(delegate);
            return std::make_shared<ViewController>();
        };
        ScreenArgs args(Json { { "albumId", "44" } });
        args.setOpener<ZoneContentPublishDelegate>(opener);
        auto screen = std::dynamic_pointer_cast<UploadShortVideoViewController>(AppSeams::shared().screens.make("UploadShortVideoViewController", args));
        if (!screen)
            return nullptr;
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(env.runUntil([&] { return recorder.lock() != nullptr; }));
        const auto video = env.root() / "Documents" / "zoneVideo" / "merged.mp4";
        std::filesystem::create_directories(video.parent_path());
        // The recorder's result must be a real file where the app expects it, so the sample video
        // is copied there. An earlier copy is overwritten, because the road records twice.
        std::filesystem::copy_file(SampleSchool::defaultFolder() / "videos" / "sample.mp4", video, std::filesystem::copy_options::overwrite_existing);
        if (auto delegate = recorder.lock())
            delegate->didFinishRecorde(video, "/zone/shortVideo20160503.mp4", 5);
        if (navigation->topViewController() != screen)
            navigation->popToViewController(screen, false);
        // Comes after the return from the recorder, and gives the screen time to make the video's
        // still picture, which the road checks before it submits.
        env.advanceBy(seconds(1));
        return screen;
    }

    // Submit, submit again while the save is out, back and a fresh screen of the same album: one
    // save; the answer tells the album's list though the screen that sent it has gone.
    void videoTwiceBackAndFromAFreshScreen()
    {
        UploadServerScript script(server);
        server.answer("POST", "album.do?newSavePhoto", heldInTheServer({ { "result", 0 } }));
        auto opener = std::make_shared<Opener>();
        auto first = recordVideo(opener);
        ASSERT_TRUE(first && first->videoLogo()->image());
        tap(*first->rightBtn());
        ASSERT_TRUE(env.runUntil([&] { return sent("album.do?newSavePhoto") == 1; }));
        // The screen's busy state covers the whole submit. The fresh screen of album 44 must show
        // the same, although its own video has not been submitted.
        EXPECT_TRUE(first->isThreadRunning());
        tap(*first->rightBtn());
        navigation->popToRootViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = recordVideo(opener);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isThreadRunning()) << "drawn busy while the album's video save is out";
        tap(*again->rightBtn());
        EXPECT_EQ(sent("album.do?newSavePhoto"), 1u);
        // One signing: the second screen's submit did not begin to upload its video.
        EXPECT_EQ(signs(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_EQ(opener->published, 1) << "told though the screen that saved it has gone";
        EXPECT_EQ(navigation->topViewController(), again) << "the left screen's answer shows nothing here";
        const auto saves = server.requestsTo("POST", "album.do?newSavePhoto");
        ASSERT_EQ(saves.size(), 1u);
        // The save is marked as a video by type 1, looked for as text in the form's body.
        EXPECT_NE(saves[0].body.find("\"type\":1"), std::string::npos);
        tap(*again->rightBtn());
        ASSERT_TRUE(env.runUntil([&] { return signs() == 2; })) << "after the answer a video goes again";
    }

    // The cover record of album 44 as the server keeps it, under `name`.
    void answerCoverNamed(const std::string& name)
    {
        // The list reads the album's name from this record. The road scripts the new name before
        // the release, so the list's change can be seen.
        server.answer("POST", "app/album/getAlbumCoverInfo", Answer::envelope({ { "result", 0 },
            { "resultInfo", { { "coverUrl", "album/cover.jpg" }, { "receiverClass", "5,6" }, { "albumName", name }, { "photoId", 9 } } } }));
    }

    // The album's edit from its list: saved, tapped again, the form left while it is out and a fresh
    // form of the album tried; the list shows the new name though the form that saved it has gone.
    void editTwiceBackAndFromAFreshForm()
    {
        // The form lists the classes the album can be shown to, and it is ready when they are in.
        server.answer("POST", "app/album/chooseAlbumRights", Answer::envelope({ { "result", 0 },
            { "resultInfo", Json::array({ { { "firstWord", "小班" }, { "className", Json::array({ { { "id", 5 }, { "class_name", "小二班" } },
                                                                          { { "id", 6 }, { "class_name", "小三班" } } }) } } }) } }));
        server.answer("POST", "app/album/updateAlbum", heldInTheServer({ { "result", 0 } }));
        open();
        auto editor = [&] {
            ScreenArgs args(Json { { "albumId", "44" }, { "albumName", "大一班相册" }, { "firstPageUrl", "album/cover.jpg" }, { "selectClassIds", "all" } });
            // The list is the form's opener, as when the edit is started from its menu. It is the
            // list that must learn the new name when the form has gone.
            args.setOpener<AddAlbumDelegate>(std::static_pointer_cast<AddAlbumDelegate>(list));
            auto form = std::dynamic_pointer_cast<AddAlbumViewController>(AppSeams::shared().screens.make("AddAlbumViewController", args));
            EXPECT_TRUE(form);
            if (!form)
                return form;
            navigation->pushViewController(form, false);
            EXPECT_TRUE(env.runUntil([&] { return !form->classArr().empty(); }));
            auto field = form->albumNameField();
            // The old name is cleared first, so the request carries the new one alone and not both
            // put together.
            field->setText("");
            field->becomeFirstResponder();
            field->insertText("秋游相册");
            env.runUntilIdle();
            return form;
        };
        // A short name for the count of edits sent.
        auto updates = [&] { return sent("app/album/updateAlbum"); };
        auto first = editor();
        ASSERT_TRUE(first);
        tap(*first->saveBtn());
        ASSERT_TRUE(env.runUntil([&] { return updates() == 1; }));
        EXPECT_TRUE(first->isThreadRunning());
        tap(*first->saveBtn());
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();
        // The box of a form that is left goes with it, while its edit is still out. The fresh form
        // shows its own busy state instead.
        EXPECT_FALSE(findView<ActivityView>(window)) << "the left form's box is down";

        auto again = editor();
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isThreadRunning()) << "drawn while the album's edit is out";
        tap(*again->saveBtn());
        EXPECT_EQ(updates(), 1u);

        answerCoverNamed("秋游相册");
        server.releaseStalls();
        ASSERT_TRUE(env.runUntil([&] { return !again->isThreadRunning(); }));
        // The list was opened before the edit and has to read the album again to get the name. Its
        // request for the cover record is answered with the name scripted above.
        ASSERT_TRUE(env.runUntil([&] { return list->selectName() == "秋游相册"; })) << "the album's list learns the edit of the form that has gone";
        env.runUntilIdle();
        EXPECT_EQ(updates(), 1u);
        EXPECT_EQ(navigation->topViewController(), again);
        const auto sentEdits = server.requestsTo("POST", "app/album/updateAlbum");
        EXPECT_EQ(sentEdits[0].json()["albumName"], "秋游相册");
        EXPECT_EQ(json::text(sentEdits[0].json(), "albumId"), "44");
    }
};

// Each of these fixtures has a server of its own and SetUp and TearDown, so they go through
// driveStaged. The three photo rows share one road.
const SendRow kAlbumUploadRows[] = {
    { "classPhotoSave", "POST album.do?newSavePhoto", driveStaged(&AlbumUploadRows::classPhotoSave) },
    { "customPhotoSave", "POST app/customAlbum/albumPhotos/save", driveStaged(&AlbumUploadRows::customPhotoSave) },
    { "myAlbumUpload", "POST app/myalbum/upload", driveStaged(&AlbumUploadRows::myAlbumUpload) },
    { "coverChange", "POST album.do?newSavePhoto", driveStaged(&AlbumUploadRows::coverTwiceBackAndFromAFreshList) },
    { "videoSave", "POST album.do?newSavePhoto", driveStaged(&AlbumUploadRows::videoTwiceBackAndFromAFreshScreen) },
    { "updateAlbum", "POST app/album/updateAlbum", driveStaged(&AlbumUploadRows::editTwiceBackAndFromAFreshForm) },
};

INSTANTIATE_TEST_SUITE_P(AlbumUploads, OneSendTest, ::testing::ValuesIn(kAlbumUploadRows), [](const auto& info) { return std::string(info.param.name); });


// The score task's avatar stands on the score screens' fixture (a signed-in parent, the mall's
// screens, a shown navigation), its tasks led by the avatar's, photo pops (the score task's and
// the profile's) that hand back the delegate they were opened for, and an object storage that
// signs every name.
struct AvatarTaskRows : ScoreScreenFixture {
    void TestBody() override { }
    // An avatar can be changed by two requests: the score task sends its picture to logoPath at
    // once, while the profile has an address signed, puts the picture there and then stores the
    // path at storePath. The rows count all four steps.
    static constexpr const char* logoPath = "member.do?updateLogo";
    static constexpr const char* tasksPath = "app/scoreShop/myScoreInfo";
    static constexpr const char* signPath = "member.do?ossUrl";
    static constexpr const char* putPath = "oss/put";
    static constexpr const char* storePath = "app/homePage/photourlUpdate";

    AvatarTaskRows()
    {
        // This row looks at flags and sign-in through the app's delegate, which the score fixture
        // does not set. The destructor takes it away again.
        Application::shared().setDelegate(std::make_shared<AppDelegate>());
        answerGet("member.do?currentScore", couponOk({ { "scoreNum", 420 }, { "currentRank", 9 } }));
        answer("app/action/getActivityList", couponOk(Json::array()));
        // The avatar's task is the only one scripted, so it is the first row of the table, where
        // avatarRow() looks.
        const Json avatarTask = { { "id", ScoreTaskViewController::kAvatarTaskId }, { "behavior_name", "上传头像" }, { "obtain_score", 10 }, { "isc", 0 } };
        answer(tasksPath, couponOk({ { "todaySocreNum", 12 }, { "isScoreTwo", 0 }, { "fisherTaskList", Json::array({ avatarTask }) },
                              { "dailyTaskList", Json::array() } }));
        AppSeams::shared().showSelectPhotoPop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate, int,
                                                    int) { m_pop = std::move(delegate); };
        // The profile opens its pop with a crop and the score task without. Both seams fill the
        // same pointer, so the helpers below can serve either screen.
        AppSeams::shared().showSelectPhotoPopWithCrop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                                            int, bool, int) { m_pop = std::move(delegate); };
        AppSeams::shared().dismissSelectPhotoPop = [] { };
        // An old picture in the record, so that a new path is seen to have come from an answer.
        UserInfo::sharedUserInfo()->setLogoUrl("logo/old-face.jpg");
        // The server's address is copied into the lambda, which the server calls later. Every name
        // asked for gets the same upload address, where the PUTs are counted.
        server.respond("POST", signPath, [base = server.baseUrl()](const FakeSchoolServer::Request& request) {
            Json urls = Json::object();
            const Json body = request.json();
            for (const auto& key : body["keys"])
                urls[key["name"].get<std::string>()] = base + putPath;
            return Answer::envelope({ { "result", 0 }, { "resultInfo", urls } });
        });
        server.answer("POST", storePath, Answer::envelope({ { "result", 0 } }));
    }
    ~AvatarTaskRows() override
    {
        // Held answers go out and are taken in while the app's delegate is still set; only then is
        // it removed.
        server.releaseStalls();
        env.runUntilIdle();
        Application::shared().setDelegate(nullptr);
    }

    std::shared_ptr<ScoreTaskViewController> open()
    {
        auto screen = std::dynamic_pointer_cast<ScoreTaskViewController>(AppSeams::shared().screens.make("ScoreTaskViewController"));
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        // Counted before the push, so the wait is for this screen's own request and not for one
        // made by a screen opened earlier.
        const std::size_t asked = sent(tasksPath).size();
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return sent(tasksPath).size() > asked && !screen->changeScore()->text().empty(); }));
        env.runUntilIdle();
        return screen;
    }
    std::shared_ptr<TaskCell> avatarRow(ScoreTaskViewController& screen)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<TaskCell>(screen.taskTable()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    }
    // A picture chosen from a photo pop that was opened (a second pick while it still shows).
    void pickFrom(const std::weak_ptr<SelectPhotoPopDelegrate>& opened, Color color)
    {
        // Does nothing when the delegate has gone. With a living one it plays a second pick in a
        // pop that is still open, which the roads use to try a send past a disabled row.
        if (auto pop = opened.lock())
            pop->selectOk({ Image::imageWithColor(color) });
        env.runUntilIdle();
    }
    // A finger on `where`, and a picture chosen when a photo pop opens; whether one opened.
    bool pickThrough(const View& where, Color color)
    {
        // Emptied first, so the result tells whether this very tap opened a pop. A disabled row
        // gives false and no picture is chosen.
        m_pop.reset();
        tap(where);
        env.runUntilIdle();
        const bool opened = !m_pop.expired();
        pickFrom(m_pop, color);
        return opened;
    }
    // The avatar's row tapped and a picture chosen when the photo pop opens; whether it opened.
    bool chooseAvatar(ScoreTaskViewController& screen)
    {
        auto row = avatarRow(screen);
        // False as well when the row is missing, and no tap is made then.
        return row && pickThrough(*row, Color::rgb(200, 30, 30));
    }
    bool pickOnProfile(UserInfoViewController& profile) { return pickThrough(*profile.userLogo, Color::rgb(40, 120, 200)); }
    void pickAgain(const std::weak_ptr<SelectPhotoPopDelegrate>& opened) { pickFrom(opened, Color::rgb(10, 200, 10)); }

    std::shared_ptr<UserInfoViewController> openProfile()
    {
        auto profile = UserInfoViewController::create();
        navigation->pushViewController(profile, false);
        env.runUntilIdle();
        return profile;
    }
    // What reached the object storage and the server's avatar requests.
    struct Counts {
        std::size_t signs, puts, stores, logos;
        // The comparison lets a whole state be checked in one line, and PrintTo makes a failure
        // readable: it names the four numbers instead of showing bytes.
        bool operator==(const Counts&) const = default;
        friend void PrintTo(const Counts& c, std::ostream* out)
        {
            *out << c.signs << " signs, " << c.puts << " puts, " << c.stores << " stores, " << c.logos << " logos";
        }
    };
    // In the order signs, puts, stores, logos. For example { 1, 1, 0, 0 } is a profile's picture
    // that has been uploaded while its path is not stored yet.
    Counts counts() const { return { sent(signPath).size(), server.requestsTo("PUT", putPath).size(), sent(storePath).size(), sent(logoPath).size() }; }

    // An avatar sent, tried again, the screen left while it is out and a fresh one and the profile
    // opened: one upload; the session takes the stored path and the fresh screen shows it.
    void avatarTwiceBackAndFromAFreshScreen()
    {
        server.answer("POST", logoPath, heldInTheServer(couponOk("logo/new-face.jpg")));
        show(std::make_shared<ViewController>());
        auto first = open();
        ASSERT_TRUE(first);
        ASSERT_TRUE(chooseAvatar(*first));
        // A copy of the weak pointer to the first pop's delegate. chooseAvatar empties the member
        // on its next call, and this copy is still needed for the pick in the old pop.
        const auto opened = m_pop;
        ASSERT_TRUE(waitFor([&] { return sent(logoPath).size() == 1; }));
        EXPECT_FALSE(avatarRow(*first)->isUserInteractionEnabled());
        EXPECT_FALSE(chooseAvatar(*first));
        // The pop was opened before the send, so the disabled row cannot stop this pick. The
        // screen itself has to refuse it.
        pickAgain(opened);
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto fresh = open();
        ASSERT_TRUE(fresh);
        EXPECT_FALSE(avatarRow(*fresh)->isUserInteractionEnabled()) << "drawn again while the avatar is out";
        EXPECT_FALSE(chooseAvatar(*fresh));
        auto profile = UserInfoViewController::create();
        navigation->pushViewController(profile, false);
        env.runUntilIdle();
        // The profile's avatar row is off although the score task sent the picture, with another
        // request. Both share the avatar's key.
        EXPECT_FALSE(profile->avatarRow->isEnabled()) << "the profile's avatar change waits for the same send";
        EXPECT_FALSE(pickOnProfile(*profile));
        navigation->popViewController(false);
        env.runUntilIdle();
        EXPECT_EQ(counts(), (Counts { 0, 0, 0, 1 })) << "nothing uploaded a second time";

        // The fresh screen asks for its tasks again after the answer. Together with the free key
        // this ends the wait, so its new picture has been drawn.
        const std::size_t asked = sent(tasksPath).size();
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(MemberDetailService::avatarKey()) && sent(tasksPath).size() > asked; }));
        env.runUntilIdle();
        EXPECT_EQ(sent(logoPath).size(), 1u);
        EXPECT_EQ(UserInfo::sharedUserInfo()->logoUrl(), "logo/new-face.jpg") << "recorded though the screen that sent it has gone";
        // The screen shows the new picture by its full address, made from the path the answer
        // gave.
        EXPECT_EQ(fresh->userLogo()->imageUrl(), UserInfo::getImgUrl("logo/new-face.jpg"));
        EXPECT_TRUE(avatarRow(*fresh)->isUserInteractionEnabled());
        EXPECT_EQ(findView<ActivityView>(window), nullptr) << "the loading box comes down though its screen has gone";
        EXPECT_EQ(toastCount("头像上传成功"), 0u) << "the screen that sent it has been left";
        EXPECT_EQ(top(), fresh);
        EXPECT_EQ(counts(), (Counts { 0, 0, 0, 1 }));
    }

    // The profile's avatar picked and picked again while its picture uploads, then tried from the
    // score task: one upload and one stored path; the score task's row is off until it is stored.
    void profileUploadTwiceAndFromTheScoreTask()
    {
        // The PUT is held, so the profile is between its upload and the store of the path. The
        // avatar must count as out in that time too.
        server.answer("PUT", putPath, heldInTheServer(Json::object()));
        show(std::make_shared<ViewController>());
        auto profile = openProfile();
        ASSERT_TRUE(pickOnProfile(*profile));
        const auto opened = m_pop;
        ASSERT_TRUE(waitFor([&] { return counts().puts == 1; }));
        EXPECT_FALSE(profile->avatarRow->isEnabled()) << "off from the pick, while the picture uploads";
        EXPECT_FALSE(pickOnProfile(*profile));
        pickAgain(opened);
        auto score = open();
        ASSERT_TRUE(score);
        EXPECT_FALSE(avatarRow(*score)->isUserInteractionEnabled()) << "the profile's avatar is out";
        EXPECT_FALSE(chooseAvatar(*score));
        // One signing and one PUT, with two more tries on the profile and one from the score task
        // behind it.
        EXPECT_EQ(counts(), (Counts { 1, 1, 0, 0 }));

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(MemberDetailService::avatarKey()) && counts().stores == 1; }));
        env.runUntilIdle();
        EXPECT_EQ(counts(), (Counts { 1, 1, 1, 0 }));
        // The session takes the path that was stored, which the upload made up, so it is read from
        // the request and not written here.
        EXPECT_EQ(UserInfo::sharedUserInfo()->logoUrl(), sent(storePath)[0].json()["url"]);
        EXPECT_TRUE(avatarRow(*score)->isUserInteractionEnabled());
        EXPECT_TRUE(profile->avatarRow->isEnabled());
    }

    // The profile left while its picture uploads ends the avatar's send: the score task takes a
    // pick at once, and the late upload stores nothing.
    void profileLeftWhileUploading()
    {
        server.answer("PUT", putPath, heldInTheServer(Json::object()));
        // The score task's own send is answered at once with another path, task-face.jpg, so the
        // picture that wins in the end can be told from the profile's.
        server.answer("POST", logoPath, Answer::envelope(couponOk("logo/task-face.jpg")));
        show(std::make_shared<ViewController>());
        auto profile = openProfile();
        ASSERT_TRUE(pickOnProfile(*profile));
        ASSERT_TRUE(waitFor([&] { return counts().puts == 1; }));
        navigation->popViewController(false);
        env.runUntilIdle();
        profile.reset();
        // The avatar's key is free as soon as the profile has gone, since its path has not been
        // sent and will not be. The join application differs: there a left form goes on to its
        // last request.
        EXPECT_FALSE(SendLedger::shared().isBusy(MemberDetailService::avatarKey())) << "the profile that went ended its send";

        auto score = open();
        ASSERT_TRUE(score);
        ASSERT_TRUE(chooseAvatar(*score));
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(MemberDetailService::avatarKey()) && counts().logos == 1; }));
        // Released after the score task's picture is stored. The late upload then ends without a
        // store, and the session keeps the newer picture.
        server.releaseStalls();
        ASSERT_TRUE(waitFor([] { return BaseService::sharedClient()->inFlightCount() == 0; }));
        env.runUntilIdle();
        EXPECT_EQ(counts(), (Counts { 1, 1, 0, 1 })) << "the left profile's upload stores no path";
        EXPECT_EQ(UserInfo::sharedUserInfo()->logoUrl(), "logo/task-face.jpg");
    }

    std::weak_ptr<SelectPhotoPopDelegrate> m_pop;
};

// The share score stands on the information fixture (a signed-in teacher, a shown navigation, the
// share client's stand-in reporting each share as done).
struct ShareScoreRows : InfoFixture {
    void TestBody() override { }
    // The address that gives points for a share. The shares themselves do not go to this server
    // and are counted by sharesMade().
    static constexpr const char* scorePath = "static/addShareScore";

    void sharePlatform(int tag)
    {
        ASSERT_TRUE(fingerTap(*ShareView::instance()->platformButton(tag)));
        env.runUntilIdle();
    }

    // A share done, another while its score is out and one of another item from the panel shown
    // again: the shares go, one score; after its answer a share earns again.
    void shareTwiceAndFromThePanelShownAgain()
    {
        show(std::make_shared<ViewController>());
        server.answer("POST", scorePath, heldInTheServer({ { "result", 0 } }));
        auto panel = ShareView::instance();
        // The first share has just an address and is a photo; the one after the panel is shown
        // again is an article with a title and a text. The score must wait whatever is being
        // shared.
        panel->setShareData("http://s/1", std::nullopt, std::nullopt, std::nullopt, ShareContentType::photo);
        panel->show();
        sharePlatform(1);
        ASSERT_TRUE(waitForRequests("POST", scorePath, 1));
        sharePlatform(3);
        panel->hide();
        panel->setShareData("http://s/2", std::string("春游"), std::string("去公园"), std::nullopt, ShareContentType::article);
        panel->show();
        sharePlatform(2);
        // Three shares were made, with tags 1, 3 and 2, and one score was asked for. Holding the
        // score back must not hold the share back.
        EXPECT_EQ(sharesMade().size(), 3u) << "sharing itself never waits";
        EXPECT_EQ(countOf("POST", scorePath), 1u);

        server.releaseStalls();
        // The key is that of the score as a whole and not of one shared item, so the second item's
        // share waited for the first one's score.
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(ShareService::shareScoreKey()) && BaseService::sharedClient()->inFlightCount() == 0; }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", scorePath), 1u);
        server.answer("POST", scorePath, Answer::envelope({ { "result", 0 } }));
        sharePlatform(4);
        EXPECT_TRUE(waitForRequests("POST", scorePath, 2)) << "after the answer a share earns again";
        panel->hide();
    }
};

// The notice's share switch stands on the notice rows: the teacher who sent notice 11 and one
// comment on it, shown to all.
struct NoticeShareRows : NoticeRows {
    static constexpr const char* sharePath = "notice.do?updateShare";

    std::shared_ptr<Button> switchOf(NoticeDetailViewController& detail)
    {
        // The comments are in section 3, below the notice. The row is scrolled into view before
        // its cell is asked for, and null is returned when there is none.
        detail.table()->scrollToRowAtIndexPath(IndexPath::forRow(0, 3), TableViewScrollPosition::None, false);
        detail.table()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<CommentListCell>(detail.table()->cellForRowAtIndexPath(IndexPath::forRow(0, 3)));
        return cell ? cell->openBtn : nullptr;
    }
    std::shared_ptr<NoticeDetailViewController> openWithComment()
    {
        auto detail = openNotice();
        // openNotice() waits for the notice and not for its comments, which have a request of
        // their own.
        EXPECT_TRUE(waitFor([&] { return detail->commentArr().size() == 1; }));
        env.runUntilIdle();
        return detail;
    }

    // The switch tapped, tapped again, the detail left while it is out and opened again (the
    // server still says shown): one request; the answer shows the comment hidden on the new detail.
    void switchTwiceBackAndAgain()
    {
        show(std::make_shared<ViewController>());
        // The comment is shown to all, isShare 1, and the list's script keeps saying so
        // throughout. What the second detail shows at the end must then come from the switch's
        // answer.
        const Json comment = { { "id", 501 }, { "type", 0 }, { "accountId", 3003 }, { "accountType", 0 }, { "accountName", "小明的妈妈" },
            { "content", "收到" }, { "isShare", 1 }, { "commentTime", "09:30" } };
        server.answer("GET", "notice.do?notice", Answer::envelope({ { "result", 0 }, { "title", "春游" }, { "senderId", kTeacherId } }));
        server.answer("GET", "notice.do?commentList", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ comment }) }, { "amount", 1 } }));
        server.answer("GET", sharePath, heldInTheServer({ { "result", 0 } }));
        auto first = openWithComment();
        auto button = switchOf(*first);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentTitle(), "公开");
        tap(*button);
        ASSERT_TRUE(waitForRequests("GET", sharePath, 1));
        // The screen changes the mark before the answer. The next tap would turn it back, and so
        // the button has to be off.
        EXPECT_EQ(first->commentArr()[0]["isShare"], 0) << "shown at once";
        button = switchOf(*first);
        EXPECT_FALSE(button->isEnabled());
        tap(*button);
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = openWithComment();
        button = switchOf(*again);
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isEnabled()) << "drawn again while the switch is out";
        tap(*button);
        EXPECT_EQ(countOf("GET", sharePath), 1u);

        server.releaseStalls();
        // The key joins the notice and the comment, "11:501", so another comment of the same
        // notice is not held back.
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(SendLedger::key("noticeShare", std::string("11:501"))); }));
        env.runUntilIdle();
        EXPECT_EQ(countOf("GET", sharePath), 1u);
        EXPECT_EQ(server.requestsTo("GET", sharePath)[0].queryValue("isShare"), "0");
        // The fresh detail read isShare 1 while the switch was out. It takes 0 from the answer,
        // and its title changes with it.
        EXPECT_EQ(again->commentArr()[0]["isShare"], 0) << "the server's state, though this detail read the one before";
        button = switchOf(*again);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->currentTitle(), "隐藏");
        EXPECT_EQ(navigation->topViewController(), again);
    }
};

// The attendance marks stand on the attendance fixture (a teacher with the attendance right, the
// home tab's navigation, a server that moves the people a marking names when it is asked).
struct AttendanceRows : AttendanceFixture {
    void TestBody() override { }
    // A GET that changes the server. The count is of this address, and the request is checked for
    // the child's id at the end.
    static constexpr const char* updatePath = "entrance.do?update";

    AttendanceRows() { signInTeacher("sch:attendance:student"); }

    void waitForLists(AttendanceManageView& view, std::size_t loads)
    {
        EXPECT_TRUE(waitForRequests("GET", "entrance.do?babyKaoqin", loads));
        EXPECT_TRUE(waitFor([&] { return !view.loading && view.in.shown; }));
        // One request may stay out here: the marking that the server holds. Waiting for none would
        // not end while it is held.
        EXPECT_TRUE(waitFor([] { return BaseService::sharedClient()->inFlightCount() <= 1; }));
        env.runUntilIdle();
    }
    // The card of the person at `index`, opened by a tap on the person's avatar.
    std::shared_ptr<AttendanceUserInfoPop> cardOf(AttendanceManageView& view, AttendanceManageView::Section& section, std::size_t index)
    {
        EXPECT_TRUE(section.views && index < section.views->size());
        if (!section.views || index >= section.views->size())
            return nullptr;
        // The card is opened by the avatar. Null is returned when there is no such person or no
        // card came up, and the callers assert on that.
        tapOn(*(*section.views)[index]->logo);
        env.runUntilIdle();
        return view.addView && view.addView->superview() ? view.alertView : nullptr;
    }
    void closeCard(AttendanceManageView& view)
    {
        // Closes the card if there is one and lets it slide out, so the buttons under it can be
        // reached again.
        if (view.addView)
            view.addView->close();
        env.advanceBy(seconds(1));
    }

    // Child 601 marked in from the card; while it is out (its loading box given up) the card and a
    // selection holding the child are off, and so is the child's out card on a fresh class screen:
    // one marking; its answer has the fresh screen load the lists again.
    void markTwiceBackAndFromAFreshScreen()
    {
        // Two children who have not come in yet, 601 and 602. The first is marked, and both are in
        // the selection that is tried later.
        setList(0, "notIn", people(601, 2));
        // The server takes the marking and moves the child, but keeps its answer back. The lists
        // asked for meanwhile already show the child among those who are in.
        school->holdUpdate = true;
        auto first = openOnHomeTab<AttendanceManViewController>(std::make_shared<AttendanceManViewController>(Json(5)));
        auto& view = *first->studentManageView();
        waitForLists(view, 1);
        auto card = cardOf(view, view.in, 0);
        ASSERT_TRUE(card);
        tapOn(*card->leftBtn);
        ASSERT_TRUE(waitForRequests("GET", updatePath, 1));
        // The loading box gives up after its time limit, long before the held answer comes. From
        // then on the box covers nothing, and the buttons themselves have to hold the second
        // marking back.
        env.advanceBy(seconds(ActivityView::timeOutSeconds));
        ASSERT_TRUE(view.progress->isHidden());

        card = cardOf(view, view.in, 0);
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->leftBtn->isEnabled()) << "the child's marking is out";
        tapOn(*card->leftBtn);
        closeCard(view);
        // Selects the whole list, and the marked child is in it. One busy child is enough to turn
        // the selection's button off, since a single request would name all the chosen ones.
        tapOn(*view.in.itemAllBtn);
        EXPECT_FALSE(view.in.itemCancelBtn->isEnabled()) << "the selection holds the child";
        tapOn(*view.in.itemCancelBtn);
        navigation->popViewController(false);
        env.runUntilIdle();

        auto fresh = std::make_shared<AttendanceManViewController>(Json(5));
        navigation->pushViewController(fresh, false);
        auto& again = *fresh->studentManageView();
        waitForLists(again, 2);
        // The child has moved to the other list, as the server has noted the marking. Its card
        // there offers the opposite marking, which has to wait as well.
        ASSERT_EQ(again.out.data.size(), 1u);
        card = cardOf(again, again.out, 0);
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->leftBtn->isEnabled()) << "the child's day is being marked, whichever way";
        tapOn(*card->leftBtn);
        EXPECT_EQ(countOf("GET", updatePath), 1u);

        school->holdUpdate = false;
        // Counted before the release, so the check below can ask for exactly one more load of the
        // lists. A left screen that loaded too would make it two.
        const std::size_t asked = countOf("GET", "entrance.do?babyKaoqin");
        server.releaseStalls();
        // The key is the kind of person, the day and the person. It does not name the direction,
        // and so marking in and marking out wait for each other.
        ASSERT_TRUE(waitFor([&] { return !SendLedger::shared().isBusy(AttendanceService::markKey(0, "2026-03-20", Json(601))); }));
        waitForLists(again, asked + 1);
        EXPECT_EQ(countOf("GET", updatePath), 1u);
        EXPECT_EQ(countOf("GET", "entrance.do?babyKaoqin"), asked + 1) << "the screen in use loads the lists again, the left one not";
        EXPECT_TRUE(card->leftBtn->isEnabled());
        EXPECT_TRUE(AppDelegate::shared()->flags().isStuNeedRefresh) << "recorded though the screen that marked has gone";
        EXPECT_FALSE(toasted("操作成功")) << "the screen that marked has been left";
        // One id in all the markings that were sent, so the selection of two children was not sent
        // either.
        EXPECT_EQ(sent("update", "ids"), std::vector<std::string> { "601" });
    }
};

// The rest of the sends, with one fixture for each subject. The avatar has three rows: sent by the
// score task, uploaded by the profile, and given up halfway.
const SendRow kSendMiscRows[] = {
    { "updateLogo", "POST member.do?updateLogo", drive(&AvatarTaskRows::avatarTwiceBackAndFromAFreshScreen) },
    { "avatarUpload", "PUT oss/put", drive(&AvatarTaskRows::profileUploadTwiceAndFromTheScoreTask) },
    { "avatarUploadLeft", "PUT oss/put", drive(&AvatarTaskRows::profileLeftWhileUploading) },
    { "addShareScore", "POST static/addShareScore", drive(&ShareScoreRows::shareTwiceAndFromThePanelShownAgain) },
    { "noticeUpdateShare", "GET notice.do?updateShare", drive(&NoticeShareRows::switchTwiceBackAndAgain) },
    { "entranceUpdate", "GET entrance.do?update", drive(&AttendanceRows::markTwiceBackAndFromAFreshScreen) },
};

INSTANTIATE_TEST_SUITE_P(SendMisc, OneSendTest, ::testing::ValuesIn(kSendMiscRows), [](const auto& info) { return std::string(info.param.name); });


// The older one-picture forms and the homework forms stand on the publish forms' fixture; each form
// is opened over a stand-in of the list that opened it, which keeps what it is told. An older form
// sends its picture in its one request; a homework form without media posts at once.
struct FormSendRows : PublishFormRows {
    struct Opener : PublishRefreshDelegate {
        // Either message means that something was published: the forms report by one or the other,
        // so both are added to the same count.
        void refreshContentList(const Json&) override { ++told; }
        void publishDirectly() override { ++told; }
        int told { 0 };
    };
    struct Form {
        // The request as the fake server sees it.
        const char* path;
        // A parent's form (an answer); else a teacher's.
        bool parent;
        // Called for each form of the road, so that the second one starts fresh.
        std::function<std::shared_ptr<PublishEditingViewController>()> make;
        // What is typed into the title and the content editors (nullptr: nothing).
        const char* title;
        // Null leaves the editor untouched. A recipe's form has no title to type, and an older
        // answer's has no content.
        const char* content;
        // A picture chosen through the form's add button, sent with the request.
        bool picture;
        // The notice's receivers are chosen first.
        bool receivers;
    };

    explicit FormSendRows(Form form)
        : m_form(std::move(form))
    {
        // The picker answers at once with one picture of 60 by 40, so a tap on the add button is
        // all that a form with a picture needs.
        AppSeams::shared().showSelectPhotoPop = [](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> chosen, int, int) {
            if (auto form = chosen.lock())
                form->selectOk({ picture(60, 40) });
        };
        // The base signs a teacher in. For an answer the person becomes a parent with child 31,
        // and this is done before any form is made.
        if (m_form.parent) {
            signInParent();
            UserInfo::sharedUserInfo()->babyId = 31;
        }
    }

    std::size_t sends() const { return countOf("POST", m_form.path); }
    std::shared_ptr<PublishEditingViewController> filledForm()
    {
        auto form = m_form.make();
        form->delegate = opener;
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        if (m_form.receivers) {
            auto notice = std::dynamic_pointer_cast<ReleaseNoticeViewController>(form);
            EXPECT_TRUE(notice);
            if (!notice)
                return nullptr;
            chooseClassFive(*notice->btnSelect);
            EXPECT_EQ(notice->selectClassIds, "5");
        }
        if (m_form.title)
            type(*form->textViewTitle, m_form.title);
        if (m_form.content)
            type(*form->textViewContent, m_form.content);
        if (m_form.picture) {
            // Only the older forms have a single picture and its button, so the cast also checks
            // that the row's data fits its form.
            auto older = std::dynamic_pointer_cast<PublishViewController>(form);
            EXPECT_TRUE(older && older->btnAddPicture);
            if (!older || !older->btnAddPicture)
                return nullptr;
            // Ends the typing before the add button is tapped, as a tap beside the editors would.
            form->tapBegin();
            env.runUntilIdle();
            tap(*older->btnAddPicture);
            EXPECT_TRUE(older->uploadImage) << "the picture chosen through the add button";
        }
        return form;
    }

    // Publish, publish again while out, back and publish from a fresh form of the same target: one
    // request; the answer tells the opener of the left form's publication, and shows nothing.
    void publishBackAndPublishAgain()
    {
        server.answer("POST", m_form.path, heldInTheServer({ { "result", 0 } }));
        show(std::make_shared<ViewController>());
        auto first = filledForm();
        ASSERT_TRUE(first);
        tap(*first->rightBtn());
        ASSERT_TRUE(waitForRequests("POST", m_form.path, 1));
        EXPECT_TRUE(first->isThreadRunning());
        tap(*first->rightBtn());
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = filledForm();
        ASSERT_TRUE(again);
        // The form shows the same publication as out as soon as it is filled in. Its publish
        // button is tapped all the same, and the count stays at 1.
        EXPECT_TRUE(again->isThreadRunning()) << "drawn while the same publication is out";
        tap(*again->rightBtn());
        EXPECT_EQ(sends(), 1u);

        if (m_form.picture) {
            // Reads the one request that went out as a form upload, to see that the picture is
            // really in it.
            const auto request = server.requestsTo("POST", m_form.path).at(0);
            const auto parts = parseMultipart(env.root(), request.headers.value("Content-Type"), request.body);
            EXPECT_EQ(std::count_if(parts.begin(), parts.end(), [](const MultipartPart& part) { return part.filename != "None"; }), 1)
                << "the picture goes with the one request";
        }
        // The toasts so far may come from filling in the forms. Emptied here, the list must still
        // be empty after the answer.
        env.toasts.clear();
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_EQ(sends(), 1u);
        EXPECT_EQ(opener->told, 1) << "told though the form that published has gone";
        EXPECT_TRUE(env.toasts.empty()) << "the left form's answer shows nothing";
        EXPECT_EQ(navigation->topViewController(), again);
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();

private:
    // The row's data, kept by value, as both forms are made from it at different times.
    Form m_form;
};

std::function<void()> driveFormSend(FormSendRows::Form form)
{
    // The form's data is copied into the lambda and again into the fixture, so the table's
    // temporary values may go.
    return [form] {
        FormSendRows rows(form);
        rows.publishBackAndPublishAgain();
    };
}

// The records the editing forms are opened with. They are read inside the lambdas, when a row
// runs, and have no pictures of their own.
const Json kOlderHomework = { { "id", 7001 }, { "title", "旧标题" }, { "content", "旧内容" }, { "urls", "" } };
const Json kOlderAnswer = { { "feedbackId", 41 }, { "content", "旧答案" }, { "urls", "" } };

// Each row is an address, a parent's or a teacher's form, how it is made, its title and content,
// and the two flags for a picture and for receivers. The first row is the only one with receivers;
// the last two have no picture and post at once.
const SendRow kFormSendRows[] = {
    { "noticeSave", "POST notice.do?save", driveFormSend({ "notice.do?save", false,
        [] { return std::make_shared<ReleaseNoticeViewController>(ReleaseNoticeViewController::kPageName); }, "放假通知", "元旦放假三天", true, true }) },
    { "homeworkSave", "POST homework.do?save", driveFormSend({ "homework.do?save", false,
        [] { return SubmitHomeworkViewController::initWithTitle("", Json(0)); }, "画树", "用蜡笔", true, false }) },
    { "homeworkUpdate", "POST homework.do?update", driveFormSend({ "homework.do?update", false,
        [] { return SubmitHomeworkViewController::initWithObj(kOlderHomework); }, "改", "改", true, false }) },
    { "homeworkSaveFeedback", "POST homework.do?saveFeedback", driveFormSend({ "homework.do?saveFeedback", true,
        [] { return SubmitHomeworkViewController::initWithId(Json(7001)); }, "画好了", nullptr, true, false }) },
    { "homeworkUpdateFeedback", "POST homework.do?updateFeedback", driveFormSend({ "homework.do?updateFeedback", true,
        [] { return SubmitHomeworkViewController::initWithObj(kOlderAnswer); }, "改", nullptr, true, false }) },
    { "courseSave", "POST course.do?save", driveFormSend({ "course.do?save", false,
        [] { return PublishCourseViewController::initWithTitle("", Json(0)); }, "认识颜色", "红黄蓝", true, false }) },
    { "courseUpdate", "POST course.do?update", driveFormSend({ "course.do?update", false,
        [] { return PublishCourseViewController::initWithObj({ { "courseId", 30 }, { "sendTitle", "认识颜色" }, { "content", "红黄蓝" }, { "url", "" } }); },
        "改", "改", true, false }) },
    { "foodSave", "POST food.do?save", driveFormSend({ "food.do?save", false,
        [] { return PublishRecipeViewController::initWithTitle(""); }, nullptr, "米饭 青菜", true, false }) },
    { "foodUpdate", "POST food.do?update", driveFormSend({ "food.do?update", false,
        [] { return PublishRecipeViewController::initWithObj({ { "foodId", 40 }, { "content", "米饭" }, { "url", "" } }); }, nullptr, "改", true, false }) },
    { "homeworkAdd", "POST app/garden/homeworkAdd", driveFormSend({ "app/garden/homeworkAdd", false,
        [] { return VLSubmitHomeworkViewController::initWithTitle("", Json(0)); }, "背诵古诗", "背诵《静夜思》", false, false }) },
    { "homeworkCommit", "POST app/garden/homeworkCommit", driveFormSend({ "app/garden/homeworkCommit", true,
        [] { return VLSubmitHomeworkViewController::initWithId(Json(701), Json(5)); }, nullptr, "完成了", false, false }) },
};

INSTANTIATE_TEST_SUITE_P(FormSend, OneSendTest, ::testing::ValuesIn(kFormSendRows), [](const auto& info) { return std::string(info.param.name); });

// The publish queue's rows stand on the publish forms' fixture: the teacher publishes homework with
// a picture from the homework list, the queue uploads it and its add request is held back while the
// queue is asked to send the task again (a retry and the restart the network's return makes, or
// the copy of the task read back after a logout and a sign-in, then that restart).
struct BackgroundAddRows : PublishFormRows {
    enum class Again { RetryAndRestart, CopyAfterSignIn };

    BackgroundAddRows()
    {
        // Signs in again with the homework rights, then prepares the storage. The add request is
        // held, so the task stays in the queue after its picture has gone up.
        signInTeacher("sch:homework:edit,sch:homework:view");
        scriptStorage();
        server.answer("GET", "homework.do?list", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
        server.answer("POST", "app/garden/homeworkAdd", heldInTheServer({ { "result", 0 } }));
    }

    static std::vector<std::shared_ptr<VLBackgroundTask>> queuedHomework()
    {
        // The manager gives null when it has no tasks of this kind. The helper turns that into an
        // empty list and returns a copy of the pointers, which stays as it is when the queue
        // changes.
        auto tasks = VLBackgroundTaskManager::sharedInstance()->loadBackgroundTasksByTaskType(VLBackgroundTask::Homework);
        return tasks ? *tasks : std::vector<std::shared_ptr<VLBackgroundTask>> {};
    }

    void publishAndSendAgainWhileOut(Again again)
    {
        // The homework list is the screen under the form. It shows the queued task while it is out
        // and reloads when it is published.
        auto list = std::make_shared<HomeworkViewController>(Json());
        show(list);
        ASSERT_TRUE(waitFor([&] { return !list->listPager().isLoading(); }));
        env.runUntilIdle();
        tap(*list->rightBtn());
        auto form = top<VLSubmitHomeworkViewController>();
        ASSERT_TRUE(form);
        type(*form->textViewTitle, "画画");
        type(*form->textViewContent, "画一幅春天");
        // The picture's file stands for a photo from the camera. With a picture the form hands the
        // homework to the queue and closes, where one without media would post it itself.
        const auto photo = env.root() / "camera.jpg";
        writeBytes(photo, picture(60, 40)->jpegData(0.5));
        // As the picker answers the form.
        form->selectComplete(std::vector<PickedPhoto> { photo.string() }, SelectPhotoPopDelegrate::resultCamera);
        tap(*form->rightBtn());
        // The form has done its part once the task is queued. It is dropped, and the list is on
        // top again.
        form.reset();
        ASSERT_TRUE(waitFor([&] { return top<HomeworkViewController>() == list; }));
        ASSERT_TRUE(waitForRequests("POST", "app/garden/homeworkAdd", 1));
        auto queued = queuedHomework();
        ASSERT_EQ(queued.size(), 1u);
        // The number by which the queue is asked to try the task again. It is taken from the task
        // that is out.
        const long taskId = queued[0]->taskId;
        // The uploads made so far. The tries below must not add to them, as the picture has
        // already gone up.
        const auto puts = countOf("PUT", "oss");
        EXPECT_EQ(list->localTaskArr().size(), 1u) << "the list shows the task while it is out";

        auto& queue = *VLBackgroundTaskManager::sharedInstance();
        if (again == Again::CopyAfterSignIn) {
            // What the logout saves and the home screen reads back after the same teacher signs in.
            queue.saveBackgroundTasksToSandbox();
            queue.loadBackgroundTasksFromSandbox();
            ASSERT_EQ(queuedHomework().size(), 1u) << "the copy read back";
            // The queue now holds another object for the same homework. The first one is still
            // waiting for its answer, so what holds the copy back cannot be a flag in the object
            // itself.
            EXPECT_NE(queuedHomework()[0], queued[0]);
        } else {
            queue.retryTask(taskId);
        }
        // Asks the queue to start everything that is not finished. This must pass over the task
        // whose request is still out, both as the original and as a copy.
        queue.restartAllTask();
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/garden/homeworkAdd"), 1u);
        EXPECT_EQ(countOf("PUT", "oss"), puts) << "nothing of the task goes up again";

        // Counted before the release, so the list's reload after the publication can be told from
        // its first load.
        const auto pages = countOf("GET", "homework.do?list");
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return queuedHomework().empty() && list->localTaskArr().empty(); }));
        ASSERT_TRUE(waitForRequests("GET", "homework.do?list", pages + 1)) << "the list reloads for the published homework";
        // Asked once more after the answer. The homework is published and gone from the queue, so
        // nothing is left to start again.
        queue.restartAllTask();
        env.runUntilIdle();
        EXPECT_EQ(countOf("POST", "app/garden/homeworkAdd"), 1u);
        // The task taken from the queue at the start is the one that sent the request, and it is
        // the one that ends as complete, even when a copy had taken its place.
        EXPECT_TRUE(queued[0]->isComplete) << "the task that sent the add request";
        EXPECT_FALSE(queue.existUncompletedTask());
    }
};

std::function<void()> driveBackgroundAdd(BackgroundAddRows::Again again)
{
    // The choice is copied into the lambda, and the fixture with its own queue state is made when
    // the row runs.
    return [again] {
        BackgroundAddRows rows;
        rows.publishAndSendAgainWhileOut(again);
    };
}

// Two ways in which the queue comes to send a task again while its add request is out: a retry
// followed by a restart, and a copy read back after a sign-in.
const SendRow kBackgroundAddRows[] = {
    { "retryAndRestart", "POST app/garden/homeworkAdd", driveBackgroundAdd(BackgroundAddRows::Again::RetryAndRestart) },
    { "copyAfterSignIn", "POST app/garden/homeworkAdd", driveBackgroundAdd(BackgroundAddRows::Again::CopyAfterSignIn) },
};

INSTANTIATE_TEST_SUITE_P(BackgroundAdd, OneSendTest, ::testing::ValuesIn(kBackgroundAddRows), [](const auto& info) { return std::string(info.param.name); });


// A comment on the older homework detail, sent again while it is out and tried from the newer
// detail of the same homework: both bars' send is off and takes no tap; one comment reaches the
// server and the older detail that sent it shows it after the answer.
struct OlderHomeworkCommentRows : OlderHomeworkMarkRows {
    static constexpr const char* kSave = "homework.do?saveComment";

    // The bar's send belongs to the whole detail, so it can be read without looking for the
    // answer's row.
    std::shared_ptr<Button> olderSend(HomeworkDetailViewController& older) { return older.inputTextView()->sendBtn(); }
    void olderComment(HomeworkDetailViewController& older, const std::string& text)
    {
        older.tableView()->scrollToRowAtIndexPath(IndexPath { 0, 1 }, TableViewScrollPosition::Top, false);
        older.tableView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<HomeworkDetailCell>(older.tableView()->cellForRowAtIndexPath(IndexPath { 0, 1 }));
        ASSERT_TRUE(cell);
        // The answer's own comment button comes first and tells the bar which answer is meant;
        // then the text goes in and the send is tapped. With the send off, the last tap does
        // nothing.
        fingerOn(*window, *cell->commentButton(), env);
        older.inputTextView()->textView()->insertText(text);
        fingerOn(*window, *olderSend(older), env);
    }

    void commentAgainAndFromTheNewerDetail()
    {
        server.answer("POST", kSave, heldInTheServer({ { "result", 0 } }));
        auto first = openOlder();
        // The button is on before the first comment, so its being off afterwards can only come
        // from the send.
        ASSERT_TRUE(olderSend(*first)->isEnabled());
        olderComment(*first, "画得真好");
        ASSERT_TRUE(waitForRequests("POST", kSave, 1));
        EXPECT_FALSE(olderSend(*first)->isEnabled()) << "the bar's send is off while the comment is out";
        olderComment(*first, "再说一次");

        auto newer = open();
        // The newer detail shows the same homework 7001. Its bar is off for a comment that the
        // older detail sent, so both use the same key.
        EXPECT_FALSE(control(*newer, Control::Comment)->isEnabled()) << "the newer detail of the homework waits too";
        act(*newer, Control::Comment, "又一次");
        navigation->popViewController(false);
        env.runUntilIdle();
        newer.reset();
        EXPECT_EQ(countOf("POST", kSave), 1u);

        server.releaseStalls();
        // The first detail is still alive, and its own button ends the wait. In this row the
        // screen that sent the request is also the one that shows the result.
        ASSERT_TRUE(waitFor([&] { return olderSend(*first)->isEnabled() && !NetworkActivityIndicator::isVisible(); }));
        env.runUntilIdle();
        ASSERT_EQ(countOf("POST", kSave), 1u);
        const auto sent = server.requestsTo("POST", kSave)[0];
        EXPECT_EQ(json::text(sent.json(), "content"), "画得真好");
        EXPECT_EQ(json::text(sent.json(), "feedbackId"), "72");
        // The comment appears under answer 72, the entry after the homework itself. There is one,
        // although the bar was used twice here and once on the newer detail.
        const Json& comments = first->homeworkData()[1]["commentList"];
        ASSERT_EQ(comments.size(), 1u);
        EXPECT_EQ(json::text(comments[0], "content"), "画得真好");
    }
};

void olderHomeworkCommentAgainAndFromTheNewerDetail()
{
    // A plain function is enough for one row: it makes the fixture, runs the road and lets both
    // go.
    OlderHomeworkCommentRows rows;
    rows.commentAgainAndFromTheNewerDetail();
}

// A table of its own, since the fixture is built on those of the marks' rows and is defined after
// their table.
const SendRow kOlderHomeworkCommentRows[] = {
    { "olderHomeworkSaveComment", "POST homework.do?saveComment", olderHomeworkCommentAgainAndFromTheNewerDetail },
};

// Adds the row to the same parameterized test as the other tables, under its own prefix.
INSTANTIATE_TEST_SUITE_P(OlderHomeworkComment, OneSendTest, ::testing::ValuesIn(kOlderHomeworkCommentRows),
    [](const auto& info) { return std::string(info.param.name); });

// The purchases, claims, deletes and publications kept beside the table (tests/app/OneSendRoadsMore.cpp).
const SendRow kMoreRows[] = {
    { "saveRecommendProduct", "POST app/action/saveRecommendProduct", recommendSlotBackAndAgain },
    { "saveOrderAddress", "POST app/creditMall/saveOrderAddress", prizeClaimBackAndAgain },
    { "rushOrderCreate", "POST app/creditMall/orderCreate", rushOrderBackAndAgain },
    { "customPhotoDelete", "POST app/customAlbum/albumPhotos/delete", customPhotoDeleteBackAndAgain },
    { "claimsThroughASignOut", "POST app/homePage/fetchScore", claimsOutThroughASignOut },
    { "courseAdd", "POST app/garden/courseAdd", coursePublishBackAndAgain },
    { "foodAdd", "POST app/garden/foodAdd", recipePublishBackAndAgain },
};

// The rows of this last table name functions declared in OneSendRoads.h, which take no arguments
// and so go into a row as they are.
INSTANTIATE_TEST_SUITE_P(More, OneSendTest, ::testing::ValuesIn(kMoreRows), [](const auto& info) { return std::string(info.param.name); });

}
}
