/*
 * Fetches the signed-in user's earlier feedback a page at a time, lists it, and opens one piece
 * together with its reply. Both screens send their GETs through a service object that they create
 * with themselves as delegate, and the outcome comes back to dataComplete or dataFailed. In the
 * list, the pager decides which page to ask for; the ask travels with the request and is read back
 * from the answer before any record is added. A tapped row hands its record to the detail screen
 * before the push, because that screen's viewDidLoad reads the state to choose between a waiting
 * text and a table of reply items.
 */
#include "info/feedback/FeedbackHistory.h"

#include "core/StringUtil.h"
#include "core/requests/NoticeRequest.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

constexpr const char* kEmojiPattern = R"(\[[a-zA-Z0-9\u4e00-\u9fa5]+\])";
constexpr const char* kEmojiTable = "emotionImage.plist";
constexpr Color kLightGrey = Color::rgb(153, 153, 153);
constexpr Color kBand = Color::rgb(230, 230, 230);

// Both requests carry the same three identity fields and differ only in the action and the last
// pair, which the caller names through key and value. The base setting and the action are joined
// with nothing between them, so the setting has to supply the slash.
std::string feedbackUrl(const std::string& action, const std::string& imei, long long userId, long long userType, const char* key,
    const std::string& value)
{
    return Settings::value(SettingKey::baseUrl) + action + "?"
        + Url::queryString({ { "imei", imei }, { "userId", std::to_string(userId) }, { "userType", std::to_string(userType) }, { key, value } });
}

std::shared_ptr<Label> greyLabel(const Rect& frame, double fontSize, const std::string& text)
{
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(kLightGrey);
    label->setFont(Font::systemFont(fontSize));
    label->setText(text);
    return label;
}

// The shown text of a feedback: its tags removed, its ends trimmed.
std::string shownText(const std::string& html) { return StringUtil::flattenHTML(html, true); }

long long signedInNumber(const Json& value) { return json::integerValue(value); }

}

// The keys of the answer equal the member names. The list passes only JSON objects in here, having
// dropped other entries first.
feedbackHistoryMode feedbackHistoryMode::initWithDic(const Json& dic)
{
    feedbackHistoryMode record;
    record.feedbackId = json::integerValue(dic, "feedbackId");
    record.feedbackState = json::integerValue(dic, "feedbackState");
    record.feedbackTime = json::text(dic, "feedbackTime");
    record.feedbackType = json::text(dic, "feedbackType");
    record.feedbackUrl = json::text(dic, "feedbackUrl");
    record.feedbackContent = json::text(dic, "feedbackContent");
    return record;
}

// The tag sent along is what dataComplete later compares to tell which request an answer belongs
// to.
void feedbackHistoryService::getService(const std::string& imei, long long userId, long long userType, int pageNo)
{
    sendGetHttp(feedbackUrl("infor/getFeedBackList", imei, userId, userType, "pageNo", std::to_string(pageNo)), listTag);
}

void feedbackHistoryService::getDetailService(const std::string& imei, long long userId, long long userType, long long fId)
{
    sendGetHttp(feedbackUrl("infor/getFeedBackDetail", imei, userId, userType, "fId", std::to_string(fId)), detailTag);
}

// The list row, the detail head and the text items of a reply all get their labels here, so an
// emotion code looks the same in each. Callers that need more than one line set that themselves
// and resize the label after giving it text.
std::shared_ptr<EmojiTextLabel> makeFeedbackTextLabel(const Rect& frame, double fontSize)
{
    auto label = std::make_shared<EmojiTextLabel>(frame);
    label->setCustomEmojiRegex(kEmojiPattern);
    label->setCustomEmojiPlistName(kEmojiTable);
    label->setFont(Font::systemFont(fontSize));
    return label;
}

// --- The list row ---

