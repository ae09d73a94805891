/*
 * Loads the contacts of one class and shows them as a searchable list with call and message
 * buttons. Loading the view builds the header, search bar and table, fills the header from the
 * signed-in user and sends the request; the answer comes back through dataComplete or dataFailed.
 * Each list is held twice: m_teachersTemp and m_parentsTemp keep the full answer, m_teachers and
 * m_parents the filtered rows. Searching rebuilds the second pair from the first, and the button
 * actions index the filtered rows.
 */
#include "chat/contacts/ContactsViewController.h"

#include "chat/contacts/ContactRecord.h"
#include "chat/contacts/ContactsCell.h"
#include "chat/contacts/ContactsDetailViewController.h"
#include "chat/contacts/GetContactsListService.h"
#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/requests/NoticeRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr const char* kContactsLog = "ContactsViewController";
constexpr double kHeaderHeight = 65;
constexpr double kSearchHeight = 44;
constexpr double kSectionHeaderHeight = 50;
const Color kGroupedBackground = Color::rgb(239, 239, 244);

// A missing key or a value that is not an array gives an empty vector, so callers test for
// emptiness alone. The elements are copied and stay usable after the answer is gone.
std::vector<Json> listOf(const Json& answer, const char* key)
{
    std::vector<Json> rows;
    const Json& list = json::member(answer, key);
    if (list.is_array()) {
        for (const Json& element : list)
            rows.push_back(element);
    }
    return rows;
}

// Keeps the order of the rows and matches anywhere in the field, byte for byte: 12 finds 5123. A
// row without the field counts as empty text, which a non-empty search does not find.
std::vector<Json> matching(const std::vector<Json>& rows, const char* key, const std::string& text)
{
    std::vector<Json> found;
    for (const Json& row : rows) {
        if (ContactRecord::text(row, key).find(text) != std::string::npos)
            found.push_back(row);
    }
    return found;
}

}

std::shared_ptr<ContactsViewController> ContactsViewController::create()
{
    return std::make_shared<ContactsViewController>();
}

std::shared_ptr<ContactsViewController> ContactsViewController::initWithId(std::int64_t classId)
{
    auto contacts = create();
    contacts->selectClassId = classId;
    // The flag, not the value, marks a chosen class, so an id of 0 also counts and initUiView does
    // not replace it with the user's own class.
    contacts->m_hasSelectClassId = true;
    return contacts;
}

void ContactsViewController::viewDidLoad()
{
    InteractionBaseViewController::viewDidLoad();
    // The header, search bar and table must exist before initUiView fills them and sends the
    // request.
    buildViews();
    initUiView();
}

void ContactsViewController::viewWillAppear(bool animated)
{
    InteractionBaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(pageName);
}

void ContactsViewController::viewWillDisappear(bool animated)
{
    InteractionBaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(pageName);
}

void ContactsViewController::buildViews()
{
    const Rect bounds = view()->bounds();
    view()->setBackgroundColor(Color::whiteColor());
    auto header = std::make_shared<View>(Rect { 0, 0, bounds.width(), kHeaderHeight });
    header->setBackgroundColor(Color::whiteColor());
    header->setAutoresizingMask(Autoresizing::FlexibleWidth);
    m_userLogo = std::make_shared<ImageView>(Rect { 10, 10, 45, 45 });
    m_schoolName = std::make_shared<Label>(Rect { 65, 12, bounds.width() - 75, 20 });
    m_schoolName->setFont(Font::boldSystemFont(15));
    m_className = std::make_shared<Label>(Rect { 65, 36, bounds.width() - 75, 18 });
    m_className->setFont(Font::systemFont(13));
    m_className->setTextColor(Color::white(0.4));
    for (const std::shared_ptr<View>& part : { std::shared_ptr<View>(m_userLogo), std::shared_ptr<View>(m_schoolName),
             std::shared_ptr<View>(m_className) })
        header->addSubview(part);
    // The gesture hangs on a view of this screen, so its handler holds the screen weakly; a strong
    // pointer would keep the screen alive through its own view.
    std::weak_ptr<ContactsViewController> weak = std::static_pointer_cast<ContactsViewController>(shared_from_this());
    // A touch outside the search bar and the list ends editing.
    header->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->view()->endEditing(true);
    }));
    view()->addSubview(header);
    m_serchbar = std::make_shared<SearchBar>(Rect { 0, kHeaderHeight, bounds.width(), kSearchHeight });
    m_serchbar->setPlaceholder("搜索姓名或电话");
    m_serchbar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    view()->addSubview(m_serchbar);
    // The table starts at 65 + 44 = 109 and takes the rest of the height.
    const double tableTop = kHeaderHeight + kSearchHeight;
    m_table = std::make_shared<TableView>(Rect { 0, tableTop, bounds.width(), bounds.height() - tableTop });
    m_table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_table->setTableFooterView(std::make_shared<View>());
    // The cells draw their own bottom line, so the table's separators are off.
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    view()->addSubview(m_table);
}

