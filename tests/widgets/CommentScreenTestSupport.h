// A comment detail screen in a navigation controller in a window, with the keyboard and the shared
// emotion panel fresh around each test, and the user's hands: tap, type, pick an emotion.
#pragma once

#include "widgets/screens/BaseUINavigationController.h"
#include "widgets/screens/VorloNoticeBaseViewController.h"
#include "widgets/text/EmotionWindow.h"
#include "widgets/text/InputTextView.h"

#include "tests/widgets/ScreenTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

namespace vorlo::test {

template <class Screen>
class CommentScreenEnvironment : public ScreenEnvironment {
public:
    explicit CommentScreenEnvironment(Size size = { 375, 667 })
        : ScreenEnvironment(size)
    {
        Keyboard::shared().reset();
        EmotionWindow::discardSharedPanel();
        screen = std::make_shared<Screen>();
        navigation = std::make_shared<BaseUINavigationController>(screen);
        window = showWindow(navigation);
    }
    ~CommentScreenEnvironment()
    {
        EmotionWindow::discardSharedPanel();
        Keyboard::shared().reset();
    }

    const std::shared_ptr<InputTextView>& bar() const { return screen->inputTextView(); }
    const std::shared_ptr<TextView>& textView() const { return bar()->textView(); }
    const std::shared_ptr<Button>& emotionButton() const { return bar()->emotionBtn(); }

    // A finger on the text view, then typing (or pasting) `text` at the cursor.
    bool type(const std::string& text)
    {
        if (!textView()->isEditing())
            textView()->tap();
        return textView()->insertText(text);
    }
    void tapEmotionButton() { emotionButton()->tap(); }
    void tapSend() { bar()->sendBtn()->tap(); }
    // A tap on the key of the shared panel that shows entry `index` of the key list.
    void tapEmotionKey(std::size_t index)
    {
        auto panel = EmotionWindow::sharedPanel();
        auto page = static_cast<std::size_t>(index / EmotionWindow::keysPerPage);
        auto onPage = static_cast<int>(index % EmotionWindow::keysPerPage);
        panel->grids().at(page)->tapItemAtIndexPath(IndexPath::forItem(onPage % EmotionWindow::keysPerRow, onPage / EmotionWindow::keysPerRow));
    }
    void finishAnimations()
    {
        advanceBy(seconds(1));
        runUntilIdle();
    }

    std::shared_ptr<Screen> screen;
    std::shared_ptr<BaseUINavigationController> navigation;
    std::shared_ptr<Window> window;
};

}
