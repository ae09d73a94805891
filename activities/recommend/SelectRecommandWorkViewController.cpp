/*
 * Lists the user's works page by page, lets one be chosen and takes the order on to payment. Each
 * request carries its pager ask, and the answer is matched to it before the rows or the refresh
 * state change. The confirm bar appears with the first works that arrive. Confirming checks the
 * points, then the bound phone, then the pay password; a detour to bind a phone is remembered in
 * m_justGoToBindPhone and resumed when the screen appears again.
 */
#include "activities/recommend/SelectRecommandWorkViewController.h"

#include "activities/ActivityWorkServoce.h"
#include "activities/page/SelectActivityWorkCell.h"
#include "activities/recommend/RecommendSlotOrder.h"

#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/EmojiTextLabel.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

namespace {

// Values of activityType that have a picture; with any other value choiceWorkPicture returns an
// empty string and the row is laid out without one.
constexpr long long kChoiceVideoWork = 1;
constexpr long long kChoicePhotoWork = 0;
const Color kChoiceTableGrey = Color::rgb(230, 230, 230);
const Color kChoiceBarLine = Color::rgb(220, 220, 220);

double choiceScreenWidth() { return Screen::main().bounds().size.width; }

// The work's picture: the cover of a video, the photo of a photo work; none for a text work.
std::string choiceWorkPicture(const Json& work)
{
    const long long type = json::integerValue(work, "activityType");
    if (type == kChoiceVideoWork)
        return json::text(work, "activityVideoLogoUrl");
    if (type == kChoicePhotoWork)
        return json::text(work, "activityProductUrl");
    return {};
}

}

// The one score serves three places: the text in the bar, the balance check and the order.
SelectRecommandWorkViewController::SelectRecommandWorkViewController(Json activityId, long long needScore)
    : SchoolPhotoBaseViewController({}, kTitle)
    , m_activityId(std::move(activityId))
    , m_activityScore(needScore)
{
    SelectActivityWorkCell::registerLayout();
}

SelectRecommandWorkViewController::~SelectRecommandWorkViewController() = default;

void SelectRecommandWorkViewController::viewDidLoad()
{
    // The base asks for the first page while it loads: the service must be there before.
    m_workService = std::make_shared<ActivityWorkServoce>(serviceDelegate());
    SchoolPhotoBaseViewController::viewDidLoad();
    titleLabel()->setText(kTitle);
    m_photoTable->setSectionHeaderHeight(0);
    m_photoTable->setRowHeight(rowHeight);
    m_photoTable->setBackgroundColor(kChoiceTableGrey);
    m_photoTable->removeHeader();
    // The first row starts out chosen, so the user can confirm without tapping a row.
    m_selectIndex = 0;
    m_justGoToBindPhone = false;
}

// Resumes a purchase that sureButtonClickAction broke off for want of a bound phone. If the user
// comes back without binding one, the flag stays set and the next appearance checks again.
void SelectRecommandWorkViewController::viewWillAppear(bool animated)
{
    SchoolPhotoBaseViewController::viewWillAppear(animated);
    if (!m_justGoToBindPhone || !hasBoundPhone())
        return;
    // Cleared before the payment screen is pushed, or coming back from that screen would open it
    // again.
    m_justGoToBindPhone = false;
    if (auto made = order())
        openPayment(*made, true);
}

void SelectRecommandWorkViewController::tableHeaderRefresh() { loadPage(m_pager.refresh()); }

// When the pager has nothing to ask for, no answer will come to stop the loading state, so it is
// ended here.
void SelectRecommandWorkViewController::tableFooterLoad()
{
    if (auto ask = m_pager.loadMore())
        loadPage(*ask);
    else
        endRefreshing();
}

// The ask has to be attached before the request goes out: askOf reads it back from the answer or
// the error to tell which page it belongs to.
void SelectRecommandWorkViewController::loadPage(const ListPager::Ask& ask)
{
    m_workService->setParam(ask.carried());
    m_workService->selectRecommandWork(m_activityId, ask.page);
}

