/*
 * Loads two lists of people with their counts, shows the lists as folding grids, and marks people
 * singly from a card or together from a selection. A load empties and folds both sections and
 * sends two requests; the list answer fills the sections and toggles them. A section's checks run
 * index for index with its data. The card's button and the confirm button both end in opr, which
 * takes a ledger ticket per person; a successful answer posts a notification on which views of
 * that list type load again. Views come from create, because setUp needs an owned object.
 */
#include "classlife/attendance/AttendanceManageView.h"

#include "classlife/attendance/AttendanceCountHeader.h"
#include "classlife/attendance/AttendanceManageItem.h"
#include "classlife/attendance/AttendanceNib.h"
#include "classlife/attendance/AttendanceRecord.h"
#include "classlife/attendance/AttendanceService.h"
#include "classlife/attendance/AttendanceUserDetailViewController.h"
#include "widgets/popups/AttendanceUserInfoPop.h"
#include "widgets/popups/PersonContactRecord.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/controls/UICheckBox.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/DialogBoxView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenScope.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vorlo {

namespace {

constexpr double kHeaderHeight = AttendanceCountHeader::kHeight;
constexpr double kGap = 9;
// Told with the list type when the server has marked people of it.
const std::string kMarkedNotification = "AttendanceMarkedNotification";

std::shared_ptr<Button> barButton(const std::string& title)
{
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::rgb(63, 175, 236), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(14));
    return button;
}

}

AttendanceManageView::AttendanceManageView(const Rect& frame)
    : AttendanceCountedView(frame)
{
    // Holds the second section's bar and grid as one block, so when the first section opens or
    // folds, refreshSelfFrame has a single y to move.
    outBgView = std::make_shared<View>();
    outBgView->setBackgroundColor(Color::whiteColor());
    auto makeSection = [](Section& section, const char* title) {
        section.itemBgView = std::make_shared<Control>();
        section.itemBgView->setBackgroundColor(Color::whiteColor());
        section.itemTitle = attendanceLabel(15, Color::rgb(85, 85, 85), TextAlignment::Left, title);
        // Title and arrow lie on the bar and take no taps, so a tap on them counts as one on the
        // bar and folds or opens the section.
        section.itemTitle->setUserInteractionEnabled(false);
        section.itemFlagView = std::make_shared<ImageView>(Image::imageNamed("attendance_item_open"));
        section.itemFlagView->setUserInteractionEnabled(false);
        section.itemAllBtn = barButton("全选");
        // In spite of its name this button confirms: cancelClick sends the marking. Leaving the
        // selection is the second role of itemAllBtn, whose title setEditing switches.
        section.itemCancelBtn = barButton("确定");
        section.itemCancelBtn->setHidden(true);
        for (const auto& part : std::initializer_list<std::shared_ptr<View>> { section.itemTitle, section.itemFlagView, section.itemAllBtn,
                 section.itemCancelBtn })
            section.itemBgView->addSubview(part);
        section.contentView = std::make_shared<View>();
        section.contentView->setBackgroundColor(Color::whiteColor());
        section.contentView->setHidden(true);
    };
    makeSection(in, "未入园");
    makeSection(out, "未出园");
    addSubview(in.itemBgView);
    addSubview(in.contentView);
    outBgView->addSubview(out.itemBgView);
    outBgView->addSubview(out.contentView);
    addSubview(outBgView);
}

std::shared_ptr<AttendanceManageView> AttendanceManageView::create(const Rect& frame)
{
    // setUp hands out weak pointers made with shared_from_this, which throws while no shared_ptr
    // owns the object; that is why this work is not done in the constructor.
    auto view = attendanceNibView<AttendanceManageView>(kNibName, frame);
    if (view)
        view->setUp();
    return view;
}

std::weak_ptr<AttendanceManageView> AttendanceManageView::weakSelf() { return std::static_pointer_cast<AttendanceManageView>(shared_from_this()); }

