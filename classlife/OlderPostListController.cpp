/*
 * Shows a paged list of foldable posts, held as JSON rows, and keeps the table in step with them.
 * A page request leaves through send with the pager's ask as its parameter and ends in
 * dataComplete or dataFailed, where the tag tells a page from a delete. A delete takes its row out
 * before the request goes; the row and index travel along, so that a refusal or failure can put it
 * back. Kind supplies texts, keys and tags, the virtual methods supply requests, cell contents and
 * pages. The table works by row index, so a change of the rows has to be followed by a reload.
 */
#include "classlife/OlderPostListController.h"

#include "classlife/PostListSupport.h"
#include "classlife/courses/CourseCell.h"

#include "core/network/BaseService.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

std::string olderText(const char* key) { return Bundle::localizedString(key, key); }

}

OlderPostListController::OlderPostListController(const Kind& kind)
    : m_kind(kind)
{
}

OlderPostListController::~OlderPostListController() = default;

// Needs a shared_ptr that already owns the controller, so neither the constructor nor the
// destructor can call it.
std::weak_ptr<OlderPostListController> OlderPostListController::weakSelf()
{
    return std::static_pointer_cast<OlderPostListController>(shared_from_this());
}

void OlderPostListController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    // One service is kept for the page requests, while each delete makes its own. It has to exist
    // before initUiView, which ends by asking for the first page: send does nothing without a
    // service.
    if (!m_service)
        m_service = makeService();
    initUiView();
}

void OlderPostListController::initUiView()
{
    InteractionBaseViewController::initUiView();
    if (userType == 1 && m_kind.editRight())
        showSendButton();
    // A class set before the view loads is kept; 0 is replaced by the class held in UserInfo.
    if (selectClassId == 0)
        selectClassId = json::integerValue(UserInfo::sharedUserInfo()->classId);
    titleLabel()->setText(olderText(m_kind.titleKey));
    const Size screen = Screen::main().bounds().size;
    m_table = std::make_shared<TableView>(Rect { 0, 5, screen.width, screen.height - 44 });
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = weakSelf().lock();
    m_table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_table);
    m_courseData = Json::array();
    // The observers hold the screen weakly: they neither keep it alive nor act once it is gone.
    auto weak = weakSelf();
    auto refresh = [weak](const Notification&) {
        if (auto screen = weak.lock())
            screen->refreshTableViewCell();
    };
    m_becomeActive = NotificationCenter::defaultCenter().addObserver(Application::DidBecomeActiveNotification, refresh);
    m_resignActive = NotificationCenter::defaultCenter().addObserver(Application::WillResignActiveNotification, refresh);
    m_deleteWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        if (auto screen = weak.lock())
            screen->deleteEnded(key);
    });
    m_postChanges = RecordChanges::shared().hear(m_kind.record, weak, &OlderPostListController::postChanged);
    // Comes last, because both the answer and the early exit in send use the table.
    send(m_pager.refresh());
}

// The key may belong to some other send, so it is first matched against the rows held here. A row
// deleted from this list is already out of the rows while its request runs.
void OlderPostListController::deleteEnded(const std::string& key)
{
    // A row's delete button is drawn from the ledger again.
    if (PostListSupport::rowOfDelete(key, m_courseData, m_kind.idKey, m_kind.deleteKey))
        m_table->reloadData();
}

void OlderPostListController::postChanged(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Deleted)
        return;
    // Ids are compared as text, so a numeric 12 in a row matches the id "12". The rows to keep
    // move to the front and the erase below cuts off the rest, so a repeated id goes in one pass.
    const auto kept = std::remove_if(m_courseData.begin(), m_courseData.end(),
        [&](const Json& row) { return json::text(row, m_kind.idKey) == change.id; });
    // No row matched, as after this list's own delete, whose row left when it was confirmed.
    if (kept == m_courseData.end())
        return;
    m_courseData.erase(kept, m_courseData.end());
    // Worked out from the rows as they now stand, so it has to follow the erase and come before
    // the table draws again.
    lastPicIndex = caculateLastPicIndex(m_courseData, "url");
    m_table->reloadData();
}

