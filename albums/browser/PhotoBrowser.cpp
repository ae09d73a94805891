/*
 * Shows photos full screen as paged, recycled views, with optional bars, a description band and an
 * editor for the description. m_photos feeds the pages and m_photoData holds the server records,
 * both addressed by the same index. A scroll lays out the pages in sight, derives the current
 * index from the offset and refreshes the bars from it. Values kept for the session in UserInfo's
 * dictionaries win over those in the records. Requests leave from the tap handlers and come back
 * through dataComplete or dataFailed, possibly after the user has moved to another photo, so
 * answers carry the photo or index they belong to.
 */
#include "albums/browser/PhotoBrowser.h"

#include "albums/requests/PhotoService.h"
#include "core/shell/AppSeams.h"
#include "core/network/CarriedAnswer.h"
#include "core/network/SendLedger.h"
#include "core/requests/InfoDetailService.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/screens/AuthorizationUtil.h"
#include "widgets/text/EmojiTextLabel.h"
#include "widgets/text/EmotionWindow.h"
#include "widgets/popups/PopupHost.h"
#include "widgets/popups/VorloPopView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Text.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vorlo {

namespace {

constexpr Color barColor = Color::rgb(26, 26, 26, 0.6);
constexpr Color groupedBackground = Color::rgb(239, 239, 244);
constexpr double slideDuration = 0.3;
constexpr double emotionBarHeight = 40;
// createEditView and showEditView write this same 200 as a plain number, so a change here has to
// be made there too.
constexpr double editorHeight = 200;
constexpr const char* analyticsPage = "照片详情";

std::string idText(const Json& id) { return json::description(id); }

std::shared_ptr<AssetsLibrary> savedPhotosLibrary()
{
    return std::make_shared<AssetsLibrary>(Sandbox::root() / "PhotoLibrary");
}

}

// Praise marks and praise counts share one dictionary, and collect marks and browse counts share
// another; the prefix keeps them apart. Photo 12 has its mark under "photo_parise12" and its count
// under "photo_parisenumber12". The spelling is part of the key, so correcting it would lose the
// values already stored.
std::string PhotoStateKey::praised(const Json& id) { return "photo_parise" + idText(id); }
std::string PhotoStateKey::praiseNumber(const Json& id) { return "photo_parisenumber" + idText(id); }
std::string PhotoStateKey::collected(const Json& id) { return "photo_collection" + idText(id); }
std::string PhotoStateKey::browse(const Json& id) { return "photo_browse" + idText(id); }
std::string PhotoStateKey::info(const Json& id) { return "photo_info" + idText(id); }

std::shared_ptr<PhotoBrowser> PhotoBrowser::create() { return std::make_shared<PhotoBrowser>(); }

PhotoBrowser::~PhotoBrowser() = default;

// Works only while a shared_ptr owns the browser, so it can't be used in the constructor or the
// destructor. The delegates and weak captures below all start from it.
std::shared_ptr<PhotoBrowser> PhotoBrowser::self() { return std::static_pointer_cast<PhotoBrowser>(shared_from_this()); }

// These return references into the shared user object, so a write through them is seen at once by
// whatever else reads the same dictionary, and it outlives this browser.
Json& PhotoBrowser::photoZanDic() { return UserInfo::sharedUserInfo()->photoZanDic(); }
Json& PhotoBrowser::photoCollectDic() { return UserInfo::sharedUserInfo()->photoCollectDic(); }
Json& PhotoBrowser::photoInfoDic() { return UserInfo::sharedUserInfo()->photoInfoDic(); }

// Null stands for "no session value" in three cases: the dictionary is not an object, the key is
// absent, or the stored value is null. Callers then fall back to the photo's record. The pointer
// leads into the dictionary, so read it before that entry is changed or removed.
const Json* PhotoBrowser::cached(const Json& dictionary, const std::string& key)
{
    if (!dictionary.is_object())
        return nullptr;
    auto found = dictionary.find(key);
    return found == dictionary.end() || found->is_null() ? nullptr : &*found;
}

// The records are checked apart from m_photos, because a photo can be on show without a record;
// paging then still works while praise, collect, share and editing do nothing.
bool PhotoBrowser::indexInRecords(int index) const
{
    return m_photoData.is_array() && index >= 0 && static_cast<std::size_t>(index) < m_photoData.size();
}

// A negative index is raised to 0 and so would read the first photo's record. Check indexInRecords
// first wherever the index may be out of range.
const Json& PhotoBrowser::record(int index) const { return json::at(m_photoData, static_cast<std::size_t>(std::max(index, 0))); }

// Created on first use. The answer handlers read m_progress directly instead, so an answer does
// not create an overlay just to stop it.
const std::shared_ptr<ActivityView>& PhotoBrowser::progressOverlay()
{
    if (!m_progress)
        m_progress = ActivityView::initWithShow(false);
    return m_progress;
}

// Removes the photo and its record together, since both lists are read with one index. The photo
// that moves into the gap becomes current, or the new last one when the end was removed: taking
// index 2 of three photos leaves 1 as current. With no photo left the result is -1 and the method
// ends before choosing a page.
void PhotoBrowser::removePhotoAtIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_photos.size())
        return;
    m_photos.erase(m_photos.begin() + index);
    if (indexInRecords(index))
        m_photoData.erase(static_cast<std::size_t>(index));
    const int current = std::min(index, static_cast<int>(m_photos.size()) - 1);
    setPhotos(std::move(m_photos));
    // Page tags still hold the old positions after the photos have been renumbered, so the laid
    // out pages are dropped and setCurrentPhotoIndex lays them out afresh.
    for (const auto& page : m_visiblePhotoViews)
        page->removeFromSuperview();
    m_visiblePhotoViews.clear();
    if (m_photoScrollView)
        m_photoScrollView->setContentSize({ m_photoScrollView->bounds().size.width * static_cast<double>(m_photos.size()), 0 });
    if (current < 0)
        return;
    setCurrentPhotoIndex(current);
    updateTollbarState();
}

// Every photo's index is rewritten to its position in the list. setCurrentPhotoIndex relies on
// this when it picks the one photo that has firstShow set.
void PhotoBrowser::setPhotos(std::vector<BrowserPhoto> photos)
{
    m_photos = std::move(photos);
    for (std::size_t i = 0; i < m_photos.size(); ++i) {
        m_photos[i].index = static_cast<int>(i);
        m_photos[i].firstShow = static_cast<int>(i) == m_currentPhotoIndex;
    }
}