void AttendanceManageView::setUp()
{
    m_header->showToday();
    auto self = std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock());
    // A load sends its list request through service and its count request through service2, so the
    // two are under way together and their answers may come in either order.
    service = std::make_shared<AttendanceService>(self);
    service2 = std::make_shared<AttendanceService>(self);
    progress = ActivityView::initWithShow(false);
    setUpSection(in, 1000, "暂无未入园数据", AttendanceService::directIn);
    setUpSection(out, 6000, "暂无已入园数据", AttendanceService::directOut);
    refreshSelfFrame();
    auto weak = weakSelf();
    // The watch asks this question again on redraw. It works out the checked people at that
    // moment, so whatever changes the checks has to call m_markBusy.redraw, as setEditing and
    // userClick do.
    for (Section AttendanceManageView::*which : { &AttendanceManageView::in, &AttendanceManageView::out })
        m_markBusy.watch(((*this).*which).itemCancelBtn, [weak, which] {
            auto self = weak.lock();
            return self && self->anyMarkBusy(self->checkedIds((*self).*which));
        });
    // Marked from any view of the list: the lists come again for a view still in use.
    m_markedWatch = NotificationCenter::defaultCenter().addObserver(kMarkedNotification, [weak](const Notification& note) {
        auto self = weak.lock();
        if (!self || json::integerValue(note.object) != self->type)
            return;
        ScreenScope scope(self.get());
        if (!ScreenScope::isLeft())
            self->reLoadData();
    });
}

std::string AttendanceManageView::markKey(const Json& userId) const { return AttendanceService::markKey(type, nowDate, userId); }

std::vector<std::string> AttendanceManageView::checkedIds(const Section& section) const
{
    std::vector<std::string> ids;
    // Stops at the shorter of the two, since resetData empties data at once while checks may keep
    // the length of the previous list.
    for (std::size_t i = 0; i < section.data.size() && i < section.checks.size(); ++i)
        if (section.checks[i])
            ids.push_back(json::text(section.data[i], "userId"));
    return ids;
}

bool AttendanceManageView::anyMarkBusy(const std::vector<std::string>& ids) const
{
    const auto& ledger = SendLedger::shared();
    return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return ledger.isBusy(markKey(Json(id))); });
}

void AttendanceManageView::setUpSection(Section& section, int logoTagBase, const char* emptyText, int direct)
{
    section.logoTagBase = logoTagBase;
    section.emptyText = emptyText;
    section.direct = direct;
    auto weak = weakSelf();
    // A pointer to member stands for the section in the callbacks, not a reference: the section is
    // part of the view, so it may be reached only after the weak pointer has been locked.
    Section AttendanceManageView::*which = &section == &in ? &AttendanceManageView::in : &AttendanceManageView::out;
    auto act = [weak, which](void (AttendanceManageView::*action)(Section&)) {
        return [weak, which, action](Control&) {
            if (auto self = weak.lock())
                ((*self).*action)((*self).*which);
        };
    };
    section.itemBgView->addTarget(act(&AttendanceManageView::itemClick), ControlEvent::TouchUpInside);
    section.itemAllBtn->addTarget(act(&AttendanceManageView::allSelClick), ControlEvent::TouchUpInside);
    section.itemCancelBtn->addTarget(act(&AttendanceManageView::cancelClick), ControlEvent::TouchUpInside);
}

void AttendanceManageView::layoutSubviews()
{
    AttendanceCountedView::layoutSubviews();
    const double w = bounds().width();
    m_header->setFrame({ 0, 0, w, kHeaderHeight });
    for (Section* section : { &in, &out }) {
        // Only widths and fixed places are set here. The y and the grid height are read back from
        // the present frames, because refreshSelfFrame, showGrid, showEmpty and closeData decide
        // them.
        section->itemBgView->setFrame({ 0, section->itemBgView->frame().y(), w, kHeaderBarHeight });
        section->itemTitle->setFrame({ 15, 0, 100, kHeaderBarHeight });
        section->itemFlagView->setFrame({ 85, 16, 12, 12 });
        section->itemCancelBtn->setFrame({ w - 120, 0, 50, kHeaderBarHeight });
        section->itemAllBtn->setFrame({ w - 65, 0, 50, kHeaderBarHeight });
        section->contentView->setFrame({ 0, section->contentView->frame().y(), w, section->contentView->frame().height() });
    }
}

void AttendanceManageView::startAnim()
{
    // Without a host the call does nothing. The pager takes the host away while it is off screen,
    // so answers arriving then do not reach it.
    if (auto host = delegate.lock())
        host->startAnim();
}

void AttendanceManageView::stopAnim()
{
    if (auto host = delegate.lock())
        host->stopAnim();
}

