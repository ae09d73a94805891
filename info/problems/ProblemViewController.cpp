/*
 * Lists the common questions in a table of fixed-height rows. viewDidLoad sets up the table and
 * sends the only request; dataComplete then fills m_cellArr, which the row count, the cells and
 * the taps all read. A tap pushes a detail page made from the entry's id and title, and that page
 * fetches the answer itself.
 */
#include "info/problems/ProblemViewController.h"

#include "info/problems/ProblemDetailViewController.h"
#include "info/problems/ProblemService.h"

#include "core/network/ResponseEnvelope.h"
#include "core/requests/NoticeRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace vorlo {

namespace {

// The grouped table's background, the colour of the line under each question.
constexpr Color kRowLine = Color::rgb(239, 239, 244);

}

void ProblemViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<ProblemViewController>(shared_from_this());
    titleLabel()->setText(kTitle);
    // The service reports back through the BaseServiceDelegate side of this page, that is to
    // dataComplete and dataFailed.
    m_problemService = std::make_shared<ProblemService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    const Size screen = Screen::main().size();
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    view()->addSubview(m_tableView);
    // Emptied before the request goes out, because dataComplete appends to the list.
    m_cellArr.clear();
    auto user = UserInfo::sharedUserInfo();
    m_problemService->getList(NoticeRequest::deviceDigest(), json::integerValue(user->userId), json::integerValue(user->userType));
}

void ProblemViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void ProblemViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void ProblemViewController::dataComplete(const Json& result, int tag)
{
    // Replies to other requests, and those arriving after the page was left, are dropped before
    // they touch the list or the view.
    if (tag != ProblemService::listTag || hasBeenLeft())
        return;
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    const Json& questions = json::member(result, "resultInfo");
    // A result that is not an array adds nothing and so ends in the empty view below, just like an
    // empty list. Entries that are not objects are skipped, so the shown numbers have no gaps.
    if (questions.is_array())
        for (const Json& question : questions)
            if (question.is_object())
                m_cellArr.push_back(question);
    if (m_cellArr.empty()) {
        ListEmptyView::show(Screen::main().bounds(), view());
        return;
    }
    m_tableView->reloadData();
}

void ProblemViewController::dataFailed(const Json&, int)
{
    // Only informs the user: the list stays as it was and no new request is made.
    ToastChannel::show(kNetworkFailure);
}

int ProblemViewController::numberOfRowsInSection(TableView&, int) { return int(m_cellArr.size()); }

std::shared_ptr<TableViewCell> ProblemViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto cell = std::make_shared<TableViewCell>();
    cell->setBackgroundColor(Color::whiteColor());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const auto row = std::size_t(indexPath.row);
    // The index is unsigned here, so a negative row also becomes too large and gets a blank cell.
    if (row >= m_cellArr.size())
        return cell;
    const double W = Screen::main().size().width;
    auto title = std::make_shared<Label>(Rect { 15, 15, W - 40, 30 });
    title->setFont(Font::systemFont(17));
    title->setNumberOfLines(0);
    // Numbers come from the position in the list, not from the server's id: row 0 is shown as "1."
    // followed by its title.
    title->setText(format("%d.%@", int(row + 1), json::text(m_cellArr[row], "title")));
    cell->contentView()->addSubview(title);
    auto arrow = std::make_shared<ImageView>(Rect { W - 30, 20, 20, 20 });
    arrow->setImage(Image::imageNamed("left-arrow"));
    cell->contentView()->addSubview(arrow);
    // One point high at 59, so it closes the row exactly at rowHeight, 60. The table's own
    // separators are switched off in viewDidLoad; changing rowHeight means moving this line too.
    auto line = std::make_shared<View>(Rect { 0, 59, W, 1 });
    line->setBackgroundColor(kRowLine);
    cell->contentView()->addSubview(line);
    return cell;
}

std::optional<double> ProblemViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return rowHeight; }

void ProblemViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = std::size_t(indexPath.row);
    // Without a navigation controller there is nowhere to push the answer page, so the tap is
    // ignored.
    if (row >= m_cellArr.size() || !navigationController())
        return;
    const Json& question = m_cellArr[row];
    // The title is handed over with the id, so the detail page can show the question before its
    // answer arrives.
    navigationController()->pushViewController(
        std::make_shared<ProblemDetailViewController>(json::integerValue(question, "id"), json::text(question, "title")), true);
}

}