void OlderPostListController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(m_kind.pageName);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, false);
}

void OlderPostListController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(m_kind.pageName);
    // Only the two app-state observers are let go. The delete watch and the record changes stay,
    // so the rows keep up while another page covers the list.
    m_becomeActive = {};
    m_resignActive = {};
}

void OlderPostListController::getData()
{
    // A page under way is not asked twice.
    if (auto ask = m_pager.loadMore())
        send(*ask);
}

void OlderPostListController::send(const ListPager::Ask& ask)
{
    if (!m_service)
        return;
    // The page is this list's work, whoever asked for it (a pull, a publish page's answer).
    ScreenScope scope(this);
    // A replacing ask starts from 0, any other from the last row: with the ids 31, 30, 27 held,
    // the next request carries 27.
    const int cursor = ask.replaces || m_courseData.empty() ? 0 : json::intValue(m_courseData.back(), m_kind.idKey);
    // The next page is the one after the last row's id; a row with none readable has no page after
    // it (asking with no id would bring the first page again).
    if (!ask.replaces && cursor <= 0) {
        // The ask ends here without a request, so no answer will come to settle it with the pager.
        // The footer goes too, since another pull would meet the same last row.
        m_pager.failed(ask);
        m_table->removeFooter();
        return;
    }
    // The ask travels with the request, and askOf reads it back from the answer or the error. It
    // must be set before askPage sends.
    m_service->setParam(ask.carried());
    askPage(*m_service, cursor);
}

void OlderPostListController::footerRefreshing()
{
    // The footer is released before asking, so it does not stay busy when loadMore gives no ask or
    // the request fails.
    m_table->footerEndRefreshing();
    getData();
}

void OlderPostListController::attachFooter()
{
    // Each page with rows comes through here; the check keeps the list to one footer with one
    // action.
    if (m_table->footer())
        return;
    auto weak = weakSelf();
    m_table->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->footerRefreshing();
    });
}

void OlderPostListController::refreshContentList(const Json&)
{
    // The rows shown stay until the first page's answer replaces them.
    isReturnRefresh = true;
    finishedRefreshCell = false;
    send(m_pager.refresh());
}

// Undoes the removal made in btnDeleteAction, from the deletedRow and deletedIndex that travelled
// with the request. If B at index 1 was taken out of A, B, C, the rows A, C become A, B, C again.
// The present rows are passed to rowToRestore because they may have changed while the delete was
// out.
void OlderPostListController::restoreRow(const Json& context)
{
    auto restored = PostListSupport::rowToRestore(context, m_courseData, m_kind.idKey);
    if (!restored)
        return;
    const auto& [row, index] = *restored;
    m_courseData.insert(m_courseData.begin() + static_cast<std::ptrdiff_t>(index), row);
    lastPicIndex = caculateLastPicIndex(m_courseData, "url");
    m_table->reloadData();
}

void OlderPostListController::dataComplete(const Json& result, int tag)
{
    if (tag == m_kind.listTag) {
        // Without an ask to match, the answer is dropped and the rows stay as they are.
        if (auto ask = m_pager.askOf(result))
            pageAnswered(*ask, result);
        return;
    }
    if (tag != m_kind.deleteTag)
        return;
    if (ResponseEnvelope::hasSuccessResult(result)) {
        // The row has been out since the confirmation, so success changes no data here.
        m_table->reloadData();
        return;
    }
    // Refused: the row comes back where it stood, so that the table and the rows agree.
    restoreRow(result);
    // Code 5 has a text of its own; another refusal shows the answer's failInfo, or nothing when
    // that is empty.
    if (json::integerValue(result, "result") == 5)
        ToastChannel::show(kSignedElsewhere);
    else if (std::string why = json::text(result, "failInfo"); !why.empty())
        ToastChannel::show(why);
}