// Before the view is loaded this only records the index and the firstShow marks; viewDidLoad
// applies the offset later. Afterwards it scrolls at once: with a scroll view 340 wide, index 2
// goes to offset 680.
void PhotoBrowser::setCurrentPhotoIndex(int index)
{
    m_currentPhotoIndex = index;
    for (auto& photo : m_photos)
        photo.firstShow = photo.index == index;
    if (isViewLoaded() && m_photoScrollView) {
        m_photoScrollView->setContentOffset({ m_photoScrollView->bounds().size.width * index, 0 });
        showPhotos();
    }
}

// Passing true builds new bars each time and hands them the photo list as it stands, so call it
// once and after setPhotos. Passing false only clears the flag and leaves bars that already exist
// in place.
void PhotoBrowser::setIsShowBars(bool show)
{
    m_isShowBars = show;
    if (show)
        createToolbar();
}

void PhotoBrowser::show()
{
    auto root = PopupHost::appRootViewController();
    if (!root)
        return;
    root->presentViewController(shared_from_this(), true);
    // Opening at index 0 leaves the scroll offset at 0, so no movement would bring in the first
    // page; it is laid out here directly.
    if (m_currentPhotoIndex == 0)
        showPhotos();
}

// The status bar's state has to be read before it is hidden, because photoViewSingleTap puts that
// saved state back when the browser closes.
void PhotoBrowser::loadView()
{
    auto& app = Application::shared();
    m_statusBarHiddenInited = app.isStatusBarHidden();
    app.setStatusBarHidden(true);
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::black());
    setView(root);
}

void PhotoBrowser::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The ledger's observer holds the browser weakly, so a pending send doesn't keep a closed
    // browser alive. The callback ignores the value it is given and lets the update methods read
    // the ledger and the dictionaries again.
    std::weak_ptr<PhotoBrowser> watcher = self();
    m_praiseWatch = SendLedger::shared().observe([watcher](const std::string& key, const Json&) {
        auto browser = watcher.lock();
        if (!browser)
            return;
        if (browser->isPraiseOfCurrent(key)) {
            browser->updatePariseState();
        } else if (browser->isCollectOfCurrent(key)) {
            // The collect's image ends the bar's spinner, which a praise out may still need.
            browser->updateCollectState();
            browser->updatePariseState();
        }
    });
    if (hasDescriptionBand())
        m_descriptionChanges = RecordChanges::shared().hear(describedKind(), watcher, &PhotoBrowser::descriptionChanged);
    // The scroll view reaches 10 points past the screen on both sides, which puts a 20 point gap
    // between pages while each page still fills the screen. On a screen 320 wide it starts at -10
    // and is 340 wide, so paging moves in steps of 340.
    Rect frame = view()->bounds();
    frame.origin.x -= 10;
    frame.size.width += 20;
    m_photoScrollView = std::make_shared<ScrollView>(frame);
    m_photoScrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_photoScrollView->setPagingEnabled(true);
    m_photoScrollView->setShowsHorizontalScrollIndicator(false);
    m_photoScrollView->setShowsVerticalScrollIndicator(false);
    m_photoScrollView->setBackgroundColor(Color::clear());
    // A content height of 0 leaves nothing to scroll vertically, so the pages move sideways only.
    m_photoScrollView->setContentSize({ frame.size.width * static_cast<double>(m_photos.size()), 0 });
    m_photoScrollView->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self()));
    view()->insertSubview(m_photoScrollView, 0);
    m_photoScrollView->setContentOffset({ frame.size.width * m_currentPhotoIndex, 0 });
    m_service = std::make_shared<PhotoService>(self());
    m_requests = Json::object();
    m_collectRequests = Json::object();
}

void PhotoBrowser::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(analyticsPage);
    if (!m_savePhotoPop) {
        m_savePhotoPop = std::make_shared<SavePhotoPop>();
        m_savePhotoPop->setDelegate(std::static_pointer_cast<PhotoSavePopDelegrate>(self()));
    }
    // On each appearance the save panel is put back just below the screen and hidden.
    // longPressGesture depends on both: it slides the panel up from there, and only when it is
    // hidden.
    Rect below = m_savePhotoPop->frame();
    below.origin.y = Screen::main().bounds().size.height;
    m_savePhotoPop->setFrame(below);
    m_savePhotoPop->setHidden(true);
    // The recognizer stays on the view between appearances, so it is added once; a second one
    // would handle the same press twice.
    if (!m_longPress) {
        std::weak_ptr<PhotoBrowser> weak = self();
        m_longPress = std::make_shared<LongPressGestureRecognizer>([weak](GestureRecognizer& g) {
            if (auto browser = weak.lock())
                browser->longPressGesture(g);
        });
        view()->addGestureRecognizer(m_longPress);
    }
    // Shown by another way than show() (pushed, or presented by its opener itself): its pages come
    // now, as they would on a scroll.
    if (m_visiblePhotoViews.empty())
        showPhotos();
}

void PhotoBrowser::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    UserInfo::sharedUserInfo()->setPhotoZanDic(photoZanDic());
    AnalyticsClient::shared().endLogPageView(analyticsPage);
}

// Moves pages that left the screen into the reuse set, then lays out those in sight that are not
// there yet. It runs on each scroll movement, so a call that finds everything in place changes
// nothing.
void PhotoBrowser::showPhotos()
{
    if (!m_photoScrollView)
        return;
    // A single photo needs no range. It stays laid out however far it is pulled, and
    // showPhotoViewAtIndex ignores the repeated calls.
    if (m_photos.size() == 1) {
        showPhotoViewAtIndex(0);
        return;
    }
    const Rect visible = m_photoScrollView->bounds();
    const float width = static_cast<float>(visible.size.width);
    if (width <= 0 || m_photos.empty())
        return;
    const int count = static_cast<int>(m_photos.size());
    // The 20 points allow for the gap between pages and the scroll view's overhang. With a width
    // of 340, offsets 0 to 20 show page 0 alone, 21 to 319 show pages 0 and 1, and from 320 page 0
    // is off the screen: (320 + 20) / 340 is 1.
    int first = static_cast<int>(std::floor((static_cast<float>(visible.minX()) + 20) / width));
    int last = static_cast<int>(std::floor((static_cast<float>(visible.maxX()) - 20 - 1) / width));
    // Pulling past an end gives an index outside the list: offset -60 yields floor(-40 / 340) =
    // -1, which becomes 0. The empty list was turned away above, as clamp needs an upper bound
    // that is not below the lower one.
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, 0, count - 1);
    for (auto it = m_visiblePhotoViews.begin(); it != m_visiblePhotoViews.end();) {
        const int index = (*it)->tag() - pageTagBase;
        if (index < first || index > last) {
            // The reuse set takes its reference before the visible set gives up its own, so the
            // page is still owned when it leaves its parent.
            m_reusablePhotoViews.insert(*it);
            (*it)->removeFromSuperview();
            it = m_visiblePhotoViews.erase(it);
        } else {
            ++it;
        }
    }
    // Two spare pages are kept at the most. Which ones go doesn't matter, since a reused page gets
    // a new tag, frame and photo.
    while (m_reusablePhotoViews.size() > 2)
        m_reusablePhotoViews.erase(m_reusablePhotoViews.begin());
    for (int index = first; index <= last; ++index) {
        bool shown = false;
        for (const auto& page : m_visiblePhotoViews)
            shown = shown || page->tag() - pageTagBase == index;
        if (!shown)
            showPhotoViewAtIndex(index);
    }
}

