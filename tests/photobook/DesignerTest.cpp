/*
 * Drives the designer and its picker by simulated touches against the fake server, then checks
 * what is shown, requested and handed on to the confirm-order screen. Tests open the designer
 * through the fixture and wait for templates and pictures to arrive before reading state, because
 * both load asynchronously. Tests that open it more than once pop the controller and drop the
 * fixture's pointer before opening the next. Slots are indexed from 0 in the designer's arrays,
 * while "indexInModel" in the photo records counts from 1.
 */
#include "tests/photobook/DesignerFixture.h"

#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Format.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

#include <filesystem>

namespace vorlo::test {
namespace {

using Designer = DesignerFixture;

// The zoom and offset of every slot.
std::vector<std::pair<double, Point>> slotStates(const VLDesignPhotoController& designer)
{
    std::vector<std::pair<double, Point>> states;
    for (const auto& scroll : designer.scrollViewArr())
        states.emplace_back(scroll->zoomScale(), scroll->contentOffset());
    // The states follow slot order, so two snapshots can be compared by index or as whole vectors.
    return states;
}

std::shared_ptr<Image> imageNamedAs(const std::string& name) { return Image::imageNamed(name); }

// Compares the surfaces of the two images, not the Image objects. A missing image on either side
// counts as no match.
bool showsBackground(const Button& button, const std::string& name)
{
    auto shown = button.backgroundImageForState(ControlState::Normal);
    auto expected = imageNamedAs(name);
    return shown && expected && shown->surface() == expected->surface();
}

// One long session in which each stage builds on the one before: 30 quick picks, two slots
// adjusted, one photo swapped, then the order submitted.
TEST_F(Designer, MainRoadQuickSelectZoomReplaceAndSubmit)
{
    openDesigner();
    EXPECT_FALSE(designer->button1()->isHidden());
    EXPECT_TRUE(designer->button1()->isEnabled());
    tapView(*designer->button1());
    // The album answers with 45 photos whatever "preNum" asks for, so stopping at 30 is the
    // designer's own doing.
    waitArrived(30);
    ASSERT_EQ(designer->photoUrl().size(), 30u);
    EXPECT_EQ(json::integerValue(designer->photoUrl()[29], "indexInModel"), 30);
    EXPECT_EQ(designer->alreadyChoose()->text(), "相册共21页,已经选择30/30张");
    const auto request = server.requestsTo("POST", "app/myalbum/list").at(0).json();
    EXPECT_EQ(request["currentPage"], 1);
    EXPECT_EQ(request["preNum"], 30);

    // Two slots zoomed and dragged.
    for (int slot : { 1, 11 }) {
        // Slots 1 and 11 get a state that differs from the initial fit, so a later reset of
        // untouched slots would show up.
        auto& scroll = designer->scrollViewArr()[static_cast<std::size_t>(slot)];
        scroll->pinch(2);
        scroll->dragBy({ -15, -10 });
    }
    // Taken before the picker opens; the states after the swap are held against this.
    const auto before = slotStates(*designer);
    EXPECT_EQ(before[1].first, 2);

    // Slot 7 (index 6) given another photo through the picker.
    tapSlot(6);
    // The picker counts as ready only once it is on top, has photos and is no longer loading. The
    // condition also stores it in the fixture for the steps below.
    ASSERT_TRUE(env.runUntil([&] {
        picker = std::dynamic_pointer_cast<VLMyAlbumSelectPhotoViewController>(navigation->topViewController());
        return picker && !picker->photoArr().empty() && !picker->listPager().isLoading();
    }, seconds(20)));
    EXPECT_EQ(picker->selPhotoArr().size(), 30u);
    picker->photoTable()->layoutIfNeeded();
    // Item 6 is photo p7, which quick select put in slot index 6. Tapping it again removes it and
    // frees number 7.
    tapView(*picker->photoTable()->cellForItemAtIndexPath(IndexPath::forItem(6, 0)));
    EXPECT_EQ(picker->selPhotoArr().size(), 29u);
    // Item 40 lies further down the list, so it is scrolled into view and laid out before its cell
    // is asked for.
    const Rect item = picker->photoTable()->frameForItemAtIndexPath(IndexPath::forItem(40, 0));
    picker->photoTable()->scrollRectToVisible(item, false);
    picker->photoTable()->layoutIfNeeded();
    tapView(*picker->photoTable()->cellForItemAtIndexPath(IndexPath::forItem(40, 0)));
    // The new pick takes the freed number 7 rather than the next one up, which is what sends it to
    // the slot that was emptied.
    EXPECT_EQ(json::integerValue(picker->selPhotoArr().back(), "indexInModel"), 7);
    tapView(*picker->uploadButton());
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == designer; }, seconds(5)));
    waitArrived(30);
    const auto after = slotStates(*designer);
    // Only slot index 6 may change; the other 29 must keep their exact zoom and offset, including
    // the two adjusted by hand.
    for (int slot = 0; slot < 30; ++slot)
        if (slot != 6) {
            EXPECT_EQ(after[static_cast<std::size_t>(slot)].first, before[static_cast<std::size_t>(slot)].first) << slot;
            EXPECT_EQ(after[static_cast<std::size_t>(slot)].second, before[static_cast<std::size_t>(slot)].second) << slot;
        }
    // Looked up by number because the swapped photo need not sit at position 6 in the list. Item
    // 40 has id 41, hence p41.
    EXPECT_EQ(json::text(*std::find_if(designer->photoUrl().begin(), designer->photoUrl().end(),
                  [](const Json& e) { return json::integerValue(e, "indexInModel") == 7; }), "url"),
        "photos/p41.jpg");

    // Submit: 99 after the first step, then the pages, then the confirm-order screen.
    tapView(*designer->button3());
    ASSERT_TRUE(designer->progressBackView());
    // The two progress texts are spelled differently: no space before the percent sign here, one
    // space in the later text.
    EXPECT_EQ(progressText(), "58%");
    env.advanceBy(seconds(1));
    EXPECT_EQ(progressText(), "99 %");
    ASSERT_TRUE(env.runUntil([&] { return !confirmed.empty(); }, seconds(120)));
    // The confirm screen must get the very order object the designer was opened with, not an equal
    // copy.
    EXPECT_EQ(confirmed[0], order);
    // These paths were copied when the confirm screen was created, so later changes to the order
    // do not affect them.
    ASSERT_EQ(confirmedPaths[0].size(), 21u);
    for (int page = 0; page < 21; ++page) {
        // File names count pages from 1: page index 0 is compose1.jpg and index 20 is
        // compose21.jpg.
        const std::string suffix = "/compose" + std::to_string(page + 1) + ".jpg";
        EXPECT_TRUE(confirmedPaths[0][static_cast<std::size_t>(page)].ends_with(suffix)) << confirmedPaths[0][static_cast<std::size_t>(page)];
        EXPECT_TRUE(std::filesystem::exists(confirmedPaths[0][static_cast<std::size_t>(page)]));
    }
    EXPECT_FALSE(designer->progressBackView());
    // The composed page has the template's 516 pixel width, not the 375 of the screen, and is
    // saved as a JPEG of quality 50.
    const auto head = identify(confirmedPaths[0][0], "%m %w %h %Q");
    EXPECT_EQ(head, "JPEG 516 516 50");
}

