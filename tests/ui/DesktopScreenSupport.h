// Shared parts of the desktop window tests: events as the window system would deliver them, a
// sample tree to look at, a table of rows that records selections, and the pixel comparison.
#pragma once

#include "UiTestSupport.h"

#include "tests/support/ImageTools.h"

#include "platform/ui/DesktopScreen.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"

#include <SDL.h>

#include <cstring>

namespace vorlo::test {

// Pushes mouse, text and key events into the window's queue; the next frame handles them.
class DesktopEvents {
public:
    explicit DesktopEvents(const DesktopScreen& screen)
        : m_windowId(screen.windowId())
        , m_scale(screen.scale())
    {
    }

    void press(Point point) { button(SDL_MOUSEBUTTONDOWN, point); }
    void release(Point point) { button(SDL_MOUSEBUTTONUP, point); }
    void click(Point point)
    {
        press(point);
        release(point);
    }
    void moveTo(Point point)
    {
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = m_windowId;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = pixel(point.x);
        event.motion.y = pixel(point.y);
        SDL_PushEvent(&event);
    }
    // Notches of the wheel with the pointer at `point`; positive y turns it away from the person.
    void wheel(Point point, double notchesX, double notchesY)
    {
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = m_windowId;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        event.wheel.x = static_cast<Sint32>(notchesX);
        event.wheel.y = static_cast<Sint32>(notchesY);
        event.wheel.preciseX = static_cast<float>(notchesX);
        event.wheel.preciseY = static_cast<float>(notchesY);
        event.wheel.mouseX = pixel(point.x);
        event.wheel.mouseY = pixel(point.y);
        SDL_PushEvent(&event);
    }
    void type(const char* text)
    {
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = m_windowId;
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }
    void key(SDL_Keycode key)
    {
        SDL_Event event {};
        event.type = SDL_KEYDOWN;
        event.key.windowID = m_windowId;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    void close()
    {
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = m_windowId;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&event);
    }

private:
    int pixel(double points) const { return static_cast<int>(points * m_scale); }
    void button(Uint32 type, Point point)
    {
        SDL_Event event {};
        event.type = type;
        event.button.windowID = m_windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = pixel(point.x);
        event.button.y = pixel(point.y);
        SDL_PushEvent(&event);
    }

    Uint32 m_windowId;
    double m_scale;
};

// An opaque screen with a coloured card, a bordered rounded box and a line of text; returns the card.
inline std::shared_ptr<View> addSampleContent(View& root)
{
    auto page = std::make_shared<View>(root.bounds());
    page->setBackgroundColor(Color::whiteColor());
    root.addSubview(page);
    auto card = std::make_shared<View>(Rect { 20, 80, 200, 120 });
    card->setBackgroundColor(Color::rgb(40, 120, 220));
    page->addSubview(card);
    auto box = std::make_shared<View>(Rect { 60, 240, 180, 90 });
    box->setBackgroundColor(Color::rgb(250, 220, 90));
    box->layer()->setCornerRadius(12);
    box->layer()->setBorderWidth(2);
    box->layer()->setBorderColor(Color::rgb(30, 30, 30));
    page->addSubview(box);
    auto label = std::make_shared<Label>(Rect { 20, 360, 330, 30 });
    label->setText("Notices \xe9\x80\x9a\xe7\x9f\xa5");
    page->addSubview(label);
    return card;
}

// Rows of 44 points with a text each; records the rows selected.
class SampleRows : public TableViewDataSource, public TableViewDelegate, public std::enable_shared_from_this<SampleRows> {
public:
    explicit SampleRows(int count)
        : m_count(count)
    {
    }

    std::shared_ptr<TableView> makeTable(const Rect& frame)
    {
        auto table = std::make_shared<TableView>(frame);
        table->setRowHeight(44);
        table->setDataSource(weak_from_this());
        table->setDelegate(weak_from_this());
        table->reloadData();
        return table;
    }

    int numberOfRowsInSection(TableView&, int) override { return m_count; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Row");
        cell->textLabel()->setText("Row " + std::to_string(indexPath.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override { selected.push_back(indexPath.row); }

    std::vector<int> selected;

private:
    int m_count;
};

struct ReturnCounter : TextFieldDelegate {
    bool textFieldShouldReturn(TextField&) override
    {
        ++returns;
        return true;
    }
    int returns { 0 };
};

// The largest channel difference between the window's pixels and a decoded picture.
inline int pixelDifference(const SurfacePtr& shown, const RgbaPixels& reference)
{
    if (!shown)
        return 256;
    return compare(*Image::withSurface(shown, 1), reference).maximum;
}

}