// Takes a spare page or creates one, places it for the index and starts the downloads of the
// photos on either side. With the bars on, laying out a page is also what counts as a browse, so a
// photo that is scrolled away and back is reported again.
void PhotoBrowser::showPhotoViewAtIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_photos.size())
        return;
    // showPhotos calls this for a single photo without checking whether its page exists, so the
    // check is made here.
    if (m_photos.size() == 1 && pageAt(0))
        return;
    std::shared_ptr<PhotoView> page;
    if (!m_reusablePhotoViews.empty()) {
        page = *m_reusablePhotoViews.begin();
        m_reusablePhotoViews.erase(m_reusablePhotoViews.begin());
    } else {
        page = PhotoView::create({});
        page->setPhotoViewDelegate(std::static_pointer_cast<PhotoViewDelegate>(self()));
    }
    const double width = m_photoScrollView->bounds().size.width;
    // The tag is the link between a page and its photo: showPhotos and pageAt get the index back
    // from it, so it has to be set again whenever a page is reused.
    page->setTag(pageTagBase + index);
    // The 10 points undo the scroll view's overhang: with a width of 340, page 2 starts at 690 and
    // is 320 wide, exactly the screen once the offset is 680.
    page->setFrame({ index * width + 10, 0, width - 20, m_photoScrollView->bounds().size.height });
    page->setPhoto(m_photos[static_cast<std::size_t>(index)]);
    m_visiblePhotoViews.insert(page);
    m_photoScrollView->addSubview(page);
    for (int neighbour : { index - 1, index + 1 })
        if (neighbour >= 0 && static_cast<std::size_t>(neighbour) < m_photos.size())
            PhotoView::downloadWithURL(m_photos[std::size_t(neighbour)].url);
    if (m_isShowBars && countsBrowses()) {
        // The count already known is shown first; the answer to the request below replaces it
        // through dataComplete.
        updateUserBrower(index);
        addPhotoBrowseNumber(index);
    }
}

// Null when the page isn't laid out. The visible set owns the page, so the pointer is for use at
// once and not to be kept across a scroll.
PhotoView* PhotoBrowser::pageAt(int index) const
{
    for (const auto& page : m_visiblePhotoViews)
        if (page->tag() == pageTagBase + index)
            return page.get();
    return nullptr;
}

void PhotoBrowser::scrollViewDidScroll(ScrollView&)
{
    showPhotos();
    updateTollbarState();
}

// The fraction is cut off, so the index moves on only when the next page has fully arrived: at a
// width of 340, offset 339 is still 0 and 340 is 1. Pulling before the first page, such as offset
// -60, also gives 0. Without a width the last index is kept.
void PhotoBrowser::updateCurrentPhotoIndex()
{
    if (m_photoScrollView && m_photoScrollView->bounds().size.width > 0)
        m_currentPhotoIndex = static_cast<int>(m_photoScrollView->contentOffset().x / m_photoScrollView->bounds().size.width);
}

// The index is refreshed even when there are no bars, because saving and rotating use it as well.
// The parts after the check read the current record and need it to exist.
void PhotoBrowser::updateTollbarState()
{
    updateCurrentPhotoIndex();
    if (!indexInRecords(m_currentPhotoIndex) || !m_isShowBars)
        return;
    updatePariseState();
    updateCollectState();
    updatePhotoDetailInfo();
    updateVideoButtonState();
}

// The session's mark and count win over the record's, which stays as the server first sent it
// after a praise. setCurrentPhotoIndex also gives the toolbar the index that its taps report.
void PhotoBrowser::updatePariseState()
{
    if (!m_toolbar)
        return;
    const Json& current = record(m_currentPhotoIndex);
    const Json& id = json::member(current, "id");
    const Json* mark = cached(photoZanDic(), PhotoStateKey::praised(id));
    m_toolbar->setPariseState(mark ? json::intValue(*mark) : json::intValue(current, "isPraise"));
    const Json* count = cached(photoZanDic(), PhotoStateKey::praiseNumber(id));
    m_toolbar->setCurrentPhotoIndex(m_currentPhotoIndex, count ? *count : json::member(current, "praiseNumber"));
    // The photo's praise is out, from this browser or another screen of the album.
    if (SendLedger::shared().isBusy(PhotoService::praiseKey(id)))
        m_toolbar->showProgress();
}

// Only the photo on show matters here. The state of any other photo is read when the user scrolls
// to it.
bool PhotoBrowser::isPraiseOfCurrent(const std::string& key)
{
    return indexInRecords(m_currentPhotoIndex) && key == PhotoService::praiseKey(json::member(record(m_currentPhotoIndex), "id"));
}

bool PhotoBrowser::isCollectOfCurrent(const std::string& key)
{
    return indexInRecords(m_currentPhotoIndex) && key == collectKey(record(m_currentPhotoIndex));
}

void PhotoBrowser::updateCollectState()
{
    if (!m_toolbar)
        return;
    const Json& current = record(m_currentPhotoIndex);
    const Json* mark = cached(photoCollectDic(), PhotoStateKey::collected(json::member(current, "id")));
    m_toolbar->setCollectState(mark ? json::intValue(*mark) : json::intValue(current, "isCollection"));
}

// The answer may arrive after a swipe, so the bar changes only if the current photo is still the
// one that was praised. Ids are compared as text rather than as JSON values.
void PhotoBrowser::updateToolbarIfPariseOk(int state, const Json& photoId)
{
    if (m_toolbar && indexInRecords(m_currentPhotoIndex) && idText(json::member(record(m_currentPhotoIndex), "id")) == idText(photoId))
        m_toolbar->setPariseState(state);
}

void PhotoBrowser::updateToolbarIfCollectOk(int state, int index)
{
    if (m_toolbar && index == m_currentPhotoIndex)
        m_toolbar->setCollectState(state);
}