TEST_F(Designer, ReadyChoicesPlaceBySlotNumberAndDecideTheSubmitButton)
{
    std::vector<int> upTo29, full, gap;
    for (int n = 1; n <= 30; ++n) {
        full.push_back(n);
        if (n <= 29)
            upTo29.push_back(n);
        // The gap list has 29 numbers and skips 5. Its fifth photo therefore carries number 6, and
        // placing by list position instead of number would wrongly fill slot index 4.
        if (n != 5)
            gap.push_back(n);
    }
    // An emptySlot of -1 matches no slot, so the full choice expects every slot filled.
    struct Case {
        std::vector<int> numbers;
        int emptySlot;
        bool enabled;
    } cases[] = { { upTo29, 29, false }, { full, -1, true }, { gap, 4, false } };
    for (const Case& c : cases) {
        openDesigner(choiceOf(c.numbers));
        EXPECT_TRUE(designer->button1()->isHidden());
        EXPECT_FALSE(designer->button4()->isHidden());
        env.advanceBy(seconds(1));
        waitArrived(c.numbers.size());
        // The counter shows how many photos were chosen, not the highest number: the gap case
        // counts 29 although it contains number 30.
        EXPECT_EQ(designer->alreadyChoose()->text(), format(VLDesignPhotoController::counterFormat, static_cast<unsigned long>(c.numbers.size())));
        EXPECT_EQ(designer->button3()->isEnabled(), c.enabled);
        EXPECT_TRUE(showsBackground(*designer->button3(), c.enabled ? "u3447" : "u3449"));
        for (int slot = 0; slot < 30; ++slot) {
            const bool empty = slot == c.emptySlot;
            EXPECT_EQ(designer->AddBtnMuArr()[static_cast<std::size_t>(slot)]->isHidden(), !empty) << slot;
            EXPECT_EQ(designer->imageViewMuArr()[static_cast<std::size_t>(slot)]->image() == nullptr, empty) << slot;
        }
        // The initial fit of a 4:3 picture in slot index 0: 375 + 375/15 = 400 wide.
        EXPECT_NEAR(designer->imageViewMuArr()[0]->frame().width(), 400, 1e-9);
        // 400 wide at 4:3 gives 300 high.
        EXPECT_NEAR(designer->imageViewMuArr()[0]->frame().height(), 300, 1e-9);
        // Each case must leave no designer or pending work behind, or the next case could see its
        // leftovers.
        navigation->popViewController(false);
        designer.reset();
        env.runUntilIdle();
    }
}