void SelectRecommandWorkViewController::dataComplete(const Json& result, int tag)
{
    if (tag != ActivityWorkServoce::selectRecommendWorkTag)
        return;
    // The answer of a page superseded since counts for nothing.
    auto ask = m_pager.askOf(result);
    if (!ask)
        return;
    // Comes after the check on the ask, so a late answer to an older request does not end the
    // refresh state of the current one.
    endRefreshing();
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_pager.failed(*ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // A resultInfo that is not an array counts as an empty page, and entries that are not objects
    // are dropped, which lets the later code read each row as an object.
    const Json& works = json::member(result, "resultInfo");
    Json page = Json::array();
    if (works.is_array())
        for (const auto& work : works)
            if (work.is_object())
                page.push_back(work);
    // The pager gets the count after filtering: ten entries with one that is not an object are
    // reported as nine.
    m_pager.received(*ask, page.size());
    // An empty first page covers the screen with the empty view; an empty later page only tells
    // the user that everything is loaded.
    if (page.empty()) {
        if (ask->replaces)
            ListEmptyView::show({ 0, 0, choiceScreenWidth(), Screen::main().bounds().size.height }, view());
        else
            ToastChannel::show("作品加载完毕");
        return;
    }
    ListEmptyView::dismiss();
    // A refresh starts the list anew, while a further page is added to the rows already there.
    if (ask->replaces) {
        m_zoneContentArr = Json::array();
        addSelectView();
    }
    ListPager::appendNew(m_zoneContentArr, page, "activityProductId");
    m_photoTable->reloadData();
}

// A failure of a superseded page request stays silent. Failures with other tags leave the pager
// alone and only show the message.
void SelectRecommandWorkViewController::dataFailed(const Json& error, int tag)
{
    if (tag == ActivityWorkServoce::selectRecommendWorkTag) {
        auto ask = m_pager.askOf(error);
        if (!ask)
            return;
        m_pager.failed(*ask);
        endRefreshing();
    }
    ToastChannel::show(kNetworkFailure);
}

// Called on every refresh that brings works, but builds the bar once. Its position comes from the
// view's height at that moment.
void SelectRecommandWorkViewController::addSelectView()
{
    if (m_selectView)
        return;
    const double w = choiceScreenWidth();
    m_selectView = std::make_shared<View>(Rect { 0, view()->bounds().height() - barHeight, w, barHeight });
    m_selectView->setBackgroundColor(Color::whiteColor());
    auto line = std::make_shared<View>(Rect { 0, 0, w, 1 });
    line->setBackgroundColor(kChoiceBarLine);
    m_selectView->addSubview(line);
    m_sureButton = std::make_shared<Button>(ButtonType::Custom, Rect { w - 120, 10, 100, 30 });
    m_sureButton->layer()->setCornerRadius(15);
    m_sureButton->setBackgroundColor(UITool::mainRedColor());
    m_sureButton->setTitle("确定", ControlState::Normal);
    m_sureButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_sureButton->titleLabel()->setFont(Font::systemFont(14));
    // The screen owns the button and the button owns this callback, so a strong pointer here would
    // form a cycle and keep the screen alive.
    std::weak_ptr<SelectRecommandWorkViewController> weak = std::static_pointer_cast<SelectRecommandWorkViewController>(shared_from_this());
    m_sureButton->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->sureButtonClickAction();
    }, ControlEvent::TouchUpInside, this);
    m_selectView->addSubview(m_sureButton);
    m_scoreLabel = std::make_shared<Label>(Rect { 20, 15, 200, 20 });
    const Font font = Font::systemFont(15);
    TextAttributes red = TextAttributes::withFont(font);
    red.foregroundColor = UITool::mainRedColor();
    // With a score of 30 the text reads "扣除：30积分": the whole string starts red, then its first
    // three characters turn black, leaving the amount and unit red.
    AttributedString text(format("扣除：%lu积分", static_cast<unsigned long>(m_activityScore)), red);
    text.addForegroundColor({ 0, 3 }, Color::black());
    m_scoreLabel->setFont(font);
    m_scoreLabel->setAttributedText(std::move(text));
    m_selectView->addSubview(m_scoreLabel);
    view()->addSubview(m_selectView);
}

bool SelectRecommandWorkViewController::hasBoundPhone()
{
    auto user = UserInfo::sharedUserInfo();
    return user->hasBindMobilePhone && !user->phoneNumber.empty();
}

// Gives no order when the index lies outside the list, as with index 0 while no works are loaded.
// The negative test comes first because the cast would turn -1 into a huge number.
std::optional<Json> SelectRecommandWorkViewController::order() const
{
    if (m_selectIndex < 0 || static_cast<std::size_t>(m_selectIndex) >= m_zoneContentArr.size())
        return std::nullopt;
    const Json& work = m_zoneContentArr[static_cast<std::size_t>(m_selectIndex)];
    return RecommendSlotOrder::make(m_activityId, json::member(work, "activityProductId"), m_activityScore);
}