// The browse count sits in the collect dictionary under its own prefix, where dataComplete puts
// the number from the answer.
void PhotoBrowser::updateUserBrower(int index)
{
    if (!m_topbar || !indexInRecords(index))
        return;
    const Json& current = record(index);
    const Json* count = cached(photoCollectDic(), PhotoStateKey::browse(json::member(current, "id")));
    m_topbar->setCurrentPhotoIndex(index, count ? *count : json::member(current, "browseNumber"));
}

// A description saved in this session comes before the record's own. An empty saved text counts as
// none, so the record's description is used then.
std::string PhotoBrowser::savedDescription(const Json& current)
{
    const Json* saved = cached(photoInfoDic(), PhotoStateKey::info(json::member(current, "id")));
    std::string text = saved ? json::description(*saved) : std::string();
    if (text.empty())
        text = json::text(current, "description");
    return text;
}

void PhotoBrowser::descriptionChanged(const RecordChanges::Change& change)
{
    // A description saved from any browser shows here at once on the photo it is about; the
    // session's saved descriptions give it to the other photos as they are shown.
    if (change.what == RecordChanges::What::Renamed && indexInRecords(m_currentPhotoIndex)
        && json::text(record(m_currentPhotoIndex), "id") == change.id)
        updatePhotoDetailInfo();
}

// The band sits on top of the toolbar and grows upwards with its text. A text 34.2 high is rounded
// up to 35 and gets 5 points above and below, so with the toolbar at 436 the band starts at 391
// and is 45 high. Without text it is folded to height 0 and hidden.
void PhotoBrowser::updatePhotoDetailInfo()
{
    if (!m_phototDetailView || !m_toolbar)
        return;
    const std::string text = savedDescription(record(m_currentPhotoIndex));
    const double top = m_toolbar->frame().minY();
    const double width = view()->bounds().size.width;
    if (text.empty()) {
        m_phototDetailView->setFrame({ 0, top, width, 0 });
        m_phototDetailView->setHidden(true);
        return;
    }
    m_phototDetailLabel->setEmojiText(text);
    // Measured after the text is set, against a height large enough not to limit the lines, so the
    // label's full height comes back.
    const Size fitted = m_phototDetailLabel->sizeThatFits({ width - 30, 10000 });
    const double height = std::ceil(fitted.height) + 10;
    m_phototDetailLabel->setFrame({ 15, 5, width - 30, std::ceil(fitted.height) });
    m_phototDetailView->setFrame({ 0, top - height, width, height });
    m_phototDetailView->setHidden(false);
}

// Type 1 is a video: it gets the play button and loses rotate. Both are set on each update, so
// moving from a video to a picture reverses them.
void PhotoBrowser::updateVideoButtonState()
{
    if (!m_videoButton)
        return;
    const bool video = json::intValue(record(m_currentPhotoIndex), "type") == 1;
    m_videoButton->setHidden(!video);
    if (m_toolbar)
        m_toolbar->hideRotateButton(video);
}

// Builds the bars over the pages and fills them at the end through updateTollbarState. The toolbar
// comes before the description band, whose position is taken from the toolbar's top edge.
void PhotoBrowser::createToolbar()
{
    auto root = view();
    const double w = root->bounds().size.width;
    const double h = root->bounds().size.height;
    m_toolbar = std::make_shared<PhotoToolbar>(Rect { 0, h - 44, w, 44 });
    m_toolbar->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    m_toolbar->setBackgroundColor(barColor);
    m_toolbar->setPhotos(m_photos);
    m_toolbar->setDelegate(std::static_pointer_cast<PhotoToolbarDelegate>(self()));
    root->addSubview(m_toolbar);
    if (hasDescriptionBand()) {
        m_phototDetailView = std::make_shared<View>(Rect { 0, h - 44, w, 0 });
        m_phototDetailView->setBackgroundColor(barColor);
        m_phototDetailLabel = std::make_shared<EmojiTextLabel>(Rect { 15, 0, w - 30, 0 });
        // Matches one bracketed name made of Latin letters, digits or Chinese characters in that
        // range: "[abc]" fits, while "[a b]" and "[]" stay plain text.
        m_phototDetailLabel->setCustomEmojiRegex(R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])");
        m_phototDetailLabel->setCustomEmojiPlistName("emotionImage.plist");
        m_phototDetailLabel->setTextColor(Color::whiteColor());
        m_phototDetailLabel->setFont(Font::systemFont(15));
        m_phototDetailLabel->setNumberOfLines(0);
        m_phototDetailView->addSubview(m_phototDetailLabel);
        root->addSubview(m_phototDetailView);
        m_videoButton = std::make_shared<Button>(ButtonType::Custom, Rect { (w - 50) / 2, (h - 50) / 2, 50, 50 });
        m_videoButton->setBackgroundImage(Image::imageNamed("album-video-icon"), ControlState::Normal);
        m_videoButton->addTarget([this](Control&) { videoButtonClickAction(); }, ControlEvent::TouchUpInside, this);
        // Shown once the current photo's record says it is a video.
        m_videoButton->setHidden(true);
        root->addSubview(m_videoButton);
    }
    m_topbar = std::make_shared<PhotoTopbar>(Rect { 0, 0, w, 64 });
    m_topbar->setBackgroundColor(barColor);
    m_topbar->setPhotos(m_photos);
    m_topbar->setDelegate(std::static_pointer_cast<PhotoTopbarDelegate>(self()));
    if (hasDescriptionBand()) {
        m_topbar->shareBtn()->setBackgroundImage(Image::imageNamed("album-icon-more"), ControlState::Normal);
        // The bar's own target still fires on the same tap, but it ends in share(), which does
        // nothing here, so the menu is what the user gets.
        m_topbar->shareBtn()->addTarget([this](Control&) { moreAction(); }, ControlEvent::TouchUpInside, this);
    }
    root->addSubview(m_topbar);
    updateTollbarState();
}

void PhotoBrowser::addPhotoBrowseNumber(int index)
{
    const Json& id = json::member(record(index), "id");
    if (!indexInRecords(index) || json::isNull(id))
        return;
    // One service per request: the photo travels with it, so long ids never meet a tag's limit.
    auto carrier = std::make_shared<CarriedAnswer>(self(), "browsePhotoId", id);
    auto service = std::make_shared<PhotoService>(carrier);
    const std::string tagText = std::string(browseTagPrefix) + idText(id);
    // Prefix and id are read together as one number. If that is above 2147483647 it won't fit the
    // tag and 20 is used instead; several requests may share it, because dataComplete recognizes
    // these answers by "browsePhotoId".
    const long long composite = json::integerValue(Json(tagText));
    const RequestTagValue tag = composite <= INT32_MAX ? static_cast<RequestTagValue>(composite) : 20;
    service->addBrowseNum(id, tag);
}

