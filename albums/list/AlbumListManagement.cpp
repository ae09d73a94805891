// The album list's management: the manage menu, delete mode over the albums the teacher may delete,
// the selection bar, and the name dialog of quick creation and of renaming custom albums.
#include "albums/list/AddAlbumView.h"
#include "albums/list/AlbumListViewController.h"
#include "albums/requests/PhotoService.h"
#include "core/shell/AppSeams.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "core/network/LedgerSendDelegate.h"
#include "core/network/SendLedger.h"
#include "core/network/RecordChanges.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/popups/DialogBoxView.h"
#include "widgets/cells/ListEmptyView.h"
#include "widgets/popups/PopDialogView.h"
#include "widgets/popups/VorloPopView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr double albumBarSlide = 0.5;
constexpr double albumBarHeight = 55;
const std::string albumAddMenuTitle = "新建相册";
const std::string albumDeleteMenuTitle = "批量删除相册";

}

void AlbumListViewController::setManageImage(const std::string& name)
{
    if (rightBtn())
        rightBtn()->setBackgroundImage(Image::imageNamed(name), ControlState::Normal);
}

// The button has two roles. In delete mode it cancels; otherwise it opens a menu with the entries
// the user's permissions allow, and with no permission it does nothing.
void AlbumListViewController::manageBtnClickAction()
{
    if (m_isDelMode) {
        cancelClick();
        setManageImage("album-manage");
        // Delete mode replaced the list's albums with the deletable ones alone, so the full list
        // has to be fetched again.
        reloadList();
        return;
    }
    const bool canAdd = UserPermission::hasAlbumAddPermission();
    std::vector<std::string> titles;
    if (canAdd)
        titles.push_back(albumAddMenuTitle);
    if (UserPermission::hasAlbumDelPermission())
        titles.push_back(albumDeleteMenuTitle);
    if (titles.empty())
        return;
    auto menu = VorloPopView::initWithTitles(titles);
    auto weak = weakSelf();
    menu->clickBlock = [weak, canAdd](int index) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // The index counts the entries shown. With both permissions 0 is add and 1 is delete; with
        // only the delete permission its entry has index 0, and !canAdd sends it the right way.
        if (index == 1 || !canAdd) {
            screen->loadDeleteAlbumData();
            return;
        }
        ScreenArgs args(Json { { "type", 0 } });
        args.setOpener<AddAlbumDelegate>(std::static_pointer_cast<AddAlbumDelegate>(screen));
        auto add = AppSeams::shared().screens.make("AddAlbumViewController", args);
        if (auto navigation = screen->navigationController(); add && navigation)
            navigation->pushViewController(add, true);
    };
    menu->show();
}

// Delete mode does not start here: deletableAnswered starts it when a first page with albums
// arrives, so a failed request leaves the list in its former mode.
void AlbumListViewController::loadDeleteAlbumData()
{
    // The albums shown stay until the first deletable page comes.
    sendAlbumPage(m_pager.refresh(Json { { "deletable", true } }));
}

// When the pager has no further page to ask for, no answer will come to stop the footer, so it is
// stopped here.
void AlbumListViewController::footerLoadDeleteAlbumData()
{
    if (auto ask = m_pager.loadMore())
        sendAlbumPage(*ask);
    else
        m_albumList->footerEndRefreshing();
}

// Takes in a page of deletable albums. The refresh indicators stop first, so every way out below
// leaves them stopped.
void AlbumListViewController::deletableAnswered(const ListPager::Ask& ask, const Json& answer)
{
    endRefreshing();
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        m_pager.failed(ask);
        ToastChannel::show(json::text(answer, "failInfo"));
        return;
    }
    const Json& page = listOf(answer);
    m_pager.received(ask, page.size());
    if (page.empty()) {
        // An empty first page clears the list and shows the empty view without starting delete
        // mode; an empty later page only says that everything is loaded.
        if (ask.replaces) {
            showEmpty(noDeletableText, false);
            m_albumData = Json::array();
            m_albumCount = m_albumData;
            m_albumList->reloadData();
        } else {
            ToastChannel::show(allLoadedText);
        }
        return;
    }
    ListEmptyView::dismissFromSuperView(view());
    if (ask.replaces)
        m_albumData = Json::array();
    for (const Json& album : page)
        m_albumData.push_back(album);
    // m_albumCount has to equal m_albumData row for row, because checkedChange and albumCheck find
    // the album of a row in it.
    m_albumCount = m_albumData;
    if (ask.replaces) {
        // The first page starts delete mode, or keeps it after a pull-down, with no album flagged.
        setManageImage("album-cancel");
        m_isDelMode = true;
        hideDelPop();
        refreshCheck();
    }
    m_albumList->reloadData();
}