// The two screens take the order under different keys: "extraData" for payment, "orderInfo" for
// setting a password first. The animation flag affects only the payment screen.
void SelectRecommandWorkViewController::openPayment(const Json& order, bool animatePayment)
{
    auto& screens = AppSeams::shared().screens;
    if (UserInfo::sharedUserInfo()->hasPayPasswd)
        screens.push(*this, "PaymentViewController", ScreenArgs(Json { { "scoreIsEnoughForPay", true }, { "extraData", order } }), animatePayment);
    else
        screens.push(*this, "SetPayPasswordViewController", ScreenArgs(Json { { "orderInfo", order } }), false);
}

void SelectRecommandWorkViewController::sureButtonClickAction()
{
    // A balance equal to the price is enough: 30 points pay for a slot of 30.
    if (m_activityScore > UserInfo::sharedUserInfo()->userScoreAmount) {
        ToastChannel::show("您的积分不足");
        return;
    }
    if (!hasBoundPhone()) {
        // Set before leaving, so that viewWillAppear knows to go on with the purchase on return.
        m_justGoToBindPhone = true;
        AppSeams::shared().screens.push(*this, "BindPhoneViewController");
        return;
    }
    if (auto made = order())
        openPayment(*made, false);
}

int SelectRecommandWorkViewController::numberOfSectionsInTableView(TableView&) { return 1; }

int SelectRecommandWorkViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_zoneContentArr.size()); }

std::optional<double> SelectRecommandWorkViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return rowHeight; }

std::shared_ptr<View> SelectRecommandWorkViewController::viewForHeaderInSection(TableView&, int) { return nullptr; }

std::optional<double> SelectRecommandWorkViewController::heightForHeaderInSection(TableView&, int) { return 0.0; }

std::shared_ptr<TableViewCell> SelectRecommandWorkViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SelectActivityWorkCell>(tableView.dequeueReusableCellWithIdentifier(SelectActivityWorkCell::kNibName));
    if (!cell)
        cell = SelectActivityWorkCell::fromNib();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the list gets a cell without content instead of reading past the array.
    if (row >= m_zoneContentArr.size())
        return cell;
    const Json& work = m_zoneContentArr[row];
    const double w = choiceScreenWidth();
    // The layout's places, whatever an earlier row did to them.
    const Rect logo { 10, 10, 80, 80 };
    // The mark is never moved here, so its frame is a fixed right edge for the text. On a
    // 320-point screen it starts at 280, which leaves the text 250 points without a picture and
    // 160 with one.
    const Rect icon = cell->selectIcon->frame();
    const std::string picture = choiceWorkPicture(work);
    cell->workLogo->setHidden(picture.empty());
    // Both branches set the title and text frames, since a reused cell may come from a row of the
    // other kind.
    if (picture.empty()) {
        cell->workTitle->setFrame({ logo.x(), 14, w - 20, 20 });
        cell->workContent->setFrame({ logo.x(), 40, icon.x() - 20 - logo.x(), 40 });
    } else {
        cell->workLogo->setFrame(logo);
        cell->workLogo->setImageWithURL(UserInfo::getImgUrl(Json(picture)), Image::imageNamed("default-image-small"));
        cell->workTitle->setFrame({ logo.maxX() + 10, 14, w - 150, 20 });
        cell->workContent->setFrame({ logo.maxX() + 10, 40, icon.x() - 20 - logo.maxX() - 10, 40 });
    }
    // Floor 3 with 5 comments and 8 praises reads "3楼 共5条评论 8人点赞".
    cell->workTitle->setText(format("%d楼 共%d条评论 %d人点赞", json::intValue(work, "floorNum"),
        json::intValue(work, "replyCount"), json::intValue(work, "activityPraiseNum")));
    cell->workContent->setEmojiText(json::text(work, "activityProductDes"));
    cell->selectIcon->setImage(Image::imageNamed(indexPath.row == m_selectIndex ? "choose_02" : "choose_01"));
    return cell;
}

void SelectRecommandWorkViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_zoneContentArr.size())
        return;
    m_selectIndex = indexPath.row;
    // Reloads the whole table because two rows change: the old one loses its mark and the new one
    // gains it.
    m_photoTable->reloadData();
}

}