// The index passed in is ignored in favour of the current one. A praise already on its way is
// dropped silently, before the check that answers an already praised photo with a message. Either
// the session's mark or the record is enough to count as praised.
void PhotoBrowser::zan(int)
{
    if (!indexInRecords(m_currentPhotoIndex))
        return;
    const Json& current = record(m_currentPhotoIndex);
    const Json& id = json::member(current, "id");
    const Json* mark = cached(photoZanDic(), PhotoStateKey::praised(id));
    if (SendLedger::shared().isBusy(PhotoService::praiseKey(id)))
        return;
    if ((mark && json::intValue(*mark) == 1) || json::intValue(current, "isPraise") == 1) {
        ToastChannel::show("已经赞过了");
        return;
    }
    if (!PhotoService::sendPraisePhoto(id, m_selectId, self()))
        return;
    // The spinner starts only when the send was accepted, since it is the answer or the failure
    // that ends it.
    if (m_toolbar)
        m_toolbar->showProgress();
}

// Collecting uses the reverse of the praise flag: 0 means collected here, while 1 means praised. A
// session mark decides alone when there is one; the record is not consulted then.
bool PhotoBrowser::isCollected(const Json& current)
{
    const Json* mark = cached(photoCollectDic(), PhotoStateKey::collected(json::member(current, "id")));
    return mark ? json::intValue(*mark) == 0 : json::intValue(current, "isCollection") == 0;
}

void PhotoBrowser::collect(int)
{
    if (!indexInRecords(m_currentPhotoIndex))
        return;
    const Json& current = record(m_currentPhotoIndex);
    if (SendLedger::shared().isBusy(collectKey(current)))
        return;
    if (isCollected(current)) {
        ToastChannel::show("您已经收藏过了");
        return;
    }
    // The index travels with the request, so the answer is matched to this photo even if another
    // one is showing by then. The tag isn't needed for that, which is why 30 can stand in when the
    // composite is too large for it.
    auto carrier = std::make_shared<CarriedAnswer>(self(), "collectIndex", m_currentPhotoIndex);
    const long long composite = std::atoll((std::string(collectTagPrefix) + std::to_string(m_currentPhotoIndex)).c_str());
    PhotoService::sendCollectPhoto(json::member(current, "id"), collectInfoType(current),
        composite <= INT32_MAX ? static_cast<RequestTagValue>(composite) : 30, carrier, &photoCollectDic);
}

// A video is filed under its own kind.
int PhotoBrowser::collectInfoType(const Json& current) { return json::intValue(current, "type") == 1 ? 4 : 1; }

// The busy checks and the ledger watch all compare this key, so the kind is derived in one place
// for them and for the send.
std::string PhotoBrowser::collectKey(const Json& current) { return InfoDetailService::collectKey(collectInfoType(current), json::member(current, "id")); }

void PhotoBrowser::rotate(int) { rotateImage(); }

void PhotoBrowser::rotateImage()
{
    if (auto* page = pageAt(m_currentPhotoIndex))
        page->rotateWithAngle();
}

void PhotoBrowser::share(int) { }

// Closing goes through the page's own tap handling: photoViewSingleTap clears the bars and
// photoViewDidEndZoom dismisses the screen. If the current page isn't laid out, nothing happens.
void PhotoBrowser::back()
{
    if (auto* page = pageAt(m_currentPhotoIndex))
        page->handleSingleTap(nullptr);
}

// The order of the titles is a contract with clickBlock, which acts on the row number: 0 shares, 1
// collects, and what follows opens the editor. The third row is there only for a user of type 1
// with the album upload permission. A collected photo has its second row coloured.
void PhotoBrowser::moreAction()
{
    std::vector<std::string> titles { "分享", "收藏" };
    auto user = UserInfo::sharedUserInfo();
    if (json::intValue(user->userType) == 1 && UserPermission::hasAlbumUploadPermission())
        titles.push_back("修改描述");
    auto menu = VorloPopView::initWithTitles(titles);
    if (indexInRecords(m_currentPhotoIndex) && isCollected(record(m_currentPhotoIndex)))
        menu->setTitleColor(Color::rgb(250, 80, 116), 1);
    // The photo's collect is out, from this browser or one opened before: its row takes no tap.
    if (indexInRecords(m_currentPhotoIndex) && SendLedger::shared().isBusy(collectKey(record(m_currentPhotoIndex))) && menu->itemArr().size() > 1)
        menu->itemArr()[1]->setEnabled(false);
    // The menu may outlive the browser, so the block holds it weakly. It reads the current index
    // when a row is tapped, not when the menu was opened.
    std::weak_ptr<PhotoBrowser> weak = self();
    menu->clickBlock = [weak](int index) {
        auto browser = weak.lock();
        if (!browser)
            return;
        if (index == 0)
            browser->shareAction();
        else if (index == 1)
            browser->collect(browser->m_currentPhotoIndex);
        else
            browser->showEditView();
    };
    menu->show();
}

// This is the first half of sharing: it asks the server for a page address, and dataComplete opens
// the share panel when the answer brings it.
void PhotoBrowser::shareAction()
{
    if (!indexInRecords(m_currentPhotoIndex))
        return;
    const Json& current = record(m_currentPhotoIndex);
    // The answer is read for this photo, whichever shows when it comes; a missing text is sent empty.
    auto carrier = std::make_shared<CarriedAnswer>(self(), "sharePhoto", current);
    std::make_shared<InfoDetailService>(carrier)->sharePhoto(json::member(current, "id"), json::member(current, "type"),
        json::text(current, "url"), json::text(current, "logoUrl"), json::text(current, "createTime"), json::text(current, "description"));
}

void PhotoBrowser::videoButtonClickAction()
{
    if (!indexInRecords(m_currentPhotoIndex))
        return;
    const Json& current = record(m_currentPhotoIndex);
    // A record without an address has no video to play ("(null)" is no address).
    const std::string url = json::text(current, "url");
    if (json::intValue(current, "type") == 0 || url.empty())
        return;
    // The player gets the full address built from the stored one, and the stored one itself as the
    // file name. The factory's result is checked, as no screen is presented without one.
    auto player = AppSeams::shared().screens.make("PlayViewController",
        ScreenArgs(Json { { "videoFileURL", UserInfo::getOssImgUrl(url) }, { "videoFileName", url } }));
    if (player)
        presentViewController(player, true);
}