void AttendanceManageView::loadStudents(const Json& newClassId)
{
    resetData();
    classId = newClassId;
    type = AttendanceService::childrenType;
    loading = true;
    const auto imei = AttendanceService::deviceDigest();
    // Called once before each of the two requests, because each answer, good or failed, calls
    // stopAnim once.
    startAnim();
    service->babyKaoqin(imei, AttendanceRecord::userId(), AttendanceRecord::userType(), AttendanceRecord::schoolId(), classId);
    startAnim();
    service2->kaoqinCount(imei, AttendanceRecord::userId(), AttendanceRecord::userType(), AttendanceRecord::schoolId(), classId, type);
}

void AttendanceManageView::loadTeachers()
{
    resetData();
    type = AttendanceService::teachersType;
    loading = true;
    const auto imei = AttendanceService::deviceDigest();
    startAnim();
    service->teacherKaoqin(imei, AttendanceRecord::userId(), AttendanceRecord::userType(), AttendanceRecord::schoolId());
    startAnim();
    service2->kaoqinCount(imei, AttendanceRecord::userId(), AttendanceRecord::userType(), AttendanceRecord::schoolId(), std::nullopt, type);
}

// Leaves both sections empty, folded and out of selection mode. Dropping views makes the next
// showGrid build new items. Folding goes through itemClick, which refuses while loading is set, so
// the flag is lowered for that call and then put back; without this, a load started during another
// would leave the old grid open.
void AttendanceManageView::resetData()
{
    for (Section* section : { &in, &out }) {
        section->views.reset();
        section->data = Json::array();
        if (section->shown) {
            const bool wasLoading = loading;
            loading = false;
            itemClick(*section);
            loading = wasLoading;
        }
    }
}

void AttendanceManageView::reLoadData()
{
    resetData();
    if (type != AttendanceService::childrenType)
        loadTeachers();
    else
        loadStudents(classId);
}

void AttendanceManageView::dataComplete(const Json& result, int tag)
{
    // A marking's lists are asked again before its answer comes here.
    if (tag != AttendanceService::updateTag)
        loading = false;
    const bool ok = ResponseEnvelope::hasSuccessResult(result);
    if (!ok && (tag == AttendanceService::babyKaoqinTag || tag == AttendanceService::teacherKaoqinTag || tag == AttendanceService::updateTag
            || tag == AttendanceService::kaoqinCountTag))
        ToastChannel::show(ResponseEnvelope::refusalText(result, AttendanceRecord::networkFailure));
    if (ok && (tag == AttendanceService::babyKaoqinTag || tag == AttendanceService::teacherKaoqinTag)) {
        const Json& lists = json::member(result, "resultInfo");
        in.data = AttendanceRecord::dictionaries(lists, "notIn");
        out.data = AttendanceRecord::dictionaries(lists, "notOut");
        // loading is already down here, or itemClick would only show the loading toast. itemClick
        // toggles: a section still folded since resetData opens with its new people, and one with
        // an empty list opens on its empty text. The checks are sized first, one unchecked flag
        // per person.
        for (Section* section : { &in, &out }) {
            section->checks.assign(section->data.size(), false);
            itemClick(*section);
            if (section->editing)
                setEditing(*section, false);
        }
        // The day of these lists, as the server gives it. It is part of the ledger key, so people
        // are looked up as busy for this day, and showAlert copies it for the card.
        nowDate = json::text(result, "date");
    } else if (tag == AttendanceService::updateTag) {
        if (ok)
            ToastChannel::show(kDone);
        progress->stop();
    } else if (ok && tag == AttendanceService::kaoqinCountTag) {
        m_header->showSummary(json::member(result, "resultInfo"));
    }
    stopAnim();
}

// Does not look at the tag: a failed list, count or marking ends the same way. With loading
// lowered, a tap on a bar after a failed list opens the empty text instead of repeating the
// loading toast.
void AttendanceManageView::dataFailed(const Json&, int)
{
    ToastChannel::show(AttendanceRecord::networkFailure);
    stopAnim();
    loading = false;
    progress->stop();
}

void AttendanceManageView::itemClick(Section& section)
{
    if (loading) {
        ToastChannel::show(kLoadingToast);
        return;
    }
    section.itemAllBtn->setHidden(section.data.empty());
    if (section.shown) {
        // Selection mode is left before folding, so a folded section is never in it; reopening
        // then shows the grid without check boxes.
        if (section.editing)
            allSelClick(section);
        closeData(section);
    } else {
        showData(section);
    }
}

