// The address list and form against a fake server that keeps addresses (the sample school's book,
// pages of 10): the empty book, the caller's mark across pages, taps and forms, the default's
// prefix, the two modes, the form's limits, checks, area splits and hand-backs.
#include "tests/orders/OrdersFixture.h"
#include "tests/support/SampleOrders.h"

#include "orders/address/AddAndEditAddressViewController.h"
#include "orders/address/AddressListViewController.h"
#include "orders/address/UserAddressCell.h"

#include "widgets/cells/ListEmptyView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <fstream>

namespace vorlo::test {
namespace {

// Drives the real list and form screens with taps and typing, then checks what they show, what
// they post and what they hand back. A test that needs a server calls keepAddresses first, since
// opening the list already queries it, and then pushes a screen with openList or openForm. The
// screens report to the shared `opener`, whose handBacks grow over a test, so the size checks also
// catch a hand-back too many.
class AddressTest : public OrdersFixture {
protected:
    // Puts a plain controller at the bottom of the stack, so that a pushed list or form has a
    // screen beneath it to go back to.
    AddressTest() { show(std::make_shared<ViewController>()); }

    // A server whose book holds `count` addresses with ids from 101 (the first is the default).
    void keepAddresses(int count)
    {
        Json addresses = Json::array();
        // Both flags are inverted: isDefault 0 marks the default address, and isDeleted 1 marks
        // one that is still kept. For i = 0 this gives id 101 and phone 13800001000; the
        // four-digit tail keeps phones at 11 digits for any count used here.
        for (int i = 0; i < count; ++i)
            addresses.push_back({ { "id", 101 + i }, { "name", "收货人" + std::to_string(i + 1) }, { "phone", "1380000" + std::to_string(1000 + i) },
                { "mobile", "1380000" + std::to_string(1000 + i) }, { "province", "广东省" }, { "city", "深圳市" }, { "county", "南山区" },
                { "street", "科技园" + std::to_string(i + 1) + "号" }, { "isDefault", i == 0 ? 0 : 1 }, { "isDeleted", 1 } });
        const auto folder = env.root() / "sample";
        std::filesystem::create_directories(folder);
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before load reads the folder.
        std::ofstream(folder / "orders.json") << Json { { "addresses", addresses } }.dump();
        SampleOrders orders;
        // ASSERT_* needs a function returning void. A failure leaves this helper before install,
        // but does not by itself end the calling test.
        ASSERT_TRUE(orders.load(folder));
        orders.install(server);
    }
    // Makes the list through the screen registry from arguments, rather than by its constructor.
    // With expectRows false the row array would never fill, so the wait is for the "no more data"
    // toast instead.
    std::shared_ptr<AddressListViewController> openList(std::optional<long long> selected, bool expectRows = true)
    {
        // Without a selection the key is left out altogether, rather than sent as null or 0.
        ScreenArgs args(selected ? Json { { "selectAddressId", *selected } } : Json::object());
        // The delegate is passed weakly; the fixture's `opener` member keeps the recorder alive.
        args.setOpener<CommonTransferDataBackDelegate>(std::weak_ptr<CommonTransferDataBackDelegate>(opener));
        auto list = std::dynamic_pointer_cast<AddressListViewController>(AppSeams::shared().screens.make("AddressListViewController", args));
        navigation->pushViewController(list, false);
        waitFor([&] { return expectRows ? !list->addrArr().empty() : toasted("没有更多数据啦"); });
        env.runUntilIdle();
        return list;
    }
    // Loads the next page through the table's footer. `requests` counts the queries since the test
    // began, including the one made on opening, and `rows` is the total expected afterwards, not
    // the number added.
    void pull(AddressListViewController& list, std::size_t requests, std::size_t rows)
    {
        list.addrTable->footerBeginRefreshing();
        ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/addressCrud/query", requests));
        waitFor([&] { return list.addrArr().size() == rows; });
        env.advanceBy(seconds(1));
        env.runUntilIdle();
    }
    // A row has a cell only while it is on screen, so the rows are scrolled to and laid out one by
    // one before their mark is read. The table is left scrolled down: scroll back before reading
    // an upper cell.
    std::vector<int> markedRows(AddressListViewController& list)
    {
        std::vector<int> rows;
        for (int row = 0; row < int(list.addrArr().size()); ++row) {
            list.addrTable->scrollToRowAtIndexPath({ 0, row }, TableViewScrollPosition::Top, false);
            list.addrTable->layoutIfNeeded();
            auto cell = std::dynamic_pointer_cast<UserAddressCell>(list.addrTable->cellForRowAtIndexPath({ 0, row }));
            // The mark is the presence of an image in selectPic. A row without a cell counts as
            // unmarked.
            if (cell && cell->selectPic->image())
                rows.push_back(row);
        }
        return rows;
    }
    // Builds the form directly, without the registry. The record stays null for the add modes;
    // editing takes the address as JSON.
    std::shared_ptr<AddAndEditAddressViewController> openForm(int actionType, const Json& record = nullptr)
    {
        auto form = std::make_shared<AddAndEditAddressViewController>(actionType, record);
        form->setDelegate(opener);
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        return form;
    }
    // Enters the text one character at a time, as a keyboard would, so that a field's limit is met
    // on the very insert that exceeds it. Tests that don't care about limits use setText instead.
    void type(TextView& view, const std::string& text)
    {
        view.becomeFirstResponder();
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t next = at + 1;
            // UTF-8 continuation bytes look like 10xxxxxx, so they are skipped to reach the next
            // character. For "一" (E4 B8 80) `next` moves from at + 1 to at + 3, and the three
            // bytes go in together; a cut between them would insert invalid text.
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
                ++next;
            view.insertText(text.substr(at, next - at));
            at = next;
        }
    }