void PhotoBrowser::longPressGesture(GestureRecognizer&)
{
    if (!m_savePhotoPop)
        return;
    view()->addSubview(m_savePhotoPop);
    // The gesture can report again during one press, and a panel that is already out must not
    // start a second slide.
    if (!m_savePhotoPop->isHidden())
        return;
    m_savePhotoPop->setHidden(false);
    auto pop = m_savePhotoPop;
    View::animate(slideDuration, [pop] {
        Rect frame = pop->frame();
        frame.origin.y = 0;
        pop->setFrame(frame);
    });
}

// The panel is hidden and removed only when the slide has ended; doing it earlier would cut the
// movement short. The hidden flag is also what lets the next long press bring it up again.
void PhotoBrowser::cancelClick()
{
    auto pop = m_savePhotoPop;
    if (!pop)
        return;
    View::animate(slideDuration, [pop] {
        Rect frame = pop->frame();
        frame.origin.y = Screen::main().bounds().size.height;
        pop->setFrame(frame);
    }, [pop](bool) {
        pop->setHidden(true);
        pop->removeFromSuperview();
    });
}

// Album permission is checked first, and a refusal explains where to grant it. Without a loaded
// picture the method ends quietly and leaves the panel open.
void PhotoBrowser::saveClick()
{
    if (!AuthorizationUtil::albumAuthorizated()) {
        auto alert = std::make_shared<AlertView>("", "请在iPhone的\"设置-隐私-相册\"选项中，允许Vorlo网访问你的手机相册。",
            std::weak_ptr<AlertViewDelegate>(), "好");
        alert->show();
        return;
    }
    if (m_currentPhotoIndex < 0 || static_cast<std::size_t>(m_currentPhotoIndex) >= m_photos.size())
        return;
    std::shared_ptr<Image> image = m_photos[std::size_t(m_currentPhotoIndex)].image;
    // The entry in the list may have no image while the photo held by its page already does, so
    // the page is asked second.
    if (!image)
        if (auto* page = pageAt(m_currentPhotoIndex); page && page->photo())
            image = page->photo()->image;
    if (!image)
        return;
    savedPhotosLibrary()->writeImageToSavedPhotosAlbum(image, {});
    ToastChannel::show("相片成功保存至手机相册！");
    cancelClick();
}

// Builds the editor once and keeps it in members without putting it on screen; showEditView does
// that. On a screen 320 by 480 the editor is 230 wide at x 45, y 140, and each button is (230 -
// 60) / 2 = 85 wide, which leaves 20 points at the sides and between them.
void PhotoBrowser::createEditView()
{
    const Size screen = Screen::main().bounds().size;
    const double width = screen.width - 90;
    m_editBackView = std::make_shared<View>(view()->bounds());
    m_editBackView->setBackgroundColor(Color::white(0, 0.5));
    std::weak_ptr<PhotoBrowser> weak = self();
    m_editBackView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto browser = weak.lock())
            browser->dismissEditView();
    }));
    m_editView = std::make_shared<View>(Rect { 45, (screen.height - 200) / 2, width, 200 });
    m_editView->setBackgroundColor(Color::whiteColor());
    m_editView->layer()->setCornerRadius(5);
    auto title = std::make_shared<Label>(Rect { (width - 100) / 2, 0, 100, 50 });
    title->setText("修改描述");
    title->setFont(Font::boldSystemFont(16));
    title->setTextAlignment(TextAlignment::Center);
    m_editView->addSubview(title);
    auto line = std::make_shared<View>(Rect { 10, 51, width - 20, 1 });
    line->setBackgroundColor(groupedBackground);
    m_editView->addSubview(line);
    m_textView = std::make_shared<TextView>(Rect { 20, 68, width - 40, 70 });
    m_textView->setFont(Font::systemFont(14));
    m_textView->layer()->setBorderWidth(1);
    m_textView->layer()->setBorderColor(groupedBackground);
    m_textView->setDelegate(std::static_pointer_cast<TextViewDelegate>(self()));
    m_editView->addSubview(m_textView);
    const double buttonWidth = (width - 60) / 2;
    const double y = m_textView->frame().maxY() + 15;
    auto cancel = std::make_shared<Button>(ButtonType::Custom, Rect { 20, y, buttonWidth, 30 });
    cancel->setTitle("取消", ControlState::Normal);
    cancel->setTitleColor(Color::white(0.33), ControlState::Normal);
    cancel->setBackgroundColor(groupedBackground);
    cancel->layer()->setCornerRadius(15);
    cancel->titleLabel()->setFont(Font::systemFont(14));
    cancel->addTarget([this](Control&) { dismissEditView(); }, ControlEvent::TouchUpInside, this);
    m_editView->addSubview(cancel);
    auto ok = std::make_shared<Button>(ButtonType::Custom, Rect { 40 + buttonWidth, y, buttonWidth, 30 });
    ok->setTitle("确定", ControlState::Normal);
    ok->setTitleColor(Color::whiteColor(), ControlState::Normal);
    ok->setBackgroundColor(Color::rgb(250, 80, 116));
    ok->layer()->setCornerRadius(15);
    ok->titleLabel()->setFont(Font::systemFont(14));
    ok->addTarget([this](Control&) { editViewOkAction(); }, ControlEvent::TouchUpInside, this);
    m_editView->addSubview(ok);
    createEmotionHead();
    // The observers stay registered after the editor is dismissed, so the handlers must cope with
    // a keyboard raised for something else. Their weak captures keep the notification center from
    // holding the browser.
    auto& center = NotificationCenter::defaultCenter();
    m_keyboardWillShow = center.addObserver(Keyboard::WillShowNotification, [weak](const Notification& notification) {
        if (auto browser = weak.lock())
            browser->keyboardWillShow(notification);
    });
    m_keyboardWillHide = center.addObserver(Keyboard::WillHideNotification, [weak](const Notification& notification) {
        if (auto browser = weak.lock())
            browser->keyboardWillHide(notification);
    });
}