void AttendanceManageView::showData(Section& section)
{
    if (section.data.empty())
        showEmpty(section);
    else
        showGrid(section);
    section.contentView->setHidden(false);
    section.shown = true;
    section.itemFlagView->setImage(Image::imageNamed("attendance_item_close"));
}

// Keeps the built items, so opening again without a new load reuses them. The height has to shrink
// before refreshSelfFrame, which reads it to move the second section up and shorten the whole
// view.
void AttendanceManageView::closeData(Section& section)
{
    Rect frame = section.contentView->frame();
    frame.size.height = 1;
    section.contentView->setFrame(frame);
    section.contentView->setHidden(true);
    refreshSelfFrame();
    section.shown = false;
    section.itemFlagView->setImage(Image::imageNamed("attendance_item_open"));
}

void AttendanceManageView::showGrid(Section& section)
{
    // The content view may not have been laid out yet; its width is then 0 and the view's own
    // width is used.
    const double w = section.contentView->bounds().width() > 0 ? section.contentView->bounds().width() : bounds().width();
    if (!section.views) {
        // Clears the former grid or the empty text. The loop runs over a copy because removing a
        // view changes the list of subviews it would be walking.
        for (const auto& old : std::vector<std::shared_ptr<View>>(section.contentView->subviews()))
            old->removeFromSuperview();
        section.views.emplace();
        // Three columns leave four equal gaps. At a width of 320 the gap is (320 - 240) / 4 = 20,
        // and the item at index 4, in column 1 and row 1, lands at x 20 + 100 = 120, y 100.
        const double gap = (w - 3 * AttendanceManageItem::kWidth) / 4;
        auto weak = weakSelf();
        Section AttendanceManageView::*which = &section == &in ? &AttendanceManageView::in : &AttendanceManageView::out;
        for (std::size_t i = 0; i < section.data.size(); ++i) {
            const auto column = static_cast<double>(i % 3), row = static_cast<double>(i / 3);
            auto item = AttendanceManageItem::create(
                { gap + (gap + AttendanceManageItem::kWidth) * column, AttendanceManageItem::kHeight * row, AttendanceManageItem::kWidth, AttendanceManageItem::kHeight });
            section.contentView->addSubview(item);
            section.views->push_back(item);
            // The tap keeps the position, not the person, and userClick looks it up in the data of
            // that moment. The data can be shorter by then, hence the range check there.
            const int index = static_cast<int>(i);
            // The bases 1000 and 6000 keep the tags of the two grids apart as long as the first
            // list has no more than 5000 people.
            item->logo->setTag(section.logoTagBase + index);
            item->logo->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, which, index](GestureRecognizer&) {
                if (auto self = weak.lock())
                    self->userClick((*self).*which, index);
            }));
            // Half of the picture's 60 points, which makes it a circle; the clipping is what cuts
            // the image to that shape.
            item->logo->layer()->setCornerRadius(30);
            item->logo->setClipsToBounds(true);
            const Json& person = section.data[i];
            if (!json::isNull(person)) {
                item->name->setText(json::text(person, "name"));
                item->logo->setImageWithURL(UserInfo::getImgUrl(json::member(person, "imageLogoUrl")), Image::imageNamed("user-logo"));
            }
            // Draws a line in the last point of a full row. Seven people get lines at y 99 and
            // 199, and the third row, with one person, gets none.
            if (i % 3 == 2) {
                auto line = std::make_shared<View>(Rect { 0, AttendanceManageItem::kHeight * row + 99, w, 1 });
                line->setBackgroundColor(Color::rgb(237, 237, 237));
                section.contentView->addSubview(line);
            }
        }
        refreshItems(section);
    }
    Rect frame = section.contentView->frame();
    // Set for reused items too, since closeData cut the height to 1. Seven people need three rows,
    // so 300.
    frame.size = { w, std::ceil(static_cast<double>(section.data.size()) / 3) * AttendanceManageItem::kHeight };
    section.contentView->setFrame(frame);
    refreshSelfFrame();
}

void AttendanceManageView::showEmpty(Section& section)
{
    for (const auto& old : std::vector<std::shared_ptr<View>>(section.contentView->subviews()))
        old->removeFromSuperview();
    // The items have just been taken out of the content view; if views kept them, showGrid would
    // take the grid as built and show nothing.
    section.views.reset();
    const double w = bounds().width();
    auto empty = attendanceLabel(13, Color::rgb(133, 133, 133), TextAlignment::Center, section.emptyText);
    empty->setFrame({ 0, 0, w, 30 });
    section.contentView->addSubview(empty);
    Rect frame = section.contentView->frame();
    frame.size = { w, 30 };
    section.contentView->setFrame(frame);
    refreshSelfFrame();
}