TEST_F(Designer, MeasuresOnALargeScreenAndPagingTitlesAndRanges)
{
    openDesigner();
    const Rect panel = designer->changeImageView()->frame();
    // The vertical measures fit together: 385 + 144.625 + 73.375 for the bottom bar is 603, which
    // is 64 less than the screen height of 667.
    EXPECT_NEAR(panel.y(), 385, 1e-9);
    EXPECT_NEAR(panel.height(), 144.625, 1e-9);
    EXPECT_NEAR(designer->array()[1]->frame().width(), 63.05, 0.005);
    EXPECT_NEAR(designer->array()[1]->frame().height(), 24.70, 0.005);
    EXPECT_NEAR(designer->array()[1]->frame().x() - designer->array()[0]->frame().maxX(), 9.96, 0.005);
    EXPECT_NEAR(designer->bottomView()->frame().height(), 73.375, 1e-9);
    EXPECT_TRUE(designer->helpTextView());
    EXPECT_FALSE(designer->helpButton());
    // The delegate refuses editing, so the help text stays read-only.
    EXPECT_FALSE(designer->helpTextView()->delegate()->textViewShouldBeginEditing(*designer->helpTextView()));

    // Dragging to page index 7 titles the screen 8 and selects "6-10".
    const double W = 375;
    // Starts at page index 6, so one fling to the left must land on 7 and go no further.
    designer->scrollView()->setContentOffset({ 6 * W, 0 });
    designer->scrollView()->flingBy({ -120, 0 }, { -400, 0 });
    EXPECT_EQ(designer->index(), 7);
    EXPECT_EQ(designer->titleLabel1()->text(), "定制(8/21)");
    EXPECT_EQ(designer->selectedButton(), designer->array()[1]);
    // "16-20" jumps to page index 15.
    tapView(*designer->array()[3]);
    // Each range button covers five pages, so the button at index 3 leads to page index 3 * 5 =
    // 15, titled 16.
    EXPECT_EQ(designer->scrollView()->contentOffset().x, 15 * W);
    EXPECT_EQ(designer->titleLabel1()->text(), "定制(16/21)");
    EXPECT_TRUE(designer->array()[3]->isSelected());
    EXPECT_FALSE(designer->array()[1]->isSelected());
}

// Hears a slot's scrolling after the designer and notes whether the pages could turn meanwhile.
struct PagingWatch : ScrollViewDelegate {
    std::shared_ptr<ScrollView> paging;
    // One entry per scroll event, taken during the drag because the pages are unlocked again once
    // the finger lifts.
    std::vector<bool> enabledWhileScrolling;
    void scrollViewDidScroll(ScrollView&) override { enabledWhileScrolling.push_back(paging->isScrollEnabled()); }
};

TEST_F(Designer, APhotoDraggedInItsSlotNeverTurnsThePage)
{
    openDesigner(choiceOf({ 1, 2, 3 }));
    env.advanceBy(seconds(1));
    waitArrived(3);
    auto watch = std::make_shared<PagingWatch>();
    // Set before the watch is attached, since its callback dereferences this pointer.
    watch->paging = designer->scrollView();
    auto& slot = designer->scrollViewArr()[0];
    slot->addScrollObserver(watch);
    slot->dragBy({ -12, 0 });
    // Without any recorded event the loop below would pass while checking nothing.
    ASSERT_FALSE(watch->enabledWhileScrolling.empty());
    for (bool enabled : watch->enabledWhileScrolling)
        EXPECT_FALSE(enabled);
    EXPECT_EQ(designer->scrollView()->contentOffset().x, 0);
    // The lift lets the pages turn again.
    EXPECT_TRUE(designer->scrollView()->isScrollEnabled());
    designer->scrollView()->flingBy({ -100, 0 }, { -300, 0 });
    EXPECT_EQ(designer->scrollView()->contentOffset().x, 375);
}