void PhotoBrowser::createEmotionHead()
{
    const Size screen = Screen::main().bounds().size;
    m_emotionHead = std::make_shared<View>(Rect { 0, screen.height, screen.width, emotionBarHeight });
    m_emotionHead->setBackgroundColor(Color::whiteColor());
    m_emotionHead->setHidden(true);
    for (double y : { 0.0, emotionBarHeight - 1 }) {
        auto line = std::make_shared<View>(Rect { 0, y, screen.width, 1 });
        line->setBackgroundColor(groupedBackground);
        m_emotionHead->addSubview(line);
    }
    m_emotionSwitchBtn = std::make_shared<Button>(ButtonType::Custom, Rect { 15, 5, 30, 30 });
    m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    // The tag holds the input mode: 0 while the keyboard is in use, 1 while the emotion window is.
    // emotionSwitchAction reads it to decide which way to switch.
    m_emotionSwitchBtn->setTag(0);
    std::weak_ptr<PhotoBrowser> weak = self();
    m_emotionSwitchBtn->addTarget([weak](Control&) {
        if (auto browser = weak.lock())
            browser->emotionSwitchAction();
    }, ControlEvent::TouchUpInside, this);
    m_emotionHead->addSubview(m_emotionSwitchBtn);
}

// The bar joins the view on its first showing and stays attached; after that it is only moved,
// shown and hidden.
void PhotoBrowser::showEmotionHeadAt(double y)
{
    if (!m_emotionHead)
        return;
    if (!m_emotionHead->superview())
        view()->addSubview(m_emotionHead);
    m_emotionHead->setFrame({ 0, y, Screen::main().bounds().size.width, emotionBarHeight });
    m_emotionHead->setHidden(false);
}

void PhotoBrowser::hideEmotionHead()
{
    if (!m_emotionHead)
        return;
    const Size screen = Screen::main().bounds().size;
    m_emotionHead->setFrame({ 0, screen.height, screen.width, emotionBarHeight });
    m_emotionHead->setHidden(true);
}

// Needs an existing editor. emotionSwitchAction ensures that by checking the text view, which is
// created together with it.
void PhotoBrowser::centerEditView()
{
    const Size screen = Screen::main().bounds().size;
    const Size size = m_editView->bounds().size;
    m_editView->setFrame({ (screen.width - size.width) / 2, (screen.height - editorHeight) / 2, size.width, editorHeight });
}

void PhotoBrowser::keyboardWillShow(const Notification& notification)
{
    if (!m_editView || !m_textView)
        return;
    const double keyboardTop = Keyboard::endFrame(notification).y();
    Rect frame = m_editView->frame();
    // Lifts the editor until the lower edge of its buttons meets the emotion bar: the text view
    // ends at 138, and 45 covers the gap of 15 and the button's 30. With the keyboard at 264 the
    // bar starts at 224 and the editor at 224 - 183 = 41.
    frame.origin.y = keyboardTop - emotionBarHeight - (m_textView->frame().maxY() + 45);
    m_editView->setFrame(frame);
    // Despite its name this is the vertical position of the emotion bar, kept for
    // textViewDidBeginEditing.
    m_changedTextViewHeight = keyboardTop - emotionBarHeight;
    // The bar comes up only for the description field. The keyboard is showing now, so the switch
    // goes back to its keyboard mode, whichever mode it was in.
    if (m_textView->isEditing()) {
        showEmotionHeadAt(m_changedTextViewHeight);
        m_emotionSwitchBtn->setTag(0);
        m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    }
}

void PhotoBrowser::keyboardWillHide(const Notification&) { hideEmotionHead(); }

void PhotoBrowser::emotionSwitchAction()
{
    if (!m_emotionSwitchBtn || !m_textView)
        return;
    if (m_emotionSwitchBtn->tag() == 0) {
        m_emotionSwitchBtn->setTag(1);
        m_emotionSwitchBtn->setImage(Image::imageNamed("btn-keyboard"), ControlState::Normal);
        // Giving up focus hides the keyboard, and keyboardWillHide then hides the bar. The bar is
        // therefore shown after this step, not before it.
        m_textView->resignFirstResponder();
        showEmotionHeadAt(Screen::main().bounds().size.height - 220);
        EmotionWindow::show(self());
        centerEditView();
        return;
    }
    m_emotionSwitchBtn->setTag(0);
    m_emotionSwitchBtn->setImage(Image::imageNamed("btn-emotion"), ControlState::Normal);
    // The returning keyboard leads to keyboardWillShow, which moves the editor and the bar back
    // above it.
    m_textView->becomeFirstResponder();
    EmotionWindow::dismiss();
}

// The name goes in at the last known cursor position. A result that is too long is refused whole
// instead of being cut, since a cut could leave half an emotion name in the text.
void PhotoBrowser::selectEmotionName(const std::string& name)
{
    if (!m_textView)
        return;
    std::string text = EmotionWindow::insertEmotion(m_textView->text(), m_cursorLocation, name);
    if (!PhotoDescription::fits(text))
        return;
    m_textView->setText(std::move(text));
}

void PhotoBrowser::deleteEmotion()
{
    if (m_textView)
        m_textView->setText(EmotionWindow::deleteEmotionResult(m_textView->text()));
}

// Closes the keyboard, the emotion bar and the emotion window together. The window can be open
// without the keyboard, so ending the editing alone would leave it on screen.
void PhotoBrowser::endDescriptionEditing()
{
    view()->endEditing(true);
    hideEmotionHead();
    EmotionWindow::dismiss();
    if (m_textView)
        m_textView->resignFirstResponder();
}

void PhotoBrowser::showEditView()
{
    if (!indexInRecords(m_currentPhotoIndex))
        return;
    if (!m_editView)
        createEditView();
    // The text is loaded again at each opening, so an edit that was cancelled, or one made for
    // another photo, doesn't reappear.
    m_textView->setText(savedDescription(record(m_currentPhotoIndex)));
    const Size screen = Screen::main().bounds().size;
    // The keyboard moves the editor and dismissing leaves it below the screen, so its place is set
    // again before it is shown.
    m_editView->setFrame({ (screen.width - m_editView->bounds().size.width) / 2, (screen.height - 200) / 2, m_editView->bounds().size.width, 200 });
    // The backdrop goes in first and lies beneath the editor; its tap closes the editor, so it
    // must not cover it.
    view()->addSubview(m_editBackView);
    view()->addSubview(m_editView);
}

void PhotoBrowser::textViewDidChange(TextView& textView) { PhotoDescription::clamp(textView); }

// Remembered here because the field loses focus while emotions are picked, and selectEmotionName
// still needs to know where to insert.
void PhotoBrowser::textViewDidChangeSelection(TextView& textView)
{
    m_cursorLocation = static_cast<int>(textView.selectedRange().location);
}

void PhotoBrowser::textViewDidBeginEditing(TextView& textView)
{
    if (&textView == m_textView.get() && m_emotionHead && m_emotionHead->isHidden())
        showEmotionHeadAt(m_changedTextViewHeight);
}

