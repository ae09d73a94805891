// EmotionWindow: the 180-pt panel of emotion keys that slides up from the bottom of a screen in
// place of the system keyboard. One shared panel serves the app through the class operations; a
// tap on a key hands its code (or the delete key) to the showing screen, held weakly.
//
//     EmotionWindow::show(screen);        // screen is a ViewController and an EmotionSelectDelegate
//     text = EmotionWindow::deleteEmotionResult(text);
//     EmotionWindow::dismiss();
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class CollectionView;
class PageControl;
class ScrollView;
class ViewController;
struct EmotionSelectDelegate;

class EmotionWindow : public View, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static constexpr const char* layoutName = "EmotionWindow";
    static constexpr const char* keyReuseIdentifier = "emotion";
    static constexpr const char* deleteKeyName = "[删除]";
    static constexpr int rowsPerPage = 3;
    static constexpr int keysPerRow = 7;
    static constexpr int keysPerPage = rowsPerPage * keysPerRow;
    static constexpr double keyHeight = 48;
    static constexpr double pictureSide = 28;
    static constexpr double gridTop = 10;
    static constexpr double panelHeight = 180;
    static constexpr double slideDuration = 0.3;

    explicit EmotionWindow(const Rect& frame = {});

    // The panel from the layout "EmotionWindow", set up for `frame`: none when the layout yields
    // nothing; the bare view, without set-up, when it holds no panel. The app's own layout is
    // registered on first use unless one is registered already.
    static std::shared_ptr<EmotionWindow> create(const Rect& frame);
    // Builds the pages from the shipped emotion lists.
    void initEmotionView(const Rect& frame);

    // Slides the shared panel (made on first use, kept for the run) up at the bottom of the
    // controller's view; the controller, when an EmotionSelectDelegate, becomes its delegate.
    static void show(const std::shared_ptr<ViewController>& controller);
    // Slides the shared panel off the screen and takes it out of its screen; nothing when none exists.
    static void dismiss();
    // The text after one press of the delete key: a trailing code of "emotionImage.plist" goes
    // whole, else the last character (a surrogate pair counts as one character).
    static std::string deleteEmotionResult(const std::string& text);
    // The text with `code` put in at the caret `cursor` (UTF-16 units), or at its end when the caret
    // is at or beyond the end (or negative).
    static std::string insertEmotion(const std::string& text, long long cursor, const std::string& code);

    // The shared panel, if one was made; discardSharedPanel forgets it (a fresh run, for tests).
    static std::shared_ptr<EmotionWindow> sharedPanel();
    static void discardSharedPanel();
    // Pages for `codes` emotions: 21 keys to a page, rounded up.
    static int numberOfPages(std::size_t codes);
    // The entry of the key list that key `key` of row `row` on page `page` shows.
    static std::size_t entryIndex(int page, int row, int key);

    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    void setScrollView(std::shared_ptr<ScrollView> scrollView) { m_scrollView = std::move(scrollView); }
    const std::shared_ptr<ScrollView>& emotionTab() const { return m_emotionTab; }
    void setEmotionTab(std::shared_ptr<ScrollView> tab) { m_emotionTab = std::move(tab); }
    const std::shared_ptr<PageControl>& pageControl() const { return m_pageControl; }
    void setPageControl(std::shared_ptr<PageControl> pageControl) { m_pageControl = std::move(pageControl); }
    const Json& emotionArr() const { return m_emotionArr; }
    void setEmotionArr(Json entries) { m_emotionArr = std::move(entries); }
    std::shared_ptr<EmotionSelectDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<EmotionSelectDelegate> delegate) { m_delegate = std::move(delegate); }
    double cellWidth() const { return m_cellWidth; }
    // The page grids, in page order.
    const std::vector<std::shared_ptr<CollectionView>>& grids() const { return m_grids; }

    // The grids' data source and delegate, and the scroll view's delegate.
    int numberOfSectionsInCollectionView(CollectionView&) override { return rowsPerPage; }
    int numberOfItemsInSection(CollectionView&, int) override { return keysPerRow; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& grid, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) override { return true; }
    void didSelectItemAtIndexPath(CollectionView& grid, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath&) override { return Size { m_cellWidth, keyHeight }; }
    std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView&, int) override { return 0.0; }
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView&, int) override { return 0.0; }
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

private:
    static void registerDefaultLayout();
    const Json& entryAt(const CollectionView& grid, const IndexPath& indexPath) const;

    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<ScrollView> m_emotionTab;
    std::shared_ptr<PageControl> m_pageControl;
    Json m_emotionArr = Json::array();
    std::weak_ptr<EmotionSelectDelegate> m_delegate;
    double m_cellWidth { 0 };
    std::vector<std::shared_ptr<CollectionView>> m_grids;
    // Counts the slides, so that a dismissal's removal does not undo a show that came after it.
    unsigned m_slideGeneration { 0 };
};

}