TEST_F(Designer, BarStatesFollowTheButtons)
{
    // Twelve photos cannot fill 30 slots, so quick select is disabled and wears the same
    // background as a disabled submit button.
    openDesigner(nullptr, 12);
    EXPECT_FALSE(designer->button1()->isEnabled());
    EXPECT_TRUE(showsBackground(*designer->button1(), "u3449"));
    navigation->popViewController(false);
    designer.reset();

    openDesigner();
    tapView(*designer->button2());
    EXPECT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<VLMyAlbumSelectPhotoViewController>(navigation->topViewController()) != nullptr; }));
    navigation->popViewController(false);
    env.runUntilIdle();
    // Coming back from the picker without a choice still changes the bar: button2 gives way to
    // button4, while quick select stays on offer.
    EXPECT_TRUE(designer->button2()->isHidden());
    EXPECT_FALSE(designer->button4()->isHidden());
    EXPECT_FALSE(designer->button1()->isHidden());
    tapView(*designer->button1());
    // Checked before any waiting, so these states come from the tap itself and not from the
    // arrival of the photos.
    EXPECT_TRUE(designer->button1()->isHidden());
    EXPECT_FALSE(designer->button3()->isHidden());
    EXPECT_TRUE(designer->button3()->isEnabled());
    EXPECT_FALSE(designer->button2()->isEnabled());
    EXPECT_TRUE(designer->button4()->isHidden());
    waitArrived(30);
}

TEST_F(Designer, QuickSelectEdgeCases)
{
    // The cases are an empty album, a full one, an answer that reports failure and a dropped
    // connection. Tapping quick select enables submit, and only the reported failure ends with it
    // disabled; the empty album and the dropped connection leave it on.
    struct Case {
        std::size_t albumSize;
        int result;
        bool reachable;
        std::size_t placed;
        bool submitEnabled;
    } cases[] = { { 0, 0, true, 0, true }, { 45, 0, true, 30, true }, { 45, 1, true, 0, false }, { 45, 0, false, 0, true } };
    const std::vector<Json> whole = album;
    for (const Case& c : cases) {
        {
            // The list handler reads the album under this same lock. The inner block releases it
            // before the designer sends a request.
            std::lock_guard guard(lock);
            album.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.albumSize));
        }
        answerAlbum(c.result);
        if (!c.reachable)
            server.answer("POST", "app/myalbum/list", [&] { FakeSchoolServer::Answer made; made.dropConnection = true; return made; }());
        // A message left from an earlier case would otherwise satisfy the toast check.
        env.toasts.clear();
        openDesigner();
        const std::string counter = designer->alreadyChoose()->text();
        tapView(*designer->button1());
        ASSERT_TRUE(env.runUntil([&] { return server.requestsTo("POST", "app/myalbum/list").size() >= 1 && ImageLoader::shared().pendingLoads() == 0; }, seconds(20)));
        // The condition never holds, so this simply runs for 200 ms and gives the answer time to
        // take effect. Waiting for 0 arrivals alone would succeed at once.
        env.runUntil([] { return false; }, milliseconds(200));
        waitArrived(c.placed);
        EXPECT_EQ(designer->photoUrl().size(), c.placed) << c.albumSize;
        EXPECT_EQ(designer->button3()->isEnabled(), c.submitEnabled) << c.albumSize << " " << c.result;
        EXPECT_EQ(toasted("相册暂时打不开"), c.result != 0);
        if (c.placed == 0) {
            EXPECT_EQ(designer->alreadyChoose()->text(), counter);
        }
        // Quick select takes photos in album order, so the last of the 30 is p30.
        if (c.placed == 30 && designer->photoUrl().size() == 30) {
            EXPECT_EQ(json::text(designer->photoUrl()[29], "url"), "photos/p30.jpg");
        }
        navigation->popViewController(false);
        designer.reset();
        // The wait above looks for at least one list request, which an earlier case's request
        // would already meet.
        server.clearRequests();
        env.runUntilIdle();
    }
}