    std::shared_ptr<TransferRecorder> opener = std::make_shared<TransferRecorder>();
};

TEST_F(AddressTest, AnEmptyBookShowsItsPlaceholderAndTheNoMoreToast)
{
    keepAddresses(0);
    auto list = openList(std::nullopt, false);
    env.runUntilIdle();
    EXPECT_EQ(list->titleLabel()->text(), "地址管理");
    EXPECT_EQ(list->manageButton->currentTitle(), "新增收货地址");
    // Pages are counted from 1.
    EXPECT_EQ(bodiesTo("app/scoreShop/addressCrud/query").at(0)["pageNo"], 1);
    bool shown = false;
    // The placeholder is looked for among the table's direct subviews.
    for (const auto& view : list->addrTable->subviews())
        if (auto empty = std::dynamic_pointer_cast<ListEmptyView>(view))
            shown = true;
    EXPECT_TRUE(shown);
}

TEST_F(AddressTest, TheCallersAddressIsMarkedAcrossPagesTapsAndForms)
{
    keepAddresses(12);
    // Ids start at 101, so 111 is the eleventh address: row 10, the first row of the second page.
    // That is why no row is marked until the next page has been pulled.
    auto list = openList(111);
    EXPECT_EQ(list->addrArr().size(), 10u);
    EXPECT_TRUE(markedRows(*list).empty());
    pull(*list, 2, 12);
    EXPECT_EQ(list->addrArr().size(), 12u);
    EXPECT_EQ(markedRows(*list), std::vector<int> { 10 });
    // The default address starts with a red "[默认]"; the others have no prefix.
    list->addrTable->scrollToRowAtIndexPath({ 0, 0 }, TableViewScrollPosition::Top, false);
    list->addrTable->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<UserAddressCell>(list->addrTable->cellForRowAtIndexPath({ 0, 0 }));
    EXPECT_EQ(first->addrLabel->text(), "[默认]广东省深圳市南山区科技园1号");
    EXPECT_EQ(first->addrLabel->attributedText()->attributesAt(0).foregroundColor->rgba32(), Color::rgb(255, 0, 0).rgba32());
    EXPECT_EQ(first->nameLabel->text(), "收货人1   13800001000");
    auto second = std::dynamic_pointer_cast<UserAddressCell>(list->addrTable->cellForRowAtIndexPath({ 0, 1 }));
    EXPECT_EQ(second->addrLabel->text(), "广东省深圳市南山区科技园2号");
    draw("address-list");
    // A tap moves the mark rather than adding one: after rows 2, 0 and 3, row 3 alone is marked.
    for (int row : { 2, 0, 3 })
        ASSERT_TRUE(tapRow(*list->addrTable, row));
    EXPECT_EQ(markedRows(*list), std::vector<int> { 3 });

    // Manage, then back to select; a form change brings the mark back to the caller's address.
    ASSERT_TRUE(fingerTap(*list->manageButton));
    EXPECT_EQ(list->curMode(), AddressListViewController::ManageMode);
    // In manage mode a tap on a row opens its form instead of moving the mark.
    ASSERT_TRUE(tapRow(*list->addrTable, 4));
    auto form = std::dynamic_pointer_cast<AddAndEditAddressViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    ASSERT_TRUE(fingerTap(*form->editSaveButton));
    ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/addressCrud/modify", 1));
    // The saved form pops itself and the list starts again from its first page, so the 12 rows
    // fall back to 10.
    waitFor([&] { return navigation->topViewController() == list && list->addrArr().size() == 10; });
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    // The first tap on back just leaves manage mode, with the list still on top; the second,
    // below, hands back the address.
    ASSERT_TRUE(fingerTap(*list->backBtn()));
    EXPECT_EQ(list->curMode(), AddressListViewController::SelectMode);
    EXPECT_EQ(navigation->topViewController(), list);
    // The fourth query: one on opening, one for the first pull, one for the reload after the save,
    // and this one.
    pull(*list, 4, 12);
    // The mark is at 111 again and not at row 3, which was tapped before the reload.
    EXPECT_EQ(markedRows(*list), std::vector<int> { 10 });
    ASSERT_TRUE(fingerTap(*list->backBtn()));
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    ASSERT_EQ(opener->handBacks.size(), 1u);
    // A picked address comes back with action type 0, an added one with 1 and a deleted one with
    // 2.
    EXPECT_EQ(opener->handBacks[0].actionType, 0);
    EXPECT_EQ(opener->handBacks[0].data["id"], 111);
}

TEST_F(AddressTest, BackWithNoMarkedRowHandsBackNothing)
{
    keepAddresses(3);
    // The book holds ids 101 to 103, so 999 matches no row. The opener is still called once, but
    // with null data.
    auto list = openList(999);
    ASSERT_TRUE(fingerTap(*list->backBtn()));
    ASSERT_EQ(opener->handBacks.size(), 1u);
    EXPECT_TRUE(opener->handBacks[0].data.is_null());
}

TEST_F(AddressTest, TheFormsFieldsKeepTheirLimits)
{
    auto form = openForm(AddAndEditAddressViewController::addAction);
    draw("address-form");
    // Eleven characters: the last is refused and the first ten stay.
    type(*form->nameTextView, "一二三四五六七八九十壹");
    EXPECT_EQ(form->nameTextView->text(), "一二三四五六七八九十");
    EXPECT_TRUE(toasted("收货人姓名最多输入10个字"));
    // Twelve digits, of which the twelfth is refused.
    type(*form->phoneTextView, "138000010001");
    EXPECT_EQ(form->phoneTextView->text(), "13800001000");
    EXPECT_TRUE(toasted("电话号码最多输入11位"));
    // A paste of 60 characters keeps the first 50; a pair of UTF-16 units is never split.
    form->addrTextView->becomeFirstResponder();
    // The limit counts UTF-16 units. After 49 letters the emoji would take units 50 and 51, so it
    // is dropped whole and 49 characters remain rather than 50.
    form->addrTextView->insertText(std::string(49, 'a') + "😀" + std::string(10, 'b'));
    EXPECT_EQ(form->addrTextView->text(), std::string(49, 'a'));
    EXPECT_TRUE(toasted("详细地址最多输入50个字"));
}

// The street box has its caption beside it and a hint inside while it is empty, as the rows above.
TEST_F(AddressTest, TheStreetBoxIsCaptionedAndHintedWhileEmpty)
{
    auto form = openForm(AddAndEditAddressViewController::addAction);
    const Rect box = form->addrTextView->frame();
    bool captioned = false;
    // The caption is searched among the box's siblings, so both frames share one coordinate system
    // and can be compared directly.
    for (const auto& view : form->addrTextView->superview()->subviews())
        if (auto label = std::dynamic_pointer_cast<Label>(view); label && label->text() == AddAndEditAddressViewController::kStreetCaption)
            captioned = label->frame().maxX() <= box.minX() && label->frame().minY() <= box.minY() && label->frame().maxY() > box.minY();
    EXPECT_TRUE(captioned) << "a caption left of the box, level with its first line";
    ASSERT_TRUE(form->addrHint);
    EXPECT_EQ(form->addrHint->text(), AddAndEditAddressViewController::kStreetHint);
    EXPECT_FALSE(form->addrHint->isHidden());
    EXPECT_TRUE(box.contains(form->addrHint->frame().origin));
    type(*form->addrTextView, "科");
    EXPECT_TRUE(form->addrHint->isHidden());
    // One backward delete removes the whole three-byte character and leaves the box empty.
    EXPECT_TRUE(form->addrTextView->deleteBackward());
    EXPECT_EQ(form->addrTextView->text(), "");
    EXPECT_FALSE(form->addrHint->isHidden()) << "emptied again, the hint comes back";
    // A kept address fills the box: no hint over it.
    const Json record = { { "id", 101 }, { "name", "收货人1" }, { "phone", "13800001000" }, { "province", "广东省" }, { "city", "深圳市" },
        { "county", "南山区" }, { "street", "科技园1号" }, { "isDefault", 1 } };
    auto edit = openForm(AddAndEditAddressViewController::editAction, record);
    EXPECT_TRUE(edit->addrHint->isHidden());
}

TEST_F(AddressTest, AnAddIsCheckedInOrderAndSplitsTheArea)
{
    keepAddresses(0);
    auto form = openForm(AddAndEditAddressViewController::addAction);
    // Sets the fields whole, past the typing path. The area is not among them: it arrives through
    // putTransferData.
    auto fill = [&](const std::string& name, const std::string& street, const std::string& phone) {
        form->nameTextView->setText(name);
        form->addrTextView->setText(street);
        form->phoneTextView->setText(phone);
    };
    // The three text fields are valid here, so the missing area alone causes the failure.
    fill("李华", "科技园8号", "13800000001");
    EXPECT_EQ(form->addCheckFailure(), "kVorloToastStringAreaIsNull");
    // The area arrives as one string with its parts joined by "#"; the label shows them without
    // the separators.
    form->putTransferData("广东省#深圳市#南山区", 0);
    EXPECT_EQ(form->areaLabel->text(), "广东省深圳市南山区");
    // With the area set, an empty field fails as an address, while a phone of 10 digits or one
    // starting 168 or 198 fails as a mobile. The loop leaves the last row in the form, and the
    // save further down posts it: keep a passing row last, and match its phone in the body check.
    struct Case {
        std::string name, street, phone;
        std::optional<std::string> failure;
    } cases[] = {
        { "", "科技园8号", "13800000001", "kVorloToastStringInvalideAddress" },
        { "李华", "", "13800000001", "kVorloToastStringInvalideAddress" },
        { "李华", "科技园8号", "", "kVorloToastStringInvalideAddress" },
        { "李华", "科技园8号", "1380000000", "kVorloToastStringInvalideMobile" },
        { "李华", "科技园8号", "16800000001", "kVorloToastStringInvalideMobile" },
        { "李华", "科技园8号", "19800000001", "kVorloToastStringInvalideMobile" },
        { "李华", "科技园8号", "13800000001", std::nullopt },
        { "李华", "科技园8号", "15800000001", std::nullopt },
        { "李华", "科技园8号", "17800000001", std::nullopt },
        { "李华", "科技园8号", "18800000001", std::nullopt },
    };
    for (const auto& c : cases) {
        fill(c.name, c.street, c.phone);
        EXPECT_EQ(form->addCheckFailure(), c.failure) << c.phone;
    }
    using Parts = std::array<std::string, 3>;
    EXPECT_EQ(AddAndEditAddressViewController::splitArea("广东省#深圳市#南山区"), (Parts { "广东省", "深圳市", "南山区" }));
    // An area needs exactly three parts; two or four give three empty strings, not a partial
    // split.
    EXPECT_EQ(AddAndEditAddressViewController::splitArea("北京市#海淀区"), Parts {});
    EXPECT_EQ(AddAndEditAddressViewController::splitArea("a#b#c#d"), Parts {});

    ASSERT_TRUE(fingerTap(*form->saveButton));
    ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/addressCrud/add", 1));
    waitFor([&] { return !opener->handBacks.empty(); });
    const Json body = bodiesTo("app/scoreShop/addressCrud/add").at(0);
    EXPECT_EQ(body.size(), 14u);
    // A new address is posted with id 0.
    EXPECT_EQ(body["id"], 0);
    EXPECT_EQ(body["isDeleted"], 1);
    // The default box was never ticked, so the flag is 1, not default.
    EXPECT_EQ(body["isDefault"], 1);
    // The single phone field also fills "mobile".
    EXPECT_EQ(body["mobile"], "18800000001");
    EXPECT_EQ(body["county"], "南山区");
    ASSERT_EQ(opener->handBacks.size(), 1u);
    EXPECT_EQ(opener->handBacks[0].actionType, 1);
    // The request carried id 0, so the 601 in the handed-back record comes from the server's
    // answer.
    EXPECT_EQ(opener->handBacks[0].data["id"], 601);
    EXPECT_EQ(opener->handBacks[0].data.size(), 14u);
}

TEST_F(AddressTest, EditingTheDefaultHidesItsBoxAndRefusalsKeepTheFields)
{
    keepAddresses(2);
    const Json record = { { "id", 101 }, { "name", "收货人1" }, { "phone", "13800001000" }, { "mobile", "13800001000" }, { "province", "广东省" },
        { "city", "深圳市" }, { "county", "南山区" }, { "street", "科技园1号" }, { "isDefault", 0 } };
    auto form = openForm(AddAndEditAddressViewController::editAction, record);
    EXPECT_TRUE(form->defaultButton->isHidden());
    EXPECT_EQ(form->areaLabel->text(), "广东省深圳市南山区");
    // Replaces the book's own answer for this path. A result other than 0 is a refusal, and its
    // failInfo becomes the toast.
    server.answer("POST", "app/scoreShop/addressCrud/modify", Answer::envelope({ { "result", 1 }, { "failInfo", "请稍后再试" } }));
    form->nameTextView->setText("");
    ASSERT_TRUE(fingerTap(*form->editSaveButton));
    ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/addressCrud/modify", 1));
    waitFor([&] { return toasted("请稍后再试"); });
    env.runUntilIdle();
    const Json body = bodiesTo("app/scoreShop/addressCrud/modify").at(0);
    // The default's box is hidden, yet its flag must still be posted as 0, or saving would take
    // the default away.
    EXPECT_EQ(body["isDefault"], 0);
    EXPECT_EQ(body["province"], "广东省");
    EXPECT_EQ(body["name"], "");
    // After a refusal the form stays on top with its fields filled, and the opener hears nothing.
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->phoneTextView->text(), "13800001000");
    EXPECT_TRUE(opener->handBacks.empty());

