/*
 * Runs the emotion keyboard, a panel of paged key grids that slides up from the bottom of a
 * screen. One shared panel is built on the first show and kept for later screens, each show giving
 * it a new parent view and delegate. The panel is data source and delegate of its own grids, so a
 * tap comes back to it, is looked up in the entry list and goes on to the weakly held delegate.
 * Dismissing slides the panel out and then detaches it, without discarding it.
 */
#include "widgets/text/EmotionWindow.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "widgets/PlistInfoManager.h"
#include "widgets/text/EmotionSelectDelegate.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

std::shared_ptr<EmotionWindow>& sharedSlot()
{
    static std::shared_ptr<EmotionWindow> panel;
    return panel;
}

// The number of codes decides the number of pages, while the keys come from a separate list,
// m_emotionArr; a key whose entry is null stays blank and ignores taps.
std::size_t emotionCodeCount()
{
    auto codes = PlistInfoManager::emojiDictionary();
    return codes && codes->is_object() ? codes->size() : 0;
}

}

EmotionWindow::EmotionWindow(const Rect& frame)
    : View(frame)
{
}

void EmotionWindow::registerDefaultLayout()
{
    if (Nib::exists(layoutName))
        return;
    Nib::registerBuilder(layoutName, [](Responder*) -> Nib::Objects {
        const double width = Screen::main().size().width;
        auto panel = std::make_shared<EmotionWindow>(Rect { 0, 0, width, panelHeight });
        panel->setBackgroundColor(Color::rgb(244, 244, 246));
        auto scroll = std::make_shared<ScrollView>(Rect { 0, 0, width, panelHeight });
        scroll->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        auto pages = std::make_shared<PageControl>(Rect { 0, panelHeight - 25, width, 20 });
        pages->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
        auto tab = std::make_shared<ScrollView>(Rect { 0, panelHeight, width, 0 });
        tab->setHidden(true);
        // Added before the setters move the pointers away; afterwards the local ones are empty.
        panel->addSubview(scroll);
        panel->addSubview(pages);
        panel->addSubview(tab);
        panel->setScrollView(std::move(scroll));
        panel->setPageControl(std::move(pages));
        panel->setEmotionTab(std::move(tab));
        return { panel };
    });
}

// Gives back the first EmotionWindow among the loaded objects, set up for `frame`. If there is
// none, `owner` is returned without initEmotionView having been called on it here; an empty layout
// gives null.
std::shared_ptr<EmotionWindow> EmotionWindow::create(const Rect& frame)
{
    registerDefaultLayout();
    auto owner = std::make_shared<EmotionWindow>(frame);
    Nib::Objects objects = Nib::load(layoutName, owner.get());
    if (objects.empty())
        return nullptr;
    for (const auto& object : objects) {
        if (auto panel = std::dynamic_pointer_cast<EmotionWindow>(object)) {
            panel->initEmotionView(frame);
            return panel;
        }
    }
    return owner;
}

// Rounds up: were keysPerPage 21, 42 codes would give 62 / 21 = 2 pages and 43 would give 63 / 21
// = 3. No codes give no page.
int EmotionWindow::numberOfPages(std::size_t codes)
{
    return static_cast<int>((codes + keysPerPage - 1) / keysPerPage);
}

// Counts whole pages, then whole rows. Were a page 21 keys in rows of 7, page 1, row 2, key 3
// would be 21 + 14 + 3 = 38.
std::size_t EmotionWindow::entryIndex(int page, int row, int key)
{
    return static_cast<std::size_t>(page) * keysPerPage + static_cast<std::size_t>(row) * keysPerRow + static_cast<std::size_t>(key);
}

// The panel must already be held by a shared_ptr, as shared_from_this needs, so this cannot run in
// the constructor. It adds grids without removing earlier ones: call it once for a panel.
void EmotionWindow::initEmotionView(const Rect& frame)
{
    setFrame(frame);
    auto self = std::static_pointer_cast<EmotionWindow>(shared_from_this());
    if (m_scrollView) {
        m_scrollView->setDelegate(std::shared_ptr<ScrollViewDelegate>(self, static_cast<ScrollViewDelegate*>(this)));
        m_scrollView->setPagingEnabled(true);
    }
    auto entries = PlistInfoManager::emotionArr();
    m_emotionArr = entries && entries->is_array() ? *entries : Json::array();
    std::size_t codes = emotionCodeCount();
    if (codes == 0)
        return;
    m_cellWidth = Screen::main().size().width / keysPerRow;
    const int pages = numberOfPages(codes);
    const double width = frame.width();
    if (m_scrollView) {
        m_scrollView->setContentSize({ pages * width, panelHeight });
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        m_scrollView->setShowsVerticalScrollIndicator(false);
    }
    if (m_pageControl) {
        m_pageControl->setCurrentPage(0);
        m_pageControl->setNumberOfPages(pages);
        m_pageControl->setCurrentPageIndicatorTintColor(Color::white(0.5));
        m_pageControl->setPageIndicatorTintColor(Color::white(2.0 / 3));
    }
    std::shared_ptr<CollectionViewDataSource> source(self, static_cast<CollectionViewDataSource*>(this));
    std::shared_ptr<CollectionViewDelegate> delegate(self, static_cast<CollectionViewDelegate*>(this));
    for (int page = 0; page < pages; ++page) {
        auto grid = std::make_shared<CollectionView>(Rect { page * width, gridTop, width, frame.height() }, CollectionViewFlowLayout {});
        grid->setBackgroundColor(Color::clear());
        grid->registerClass([](const std::string&) { return std::make_shared<CollectionViewCell>(); }, keyReuseIdentifier);
        grid->setDataSource(source);
        grid->setDelegate(delegate);
        // The tag is the grid's page number, which entryAt reads back to find the keys.
        grid->setTag(page);
        if (m_scrollView)
            m_scrollView->addSubview(grid);
        m_grids.push_back(std::move(grid));
    }
}