TEST_F(Designer, LeaveAlertClosesOrKeepsTheDesigner)
{
    openDesigner(choiceOf({ 1, 2 }));
    env.advanceBy(seconds(1));
    waitArrived(2);
    auto cancel = navigation->topViewController()->navigationItem().leftBarButtonItem()->customView();
    ASSERT_TRUE(cancel);
    std::static_pointer_cast<Button>(cancel)->sendActions(ControlEvent::TouchUpInside);
    auto card = findView<PopDialogView>(*window);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->alertContentLabel()->text(), "您的订制还没有完成提交,确认取消么？");
    tapView(*card->rightBtn());
    // Gives the designer time to close if the right button wrongly did so; the checks after it
    // need it still on top with both pictures.
    env.runUntil([] { return false; }, milliseconds(500));
    EXPECT_EQ(navigation->topViewController(), designer);
    EXPECT_EQ(designer->arrivedCount(), 2u);
    std::static_pointer_cast<Button>(cancel)->sendActions(ControlEvent::TouchUpInside);
    // The second alert is looked up afresh, this time to take the left button, which leaves the
    // designer.
    card = findView<PopDialogView>(*window);
    ASSERT_TRUE(card);
    tapView(*card->leftBtn());
    EXPECT_TRUE(env.runUntil([&] { return navigation->topViewController() != designer; }, seconds(5)));
}

TEST_F(Designer, TheNetworkComingBackReloadsPicturesKeepingPanAndZoom)
{
    openDesigner(choiceOf({ 1, 2, 3, 4 }));
    env.advanceBy(seconds(1));
    waitArrived(4);
    designer->scrollViewArr()[2]->pinch(2);
    designer->scrollViewArr()[2]->dragBy({ -20, -20 });
    const auto before = slotStates(*designer);
    // Holding on to the old image keeps its address in use, so a reloaded image cannot be mistaken
    // for it.
    const auto shown = designer->imageViewMuArr()[3]->image();
    // With the memory cache emptied, a reload has to build new images, which the pointer
    // comparison below can tell apart.
    ImageLoader::shared().clearMemory();
    // The fixture reported the network as off when it opened the designer, so this is a real
    // change from off to on.
    designer->reachability()->setTestStatus(ReachabilityStatus::ReachableViaWiFi);
    // The pictures come again (from the disk cache now): new images in the same slots.
    ASSERT_TRUE(env.runUntil([&] {
        auto now = designer->imageViewMuArr()[3]->image();
        return now && now != shown && designer->arrivedCount() == 4;
    }, seconds(20)));
    EXPECT_EQ(slotStates(*designer), before);
}

TEST_F(Designer, TemplatesInReverseOrderStillGoToTheirPages)
{
    // Each template answers later the lower its page, so they arrive 20, 19, ..., 0.
    for (int page = 0; page < 21; ++page) {
        auto bytes = readBytes(pictures / "tpl" / ("p" + std::to_string(page) + ".png"));
        // The "r" names have no file in the served folder, so only these delayed answers supply
        // them. Page 0 waits 20 * 21 = 420 ms and page 20 waits 20 ms.
        server.answer("GET", "pictures/tpl/r" + std::to_string(page) + ".png",
            [&] { FakeSchoolServer::Answer made; made.body = std::string(bytes.begin(), bytes.end()); made.contentType = "image/png"; made.delay = milliseconds(20 * (21 - page)); return made; }());
        // Must be changed before the designer opens, as it is constructed with this list.
        pages[static_cast<std::size_t>(page)] = "tpl/r" + std::to_string(page) + ".png";
    }
    openDesigner();
    for (int page = 0; page < 21; ++page) {
        auto shown = designer->BackgroupImageViewArr()[static_cast<std::size_t>(page)]->image();
        ASSERT_TRUE(shown);
        // The page's own colour, in its corner.
        EXPECT_EQ(shown->pixelAt(1, shown->pixelHeight() - 2).b, 90 + 7 * page) << page;
    }
}

// Small screens show the help button instead of the text.
class SmallDesigner : public DesignerFixture {
protected:
    SmallDesigner()
        : DesignerFixture({ 320, 568 })
    {
    }
};

TEST_F(SmallDesigner, ShowsTheHelpButtonWhichOpensAndClosesTheOverlay)
{
    openDesigner();
    EXPECT_FALSE(designer->helpTextView());
    ASSERT_TRUE(designer->helpButton());
    tapView(*designer->helpButton());
    // Moves the clock past the overlay's opening before its height is read.
    env.advanceBy(milliseconds(300));
    ASSERT_TRUE(designer->helpView());
    EXPECT_EQ(designer->helpView()->frame().height(), 200);
    EXPECT_FALSE(designer->springLabel()->isHidden());
    tapView(*designer->helpButton());
    env.advanceBy(milliseconds(300));
    // Closing shrinks the overlay to zero height, and the view itself still exists to be measured.
    EXPECT_EQ(designer->helpView()->frame().height(), 0);
    EXPECT_TRUE(designer->springLabel()->isHidden());
    // Leaves a picture of the closed state in the test's sandbox; no check reads it.
    ViewRenderer::writePng(*window, env.root() / "designer-320.png", 2);
}

}
}