void PhotoBrowser::editViewOkAction()
{
    endDescriptionEditing();
    if (!indexInRecords(m_currentPhotoIndex))
        return;
    // The overlay starts before the send, so that an answer finds it running. If nothing was sent
    // no answer will stop it, and it is stopped right here. The editor stays open until the save
    // succeeds.
    progressOverlay()->start("正在保存");
    if (!saveEditInfo(record(m_currentPhotoIndex), m_textView ? m_textView->text() : std::string()))
        progressOverlay()->stop();
}

bool PhotoBrowser::saveEditInfo(const Json& current, const std::string& newInfo)
{
    return PhotoService::sendPhotoDescription(json::member(current, "id"), newInfo, std::weak_ptr<BaseServiceDelegate>(self()));
}

// The editor slides out below the screen while the backdrop stays, and both are removed at the
// end. The members keep them for the next showEditView.
void PhotoBrowser::dismissEditView()
{
    endDescriptionEditing();
    if (!m_editView)
        return;
    auto editor = m_editView;
    auto back = m_editBackView;
    View::animate(slideDuration, [editor] {
        Rect frame = editor->frame();
        frame.origin.y = Screen::main().bounds().size.height;
        editor->setFrame(frame);
    }, [editor, back](bool) {
        editor->removeFromSuperview();
        back->removeFromSuperview();
    });
}

void PhotoBrowser::photoViewImageFinishLoad(PhotoView&) { updateTollbarState(); }

// The bars are taken off at once, before the page's closing zoom ends in photoViewDidEndZoom. The
// band and the play button may not exist, hence the null check.
void PhotoBrowser::photoViewSingleTap(PhotoView&)
{
    if (m_isShowBars) {
        for (const auto& bar : std::vector<std::shared_ptr<View>> { m_toolbar, m_topbar, m_phototDetailView, m_videoButton })
            if (bar)
                bar->removeFromSuperview();
    }
    Application::shared().setStatusBarHidden(m_statusBarHiddenInited);
}

void PhotoBrowser::photoViewDidEndZoom(PhotoView&) { dismissViewController(true); }

// Sorts the answers of all requests. Praise, sharing and description saves are known by a fixed
// tag; collect and browse tags vary with the photo, so those are known by the field carried along
// with the request.
void PhotoBrowser::dataComplete(const Json& result, int tag)
{
    const std::string tagText = std::to_string(tag);
    const bool ok = ResponseEnvelope::hasSuccessResult(result);
    if (tag == PhotoService::praiseTag) {
        const Json& id = json::member(result, "localPhotoId");
        if (ok) {
            // The new count is the record's number plus one, or 1 when no record has that id: 12
            // becomes 13. The sum saturates instead of overflowing. It is stored under the
            // answered photo's id, so it is right even after a swipe.
            Json count = 1;
            for (const auto& item : m_photoData)
                if (idText(json::member(item, "id")) == idText(id))
                    count = saturating::add(json::integerValue(item, "praiseNumber"), 1);
            photoZanDic()[PhotoStateKey::praiseNumber(id)] = count;
            updateToolbarIfPariseOk(1, id);
            updatePariseState();
        } else {
            ToastChannel::show(json::text(result, "failInfo"));
            updateToolbarIfPariseOk(0, id);
        }
        return;
    }
    if (result.contains("collectIndex")) {
        const int index = json::intValue(result, "collectIndex");
        if (!ok) {
            ToastChannel::show(json::text(result, "failInfo"));
            return;
        }
        ToastChannel::show("成功收藏到个人中心~我的空间");
        updateToolbarIfCollectOk(0, index);
        // The record is marked as well, with 0 for collected, so isCollected finds it even without
        // a session mark. The index is checked again, as the list may have become shorter since
        // the request.
        if (indexInRecords(index)) {
            Json copy = m_photoData[std::size_t(index)];
            copy["isCollection"] = 0;
            m_photoData[std::size_t(index)] = std::move(copy);
        }
        return;
    }
    if (result.contains("browsePhotoId")) {
        if (!ok) {
            ToastChannel::show(json::text(result, "failInfo"));
            return;
        }
        // A null result isn't stored, so the count shown before remains. The label is then
        // refreshed for the current photo, which need not be the one answered.
        if (!json::isNull(json::member(result, "resultInfo")))
            photoCollectDic()[PhotoStateKey::browse(json::member(result, "browsePhotoId"))] = result["resultInfo"];
        updateUserBrower(m_currentPhotoIndex);
        return;
    }
    if (tag == InfoDetailService::sharePhotoTag) {
        if (!ok) {
            ToastChannel::show(json::text(result, "failInfo"));
            return;
        }
        const Json& asked = json::member(result, "sharePhoto");
        if (!asked.is_object())
            return;
        // No logo path: the panel shares its own picture.
        const std::string logo = json::text(asked, "logoUrl");
        // The text is looked up again, so a description saved since the request is the one shared.
        // The panel's type is 3 for a video and 2 for a picture.
        Json args = { { "shareData", json::text(json::member(result, "resultInfo"), "htmlUrl") }, { "shareTitle", nullptr },
            { "shareText", savedDescription(asked) }, { "shareLogoUrl", logo.empty() ? Json() : Json(logo) },
            { "shareType", json::intValue(asked, "type") == 1 ? 3 : 2 } };
        if (auto panel = AppSeams::shared().screens.make("ShareView", ScreenArgs(args)))
            presentViewController(panel, true);
        return;
    }
    if (tag == PhotoService::updatePhotoDesTag) {
        // Stopped before success is checked, so a refused save releases the screen too. The editor
        // closes only on success; after a refusal the typed text is still there to be sent again.
        if (m_progress)
            m_progress->stop();
        if (!ok) {
            ToastChannel::show(json::text(result, "failInfo"));
            return;
        }
        // The saved description was recorded with the answer, for the photo it was sent for.
        ToastChannel::show("照片描述保存成功");
        updatePhotoDetailInfo();
        dismissEditView();
    }
    (void)tagText;
}

// Every failed request ends here, whichever it was, so the overlay is stopped if one exists. Only
// a praise needs more, because its spinner is still running in the toolbar.
void PhotoBrowser::dataFailed(const Json& error, int tag)
{
    if (m_progress)
        m_progress->stop();
    ToastChannel::show("数据获取失败，请检查网络连接");
    if (tag == PhotoService::praiseTag) {
        ToastChannel::show("点赞失败，请稍后重试");
        // The praise spinner of the photo it was sent for stops; the photo stays unpraised.
        updateToolbarIfPariseOk(0, json::member(error, "localPhotoId"));
    }
}

}