const Json& EmotionWindow::entryAt(const CollectionView& grid, const IndexPath& indexPath) const
{
    return json::at(m_emotionArr, entryIndex(grid.tag(), indexPath.section, indexPath.item()));
}

std::shared_ptr<CollectionViewCell> EmotionWindow::cellForItemAtIndexPath(CollectionView& grid, const IndexPath& indexPath)
{
    auto cell = grid.dequeueReusableCellWithReuseIdentifier(keyReuseIdentifier, indexPath);
    const auto& content = cell->contentView();
    // A reused cell may still hold its former picture, which must go even when the new entry is
    // null. The list is copied so that the loop does not walk the one that removal changes.
    auto old = content->subviews();
    for (const auto& view : old)
        view->removeFromSuperview();
    const Json& entry = entryAt(grid, indexPath);
    if (entry.is_null())
        return cell;
    auto picture = std::make_shared<ImageView>(Rect { (m_cellWidth - pictureSide) / 2, (keyHeight - pictureSide) / 2, pictureSide, pictureSide });
    picture->setImage(Image::imageNamed(json::description(json::member(entry, "emotion"))));
    content->addSubview(std::move(picture));
    return cell;
}

void EmotionWindow::didSelectItemAtIndexPath(CollectionView& grid, const IndexPath& indexPath)
{
    const Json& entry = entryAt(grid, indexPath);
    if (entry.is_null())
        return;
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    std::string name = json::description(json::member(entry, "name"));
    if (name == deleteKeyName)
        delegate->deleteEmotion();
    else
        delegate->selectEmotionName(name);
}

// A report from another view than the page scroller is ignored. The page is the offset in panel
// widths: 750 / 375 gives page 2.
void EmotionWindow::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    if (&scrollView != m_scrollView.get() || !m_pageControl)
        return;
    double width = bounds().width();
    if (width > 0)
        m_pageControl->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width));
}

void EmotionWindow::show(const std::shared_ptr<ViewController>& controller)
{
    if (!controller)
        return;
    auto view = controller->view();
    const Rect frame = view->frame();
    auto& panel = sharedSlot();
    if (!panel)
        panel = create({ 0, frame.height(), frame.width(), panelHeight });
    if (!panel)
        return;
    // Replaced at each show; a controller that is not an EmotionSelectDelegate gives null, and
    // taps then do nothing.
    panel->setDelegate(std::dynamic_pointer_cast<EmotionSelectDelegate>(controller));
    view->addSubview(panel);
    ++panel->m_slideGeneration;
    // `panel` refers to the slot, so the lambda takes a copy: the slide keeps its panel even if
    // the slot is emptied meanwhile.
    View::animate(slideDuration, [panel = panel, frame] {
        panel->setFrame({ 0, frame.height() - panelHeight, frame.width(), panelHeight });
    });
}

void EmotionWindow::dismiss()
{
    auto panel = sharedSlot();
    if (!panel)
        return;
    // Numbers this slide: if it takes 4 and a show then makes the count 5, the completion finds 4
    // outdated and does not detach the panel.
    const unsigned generation = ++panel->m_slideGeneration;
    const Size screen = Screen::main().size();
    std::weak_ptr<EmotionWindow> weak = panel;
    View::animate(slideDuration, [panel, screen] { panel->setFrame({ 0, screen.height, screen.width, panelHeight }); },
        [weak, generation](bool) {
            // A show since this dismissal keeps the panel where that show put it.
            if (auto slid = weak.lock(); slid && slid->m_slideGeneration == generation)
                slid->removeFromSuperview();
        });
}

// Deletes a whole code when the text ends in a known one, else one UTF-16 unit: "hi[微笑]" gives
// "hi" if the dictionary has the code, while "a[b]" with no such code gives "a[b".
std::string EmotionWindow::deleteEmotionResult(const std::string& text)
{
    if (text.empty())
        return text;
    const std::size_t length = utf16Length(text);
    if (length == 1)
        return {};
    auto withoutLastCharacter = [&] { return utf16Prefix(text, length - 1); };
    if (text.back() != ']')
        return withoutLastCharacter();
    // At least two units are left here, hence two bytes, so the subtraction cannot wrap. A byte
    // search suits UTF-8, where "[" is no part of a longer character.
    std::size_t open = text.rfind('[', text.size() - 2);
    if (open == std::string::npos)
        return withoutLastCharacter();
    auto codes = PlistInfoManager::emojiDictionary();
    if (codes && codes->is_object() && codes->contains(text.substr(open)))
        return text.substr(0, open);
    return withoutLastCharacter();
}

// `cursor` counts UTF-16 units while the string is addressed in bytes: after the first character
// of "微笑" the cursor is 1, the byte offset 3. A negative cursor, or one at or past the end,
// appends.
std::string EmotionWindow::insertEmotion(const std::string& text, long long cursor, const std::string& code)
{
    std::string result = text;
    if (cursor >= 0 && static_cast<std::size_t>(cursor) < utf16Length(text))
        result.insert(byteOffsetOfUtf16Index(text, static_cast<std::size_t>(cursor)), code);
    else
        result += code;
    return result;
}

std::shared_ptr<EmotionWindow> EmotionWindow::sharedPanel()
{
    return sharedSlot();
}

void EmotionWindow::discardSharedPanel()
{
    // Bound by reference so that reset empties the slot itself; the next show then builds a new
    // panel.
    if (auto& panel = sharedSlot()) {
        panel->removeFromSuperview();
        panel.reset();
    }
}

}