feedbackHistoryTableViewCell::feedbackHistoryTableViewCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    const double w = Screen::main().size().width;
    title = greyLabel({ 10, 10, w / 2, 20 }, 14, "");
    // A button used as a badge for its title over a background image. Interaction is off so that
    // it does not take the touches meant for the row.
    Isfeedback = std::make_shared<Button>(ButtonType::Custom, Rect { w - 90, 10, 80, 30 });
    Isfeedback->titleLabel()->setFont(Font::systemFont(12));
    Isfeedback->setUserInteractionEnabled(false);
    timeTitle = greyLabel({ 10, 30, w / 2, 20 }, 12, "");
    content = makeFeedbackTextLabel({ 10, 50, w - 20, 20 }, 16);
    Image = std::make_shared<ImageView>(Rect { 10, 70, 100, 100 });
    Image->setContentMode(ContentMode::ScaleAspectFit);
    Image->setClipsToBounds(true);
    // The band's y of 90 only suits a row without a picture; show() moves it for each record.
    sperateLine = std::make_shared<Label>(Rect { 0, 90, w, bandHeight });
    sperateLine->setBackgroundColor(kBand);
    // The explicit casts are needed because a braced list in a range-for must have elements of one
    // type.
    for (std::shared_ptr<View> part : { std::shared_ptr<View>(title), std::shared_ptr<View>(Isfeedback), std::shared_ptr<View>(timeTitle),
             std::shared_ptr<View>(content), std::shared_ptr<View>(Image), std::shared_ptr<View>(sperateLine) })
        contentView()->addSubview(part);
}

// The text ends at y 70 and the picture, if there is one, at 170; the rest is spacing and the
// 10-point band at the bottom. The test on feedbackUrl must stay the same as the one in show(), or
// the picture would not fit its row.
double feedbackHistoryTableViewCell::heightFor(const feedbackHistoryMode& record) { return record.feedbackUrl.empty() ? 100 : 200; }

// Cells are reused, so every part that depends on the record is set again here, including the
// hidden flag and the band's position. A part left out would keep what the previous record showed.
void feedbackHistoryTableViewCell::show(const feedbackHistoryMode& record)
{
    const double w = Screen::main().size().width;
    feedbackState = record.feedbackState;
    title->setText(record.feedbackType);
    timeTitle->setText(record.feedbackTime);
    content->setEmojiText(shownText(record.feedbackContent));
    // Any state other than 0 counts as replied here, whereas the detail screen requests the reply
    // only for state 1.
    const bool replied = record.feedbackState != 0;
    Isfeedback->setTitle(replied ? "已回复" : "未回复", ControlState::Normal);
    // The vorlo:: prefix is required: inside this class plain Image names the image view member,
    // not the type.
    Isfeedback->setBackgroundImage(vorlo::Image::imageNamed(replied ? "feedback-reply" : "feedback-not-reply"), ControlState::Normal);
    // Clearing the image as well as hiding the view drops the picture of the record this cell
    // showed before.
    if (record.feedbackUrl.empty()) {
        Image->setImage(nullptr);
        Image->setHidden(true);
    } else {
        Image->setHidden(false);
        Image->setImageWithURL(UserInfo::getImgUrl(Json(record.feedbackUrl)));
    }
    // The band sits on the row's bottom edge: 100 - 10 gives y 90 without a picture, 200 - 10
    // gives y 190 with one.
    sperateLine->setFrame({ 0, heightFor(record) - bandHeight, w, bandHeight });
}

// --- The list ---

void feedbackHistoryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // shared_from_this() needs the screen to be owned by a shared_ptr already, so this wiring
    // cannot move into a constructor.
    auto self = std::static_pointer_cast<feedbackHistoryViewController>(shared_from_this());
    titleLabel()->setText(kTitle);
    m_feedbackHisService = std::make_shared<feedbackHistoryService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    const Size screen = Screen::main().size();
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // The screen owns the table and the table keeps this closure. A strong pointer in it would
    // close a cycle, and neither would be freed.
    std::weak_ptr<feedbackHistoryViewController> weak = self;
    m_tableView->addFooter([weak] {
        if (auto screen = weak.lock())
            screen->loadMore();
    });
    view()->addSubview(m_tableView);
    m_feedbackHistoryArr.clear();
    // refresh() yields an ask outright, while loadMore() may yield none, so only the latter needs
    // a check.
    askPage(m_pager.refresh());
}

// The ask is attached as the request's param before sending. askOf() recovers it from the answer
// or the error, which is how a result is matched to its page.
void feedbackHistoryViewController::askPage(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    m_feedbackHisService->setParam(ask.carried());
    m_feedbackHisService->getService(NoticeRequest::deviceDigest(), signedInNumber(user->userId), signedInNumber(user->userType), ask.page);
}

