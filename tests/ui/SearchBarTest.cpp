/*
 * Drives a SearchBar inside a test window and checks the delegate calls it sends, the input it
 * refuses and the pixels it draws. BarFixture builds the window, the bar and a BarLog, and
 * connects them before a test starts. BarLog turns a notification into one "call:text" string, so
 * a single comparison checks the order of the calls and the text the bar held at the time. Typing
 * and the search key count only once the bar is first responder, which is why the first test
 * begins editing before anything else.
 */
#include "UiTestSupport.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorlo::test {
namespace {

// Logs each delegate call with the bar's text at that moment.
class BarLog : public SearchBarDelegate {
public:
    Log calls;
    bool allowBegin { true };

    // Answers without writing to the log, so a refused start leaves the log empty.
    bool searchBarShouldBeginEditing(SearchBar&) override { return allowBegin; }
    void searchBarTextDidBeginEditing(SearchBar& bar) override { add("begin", bar.text()); }
    void searchBarTextDidEndEditing(SearchBar& bar) override { add("end", bar.text()); }
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { add("change", text); }
    void searchBarSearchButtonClicked(SearchBar& bar) override { add("search", bar.text()); }
    void searchBarCancelButtonClicked(SearchBar& bar) override { add("cancel", bar.text()); }

private:
    void add(const std::string& call, const std::string& text) { calls.push_back(call + ":" + text); }
};

struct BarFixture {
    UiEnvironment env;
    std::shared_ptr<Window> window { env.showWindow() };
    std::shared_ptr<SearchBar> bar { std::make_shared<SearchBar>(Rect { 0, 0, 375, 44 }) };
    std::shared_ptr<BarLog> log { std::make_shared<BarLog>() };

    BarFixture()
    {
        bar->setDelegate(log);
        window->addSubview(bar);
    }
};

TEST(SearchBar, TellsItsDelegateOfEditingTypingSearchClearAndCancel)
{
    BarFixture f;
    ASSERT_TRUE(f.bar->becomeFirstResponder());
    EXPECT_TRUE(f.bar->isEditing());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    f.bar->searchField()->insertText("大");
    f.bar->searchField()->insertText("班");
    EXPECT_TRUE(f.bar->tapSearchKey());
    EXPECT_TRUE(f.bar->searchField()->tapClearButton());
    // Text set by code sends no "change": the expected log goes from the clear button's empty
    // "change:" straight to "cancel:set by code".
    f.bar->setText("set by code");
    f.bar->setShowsCancelButton(true, true);
    EXPECT_TRUE(f.bar->tapCancelButton());
    EXPECT_TRUE(f.bar->resignFirstResponder());
    EXPECT_FALSE(f.bar->isEditing());
    EXPECT_EQ(f.log->calls, (Log { "begin:", "change:大", "change:大班", "search:大班", "change:", "cancel:set by code",
                                "end:set by code" }));
}

TEST(SearchBar, RefusedOrIdleBarSendsNothing)
{
    BarFixture f;
    f.log->allowBegin = false;
    EXPECT_FALSE(f.bar->becomeFirstResponder());
    EXPECT_FALSE(f.bar->searchField()->insertText("x"));
    EXPECT_FALSE(f.bar->tapSearchKey());
    // The cancel button answers only while it shows.
    EXPECT_FALSE(f.bar->tapCancelButton());
    EXPECT_TRUE(f.bar->cancelButton()->isHidden());
    EXPECT_EQ(f.log->calls, Log {});
}

TEST(SearchBar, CancelButtonNarrowsTheFieldAndTheBarDraws)
{
    BarFixture f;
    // Measured before the cancel button has ever shown, as the width the field must return to once
    // the button is hidden.
    double fullWidth = f.bar->searchField()->frame().width();
    f.bar->setShowsCancelButton(true, true);
    // Moves the clock on and drains pending work, so that the frames read below are the settled
    // ones.
    f.env.advanceBy(std::chrono::seconds(1));
    f.env.runUntilIdle();
    Rect field = f.bar->searchField()->frame();
    Rect cancel = f.bar->cancelButton()->frame();
    EXPECT_FALSE(f.bar->cancelButton()->isHidden());
    EXPECT_LT(field.width(), fullWidth);
    EXPECT_LE(field.maxX(), cancel.x());
    EXPECT_LE(cancel.maxX(), f.bar->bounds().width());
    f.bar->setShowsCancelButton(false);
    EXPECT_TRUE(f.bar->cancelButton()->isHidden());
    EXPECT_DOUBLE_EQ(f.bar->searchField()->frame().width(), fullWidth);

    f.bar->setPlaceholder("请输入相册名称");
    // Brings back the state in which field was measured, so its right edge still holds for the
    // pixel check below.
    f.bar->setShowsCancelButton(true);
    ASSERT_TRUE(ViewRenderer::writePng(*f.bar, test::drawingPath("albumlist/searchbar.png"), 2));
    // The bar's own grey behind the field, the field white; a clear background image leaves it clear.
    auto grey = Image::withSurface(ViewRenderer::render(*f.bar, 1));
    EXPECT_EQ(grey->pixelAt(2, 2).r, 201);
    // Ten points inside the field's right edge and halfway down the 44-point bar.
    EXPECT_EQ(grey->pixelAt(static_cast<int>(field.maxX() - 10), 22).r, 255);
    f.bar->setBackgroundImage(Image::imageWithColor(Color::clear()));
    EXPECT_EQ(Image::withSurface(ViewRenderer::render(*f.bar, 1))->pixelAt(2, 2).a, 0);
}

}
}