void OlderPostListController::pageAnswered(const ListPager::Ask& ask, const Json& result)
{
    // A refused page leaves the rows alone, even for a replacing ask: they are cleared only once a
    // good answer is in. The empty picture appears only when there is nothing else to show.
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(ask);
        if (json::integerValue(result, "result") == 5)
            ToastChannel::show(kSignedElsewhere);
        else if (m_courseData.empty())
            showNoDataTipImage();
        return;
    }
    // Records that are not objects are left out, because the steps below set and read keys on each
    // row.
    Json page = Json::array();
    if (const Json& records = json::member(result, "resultInfo"); records.is_array())
        for (const Json& record : records)
            if (record.is_object())
                page.push_back(record);
    // The pager hears the size before duplicates are dropped: ten records of which two are already
    // held still count as ten.
    m_pager.received(ask, page.size());
    // Clearing before the tests below makes an empty refresh show the empty picture instead of the
    // no-more-data toast, and makes the top row of a refreshed list unfold.
    if (ask.replaces)
        m_courseData = Json::array();
    if (page.empty()) {
        m_table->removeFooter();
        if (!m_courseData.empty())
            ToastChannel::show(olderText("TOAST_NO_MORE_DATA"));
        else
            showNoDataTipImage();
        m_table->reloadData();
        return;
    }
    removeNoDataTipImage();
    // Read before the rows are appended. Three records on a first page get the open values 1, 0,
    // 0; on a later page they get 0, 0, 0.
    const bool first = m_courseData.empty();
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i]["open"] = first && i == 0 ? 1 : 0;
    // A post published meanwhile shifts the pages: the rows held come again.
    ListPager::appendNew(m_courseData, page, m_kind.idKey);
    lastPicIndex = caculateLastPicIndex(m_courseData, "url");
    attachFooter();
    m_table->reloadData();
}

void OlderPostListController::dataFailed(const Json& error, int tag)
{
    if (tag == m_kind.listTag) {
        // An error with no ask to match ends here, without a toast and without touching the pager.
        auto ask = m_pager.askOf(error);
        if (!ask)
            return;
        m_pager.failed(*ask);
    }
    if (tag == m_kind.deleteTag)
        restoreRow(error);
    ToastChannel::show(kNetworkFailure);
}

void OlderPostListController::showNoDataTipImage()
{
    const Size screen = Screen::main().bounds().size;
    ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    ListEmptyView::setTitleText(m_kind.emptyText);
}

int OlderPostListController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_courseData.size()); }

// Serves both the cells on screen and the measuring cell, so that the height given to the table
// and the cell's own frame come from the same filling.
void OlderPostListController::configureCell(CourseCell& cell, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_courseData.size())
        return;
    fillRow(cell, m_courseData[static_cast<std::size_t>(row)], row);
    const Rect frame = cell.frame();
    // The height is read after fillRow, so it is that of this row and not of the one the cell
    // showed before.
    cell.setFrame({ frame.x(), frame.y(), m_table ? m_table->bounds().width() : frame.width(), double(cell.cellHeight()) });
}

