/*
 * Shows one question with its answer as a table whose rows are built on demand. The answer is
 * requested once at load; dataComplete stores its items and reloads the table, which gets both
 * cells and heights from makeRow. Row 0 is the question, so table row n shows item n - 1. A
 * picture that finishes loading schedules a delayed reload, so that rows are measured again with
 * the real image size, and leaving the page cancels it. Each picture view carries its item index
 * as its tag, which tapImage turns into a position among the browsable pictures.
 */
#include "info/problems/ProblemDetailViewController.h"

#include "info/feedback/FeedbackHistory.h"
#include "info/problems/ProblemService.h"
#include "info/problems/ProblemViewController.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/NoticeRequest.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

namespace {

constexpr const char* kUpdateKey = "updateTableview";
constexpr Duration kUpdateDelay = seconds(2);

bool isText(const Json& item) { return json::integerValue(item, "TYPE") == 1; }
// Narrower than what the rows draw: makeRow shows any non-text item with an answer as a picture,
// but only "TYPE" 2 enters the browser's list.
bool isBrowsable(const Json& item) { return json::integerValue(item, "TYPE") == 2 && !json::text(item, "answer").empty(); }

// A picture's size as the page shows it: at most `maxWidth` wide, its aspect kept.
Size shownSize(const Size& size, double maxWidth)
{
    // Past this check the width is positive, so the division below cannot be by zero.
    if (size.width <= maxWidth || size.width <= 0)
        return size;
    // With a limit of 275, a 550 x 400 picture becomes 275 x 200.
    return { maxWidth, size.height * maxWidth / size.width };
}

}

ProblemDetailViewController::ProblemDetailViewController(long long detailId, std::string detailTitle)
    : m_detailId(detailId)
    , m_detailTitle(std::move(detailTitle))
{
}

ProblemDetailViewController::~ProblemDetailViewController() { cancelUpdates(); }

void ProblemDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // shared_from_this needs the page to be owned by a shared_ptr already, so it must be created
    // with make_shared as the header shows.
    auto self = std::static_pointer_cast<ProblemDetailViewController>(shared_from_this());
    titleLabel()->setText(ProblemViewController::kTitle);
    m_problemService = std::make_shared<ProblemService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    const Size screen = Screen::main().size();
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 44 });
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_tableView);
    m_updateCount = 0;
    auto user = UserInfo::sharedUserInfo();
    // Sent last, because dataComplete uses the table without checking that it exists.
    m_problemService->getDetail(NoticeRequest::deviceDigest(), json::integerValue(user->userId), json::integerValue(user->userType), m_detailId);
}

void ProblemDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void ProblemDetailViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void ProblemDetailViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Disappearing alone is not enough to cancel: a pending reload is kept unless hasBeenLeft()
    // confirms the page is gone.
    if (hasBeenLeft())
        cancelUpdates();
}

void ProblemDetailViewController::dataComplete(const Json& result, int tag)
{
    if (tag != ProblemService::detailTag || hasBeenLeft())
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    const Json& items = json::member(result, "resultInfo");
    // With no items the table keeps to its single question row, so there is nothing to reload.
    if (!items.is_array() || items.empty())
        return;
    // Entries that are not objects are dropped here, so item indexes and picture tags refer to
    // m_cellArr, not to positions in the server's array. Items are appended, never replacing
    // earlier ones.
    for (const Json& item : items)
        if (item.is_object())
            m_cellArr.push_back(item);
    // Must follow the filling of m_cellArr, since the browser's picture list is derived from it
    // and taps read that list.
    selectPicture();
    m_tableView->reloadData();
}

void ProblemDetailViewController::dataFailed(const Json&, int)
{
    ToastChannel::show(ProblemViewController::kNetworkFailure);
}

void ProblemDetailViewController::selectPicture()
{
    // Rebuilt from empty, so calling this again does not list a picture twice.
    m_picArr.clear();
    for (const Json& item : m_cellArr)
        if (isBrowsable(item))
            m_picArr.push_back(item);
}

void ProblemDetailViewController::scheduleUpdate()
{
    if (hasBeenLeft())
        return;
    // Only a weak pointer goes into the delayed call, so a waiting reload does not keep the page
    // alive for its two seconds.
    std::weak_ptr<ProblemDetailViewController> weak = std::static_pointer_cast<ProblemDetailViewController>(shared_from_this());
    DelayedPerform::performAfterDelay(m_updates, kUpdateKey, kUpdateDelay, ScreenScope::bind(this, [weak] {
        if (auto self = weak.lock())
            self->updateTableview();
    }));
}

bool ProblemDetailViewController::hasPendingUpdate() const { return DelayedPerform::pendingCount(m_updates.get()) > 0; }

// Token and key must match those given in scheduleUpdate, or the waiting reloads would not be
// found.
void ProblemDetailViewController::cancelUpdates() { DelayedPerform::cancelPreviousPerformRequests(m_updates.get(), kUpdateKey); }

void ProblemDetailViewController::updateTableview()
{
    ++m_updateCount;
    // The cap ends a possible cycle: a reload rebuilds the picture rows, and their load callbacks
    // can schedule the next reload. With 4 items, calls 1 to 3 reload and later ones only count.
    if (std::size_t(m_updateCount) < m_cellArr.size() && m_tableView)
        m_tableView->reloadData();
}