// If the pager gives no ask, nothing is sent for this pull, so the footer's refreshing state is
// ended here instead of on an answer.
void feedbackHistoryViewController::loadMore()
{
    if (auto ask = m_pager.loadMore())
        askPage(*ask);
    else
        m_tableView->footerEndRefreshing();
}

// The order matters: match the answer to its ask, read the records, tell the pager, and only then
// touch the list and the views. An answer with another tag or without a recognised ask changes
// nothing.
void feedbackHistoryViewController::dataComplete(const Json& result, int tag)
{
    auto ask = tag == feedbackHistoryService::listTag ? m_pager.askOf(result) : std::nullopt;
    if (!ask)
        return;
    // If resultInfo is not an array, the page stays empty and the pager is told of 0 records.
    // Entries that are not objects are dropped before counting, so ten entries with one bad one
    // count as 9.
    const Json& records = json::member(result, "resultInfo");
    std::vector<feedbackHistoryMode> page;
    if (records.is_array())
        for (const Json& record : records)
            if (record.is_object())
                page.push_back(feedbackHistoryMode::initWithDic(record));
    // Reported before the hasBeenLeft() test, so the pager settles this ask even when the screen
    // is gone and the rows are not updated.
    m_pager.received(*ask, page.size());
    if (hasBeenLeft())
        return;
    // A replacing page clears the old rows only if it brought something, so an empty answer does
    // not wipe a filled list. The append below goes by feedbackId: with 7 and 8 listed, a page of
    // 8 and 9 adds just 9.
    if (ask->replaces && !page.empty())
        m_feedbackHistoryArr.clear();
    // A record the server sent without its id reads as 0: such records are all kept.
    ListPager::appendNew(m_feedbackHistoryArr, std::move(page),
        [](const feedbackHistoryMode& record) { return record.feedbackId != 0 ? Json(record.feedbackId) : Json(); });
    // The empty view depends on the whole list, not on this page: an empty later page leaves the
    // existing rows in place.
    if (!m_feedbackHistoryArr.empty())
        m_tableView->reloadData();
    else
        ListEmptyView::show(Screen::main().bounds(), view());
    m_tableView->footerEndRefreshing();
}

// The tag is ignored because this screen sends only list requests; the ask carried in the error
// identifies the page. The rows already loaded stay as they are.
void feedbackHistoryViewController::dataFailed(const Json& error, int)
{
    auto ask = m_pager.askOf(error);
    if (!ask)
        return;
    m_pager.failed(*ask);
    ToastChannel::show(kNetworkFailure);
    m_tableView->footerEndRefreshing();
}

int feedbackHistoryViewController::numberOfRowsInSection(TableView&, int) { return int(m_feedbackHistoryArr.size()); }

// The cast gives null both when no cell is waiting and when the waiting one has another type, and
// either way a new cell is made. The conversion to size_t turns a negative row into a huge number,
// so the single bounds check covers both ends.
std::shared_ptr<TableViewCell> feedbackHistoryViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<feedbackHistoryTableViewCell>(tableView.dequeueReusableCellWithIdentifier(feedbackHistoryTableViewCell::identifier));
    if (!cell)
        cell = std::make_shared<feedbackHistoryTableViewCell>();
    if (std::size_t(indexPath.row) < m_feedbackHistoryArr.size())
        cell->show(m_feedbackHistoryArr[std::size_t(indexPath.row)]);
    return cell;
}

std::optional<double> feedbackHistoryViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (std::size_t(indexPath.row) >= m_feedbackHistoryArr.size())
        return 0.0;
    return feedbackHistoryTableViewCell::heightFor(m_feedbackHistoryArr[std::size_t(indexPath.row)]);
}

// The record is given before the push because the detail's viewDidLoad reads it. setModelData
// takes it by value, so later changes to the list do not reach the open detail.
void feedbackHistoryViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (std::size_t(indexPath.row) >= m_feedbackHistoryArr.size() || !navigationController())
        return;
    auto detail = std::make_shared<feedbackDetailViewController>();
    detail->setModelData(m_feedbackHistoryArr[std::size_t(indexPath.row)]);
    navigationController()->pushViewController(detail, false);
}

// --- The detail ---

void feedbackDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<feedbackDetailViewController>(shared_from_this());
    titleLabel()->setText(kTitle);
    m_feedbackContentArr.clear();
    m_feedbackHisService = std::make_shared<feedbackHistoryService>(std::static_pointer_cast<BaseServiceDelegate>(self));
    // dataComplete drops an answer that arrives while m_tableView is still null, so this relies on
    // the answer coming after viewDidLoad has built the table.
    if (m_modelData.feedbackState == 1) {
        auto user = UserInfo::sharedUserInfo();
        m_feedbackHisService->getDetailService(NoticeRequest::deviceDigest(), signedInNumber(user->userId), signedInNumber(user->userType),
            m_modelData.feedbackId);
    }
    // Built before the branch because both layouts use it: the waiting layout places it directly
    // in the view, the other makes it the table's header.
    buildHeadView();
    const Size screen = Screen::main().size();
    // The waiting layout returns early, leaving m_tableView, replyName and replyTime null. Code
    // that uses them must check first, as dataComplete does with m_tableView.
    if (m_modelData.feedbackState == 0) {
        view()->addSubview(m_headView);
        const double top = m_headView->frame().maxY();
        // The label fills what the head leaves free. On a screen 800 high, a head ending at 250
        // leaves 800 - 64 - 250 = 486; one ending at 760 would give -24, which max() turns into 0.
        m_waiting = std::make_shared<Label>(Rect { 0, top, screen.width, std::max(0.0, screen.height - 64 - top) });
        m_waiting->setBackgroundColor(kBand);
        m_waiting->setText(kWaiting);
        m_waiting->setTextAlignment(TextAlignment::Left);
        m_waiting->setUserInteractionEnabled(false);
        view()->addSubview(m_waiting);
        return;
    }
    // Created empty and kept for the life of the screen; dataComplete fills in their text and
    // rowView() hands them out as rows 0 and 1.
    replyName = greyLabel({ 10, 0, screen.width, 20 }, 12, "");
    replyTime = greyLabel({ 10, 0, screen.width, 20 }, 10, "");
    m_tableView = std::make_shared<TableView>(Rect { 0, 0, screen.width, screen.height - 64 });
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    m_tableView->setTableHeaderView(m_headView);
    // The closing words 10 points in from each edge: the table stretches its footer to its own width,
    // so the label sits in a footer of its own.
    auto footer = std::make_shared<View>(Rect { 0, 0, screen.width, 100 });
    auto closing = std::make_shared<Label>(Rect { 10, 0, screen.width - 20, 100 });
    closing->setFont(Font::systemFont(14));
    closing->setNumberOfLines(0);
    closing->setText(Settings::value(SettingKey::feedbackClosing));
    footer->addSubview(closing);
    m_tableView->setTableFooterView(footer);
    view()->addSubview(m_tableView);
}

void feedbackDetailViewController::buildHeadView()
{
    const double w = Screen::main().size().width;
    m_headView = std::make_shared<View>(Rect { 0, 0, w, 0 });
    m_headView->setBackgroundColor(Color::whiteColor());
    ttitle = greyLabel({ 10, 10, w / 2, 20 }, 14, m_modelData.feedbackType);
    timeTitle = greyLabel({ 10, 30, w / 2, 20 }, 12, m_modelData.feedbackTime);
    content = makeFeedbackTextLabel({ 10, 50, w - 20, 20 }, 16);
    content->setNumberOfLines(0);
    const std::string text = shownText(m_modelData.feedbackContent);
    content->setEmojiText(text);
    // Must follow setEmojiText(), since the emotion count comes from the text just set, and
    // precede the picture, which is placed by the label's new bottom. The length is in UTF-16
    // units, not bytes: a common Chinese character is 3 bytes in UTF-8 but 1 unit here.
    UITool::resizeLabel(*content, static_cast<std::int64_t>(utf16Length(text)), content->emojiAmount());
    const double imageWidth = w - 20;
    const double imageHeight = m_modelData.feedbackUrl.empty() ? 0 : imageWidth * 3 / 4;
    Image = std::make_shared<ImageView>(Rect { 10, content->frame().maxY(), imageWidth, imageHeight });
    Image->setContentMode(ContentMode::ScaleAspectFit);
    Image->setClipsToBounds(true);
    if (!m_modelData.feedbackUrl.empty())
        Image->setImageWithURL(UserInfo::getImgUrl(Json(m_modelData.feedbackUrl)));
    for (std::shared_ptr<View> part :
        { std::shared_ptr<View>(ttitle), std::shared_ptr<View>(timeTitle), std::shared_ptr<View>(content), std::shared_ptr<View>(Image) })
        m_headView->addSubview(part);
    // The head started with height 0; its real height is known only now, and viewDidLoad relies on
    // it for the waiting label and the table header.
    m_headView->setFrame({ 0, 0, w, Image->frame().maxY() });
}