std::shared_ptr<TableViewCell> OlderPostListController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CourseCell>(tableView.dequeueReusableCellWithIdentifier(CourseCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<CourseCell>();
    // Through this delegate the cell reports its laid-out picture to contentDetailRefresh.
    cell->delegate = std::static_pointer_cast<RefreshCellHeghtDelegate>(weakSelf().lock());
    auto weak = weakSelf();
    // Wraps a method as a button action. The screen holds the table and the table its cells, so a
    // strong hold here would keep them all alive in a ring. The cast to Button holds because only
    // the four buttons below are bound.
    auto bind = [weak](void (OlderPostListController::*method)(Button&)) {
        return [weak, method](Control& sender) {
            if (auto self = weak.lock())
                (self.get()->*method)(static_cast<Button&>(sender));
        };
    };
    // A reused row keeps one action per button, for its own row.
    for (const auto& [button, method] : { std::pair { cell->btnOpen, &OlderPostListController::btnOpenAction },
             std::pair { cell->btnTitle, &OlderPostListController::btnOpenAction }, std::pair { cell->btnModify, &OlderPostListController::btnModifyAction },
             std::pair { cell->btnDelete, &OlderPostListController::btnDeleteAction } }) {
        // The handlers find their row by this tag. It is a position, not an id, so without a
        // reload after rows move a tap would act on a neighbour.
        button->setTag(indexPath.row);
        button->removeTarget(nullptr);
        button->addTarget(bind(method), ControlEvent::TouchUpInside);
    }
    // Off while the post's delete is out, from this list opened again or another screen.
    cell->btnDelete->setEnabled(static_cast<std::size_t>(indexPath.row) >= m_courseData.size()
        || !SendLedger::shared().isBusy(m_kind.deleteKey(json::member(m_courseData[static_cast<std::size_t>(indexPath.row)], m_kind.idKey))));
    auto& picture = cell->picture();
    picture->setTag(indexPath.row);
    picture->setUserInteractionEnabled(true);
    // A reused cell still has the recognizer from its last row; left on, one tap would open the
    // picture twice. The loop walks a copy because removal changes the list.
    for (auto old : std::vector(picture->gestureRecognizers()))
        picture->removeGestureRecognizer(old);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget([weak](GestureRecognizer& gesture) {
        auto self = weak.lock();
        if (auto tapped = gesture.view(); self && tapped)
            self->tapImage(*tapped);
    });
    picture->addGestureRecognizer(tap);
    configureCell(*cell, indexPath.row);
    return cell;
}

std::optional<double> OlderPostListController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // A negative row becomes a huge unsigned number, so the single comparison below covers both
    // ends.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_courseData.size() || json::intValue(m_courseData[row], "open") != 1)
        return CourseCell::kFoldedHeight;
    // The measuring row tells nobody about its picture.
    if (!m_measuring)
        m_measuring = std::make_shared<CourseCell>();
    // contentDetailRefresh itself asks for this height, so a delegate on the measuring cell would
    // set off round after round.
    configureCell(*m_measuring, indexPath.row);
    return m_measuring->cellHeight();
}

void OlderPostListController::btnOpenAction(Button& sender)
{
    const auto row = static_cast<std::size_t>(sender.tag());
    if (row >= m_courseData.size())
        return;
    Json& record = m_courseData[row];
    // The fold state lives in the row, not in the cell, so it outlasts cell reuse. A value other
    // than 1 counts as folded and becomes 1.
    record["open"] = json::intValue(record, "open") == 1 ? 0 : 1;
    m_table->reloadRowsAtIndexPaths({ IndexPath::forRow(sender.tag(), 0) }, TableViewRowAnimation::Automatic);
    m_table->reloadData();
}