// Flags are kept by id and turned into rows only here, so they survive pages being added. With "7"
// flagged and albums 5, 7 and 9 on display the result is false, true, false.
std::vector<bool> AlbumListViewController::albumCheck() const
{
    std::vector<bool> flags;
    for (const Json& album : m_albumCount)
        flags.push_back(m_checkedIds.count(json::description(album, "id")) > 0);
    return flags;
}

// Counts flagged albums on display rather than the size of m_checkedIds, so an id without a row
// does not count.
int AlbumListViewController::checkedCount() const
{
    int count = 0;
    for (bool flag : albumCheck())
        count += flag ? 1 : 0;
    return count;
}

void AlbumListViewController::refreshCheck() { m_checkedIds.clear(); }

// The tag is the album's row. The selection bar follows each change: it shows the new count, or
// slides away when the last flag goes.
void AlbumListViewController::checkedChange(bool checked, int tag)
{
    if (tag < 0 || static_cast<std::size_t>(tag) >= m_albumCount.size())
        return;
    const std::string id = json::description(m_albumCount[static_cast<std::size_t>(tag)], "id");
    if (checked)
        m_checkedIds.insert(id);
    else
        m_checkedIds.erase(id);
    if (const int count = checkedCount(); count > 0)
        showDelPop(count);
    else
        hideDelPop();
}

void AlbumListViewController::showDelPop(int count)
{
    // The text is set before the early return, so a bar already on show still gets the new count.
    m_delPop->title()->setText(format("已选择%d个相册", static_cast<long long>(count)));
    if (m_delPopShown)
        return;
    m_delPopShown = true;
    const Size screen = Screen::main().size();
    auto bar = m_delPop;
    view()->bringSubviewToFront(bar);
    // The bar starts just below the screen and slides up: on a height of 667 its top moves from
    // 667 to 548.
    bar->setFrame({ 0, screen.height, screen.width, albumBarHeight });
    bar->setHidden(false);
    View::animate(albumBarSlide, [bar, screen] { bar->setFrame({ 0, screen.height - albumBarHeight - 64, screen.width, albumBarHeight }); });
}

void AlbumListViewController::hideDelPop()
{
    if (!m_delPopShown)
        return;
    // The flag changes before the slide starts, so a showDelPop during the half second sees the
    // bar as gone and brings it back.
    m_delPopShown = false;
    const Size screen = Screen::main().size();
    auto bar = m_delPop;
    auto weak = weakSelf();
    View::animate(albumBarSlide, [bar, screen] { bar->setFrame({ 0, screen.height, screen.width, albumBarHeight }); },
        [bar, weak](bool) {
            // If the bar was called back during the slide, m_delPopShown is true again, and hiding
            // it now would remove a bar in use.
            if (auto screen = weak.lock(); screen && !screen->m_delPopShown)
                bar->setHidden(true);
        });
}

// Ends the mode, the bar and the flags, but neither changes the manage button's picture nor
// fetches the full list; manageBtnClickAction does both after it.
void AlbumListViewController::leaveDeleteMode()
{
    m_isDelMode = false;
    hideDelPop();
    refreshCheck();
    m_albumList->reloadData();
}

void AlbumListViewController::cancelClick() { leaveDeleteMode(); }