// Stacks everything from the present content heights, so callers set those first. With H for the
// count header, the first bar is at H + 9 and its grid at H + 53; a grid of 200 puts outBgView at
// H + 262, and a second grid of 100 makes the view H + 415 high. The scroll view learns the new
// height only if it is the direct parent.
void AttendanceManageView::refreshSelfFrame()
{
    const double w = bounds().width();
    in.itemBgView->setFrame({ 0, kHeaderHeight + kGap, w, kHeaderBarHeight });
    Rect inGrid = in.contentView->frame();
    in.contentView->setFrame({ 0, in.itemBgView->frame().maxY(), w, inGrid.height() });
    const double outGridHeight = out.contentView->frame().height();
    out.itemBgView->setFrame({ 0, 0, w, kHeaderBarHeight });
    out.contentView->setFrame({ 0, kHeaderBarHeight, w, outGridHeight });
    outBgView->setFrame({ 0, in.contentView->frame().maxY() + kGap, w, kHeaderBarHeight + outGridHeight });
    Rect own = frame();
    own.size.height = outBgView->frame().maxY() + kGap;
    setFrame(own);
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(superview()))
        scroll->setContentSize({ 0, own.height() - (isFromManController ? 48 : 0) });
}

// Entering checks everyone, leaving unchecks everyone; single choices made in between are lost.
// The redraw comes last because the confirm button's busy state depends on the new checks.
void AttendanceManageView::setEditing(Section& section, bool editing)
{
    section.editing = editing;
    section.itemCancelBtn->setHidden(!editing);
    section.itemAllBtn->setTitle(editing ? "取消" : "全选", ControlState::Normal);
    section.checks.assign(section.data.size(), editing);
    refreshItems(section);
    m_markBusy.redraw();
}

void AttendanceManageView::allSelClick(Section& section)
{
    if (!section.editing) {
        // Tested only on entering: resetData empties the data before it comes through here to
        // leave selection mode, and that must still work.
        if (section.data.empty())
            return;
        // Opens the section first, so that setEditing finds the items on which to show the check
        // boxes.
        if (!section.shown)
            showData(section);
        setEditing(section, true);
    } else {
        setEditing(section, false);
    }
}

void AttendanceManageView::refreshItems(Section& section)
{
    if (!section.views)
        return;
    for (std::size_t i = 0; i < section.views->size(); ++i) {
        auto& item = (*section.views)[i];
        item->check->setHidden(!section.editing);
        if (section.editing && i < section.checks.size())
            item->check->setCheck(section.checks[i]);
    }
}

void AttendanceManageView::userClick(Section& section, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= section.data.size())
        return;
    const auto i = static_cast<std::size_t>(index);
    // In selection mode a tap flips one person's check, which may free or block the confirm
    // button; otherwise it opens the card.
    if (section.editing) {
        if (i < section.checks.size())
            section.checks[i] = !section.checks[i];
        if (section.views && i < section.views->size())
            (*section.views)[i]->check->setCheck(section.checks[i]);
        m_markBusy.redraw();
    } else {
        showAlert(&section == &in, i);
    }
}

void AttendanceManageView::cancelClick(Section& section)
{
    // The selection stays as it is after sending: the reload that follows a success drops it,
    // while a refusal leaves it in place for another try.
    const std::vector<std::string> ids = checkedIds(section);
    if (ids.empty()) {
        ToastChannel::show(kNoneChecked);
        return;
    }
    opr(ids, section.direct);
}