void OlderPostListController::btnDeleteAction(Button& sender)
{
    const auto row = static_cast<std::size_t>(sender.tag());
    if (row >= m_courseData.size())
        return;
    // The post is the one tapped, whatever rows move before the confirmation.
    const Json id = json::member(m_courseData[row], m_kind.idKey);
    // Spares the user a pointless confirmation. The same delete can still start elsewhere while
    // the card is open, so the block below asks the ledger again.
    if (SendLedger::shared().isBusy(m_kind.deleteKey(id)))
        return;
    auto card = std::make_shared<PopDialogView>(std::nullopt, olderText(m_kind.deleteTextKey), olderText("BTN_TEXT_OK"), olderText("BTN_TEXT_CANCEL"));
    auto weak = weakSelf();
    card->leftBlock = [weak, id] {
        auto self = weak.lock();
        if (!self)
            return;
        auto& rows = self->m_courseData;
        auto at = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return json::integerValue(r, self->m_kind.idKey) == json::integerValue(id); });
        // The post may have left the rows while the card was open, through postChanged or a
        // refresh; then nothing is sent.
        if (at == rows.end())
            return;
        // Taken before the row is erased: without a ticket the same delete is already out, and the
        // row must stay.
        auto ticket = SendLedger::shared().start(self->m_kind.deleteKey(id));
        if (!ticket)
            return;
        // Built before the erase, which invalidates the iterator. For the third row deletedIndex
        // is 2.
        const Json context = { { "deletedRow", *at }, { "deletedIndex", at - rows.begin() } };
        rows.erase(at);
        self->lastPicIndex = self->caculateLastPicIndex(rows, "url");
        self->m_table->reloadData();
        // Each delete has its own service, so that its answer names the row it was for; the
        // request holds the ledger's delegate, which ends the send whatever the list.
        auto delegate = LedgerSendDelegate::make(*ticket, std::static_pointer_cast<BaseServiceDelegate>(self),
            RecordChanges::toldOnSuccess({ { self->m_kind.record, id, RecordChanges::What::Deleted } }));
        auto request = self->makeService();
        request->setDelegate(delegate);
        // Must be set before askDelete sends, since restoreRow works from what the request
        // carried.
        request->setParam(context);
        self->askDelete(*request, id);
    };
    card->show();
}

void OlderPostListController::btnModifyAction(Button& sender)
{
    const auto row = static_cast<std::size_t>(sender.tag());
    if (row < m_courseData.size())
        pushPage(makeModifyPage(m_courseData[row]));
}

void OlderPostListController::sendBtnClick() { pushPage(makePublishPage()); }

void OlderPostListController::pushPage(const std::shared_ptr<ViewController>& page)
{
    if (page && navigationController())
        navigationController()->pushViewController(page, true);
}

void OlderPostListController::tapImage(View& picture)
{
    const auto row = static_cast<std::size_t>(picture.tag());
    if (row >= m_courseData.size())
        return;
    BrowserPhoto photo;
    photo.url = UserInfo::getImgUrl(json::member(m_courseData[row], "url"));
    if (auto view = std::dynamic_pointer_cast<ImageView>(picture.shared_from_this()))
        photo.setSrcImageView(view);
    // The viewer is a seam that may be unset; a tap then does nothing. The list holds one photo,
    // hence index 0.
    if (const auto& show = AppSeams::shared().showPhotoBrowser)
        show({ photo }, 0, false);
}

void OlderPostListController::contentDetailRefresh(int index)
{
    auto weak = weakSelf();
    // The row count is passed as a function, so it is read when needed and not fixed now; it is 0
    // once the screen is gone.
    pictureRowLaidOut(index, m_table, [weak] {
        auto self = weak.lock();
        return self ? static_cast<std::int32_t>(self->m_courseData.size()) : 0;
    });
    // A picture that arrives after its row was first laid out makes the row higher or lower than
    // the table holds it: the table takes the new height (once; laid out again, the two agree).
    RunLoop::main().post([weak, index] {
        // Runs on a later turn of the loop, when the screen may be gone or the rows fewer, so both
        // are checked again.
        auto self = weak.lock();
        if (!self || !self->m_table || index < 0 || static_cast<std::size_t>(index) >= self->m_courseData.size())
            return;
        const IndexPath path = IndexPath::forRow(index, 0);
        const auto height = self->heightForRowAtIndexPath(*self->m_table, path);
        // The tolerance keeps rounding from causing endless reloads: a row held at 120 and
        // measured at 120.3 is left alone, one measured at 260 reloads the table.
        if (height && std::abs(*height - self->m_table->rectForRowAtIndexPath(path).height()) > 0.5)
            self->m_table->reloadData();
    });
}

void OlderPostListController::refreshTableViewCell()
{
    if (m_table)
        reloadPictureRows(*m_table, static_cast<std::int32_t>(m_courseData.size()), "刷新Cell");
}

}
