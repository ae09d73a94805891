/*
 * Shows two side-by-side pages of readers under a header whose two labels carry the counts. The
 * layout builder makes the header, underline and pager and hands them to the controller;
 * viewDidLoad then sizes them, adds the pages and hooks up the labels. A tap on a label and a
 * finished swipe both end in selectAction, which reloads the chosen page and moves the underline.
 * One numbering runs through label tags, data requests and selectAction: 1 is the left, unread
 * page and 0 the right, read page.
 */
#include "notices/notice/NoticeBrowseRecordViewController.h"

#include "notices/notice/NoticeBrowseRecordView.h"

#include "widgets/UITool.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"

#include <cmath>

namespace vorlo {

NoticeBrowseRecordViewController::NoticeBrowseRecordViewController(Json contentId, int browseType, int readAmount, int notReadAmount)
    : BaseViewController(kNibName)
    , m_noticeId(std::move(contentId))
    , m_browseType(browseType)
    , m_readAmount(readAmount)
    , m_notReadAmount(notReadAmount)
{
    // Each construction gets here, but once the name is registered registerLayout returns at its
    // first check.
    registerLayout();
}

NoticeBrowseRecordViewController::~NoticeBrowseRecordViewController() = default;

void NoticeBrowseRecordViewController::registerLayout()
{
    if (Nib::exists(kNibName))
        return;
    Nib::registerBuilder<NoticeBrowseRecordViewController>(kNibName, [](NoticeBrowseRecordViewController& owner) {
        double w = Screen::main().bounds().size.width;
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::whiteColor());
        auto head = std::make_shared<View>(Rect { 0, 0, w, 44 });
        // The tag is the page number that initEvent later hands to selectAction. Interaction is
        // switched on because the labels take taps.
        auto label = [&](double x, int tag) {
            auto made = std::make_shared<Label>(Rect { x, 0, w / 2, 42 });
            made->setTextAlignment(TextAlignment::Center);
            made->setFont(Font::systemFont(16));
            made->setTag(tag);
            made->setUserInteractionEnabled(true);
            head->addSubview(made);
            return made;
        };
        owner.setNotReadLabel(label(0, 1));
        owner.setReadLabel(label(w / 2, 0));
        auto line = std::make_shared<View>(Rect { 0, 42, w / 4, 2 });
        line->setBackgroundColor(UITool::mainBlueColor());
        head->addSubview(line);
        owner.setBottomLine(line);
        // 43.5 plus 0.5 ends at 44, the header's lower edge, so this line closes the header.
        auto separator = std::make_shared<View>(Rect { 0, 43.5, w, 0.5 });
        separator->setBackgroundColor(UITool::mainGrayColor());
        head->addSubview(separator);
        owner.setRecordHeadView(head);
        root->addSubview(head);
        auto pager = std::make_shared<ScrollView>(Rect { 0, 54, w, root->bounds().height() - 54 });
        owner.setScrollView(pager);
        root->addSubview(pager);
        return Nib::Objects { root };
    });
}

void NoticeBrowseRecordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    initUIView();
    initEvent();
}

void NoticeBrowseRecordViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void NoticeBrowseRecordViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

// The first two characters, the word itself, stay at size 16 and the rest shrinks to 13: "已读（12）"
// has six characters, so the range is { 2, 4 }. The length check keeps the subtraction from going
// below zero on a shorter text.
void NoticeBrowseRecordViewController::setCount(Label& label, const char* text, long long count)
{
    AttributedString shown(format(text, count), TextAttributes::withFont(Font::systemFont(16)));
    shown.addFont({ 2, shown.length() > 2 ? shown.length() - 2 : 0 }, Font::systemFont(13));
    label.setAttributedText(shown);
}