// Removes an album deleted on any screen, so the list needs no new request. Other kinds of change
// are ignored.
void AlbumListViewController::albumChanged(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Deleted)
        return;
    const auto same = [&](const Json& album) { return json::text(album, "id") == change.id; };
    // held records whether this screen knew the album at all, as a flag or in either array; if
    // not, there is nothing to redraw.
    bool held = m_checkedIds.erase(change.id) > 0;
    // The two arrays are separate copies, so the album has to leave both or their rows would no
    // longer match.
    for (Json* albums : { &m_albumData, &m_albumCount }) {
        const auto kept = std::remove_if(albums->begin(), albums->end(), same);
        held = held || kept != albums->end();
        albums->erase(kept, albums->end());
    }
    if (!held)
        return;
    // With 4 and 7 flagged, the news about 4 keeps delete mode on, and the news about 7 empties
    // the flags and ends it.
    if (m_isDelMode && m_checkedIds.empty())
        leaveDeleteMode();
    else if (m_albumList)
        m_albumList->reloadData();
}

void AlbumListViewController::delClick()
{
    const int count = checkedCount();
    if (count == 0) {
        ToastChannel::show("请选中相册");
        return;
    }
    auto dialog = std::make_shared<PopDialogView>("提示", format("确定删除%d个相册？", static_cast<long long>(count)), "取消", "确定");
    auto weak = weakSelf();
    // The dialog holds the screen weakly, and delConfirmClick collects the ids anew when the user
    // confirms.
    dialog->rightBlock = [weak] {
        if (auto screen = weak.lock())
            screen->delConfirmClick();
    };
    dialog->show();
}

void AlbumListViewController::cancelConfirmClick() { m_delConfirmPop->setHidden(true); }

// With rows 5, 6 and 7, flagging 7 and then 5 gives "5,7". The fixed order matters because the
// text is part of the ledger key: the same selection gives the same key in whatever order it was
// tapped.
std::string AlbumListViewController::checkedAlbumIds() const
{
    // Exactly the flagged albums on display, in display order.
    std::string ids;
    for (const Json& album : m_albumCount) {
        const std::string id = json::description(album, "id");
        if (m_checkedIds.count(id))
            ids += (ids.empty() ? "" : ",") + id;
    }
    return ids;
}

// The delete button is off only while a delete of exactly the present selection is out. Another
// selection makes another key and leaves it on, as does an empty one.
void AlbumListViewController::showDeleteBusy()
{
    const std::string ids = checkedAlbumIds();
    if (m_delPop && m_delPop->delButton())
        m_delPop->delButton()->setEnabled(ids.empty() || !SendLedger::shared().isBusy(SendLedger::key("deleteAlbum", ids)));
}

void AlbumListViewController::delConfirmClick()
{
    const std::string ids = checkedAlbumIds();
    if (ids.empty())
        return;
    // The same albums are deleted once while that delete is out, however often it is confirmed;
    // the delete bar is off until its answer.
    auto user = UserInfo::sharedUserInfo();
    // Every list hears each album gone, whichever screen sent it and whether or not it is still there.
    LedgerSendDelegate::send<PhotoService>(SendLedger::key("deleteAlbum", ids), serviceDelegate(),
        [&](PhotoService& service) { service.delAlbum(PhotoService::deviceDigest(), user->userId, user->userType, ids); },
        RecordChanges::toldOnSuccess(RecordChanges::eachOf(RecordChanges::kAlbum, ids, RecordChanges::What::Deleted)));
    // Turns the button off at once; the ledger observer set up in watchDecisions calls this again
    // on later news of a delete.
    showDeleteBusy();
}

// The name dialog ----------------------------------------------------------------------------------

void AlbumListViewController::addAlbumClick()
{
    cancelClick();
    addAlertShow("新建相册名称");
}

void AlbumListViewController::addAlertShow(const std::string& label) { showDialog(label, DialogAction::Create); }