void ContactsViewController::initUiView()
{
    // A service already in place is kept; otherwise one is made with this screen as its delegate.
    // It must exist before the request at the end of this method.
    if (!m_getContactsListService)
        m_getContactsListService = std::make_shared<GetContactsListService>(as<BaseServiceDelegate>());
    auto user = UserInfo::sharedUserInfo();
    // Without a class from initWithId the signed-in user's class is used; setting the flag makes a
    // second run keep it.
    if (!m_hasSelectClassId) {
        selectClassId = json::integerValue(user->classId);
        m_hasSelectClassId = true;
    }
    titleLabel()->setText(Bundle::localizedString("kVorloTitleStringContacts", "", "VorloLocal"));
    userType = json::intValue(user->userType);

    m_serchbar->setDelegate(as<SearchBarDelegate>());
    m_serchbar->layer()->setBorderWidth(1);
    m_serchbar->layer()->setBorderColor(Color::rgb(230, 230, 230));

    // Half of the 45-point side, which makes the picture round.
    m_userLogo->layer()->setCornerRadius(22.5);
    m_userLogo->setClipsToBounds(true);
    m_userLogo->layer()->setBorderWidth(2);
    m_userLogo->layer()->setBorderColor(UITool::colorByLevel(user->levelLB));
    m_userLogo->setContentMode(ContentMode::ScaleAspectFill);
    m_schoolName->setText(user->schoolName);
    // A nonzero userType shows the user's own picture with role and name. Type 0 shows the child's
    // picture and the class, followed by the child's name or, for a virtual school account, the
    // user's nickname.
    if (userType != 0) {
        m_userLogo->setImageWithURL(user->logoUrl().empty() ? std::string {} : UserInfo::getImgUrl(user->logoUrl()), Image::imageNamed("user-logo"));
        m_className->setText(user->roleName + "  " + user->userName);
    } else {
        const std::string name = user->isVirtualSchoolAccount ? user->userNickNameForShow : user->babyName;
        m_userLogo->setImageWithURL(user->babyLogo.empty() ? std::string {} : UserInfo::getImgUrl(user->babyLogo), Image::imageNamed("user-logo"));
        m_className->setText(user->className() + "  " + name);
    }

    // Started before the request, so that whichever answer method runs finds it on and can stop
    // it.
    showLoadingAnimation(true);
    m_getContactsListService->getService(NoticeRequest::deviceDigest(), user->userId, user->userType, user->schoolId, Json(selectClassId));
}

// --- Answer ---

void ContactsViewController::dataComplete(const Json& result, int tag)
{
    // The animation stops before any test, so an answer that is then ignored cannot leave it
    // running.
    showLoadingAnimation(false);
    if (tag != GetContactsListService::contactsTag || hasBeenLeft())
        return;
    Log::info(kContactsLog, "contacts answer, result " + json::description(json::member(result, "result")));
    if (!result.is_object()) {
        showEmptyTip();
        return;
    }
    // Tested ahead of the general success check, so that this result gets its own toast and not
    // the empty tip. The second half accepts a JSON number alone, not text that reads as the same
    // value.
    if (json::intValue(result, "result") == ResponseEnvelope::signedInElsewhereResult && json::member(result, "result").is_number()) {
        ToastChannel::show(ResponseEnvelope::signedInElsewhereMessage);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        showEmptyTip();
        return;
    }
    takeAnswer(result);
}

// A list is taken over when it has rows; an empty one leaves what is already held. The shown list
// gets a copy first and the full list then takes the original by move, so the two assignments
// cannot change places.
void ContactsViewController::takeAnswer(const Json& result)
{
    auto teachers = listOf(result, "teacher");
    auto members = listOf(result, "member");
    if (!teachers.empty()) {
        m_teachers = teachers;
        m_teachersTemp = std::move(teachers);
    } else if (userType == 0) {
        showEmptyTip();
    }
    // Comes after the teachers are stored, because the tip for a nonzero userType also asks
    // whether any teachers are held. One tip needs userType 0 and the other a nonzero one, so at
    // most one is shown per answer.
    if (!members.empty()) {
        m_parents = members;
        m_parentsTemp = std::move(members);
    } else if (userType != 0 && m_teachers.empty()) {
        showEmptyTip();
    }
    // The table gets its data source and delegate here, not in buildViews, so it asks for no rows
    // before an answer has been taken.
    m_table->setDataSource(as<TableViewDataSource>());
    m_table->setDelegate(as<TableViewDelegate>());
    m_table->setRowHeight(ContactsCell::rowHeight);
    m_table->reloadData();
}