void ProblemDetailViewController::tapImage(int tag)
{
    // The tag indexes m_cellArr, not m_picArr, so it is checked against the full item list.
    if (m_picArr.empty() || tag < 0 || std::size_t(tag) >= m_cellArr.size())
        return;
    const std::string tapped = json::text(m_cellArr[std::size_t(tag)], "answer");
    int index = 0;
    std::vector<BrowserPhoto> photos;
    for (const Json& item : m_picArr) {
        BrowserPhoto photo;
        photo.url = UserInfo::getImgUrl(json::member(item, "answer"));
        photos.push_back(std::move(photo));
    }
    // Finds the tapped picture by its answer text. For the items text, A, B, a tap on B arrives as
    // tag 2 and opens index 1. Two pictures with the same answer both open at the first of them,
    // and one that is not in the list opens the browser at index 0.
    for (std::size_t i = 0; i < m_picArr.size(); ++i)
        if (json::text(m_picArr[i], "answer") == tapped) {
            index = int(i);
            break;
        }
    // The browser is an optional hook; while none is set, a tap does nothing.
    if (const auto& show = AppSeams::shared().showPhotoBrowser)
        show(std::move(photos), index, false);
}

// The extra row is the question, which is there even before the answer arrives.
int ProblemDetailViewController::numberOfRowsInSection(TableView&, int) { return int(m_cellArr.size()) + 1; }

std::shared_ptr<TableViewCell> ProblemDetailViewController::makeRow(TableView& tableView, std::size_t row)
{
    auto cell = std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const double W = Screen::main().size().width;
    // The table's default height stands for rows that no builder below resizes, such as a non-text
    // item with an empty answer, which stays blank.
    cell->setFrame({ 0, 0, W, tableView.rowHeight() });
    if (row == 0) {
        buildQuestion(*cell);
    } else if (row - 1 < m_cellArr.size()) {
        cell->setBackgroundColor(Color::whiteColor());
        const Json& item = m_cellArr[row - 1];
        if (isText(item))
            buildText(*cell, item);
        else if (!json::text(item, "answer").empty())
            buildPicture(*cell, row - 1);
    }
    return cell;
}

void ProblemDetailViewController::buildQuestion(TableViewCell& cell) const
{
    const double W = Screen::main().size().width;
    cell.setBackgroundColor(Color::clear());
    cell.contentView()->setBackgroundColor(Color::clear());
    auto bar = std::make_shared<View>(Rect { 0, 20, 8, 40 });
    bar->setBackgroundColor(UITool::mainBlueColor());
    cell.contentView()->addSubview(bar);
    auto title = std::make_shared<Label>(Rect { 15, 5, W - 30, 70 });
    title->setFont(Font::boldSystemFont(17));
    title->setNumberOfLines(3);
    title->setText(m_detailTitle);
    cell.contentView()->addSubview(title);
    auto band = std::make_shared<View>(Rect { 0, 80, W, 10 });
    band->setBackgroundColor(UITool::mainGrayColor());
    cell.contentView()->addSubview(band);
    // Ends exactly under the grey band: 80 + 10 = 90.
    cell.setFrame({ 0, 0, W, questionRowHeight });
}

void ProblemDetailViewController::buildText(TableViewCell& cell, const Json& item) const
{
    const double W = Screen::main().size().width;
    auto label = makeFeedbackTextLabel({ 20, 10, W - 40, 30 }, 15);
    // Zero means no line limit, so a long paragraph can wrap as far as it needs.
    label->setNumberOfLines(0);
    const std::string text = StringUtil::flattenHTML(json::text(item, "answer"), true);
    label->setEmojiText(text);
    // Runs after setEmojiText because it needs the label's emoji count, and before the frame is
    // read below. The text length is counted in UTF-16 units, not bytes.
    UITool::resizeLabel(*label, static_cast<std::int64_t>(utf16Length(text)), label->emojiAmount());
    cell.contentView()->addSubview(label);
    // Adds the 10 points of margin above the label and 10 below it.
    cell.setFrame({ 0, 0, W, label->frame().height() + 20 });
}

void ProblemDetailViewController::buildPicture(TableViewCell& cell, std::size_t index)
{
    const double W = Screen::main().size().width;
    auto picture = std::make_shared<ImageView>(Rect { 50, 10, 0, 0 });
    std::weak_ptr<ProblemDetailViewController> weak = std::static_pointer_cast<ProblemDetailViewController>(shared_from_this());
    picture->setImageWithURL(UserInfo::getImgUrl(json::member(m_cellArr[index], "answer")), Image::imageNamed("default-dym-image"),
        [weak](std::shared_ptr<Image> image) {
            auto self = weak.lock();
            // A failed load brings no image and schedules nothing, since the row's size would not
            // change.
            if (self && image)
                self->scheduleUpdate();
        });
    // What it shows now: the placeholder, or the picture when the image cache held it.
    const auto shown = picture->displayedImage();
    // The limit leaves 50 points on each side. With no image at all the size is zero and the row
    // shrinks to its 20 points of margin.
    const Size size = shownSize(shown ? shown->size() : Size {}, W - 100);
    picture->setFrame({ 50, 10, size.width, size.height });
    // The item index, one less than the table row, as tapImage expects.
    picture->setTag(int(index));
    picture->setUserInteractionEnabled(true);
    // The recognizer belongs to a view inside the page's own table, so it holds the page weakly to
    // avoid an ownership cycle.
    picture->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        auto self = weak.lock();
        if (auto tapped = tap.view(); self && tapped)
            self->tapImage(tapped->tag());
    }));
    cell.contentView()->addSubview(picture);
    cell.setFrame({ 0, 0, W, size.height + 20 });
}

std::shared_ptr<TableViewCell> ProblemDetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    return makeRow(tableView, std::size_t(indexPath.row));
}

std::optional<double> ProblemDetailViewController::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Builds the whole row just to measure it, so height and cell cannot follow different rules.
    // It also means that a height query for a picture row starts an image request of its own.
    return makeRow(tableView, std::size_t(indexPath.row))->frame().height();
}

}