// Builds the name dialog for both creating and renaming. The action is stored because the button
// and the return key read it later to choose between addAlbumOpr and EditAlbumName.
void AlbumListViewController::showDialog(const std::string& label, DialogAction action)
{
    m_dialogAction = action;
    AddAlbumView::registerLayout();
    m_addView = AddAlbumView::initWithFrame({ 0, 0, 250, 130 });
    // Without a field and a button the dialog could take no name, so nothing is shown.
    if (!m_addView || !m_addView->inputText || !m_addView->addAlbumBtn)
        return;
    m_addView->layer()->setCornerRadius(10);
    m_alertTitle = std::make_shared<Label>(Rect { 10, 0, 200, 40 });
    m_alertTitle->setText(label);
    m_alertTitle->setFont(Font::systemFont(15));
    m_addView->addSubview(m_alertTitle);
    m_addView->inputText->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self()));
    auto weak = weakSelf();
    // The delegate is asked before an edit and this handler runs after it; together they keep the
    // name within nameLimit.
    m_addView->inputText->addTarget([weak](Control&) {
        if (auto screen = weak.lock())
            screen->handleTextFieldChange();
    }, ControlEvent::EditingChanged, this);
    // The view is made anew for each dialog, so this change to the button does not carry over to
    // the next creation.
    if (action == DialogAction::Rename) {
        m_addView->addAlbumBtn->setBackgroundImage(nullptr, ControlState::Normal);
        m_addView->addAlbumBtn->setTitle("确定", ControlState::Normal);
    }
    m_addView->addAlbumBtn->addTarget([weak](Control&) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (screen->m_dialogAction == DialogAction::Rename)
            screen->EditAlbumName();
        else
            screen->addAlbumOpr();
    }, ControlEvent::TouchUpInside, this);

    m_alertView = std::make_shared<DialogBoxView>();
    m_alertView->setContainerView(m_addView);
    // The box gets no buttons of its own because addAlbumBtn inside the view confirms; a touch
    // outside closes the dialog without sending.
    m_alertView->setButtonTitles({});
    m_alertView->setOutsideTouchEnabled(true);
    m_alertView->setUseMotionEffects(true);
    m_alertView->show();
}

void AlbumListViewController::closeDialog()
{
    if (m_alertView)
        m_alertView->close();
}

bool AlbumListViewController::textFieldShouldReturn(TextField&)
{
    if (m_dialogAction == DialogAction::Rename)
        EditAlbumName();
    else
        addAlbumOpr();
    return true;
}

bool AlbumListViewController::shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& replacement)
{
    // The test looks at the present length, not the resulting one: at one unit below the limit a
    // paste of five passes, and handleTextFieldChange cuts it. An empty replacement is a deletion
    // and passes, so a full field can still be shortened.
    if (replacement.empty() || utf16Length(field.text()) < static_cast<std::size_t>(nameLimit))
        return true;
    ToastChannel::show(m_IsPrivateAlbum ? std::string("最多输入10字！") : format("最多输入%d个字", static_cast<long long>(nameLimit)));
    return false;
}

void AlbumListViewController::handleTextFieldChange()
{
    if (!m_addView || !m_addView->inputText)
        return;
    const auto& field = m_addView->inputText;
    if (utf16Length(field->text()) <= static_cast<std::size_t>(nameLimit))
        return;
    // The cut text is within the limit, so another change event would stop at the check above.
    field->setText(utf16Prefix(field->text(), nameLimit));
    ToastChannel::show(format("最多输入%d个字", static_cast<long long>(nameLimit)));
}

// Sends a new album's name after checking it. Unlike EditAlbumName it refuses an empty name, and a
// name of exactly nameLimit units is accepted.
void AlbumListViewController::addAlbumOpr()
{
    const std::string name = m_addView && m_addView->inputText ? m_addView->inputText->text() : std::string();
    if (name.empty()) {
        ToastChannel::show("请输入相册名称");
        return;
    }
    if (utf16Length(name) > static_cast<std::size_t>(nameLimit)) {
        ToastChannel::show(format("相册名称不超过%d个字符", static_cast<long long>(nameLimit)));
        return;
    }
    // m_addView cannot be null here, since without it the name would be empty and the method would
    // have returned.
    m_addView->endEditing(true);
    auto user = UserInfo::sharedUserInfo();
    m_service->addAlbum(PhotoService::deviceDigest(), user->userId, user->userType, name, user->schoolId, user->userId, user->userName, "");
}

}