void AttendanceManageView::opr(const std::vector<std::string>& ids, int direct)
{
    // Each person marked is a send of its own key; the request's answer ends them all, brings the
    // loading box down and is recorded whether or not this view is still in use.
    auto& ledger = SendLedger::shared();
    // A set, so a person named twice gives one key; starting the same key twice would ask the
    // ledger for a send that is already out.
    std::set<std::string> keys;
    for (const std::string& id : ids)
        keys.insert(markKey(Json(id)));
    if (keys.empty())
        return;
    // All keys are looked at before the first is started, so one busy person holds back the whole
    // marking and no ticket is left open by the early return.
    for (const std::string& key : keys)
        if (ledger.isBusy(key))
            return;
    std::vector<SendLedger::Ticket> others;
    for (const std::string& key : keys)
        others.push_back(*ledger.start(key));
    // The delegate is made with one ticket, so the others go into the callback, which finishes
    // them with the same answer, or with an empty Json when there is none.
    const SendLedger::Ticket first = others.front();
    others.erase(others.begin());
    std::string joined;
    for (const std::string& id : ids)
        joined += (joined.empty() ? "" : ",") + id;
    // The callback may run when the view is gone or has loaded the other list, so it gets copies
    // of the type, the flag and the overlay as they are at sending.
    const int markedType = type;
    const bool fromClass = isFromManController;
    auto delegate = LedgerSendDelegate::make(first, std::static_pointer_cast<BaseServiceDelegate>(weakSelf().lock()),
        [others, markedType, fromClass, box = progress](const Json* answer) {
            box->stop();
            for (const SendLedger::Ticket& ticket : others)
                SendLedger::shared().finish(ticket, answer ? *answer : Json());
            if (!answer || !ResponseEnvelope::hasSuccessResult(*answer))
                return;
            // Read by the pager's viewWillAppear, which clears the flag and loads its class choice
            // again.
            if (auto app = AppDelegate::shared(); app && fromClass)
                app->flags().isStuNeedRefresh = true;
            NotificationCenter::defaultCenter().post(kMarkedNotification, Json(markedType));
        });
    // Started before the request goes out, so the stop in the callback cannot come ahead of it.
    progress->start();
    std::make_shared<AttendanceService>(delegate)->update(AttendanceService::deviceDigest(), AttendanceRecord::userId(), AttendanceRecord::userType(),
        joined, type, direct);
}

void AttendanceManageView::showAlert(bool inSection, std::size_t index)
{
    const Section& section = inSection ? in : out;
    if (index >= section.data.size())
        return;
    isIn = inSection;
    // Person, direction and day are copied because the lists may be loaded again under the open
    // card, and the index would then mean someone else or nobody.
    m_cardPerson = section.data[index];
    m_cardDirect = inSection ? AttendanceService::directIn : AttendanceService::directOut;
    m_cardDate = nowDate;
    addView = std::make_shared<DialogBoxView>();
    alertView = AttendanceUserInfoPop::create({ 0, 0, 300, 240 });
    // The view owns the card and the card's buttons own these callbacks; a strong pointer in them
    // would close a cycle and keep the view alive.
    auto weak = weakSelf();
    PersonContactRecord::fillCard(*alertView, m_cardPerson, type == AttendanceService::teachersType, [weak](Button& button) {
        if (auto self = weak.lock())
            self->makeCall(button);
    });
    if (!inSection)
        alertView->leftBtn->setTitle("出园", ControlState::Normal);
    alertView->leftBtn->setTag(m_cardDirect);
    alertView->leftBtn->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock())
                self->alertOpr();
        },
        ControlEvent::TouchUpInside);
    alertView->rightBtn->setTag(static_cast<int>(index));
    alertView->rightBtn->addTarget(
        [weak](Control&) {
            if (auto self = weak.lock())
                self->showUserDetail();
        },
        ControlEvent::TouchUpInside);
    m_markBusy.watch(alertView->leftBtn, [weak] {
        auto self = weak.lock();
        return self && self->anyMarkBusy({ json::text(self->m_cardPerson, "userId") });
    });
    addView->setContainerView(alertView);
    addView->setOutsideTouchEnabled(true);
    addView->setUseMotionEffects(true);
    addView->show();
}

void AttendanceManageView::alertOpr()
{
    if (addView)
        addView->close();
    // Uses the copies made by showAlert. If the person is already being marked, opr returns
    // without sending anything.
    opr({ json::text(m_cardPerson, "userId") }, m_cardDirect);
}

void AttendanceManageView::showUserDetail()
{
    if (addView)
        addView->close();
    // Passes the day the card was opened with, even if a reload has changed nowDate since. Without
    // a navigation controller the card just closes.
    auto detail = std::make_shared<AttendanceUserDetailViewController>(m_cardDate, json::member(m_cardPerson, "userId"), Json(type));
    if (const auto& nav = AppDelegate::shared()->Nav1())
        nav->pushViewController(detail, true);
}

void AttendanceManageView::makeCall(Button& button)
{
    const std::string url = PersonContactRecord::dialUrl(button.currentTitle());
    if (!url.empty())
        Application::shared().openURL(url);
}

}