    // Deleting after the confirmation hands back 2.
    std::optional<AppSeams::ConfirmDialog> asked;
    // Catches the dialog instead of showing it, so the test can press a button by calling its
    // action.
    AppSeams::shared().showPopDialog = [&](const AppSeams::ConfirmDialog& dialog) { asked = dialog; };
    ASSERT_TRUE(fingerTap(*form->deleteButton));
    // Without this check a dialog that never came would make the next lines read an empty
    // optional.
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->leftTitle, "确定");
    // The left button is the confirming one; the delete request goes out after it.
    asked->leftAction();
    ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/addressCrud/delete", 1));
    waitFor([&] { return !opener->handBacks.empty(); });
    // isDeleted is inverted as well: 0 asks for deletion, where the add above posted 1.
    EXPECT_EQ(bodiesTo("app/scoreShop/addressCrud/delete").at(0)["isDeleted"], 0);
    ASSERT_EQ(opener->handBacks.size(), 1u);
    EXPECT_EQ(opener->handBacks[0].actionType, 2);
}

// A record that carries no "isDefault" is no default address, in the list and in the form alike:
// the form offers its box, and saving it as it is keeps it no default.
TEST_F(AddressTest, ARecordWithoutTheFlagIsNoDefaultInTheListAndTheForm)
{
    keepAddresses(1);
    const Json record = { { "id", 101 }, { "name", "收货人1" }, { "phone", "13800001000" }, { "mobile", "13800001000" }, { "province", "广东省" },
        { "city", "深圳市" }, { "county", "南山区" }, { "street", "科技园1号" } };
    EXPECT_FALSE(AddressListViewController::isDefaultAddress(record));
    auto form = openForm(AddAndEditAddressViewController::editAction, record);
    EXPECT_FALSE(form->defaultButton->isHidden());
    // The box must be visible and unticked. Reading the missing flag as 0 would turn the record
    // into the default.
    EXPECT_EQ(form->defaultButton->tag(), AddAndEditAddressViewController::emptyTag);
    server.answer("POST", "app/scoreShop/addressCrud/modify", Answer::envelope({ { "result", 0 } }));
    ASSERT_TRUE(fingerTap(*form->editSaveButton));
    ASSERT_TRUE(waitForRequests("POST", "app/scoreShop/addressCrud/modify", 1));
    env.runUntilIdle();
    // The missing flag is posted as an explicit 1.
    EXPECT_EQ(bodiesTo("app/scoreShop/addressCrud/modify").at(0)["isDefault"], 1);
}

TEST_F(AddressTest, TheFirstAddressFormOnlyShowsTheTip)
{
    auto form = openForm(AddAndEditAddressViewController::firstAddressAction);
    // The tag is read before the tap, so the check below holds whichever state the form starts in.
    const int tag = form->defaultButton->tag();
    ASSERT_TRUE(fingerTap(*form->defaultButton));
    EXPECT_FALSE(form->defaultTip->isHidden());
    EXPECT_EQ(form->defaultButton->tag(), tag);
    // The ordinary add form is the contrast: the same tap ticks the box and the tip stays hidden.
    auto plain = openForm(AddAndEditAddressViewController::addAction);
    ASSERT_TRUE(fingerTap(*plain->defaultButton));
    EXPECT_EQ(plain->defaultButton->tag(), AddAndEditAddressViewController::tickedTag);
    EXPECT_TRUE(plain->defaultTip->isHidden());
}

}
}
