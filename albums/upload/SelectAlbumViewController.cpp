/*
 * Runs a paged, single-choice table of albums. loadPhotoData sends a page request that carries its
 * ListPager ask, and a reply or error must be matched to an ask before it may touch the list, so
 * one that matches nothing is dropped. Accepted rows collect in m_zoneContentArr, which the table
 * callbacks read, and the marked row is worked out again after each page that brings rows. A tap
 * reports the album to the weakly held delegate and then pops the screen.
 */
#include "albums/upload/SelectAlbumViewController.h"

#include "albums/list/AlbumListViewController.h"
#include "albums/requests/PhotoService.h"
#include "albums/upload/SelectAlbumCell.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace vorlo {

SelectAlbumViewController::SelectAlbumViewController(Json selectAlbumId)
    : SchoolPhotoBaseViewController({}, {})
    , m_selectAlbumId(std::move(selectAlbumId))
{
}

void SelectAlbumViewController::viewDidLoad()
{
    // Comes first, since the factory registered below calls create, which needs the layout to
    // return a row with views.
    SelectAlbumCell::registerLayout();
    SchoolPhotoBaseViewController::viewDidLoad();
    m_photoTable->removeHeader();
    m_photoTable->setRowHeight(SelectAlbumCell::height);
    m_photoTable->registerClass([](const std::string&) { return SelectAlbumCell::create(); }, SelectAlbumCell::nibName);
    m_selectIndex = -1;
    titleLabel()->setText(title);
    const bool canCreate = UserPermission::hasAlbumAddPermission();
    if (canCreate)
        addRightButtonWithSourceImage("album-create");
    rightBtn()->setHidden(!canCreate);
}

void SelectAlbumViewController::loadPhotoData(const ListPager::Ask& ask)
{
    m_photoService->setParam(ask.carried());
    m_photoService->getCanUploadAlbum(ask.page);
}

int SelectAlbumViewController::selectAlbumIndex() const
{
    if (m_selectAlbumId.is_null() || json::description(m_selectAlbumId).empty())
        return -1;
    // With 44 chosen and rows holding the ids 12, 44 and 51, the result is 1: the row's index, not
    // the id.
    const long long wanted = json::integerValue(m_selectAlbumId);
    for (std::size_t i = 0; i < m_zoneContentArr.size(); ++i) {
        if (json::integerValue(m_zoneContentArr[i], "id") == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

void SelectAlbumViewController::dataComplete(const Json& result, int tag)
{
    if (tag != PhotoService::canUploadAlbumTag)
        return;
    auto ask = m_photoPager.askOf(result);
    if (!ask)
        return;
    endRefreshing();
    const Json& list = json::member(result, "resultInfo");
    if (!ResponseEnvelope::hasSuccessResult(result)) {
        m_photoPager.failed(*ask);
        ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // An answer without an array is reported to the pager as zero rows, just like an empty page.
    m_photoPager.received(*ask, list.is_array() ? list.size() : 0);
    if (list.is_array() && !list.empty()) {
        ListEmptyView::dismissFromSuperView(view());
        // A replacing page clears the old rows only once it has brought new ones; other pages are
        // added to the rows already held.
        if (ask->replaces)
            m_zoneContentArr = Json::array();
        ListPager::appendNew(m_zoneContentArr, list, "id");
        // Searched again over the whole list, because the chosen album may arrive only with a
        // later page; until then the index is -1 and no row is marked.
        m_selectIndex = selectAlbumIndex();
        m_photoTable->reloadData();
    } else if (ask->replaces) {
        const Size screen = Screen::main().size();
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, view());
    } else {
        ToastChannel::show(AlbumListViewController::allLoadedText);
    }
}

void SelectAlbumViewController::dataFailed(const Json& error, int)
{
    // The tag is ignored here; the ask alone decides whether the error belongs to this list.
    auto ask = m_photoPager.askOf(error);
    if (!ask)
        return;
    m_photoPager.failed(*ask);
    ToastChannel::show(PhotoService::networkFailureToast);
    endRefreshing();
}

void SelectAlbumViewController::rightButtonClickAction()
{
    ScreenArgs args(Json { { "type", 0 } });
    // shared_from_this yields a base pointer, which must go down to this class before it can go up
    // to AddAlbumDelegate. As opener, this screen refreshes its list when addComplete is called.
    args.setOpener<AddAlbumDelegate>(std::static_pointer_cast<AddAlbumDelegate>(std::static_pointer_cast<SelectAlbumViewController>(shared_from_this())));
    auto add = AppSeams::shared().screens.make("AddAlbumViewController", args);
    if (auto navigation = navigationController(); add && navigation)
        navigation->pushViewController(add, true);
}

std::shared_ptr<TableViewCell> SelectAlbumViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SelectAlbumCell>(tableView.dequeueReusableCellWithIdentifier(SelectAlbumCell::nibName, indexPath));
    // A cell that create made without views has no albumName and is returned unfilled, as is a
    // cell for a row outside the list.
    if (!cell || !cell->albumName || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_zoneContentArr.size())
        return cell;
    const Json& album = m_zoneContentArr[static_cast<std::size_t>(indexPath.row)];
    cell->albumLogo->setImageWithURL(UserInfo::getImgUrl(json::member(album, "logo")), Image::imageNamed("default-image-small"));
    cell->albumName->setTitle(json::text(album, "name"), ControlState::Normal);
    // The null image matters on a reused cell: it removes the mark left by the album shown there
    // before.
    cell->albumName->setImage(AlbumListViewController::hasNewPhoto(album) ? Image::imageNamed("photo_new") : nullptr, ControlState::Normal);
    cell->num->setText(format("共%@张", json::text(album, "photoNumber")));
    cell->selectIcon->setImage(Image::imageNamed(indexPath.row == m_selectIndex ? "choose_02" : "choose_01"));
    return cell;
}

std::optional<double> SelectAlbumViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return SelectAlbumCell::height; }

void SelectAlbumViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_zoneContentArr.size())
        return;
    m_selectIndex = indexPath.row;
    m_photoTable->reloadData();
    // Copied, so that the id passed on stays valid even if the delegate's handler changes the
    // list.
    const Json album = m_zoneContentArr[static_cast<std::size_t>(indexPath.row)];
    if (auto chosen = delegate())
        chosen->selectAlbumResult(json::description(album, "name"), json::member(album, "id"));
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

}
