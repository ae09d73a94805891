/*
 * Shows one person's events of one day, fetched when the view loads. The constructor only keeps
 * the date and the person; viewDidLoad() builds the table, connects this object to the table and
 * the service, and sends the request last. A successful answer with events fills m_data, from
 * which the table methods draw their rows. Refused, empty or failed answers end in a toast.
 */
#include "classlife/attendance/AttendanceUserDetailViewController.h"

#include "classlife/attendance/AttendanceRecord.h"
#include "classlife/attendance/AttendanceService.h"
#include "classlife/attendance/AttendanceUserDetailCellTableViewCell.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TableView.h"

namespace vorlo {

AttendanceUserDetailViewController::AttendanceUserDetailViewController(std::string date, Json userId, Json userType)
    : m_date(std::move(date))
    , m_userId(std::move(userId))
    , m_userType(std::move(userType))
{
}

void AttendanceUserDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    showLoadingAnimation(true);
    titleLabel()->setText(kTitle);
    const double w = view()->bounds().width();
    view()->setBackgroundColor(Color::rgb(239, 239, 244));
    m_dateLabel = std::make_shared<Label>(Rect { 20, 0, w - 40, 44 });
    m_dateLabel->setFont(Font::systemFont(15));
    m_dateLabel->setTextColor(Color::rgb(133, 133, 133));
    view()->addSubview(m_dateLabel);
    // A view lower than the 44-point date line would give a negative height; 600 leaves 556, while
    // 30 leaves 0.
    m_tableView = std::make_shared<TableView>(Rect { 0, 44, w, std::max(0.0, view()->bounds().height() - 44) });
    // Requires that the controller is already held by a shared_ptr when its view loads.
    auto self = std::static_pointer_cast<AttendanceUserDetailViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_tableView->setBounces(false);
    m_tableView->registerClass(
        [](const std::string&) { return std::make_shared<AttendanceUserDetailCellTableViewCell>(); }, AttendanceUserDetailCellTableViewCell::kIdentifier);
    view()->addSubview(m_tableView);
    // Created after the table, because an answer with events reloads m_tableView.
    m_service = std::make_shared<AttendanceService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    // dayText() reads from a record, so the bare date is wrapped in a one-member object; an
    // unreadable date then shows the placeholder.
    m_dateLabel->setText(AttendanceRecord::dayText(Json { { "date", m_date } }, "date", AttendanceRecord::dateFormat));
    rightProgress()->startAnimating();
    // The first two session values say who is asking; m_userId and m_userType say whose day is
    // wanted.
    m_service->getKaoqinDetail(
        AttendanceService::deviceDigest(), AttendanceRecord::userId(), AttendanceRecord::userType(), m_date, m_userId, m_userType);
}

void AttendanceUserDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Paired with the end call in viewWillDisappear(), which must use the same page name.
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void AttendanceUserDetailViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

void AttendanceUserDetailViewController::stopSpinner()
{
    if (rightProgress())
        rightProgress()->stopAnimating();
}

void AttendanceUserDetailViewController::dataComplete(const Json& result, int tag)
{
    // An answer for a screen already left shows no toast and touches no table.
    if (hasBeenLeft())
        return;
    showLoadingAnimation(false);
    if (tag == AttendanceService::kaoqinDetailTag) {
        if (!ResponseEnvelope::hasSuccessResult(result)) {
            ToastChannel::show(ResponseEnvelope::refusalText(result, AttendanceRecord::networkFailure));
        } else {
            // Held in a local until known to be non-empty, so an empty answer leaves m_data and
            // the displayed rows in agreement.
            Json events = AttendanceRecord::dictionaries(result, "resultInfo");
            if (events.empty()) {
                ToastChannel::show(kEmpty);
            } else {
                m_data = std::move(events);
                m_tableView->reloadData();
            }
        }
    }
    // Runs for any tag and outcome that gets past the check above, so a refusal doesn't leave the
    // spinner turning.
    stopSpinner();
}

void AttendanceUserDetailViewController::dataFailed(const Json&, int)
{
    showLoadingAnimation(false);
    ToastChannel::show(AttendanceRecord::networkFailure);
    stopSpinner();
}

int AttendanceUserDetailViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_data.size()); }

std::shared_ptr<TableViewCell> AttendanceUserDetailViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<AttendanceUserDetailCellTableViewCell>(
        table.dequeueReusableCellWithIdentifier(AttendanceUserDetailCellTableViewCell::kIdentifier, indexPath));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const Json& event = m_data.at(static_cast<std::size_t>(indexPath.row));
    cell->flag->layer()->setCornerRadius(5);
    cell->flag->setClipsToBounds(true);
    // Shows seconds and full-width colons, such as "08：01：05".
    cell->time->setText(AttendanceRecord::momentText(event, "createTime", AttendanceRecord::eventTimeFormat));
    // Matches the service's directions: 1 gives "入园" on amber, 0 gives "出园" on light blue. Text
    // and colour are both set on each call, as a reused cell still carries its former event's.
    const bool in = json::integerValue(event, "direct") != 0;
    cell->flag->setText(in ? "入园" : "出园");
    cell->flag->setBackgroundColor(in ? Color::rgb(236, 190, 52) : Color::rgb(111, 203, 250));
    return cell;
}

// Must agree with the cell's layout, which places the badge and the time for 60 points.
std::optional<double> AttendanceUserDetailViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return 60; }

}