// The lists and the table stay as they were; the toast is the whole reaction to a failure.
void ContactsViewController::dataFailed(const Json&, int)
{
    showLoadingAnimation(false);
    ToastChannel::show("数据获取失败，请检查网络连接");
}

void ContactsViewController::showEmptyTip()
{
    const double top = m_table->frame().y();
    const Size screen = Screen::main().size();
    // With the table at 109 on a 667-point screen the tip is 667 - 109 - 64 = 494 points high.
    ListEmptyView::show({ 0, top, screen.width, screen.height - top - 64 }, view());
}

// --- Table ---

int ContactsViewController::numberOfSectionsInTableView(TableView&)
{
    return isTeacherLayout() ? 2 : 1;
}

int ContactsViewController::numberOfRowsInSection(TableView&, int section)
{
    return static_cast<int>(rowsOf(section).size());
}

std::optional<double> ContactsViewController::heightForHeaderInSection(TableView&, int)
{
    return kSectionHeaderHeight;
}

std::shared_ptr<View> ContactsViewController::viewForHeaderInSection(TableView&, int section)
{
    const double width = Screen::main().size().width;
    auto header = std::make_shared<View>(Rect { 0, 0, width, kSectionHeaderHeight });
    header->setBackgroundColor(Color::whiteColor());
    const bool teachers = isTeachersSection(section);
    // In the two-section layout the teachers' header gets a grey strip from 3 to 8 that sets it
    // apart, and its label moves from 15 down to 20.
    const bool secondSection = isTeacherLayout() && teachers;
    if (secondSection) {
        auto strip = std::make_shared<View>(Rect { 0, 3, width, 5 });
        strip->setBackgroundColor(kGroupedBackground);
        header->addSubview(strip);
    }
    auto label = std::make_shared<Label>(Rect { 10, secondSection ? 20.0 : 15.0, 50, 20 });
    label->setFont(Font::systemFont(15));
    label->setText(teachers ? "老师" : "学生");
    header->addSubview(label);
    auto line = std::make_shared<View>(Rect { 0, kSectionHeaderHeight, width, 0.5 });
    line->setBackgroundColor(kGroupedBackground);
    header->addSubview(line);
    return header;
}

std::shared_ptr<TableViewCell> ContactsViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Handlers are attached to a newly made cell and stay with it; adding them at each reuse would
    // run the action several times for one tap.
    auto cell = std::dynamic_pointer_cast<ContactsCell>(tableView.dequeueReusableCellWithIdentifier(ContactsCell::reuseId));
    const bool teachers = isTeachersSection(indexPath.section);
    if (!cell) {
        cell = std::make_shared<ContactsCell>();
        // Screen and cell are both captured weakly. The cell holds its buttons and they hold the
        // handlers, so a strong pointer to the cell would keep it alive for good.
        std::weak_ptr<ContactsViewController> weak = std::static_pointer_cast<ContactsViewController>(shared_from_this());
        // The section decides the action at the tap, so a reused cell serves either.
        cell->btnCall->addTarget([weak, cellWeak = std::weak_ptr<ContactsCell>(cell)](Control& control) {
            auto self = weak.lock();
            auto owner = cellWeak.lock();
            if (!self || !owner)
                return;
            if (owner->tag() == 1)
                self->btnCallTeacherAction(control.tag());
            else
                self->btnCallAction(control.tag());
        }, ControlEvent::TouchUpInside);
        // Works like the call button: the cell's tag gives the list and the button's tag the row,
        // both read at the tap.
        cell->btnMessage->addTarget([weak, cellWeak = std::weak_ptr<ContactsCell>(cell)](Control& control) {
            auto self = weak.lock();
            auto owner = cellWeak.lock();
            if (!self || !owner)
                return;
            if (owner->tag() == 1)
                self->messageTeacherBtClick(control.tag());
            else
                self->messageBtClick(control.tag());
        }, ControlEvent::TouchUpInside);
    }
    const auto& rows = rowsOf(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // When the list has fewer rows than the table asked for, the cell goes back unfilled, which
    // avoids indexing past the end.
    if (row >= rows.size())
        return cell;
    if (teachers)
        cell->setTeacherData(rows[row]);
    else
        cell->setData(rows[row]);
    // The cell's tag says which list its buttons act on: 1 the teachers, 0 the guardians.
    cell->setTag(teachers ? 1 : 0);
    // The row index is renewed at each use of the cell and counts in the filtered list. A search
    // therefore has to reload the table, so that tags and lists keep matching.
    cell->btnCall->setTag(indexPath.row);
    cell->btnMessage->setTag(indexPath.row);
    // Set in both directions, so a reused cell does not keep an earlier state.
    cell->btnMessage->setHidden(UserInfo::sharedUserInfo()->isVirtualSchoolAccount);
    return cell;
}

void ContactsViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto& rows = rowsOf(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row that is not an object has no fields to show and opens nothing.
    if (row >= rows.size() || !rows[row].is_object())
        return;
    // The detail screen gets its own copy of the record, so later searches here do not touch it.
    if (auto navigation = navigationController())
        navigation->pushViewController(ContactsDetailViewController::initWithData(rows[row], isTeachersSection(indexPath.section) ? 1 : 0), true);
}

void ContactsViewController::scrollViewDidEndDragging(ScrollView&, bool)
{
    view()->endEditing(true);
}

// --- Actions ---

void ContactsViewController::btnCallAction(int row)
{
    // The row comes from a button's tag, so it is checked against the list as it is now. Testing
    // for a negative value first keeps the cast from turning it into a huge index.
    if (row >= 0 && static_cast<std::size_t>(row) < m_parents.size())
        ContactRecord::makeCall(ContactRecord::text(m_parents[static_cast<std::size_t>(row)], "tel"), *view());
}

void ContactsViewController::btnCallTeacherAction(int row)
{
    // The same bounds rule for the teachers, whose records keep the number under "phone" where a
    // guardian's has "tel".
    if (row >= 0 && static_cast<std::size_t>(row) < m_teachers.size())
        ContactRecord::makeCall(ContactRecord::text(m_teachers[static_cast<std::size_t>(row)], "phone"), *view());
}

void ContactsViewController::messageBtClick(int row)
{
    // Passing false names the chat by the guardian's title; the teacher action passes true and
    // gets the plain name.
    if (row >= 0 && static_cast<std::size_t>(row) < m_parents.size())
        ContactRecord::openChat(*this, m_parents[static_cast<std::size_t>(row)], false);
}

void ContactsViewController::messageTeacherBtClick(int row)
{
    if (row >= 0 && static_cast<std::size_t>(row) < m_teachers.size())
        ContactRecord::openChat(*this, m_teachers[static_cast<std::size_t>(row)], true);
}

// --- Search ---

void ContactsViewController::searchBarTextDidBeginEditing(SearchBar& searchBar)
{
    searchBar.setShowsCancelButton(true, true);
    searchBar.cancelButton()->setTitleColor(Color::white(0.5), ControlState::Normal);
}

// Filters at each change of the text without waiting for the search button. Text deleted down to
// nothing puts the keyboard away and brings back the full lists.
void ContactsViewController::searchBarTextDidChange(SearchBar& searchBar, const std::string& searchText)
{
    // The length only: the text may be a guardian's phone number.
    Log::debug(kContactsLog, "search text of " + std::to_string(searchText.size()) + " bytes");
    if (!searchText.empty()) {
        searchContacts(searchText);
        return;
    }
    searchBar.resignFirstResponder();
    restoreLists();
}

void ContactsViewController::searchBarSearchButtonClicked(SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
    // Runs the filter once more on the current text; an empty field leaves the lists as they are.
    if (!searchBar.text().empty())
        searchContacts(searchBar.text());
}

void ContactsViewController::searchBarCancelButtonClicked(SearchBar& searchBar)
{
    searchBar.setShowsCancelButton(false, true);
    searchBar.resignFirstResponder();
    restoreLists();
}

// Copies and does not move, because the full lists are needed again for the next search.
void ContactsViewController::restoreLists()
{
    m_parents = m_parentsTemp;
    m_teachers = m_teachersTemp;
    m_table->reloadData();
}

// Starts from the full lists, not from the last result, so deleting a character widens the result
// again. Text that counts as a whole number is looked up in the phone numbers, other text in the
// names: 12 tests "tel" and "phone", 王 tests "babyName" and "name".
void ContactsViewController::searchContacts(const std::string& text)
{
    const bool digits = StringUtil::isPureInt(text);
    m_parents = matching(m_parentsTemp, digits ? "tel" : "babyName", text);
    m_teachers = matching(m_teachersTemp, digits ? "phone" : "name", text);
    m_table->reloadData();
}

}