// Needs the table, so it does nothing in the waiting layout or after the screen has been left.
void feedbackDetailViewController::dataComplete(const Json& result, int tag)
{
    if (tag != feedbackHistoryService::detailTag || hasBeenLeft() || !m_tableView)
        return;
    const Json& info = json::member(result, "resultInfo");
    replyName->setText(json::text(info, "replyName"));
    replyTime->setText(json::text(info, "replyTime"));
    // These two entries are placeholders whose text is never shown; they keep array index and row
    // number equal. A reply of 3 items gives 5 rows, with the first item at row 2. Assigning, not
    // appending, also discards the rows of an earlier answer.
    m_feedbackContentArr = { Json("replyName"), Json("replyTime") };
    const Json& items = json::member(info, "content");
    if (items.is_array())
        for (const Json& item : items)
            if (item.is_object())
                m_feedbackContentArr.push_back(item);
    m_tableView->reloadData();
}

void feedbackDetailViewController::dataFailed(const Json&, int)
{
    ToastChannel::show(feedbackHistoryViewController::kNetworkFailure);
}

int feedbackDetailViewController::numberOfRowsInSection(TableView&, int) { return int(m_feedbackContentArr.size()); }

// The caller must make sure that row is within m_feedbackContentArr. Rows 0 and 1 return the
// screen's two lasting labels, and only later rows build a new view.
std::shared_ptr<View> feedbackDetailViewController::rowView(std::size_t row) const
{
    if (row == 0)
        return replyName;
    if (row == 1)
        return replyTime;
    const double w = Screen::main().size().width;
    const Json& item = m_feedbackContentArr[row];
    // Type 2 is a picture, whose content is an image address shown in a 4:3 frame; any other type
    // is treated as text.
    if (json::integerValue(item, "type") == 2) {
        auto picture = std::make_shared<ImageView>(Rect { 10, 0, w - 20, (w - 20) * 3 / 4 });
        picture->setContentMode(ContentMode::ScaleAspectFit);
        picture->setClipsToBounds(true);
        picture->setImageWithURL(UserInfo::getImgUrl(json::member(item, "content")), vorlo::Image::imageNamed("default-dym-image.png"));
        return picture;
    }
    auto label = makeFeedbackTextLabel({ 10, 0, w - 20, 40 }, 15);
    label->setNumberOfLines(0);
    const std::string text = json::text(item, "content");
    label->setEmojiText(text);
    // The starting height of 40 is provisional; heightForRowAtIndexPath reads the frame this call
    // leaves.
    UITool::resizeLabel(*label, static_cast<std::int64_t>(utf16Length(text)), label->emojiAmount());
    return label;
}

std::shared_ptr<TableViewCell> feedbackDetailViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    static const std::string identifier = "feedbackDetailCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // Reused cells still hold the view of their former row, which would show through the new one.
    // The loop runs over a copy because removing a view changes the subview list being walked.
    for (const auto& old : std::vector<std::shared_ptr<View>>(cell->contentView()->subviews()))
        old->removeFromSuperview();
    if (std::size_t(indexPath.row) < m_feedbackContentArr.size())
        cell->contentView()->addSubview(rowView(std::size_t(indexPath.row)));
    return cell;
}

// The bounds check comes first, so rows 0 and 1 also report 0 until a reply has filled the array.
// Later rows are measured by building their view with rowView(), the same code that fills the
// cell, so height and content agree.
std::optional<double> feedbackDetailViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const auto row = std::size_t(indexPath.row);
    if (row >= m_feedbackContentArr.size())
        return 0.0;
    if (row < 2)
        return 20.0;
    return rowView(row)->frame().height();
}

// Reply rows lead nowhere; a tap only has its highlight removed.
void feedbackDetailViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}

}