void NoticeBrowseRecordViewController::initUIView()
{
    Size screen = Screen::main().bounds().size;
    view()->setFrame({ 0, 0, screen.width, screen.height });
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringNoticeBrowseRecord", "浏览记录"));
    Rect head = m_recordHeadView->frame();
    m_recordHeadView->setFrame({ 0, 0, screen.width, head.height() });
    if (m_recordHeadView->superview() != view())
        view()->addSubview(m_recordHeadView);
    // Centres the underline in the left half: on a screen 320 wide the line is 80 wide, so (160 -
    // 80) * 0.5 gives 40. The cast drops any fraction.
    bottomLineX = static_cast<int>((screen.width * 0.5 - m_bottomLine->frame().width()) * 0.5);
    Rect line = m_bottomLine->frame();
    m_bottomLine->setFrame({ static_cast<double>(bottomLineX), line.y(), line.width(), line.height() });
    setCount(*m_readLabel, "已读（%d）", m_readAmount);
    setCount(*m_notReadLabel, "未读（%d）", m_notReadAmount);
    double top = m_recordHeadView->frame().y() + std::floor(head.height() + 10);
    m_scrollView->setFrame({ 0, top, screen.width, screen.height - top });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(std::static_pointer_cast<NoticeBrowseRecordViewController>(shared_from_this())));
    Rect pager = m_scrollView->frame();
    // Two pager widths across and exactly one pager high, so it scrolls sideways only; the read
    // page starts one screen width in.
    m_scrollView->setContentSize({ pager.width() * 2, pager.height() });
    auto self = std::static_pointer_cast<NoticeBrowseRecordViewController>(shared_from_this());
    m_notReadCollectionView = NoticeBrowseRecordView::create({ 20, 0, pager.width() - 40, pager.height() - 50 });
    m_readCollectionView = NoticeBrowseRecordView::create({ screen.width + 20, 0, pager.width() - 40, pager.height() - 50 });
    for (const auto& page : { m_notReadCollectionView, m_readCollectionView }) {
        page->setRecordDelegate(std::static_pointer_cast<VLBrowseRecordDelegate>(self));
        m_scrollView->addSubview(page);
    }
    // Data is asked for only after the delegate is set above, so that a total reported while
    // loading has somewhere to go.
    m_notReadCollectionView->initDataWitContentId(m_noticeId, m_browseType, 1);
    m_readCollectionView->initDataWitContentId(m_noticeId, m_browseType, 0);
}

void NoticeBrowseRecordViewController::initEvent()
{
    // The controller holds the labels and they hold their recognizers; a strong pointer in the
    // closure would close a cycle and keep the screen alive.
    std::weak_ptr<NoticeBrowseRecordViewController> weak = std::static_pointer_cast<NoticeBrowseRecordViewController>(shared_from_this());
    for (const auto& label : { m_readLabel, m_notReadLabel }) {
        int tag = label->tag();
        label->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, tag](GestureRecognizer&) {
            if (auto self = weak.lock())
                self->readLabelSelectAction(tag);
        }));
    }
}

void NoticeBrowseRecordViewController::readLabelSelectAction(int tag) { selectAction(tag, true); }

void NoticeBrowseRecordViewController::selectAction(int page, bool scroll)
{
    double w = Screen::main().bounds().size.width;
    bool left = page != 0;
    m_showsUnread = left;
    // A subclass that builds its own pages in initUIView has none of these.
    if (const auto& shown = left ? m_notReadCollectionView : m_readCollectionView)
        shown->reloadData();
    // With the 320-wide screen of initUIView, the underline goes to 40 for unread and to 40 + 160
    // = 200 for read.
    double x = left ? bottomLineX : bottomLineX + w * 0.5;
    View::animate(0.3, [this, x] {
        Rect line = m_bottomLine->frame();
        m_bottomLine->setFrame({ x, line.y(), line.width(), line.height() });
    });
    // After a swipe the pager is already in place, so only a tap has to scroll it.
    if (scroll)
        m_scrollView->setContentOffset({ left ? 0 : w, 0 }, true);
}

void NoticeBrowseRecordViewController::scrollViewDidEndDecelerating(ScrollView& scrollView)
{
    if (&scrollView != m_scrollView.get() || scrollView.bounds().width() <= 0)
        return;
    // Offsets count from the left while selectAction counts the other way: offset 320 at width 320
    // is page 1, so selectAction gets 0, the read page. The width check above guards this
    // division.
    int page = static_cast<int>(scrollView.contentOffset().x / scrollView.bounds().width());
    selectAction(1 - page, false);
}

const ListPager& NoticeBrowseRecordViewController::listPager() const
{
    // The result is a reference, so this empty pager has to outlive the call; it stands in while
    // there are no pages.
    static const ListPager none;
    const auto& shown = m_showsUnread ? m_notReadCollectionView : m_readCollectionView;
    return shown ? shown->listPager() : none;
}

// Replaces the label's text only; the amount passed to the constructor stays as it was.
void NoticeBrowseRecordViewController::refreshReadRecordAmount(long long total) { setCount(*m_readLabel, "已读（%ld）", total); }

void NoticeBrowseRecordViewController::refreshUnreeadRecordAmount(long long total) { setCount(*m_notReadLabel, "未读（%ld）", total); }

}
