// The album list's second tab: the custom albums with their order states, the teacher's summary bar
// and order card, the parent's renaming and buy button.
#include "albums/list/AddAlbumView.h"
#include "albums/list/AlbumCell.h"
#include "albums/list/AlbumListViewController.h"
#include "albums/requests/PhotoService.h"
#include "albums/requests/PrivateAlbumService.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/SendLedger.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/shell/ScreenArgs.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace vorlo {

namespace {

constexpr const char* customSelectedTab = "attendance_tab_selected.jpg";
constexpr const char* customNormalTab = "attendance_tab_normal.jpg";
constexpr int customBuyProductId = 6;

// userType is read as an integer and 1 selects the teacher's view; any other value takes the
// parent's path in the cells and on opening an album. The buy button tests for 0 instead.
bool customTabForTeacher() { return json::integerValue(UserInfo::sharedUserInfo()->userType) == 1; }

std::shared_ptr<Label> customLabel(const Rect& frame, const std::string& text, double size, const Color& color = Color::black())
{
    auto made = std::make_shared<Label>(frame);
    made->setText(text);
    made->setFont(Font::systemFont(size));
    made->setTextColor(color);
    return made;
}

// Half the height as corner radius gives fully round ends: a height of 30 gives a radius of 15.
std::shared_ptr<Button> customPillButton(const Rect& frame, const std::string& title, const Color& color)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(16));
    button->setBackgroundColor(color);
    button->layer()->setCornerRadius(frame.height() / 2);
    return button;
}

}

void AlbumListViewController::addTabButtons()
{
    const Size screen = Screen::main().size();
    // The tag reaches titleClick through the handler's capture: 1 for the first tab and 2 for the
    // custom one. The handler holds the screen weakly, so the button, which the screen owns, does
    // not keep it alive in turn.
    auto make = [this, &screen](int tag, const std::string& text, double x) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { x, 0, screen.width / 2, 50 });
        button->setTitle(text, ControlState::Normal);
        button->setTitleColor(Color::black(), ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->setTag(tag);
        auto weak = weakSelf();
        button->addTarget([weak, tag](Control&) {
            if (auto list = weak.lock())
                list->titleClick(tag);
        }, ControlEvent::TouchUpInside, this);
        view()->addSubview(button);
        return button;
    };
    m_bt1 = make(1, "幼儿园相册", 0);
    m_bt2 = make(2, "定制相册", screen.width / 2);
    // Only the pictures are set here; the grid's frame, m_IsPrivateAlbum and the bars change in
    // titleClick.
    setTabBackgrounds(false);
}

// Each tab has its own button, but the two pictures are shared and swapped, so exactly one button
// looks selected. Nothing happens until both buttons exist.
void AlbumListViewController::setTabBackgrounds(bool customSelected)
{
    if (!m_bt1 || !m_bt2)
        return;
    m_bt1->setBackgroundImage(Image::imageNamed(customSelected ? customNormalTab : customSelectedTab), ControlState::Normal);
    m_bt2->setBackgroundImage(Image::imageNamed(customSelected ? customSelectedTab : customNormalTab), ControlState::Normal);
}

void AlbumListViewController::addSummaryBar()
{
    const Size screen = Screen::main().size();
    // On a screen 667 points high the bar's top is at 563 and its bottom at 603. It starts hidden,
    // and titleClick shows it with the custom tab. Other methods check m_bottomView for null, so
    // they work without a bar.
    m_bottomView = std::make_shared<View>(Rect { 0, screen.height - 40 - 64, screen.width, 40 });
    m_bottomView->setBackgroundColor(Color::whiteColor());
    m_bottomView->setHidden(true);
    auto arrow = std::make_shared<ImageView>(Rect { screen.width - 30, 10, 20, 20 });
    arrow->setImage(Image::imageNamed("problem-right-arrow"));
    m_bottomView->addSubview(arrow);
    // The text stays empty until customAlbumsAnswered fills in the order counts.
    m_dingDanShu = customLabel({ 10, 0, screen.width, 40 }, "", 14);
    m_bottomView->addSubview(m_dingDanShu);
    auto weak = weakSelf();
    m_bottomView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto list = weak.lock())
            list->tapBegin();
    }));
    view()->addSubview(m_bottomView);
}

void AlbumListViewController::tapBegin()
{
    auto screen = AppSeams::shared().screens.make("ApplyHistoryViewController", ScreenArgs());
    if (auto navigation = navigationController(); screen && navigation)
        navigation->pushViewController(screen, true);
}

// The button is made once and kept in m_addPhotoButton. showCustomEmptyState may have taken it out
// of the view, so each call unhides it and adds it again, above the empty view put up just before.
void AlbumListViewController::showBuyButton()
{
    if (!m_addPhotoButton) {
        const Size screen = Screen::main().size();
        m_addPhotoButton = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width / 2 - 75, 80, 150, 40 });
        m_addPhotoButton->setTitle("购买相册", ControlState::Normal);
        m_addPhotoButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        m_addPhotoButton->setBackgroundColor(Color::rgb(7, 205, 126));
        m_addPhotoButton->layer()->setCornerRadius(6);
        auto weak = weakSelf();
        m_addPhotoButton->addTarget([weak](Control&) {
            if (auto list = weak.lock())
                list->buyButtonClickAction();
        }, ControlEvent::TouchUpInside, this);
    }
    m_addPhotoButton->setHidden(false);
    view()->addSubview(m_addPhotoButton);
}

void AlbumListViewController::buyButtonClickAction()
{
    ScreenArgs args(Json { { "productId", customBuyProductId },
        { "productName", Bundle::localizedString("kVorloViewTextAlbumProduct", "", "VorloLocal") } });
    auto screen = AppSeams::shared().screens.make("AlbumProductViewController", args);
    // The push needs both a made screen and a navigation controller; without either the tap does
    // nothing.
    if (auto navigation = navigationController(); screen && navigation)
        navigation->pushViewController(screen, true);
}

// Both tabs share the one grid, m_albumList. A switch therefore changes its frame, the bars and
// m_IsPrivateAlbum first and reloads the grid last, when all of these agree with the chosen tab.
void AlbumListViewController::titleClick(int tag)
{
    const Size screen = Screen::main().size();
    auto bar = searchbar();
    if (tag == 1) {
        // The buy button belongs to the custom tab and is only hidden here, not removed, so that
        // coming back can unhide it.
        if (m_addPhotoButton && !m_addPhotoButton->isHidden())
            m_addPhotoButton->setHidden(true);
        // The grid starts 44 points lower than on the custom tab, where the search bar is hidden
        // and the grid begins at 50.
        m_albumList->setFrame({ 0, 94, screen.width, screen.height - 64 });
        bar->setHidden(false);
        setTabBackgrounds(false);
        m_IsPrivateAlbum = false;
        if (m_bottomView)
            m_bottomView->setHidden(true);
        showManageButton();
        if (!m_albumData.empty()) {
            ListEmptyView::dismissFromSuperView(view());
        } else {
            // The search bar was shown a few lines above; with no albums to search it is hidden
            // again.
            bar->setHidden(true);
            showEmpty(emptyAlbumsText, false);
        }
        m_albumList->reloadData();
        return;
    }
    // Tags other than 1 and 2 change nothing.
    if (tag != 2)
        return;
    // This has to come before showCustomEmptyState, which has the last word: it takes the button
    // out of the view when there are albums.
    if (m_addPhotoButton && m_addPhotoButton->isHidden())
        m_addPhotoButton->setHidden(false);
    m_albumList->setFrame({ 0, 50, screen.width, screen.height - 64 });
    bar->setHidden(true);
    setTabBackgrounds(true);
    m_IsPrivateAlbum = true;
    if (m_bottomView)
        m_bottomView->setHidden(false);
    // The manage button acts on the albums of the first tab, so it is hidden here; the branch for
    // tag 1 calls showManageButton for it.
    if (rightBtn())
        rightBtn()->setHidden(true);
    showCustomEmptyState();
    m_albumList->reloadData();
}

// Shows either the custom albums or the empty view, and is called only while the custom tab is
// chosen. Users whose userType is 0 also get the buy button over the empty view, and it goes away
// as soon as an album is there.
void AlbumListViewController::showCustomEmptyState()
{
    const Size screen = Screen::main().size();
    if (!m_customAlbumArr.empty()) {
        if (m_addPhotoButton)
            m_addPhotoButton->removeFromSuperview();
        ListEmptyView::dismissFromSuperView(view());
    } else {
        // The empty view starts below the tabs and ends at screen.height - 64: on a height of 667
        // it is 553 high and ends at 603, the same line as the summary bar's bottom.
        ListEmptyView::show({ 0, 50, screen.width, screen.height - 114 }, view(), true);
        ListEmptyView::setTitleText(emptyAlbumsText);
        if (json::integerValue(UserInfo::sharedUserInfo()->userType) == 0)
            showBuyButton();
    }
    // The empty view covers the bar's area and was added later, so the bar has to be raised or it
    // could be neither seen nor tapped.
    if (m_bottomView)
        view()->bringSubviewToFront(m_bottomView);
}

// The custom albums shown stay until the first page comes; a page under way is superseded.
void AlbumListViewController::reloadData() { sendCustomQuery(m_customPager.refresh()); }

// Sends the request for one page of custom albums. The ask is set as the service's param before
// the call, because customAlbumsAnswered needs an ask to tell a first page, which replaces the
// list, from a further one.
void AlbumListViewController::sendCustomQuery(const ListPager::Ask& ask)
{
    auto user = UserInfo::sharedUserInfo();
    m_PrivateAlbumServ->setParam(ask.carried());
    m_PrivateAlbumServ->getPrivateAlbum(PhotoService::deviceDigest(), user->account, json::integerValue(user->userId),
        json::integerValue(user->userType), ask.page, m_isDone);
}

// Takes in one page of custom albums. On failure the pager is told, the albums on display stay and
// the server's failInfo is shown. On success the counts, the pager and the list are updated before
// the grid reloads.
void AlbumListViewController::customAlbumsAnswered(const ListPager::Ask& ask, const Json& answer)
{
    if (!ResponseEnvelope::hasSuccessResult(answer)) {
        m_customPager.failed(ask);
        endRefreshing();
        ToastChannel::show(json::text(answer, "failInfo"));
        return;
    }
    const Json& info = json::member(answer, "resultInfo");
    // Each successful page refreshes the counts: 2, 5 and 1 give "进行中：2单  已完成：5单  已拒绝：1单". The
    // label exists only where addSummaryBar has run.
    if (m_dingDanShu)
        m_dingDanShu->setText(format("进行中：%d单  已完成：%d单  已拒绝：%d单", json::integerValue(info, "inProgressNum"),
            json::integerValue(info, "isCompletedNum"), json::integerValue(info, "isRejectNum")));
    const Json& albums = json::member(info, "albums");
    // The pager gets the raw size of the array, including entries that are skipped below for not
    // being objects, so its count follows what the server sent. A missing or malformed list counts
    // as 0.
    m_customPager.received(ask, albums.is_array() ? albums.size() : 0);
    // The old albums go only now, after the answer proved good, which is why a failed refresh
    // leaves them on display. A further page skips this and is appended.
    if (ask.replaces)
        m_customAlbumArr.clear();
    std::vector<CustomAlbumMode> page;
    if (albums.is_array())
        for (const Json& album : albums)
            if (album.is_object())
                page.emplace_back(album);
    // An album the server sent without its id reads as 0: such albums are all kept.
    ListPager::appendNew(m_customAlbumArr, std::move(page), [](const CustomAlbumMode& album) { return album.albumId != 0 ? Json(album.albumId) : Json(); });
    // The custom tab chosen before its albums came shows them, or its empty view, now.
    if (m_IsPrivateAlbum)
        showCustomEmptyState();
    m_albumList->reloadData();
    endRefreshing();
}

// Fills a cell for one custom album. Cells are reused, so whatever an earlier row may have left
// (check box, shade, name image, buttons, handlers, recognizers) is reset first, and then the
// branch for the album's state turns on what it needs. A row outside the list leaves the cell
// untouched.
void AlbumListViewController::configureCustomCell(AlbumCell& cell, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_customAlbumArr.size())
        return;
    const CustomAlbumMode& album = m_customAlbumArr[static_cast<std::size_t>(row)];
    const bool teacher = customTabForTeacher();
    cell.checkBox->setHidden(true);
    cell.maskView->setHidden(true);
    cell.title->setTitle(album.albumName, ControlState::Normal);
    cell.title->setImage(nullptr, ControlState::Normal);
    // Teachers see ten more than photoNum: 20 reads as 30 for them and as 20 for parents.
    // showOrderCard adds the same ten, so the two have to change together. The number is widened
    // to long long before the addition.
    cell.readNum->setText(format("相片：%d", teacher ? static_cast<long long>(album.photoNum) + 10 : static_cast<long long>(album.photoNum)));
    cell.photo->setImageWithURL(UserInfo::getOssImgUrl(album.albumLogoUrl), Image::imageNamed("user-logo"));
    for (const auto& button : { cell.agreeBt, cell.cakanBt }) {
        button->setHidden(true);
        button->layer()->setCornerRadius(5);
        button->setClipsToBounds(true);
        // Handlers are registered with this screen as their owner. Without the removal a reused
        // button would still run the handler of its former row besides the new one.
        button->removeTarget(this);
    }
    // The loop runs over a copy because each removal changes the cell's own list. Without this
    // step a reused cell would gather one long press for each row it has shown.
    for (const auto& recognizer : std::vector(cell.gestureRecognizers()))
        cell.removeGestureRecognizer(recognizer);

    // The branches below compare this text, not the status number, so a change of wording in
    // statusText has to be made here too. An empty text hides the label.
    const std::string status = CustomAlbumMode::statusText(album.status, teacher ? 1 : 0);
    cell.stateLabel->setText(status);
    cell.stateLabel->setHidden(status.empty());
    auto weak = weakSelf();
    // A pending album gives the teacher the accept and view buttons in place of the state label.
    if (teacher && status == "待受理") {
        cell.stateLabel->setHidden(true);
        cell.agreeBt->setHidden(false);
        cell.cakanBt->setHidden(false);
        cell.agreeBt->setTag(row);
        cell.cakanBt->setTag(row);
        // The handler captures the row, which is why a reused cell needs new handlers each time.
        // The row is checked again in agreeBtClick, since the list can change between drawing and
        // tapping.
        cell.agreeBt->addTarget([weak, row](Control&) {
            if (auto list = weak.lock())
                list->agreeBtClick(row);
        }, ControlEvent::TouchUpInside, this);
        // A decision on this album that is out keeps its agree off until the answer.
        cell.agreeBt->setEnabled(!SendLedger::shared().isBusy(PrivateAlbumService::decisionKey(album.albumId)));
        cell.cakanBt->addTarget([weak, row](Control&) {
            if (auto list = weak.lock())
                list->cakanBtClick(row);
        }, ControlEvent::TouchUpInside, this);
    } else if (teacher && status == "已驳回") {
        cell.stateLabel->setTextColor(Color::black());
        cell.stateLabel->setBackgroundColor(Color::rgb(204, 204, 204));
    } else if (status == "进行中") {
        // Both teachers and parents reach this branch, so an album in progress shows its state to
        // either, and a parent gets no long press on it.
        cell.stateLabel->setTextColor(Color::whiteColor());
        cell.stateLabel->setBackgroundColor(Color::rgb(27, 199, 107));
    } else if (!teacher) {
        // For a parent each state other than in progress ends here: the label is hidden and a long
        // press offers renaming.
        cell.stateLabel->setHidden(true);
        auto press = std::make_shared<LongPressGestureRecognizer>([weak, row](GestureRecognizer& gesture) {
            auto list = weak.lock();
            // One long press reports several states, such as its beginning and its end. Acting
            // only on Began opens the dialog once for each press.
            if (list && gesture.state() == GestureState::Began)
                list->longPressToDo(row);
        });
        press->setMinimumPressDuration(1.0);
        cell.addGestureRecognizer(press);
    }
}

// Opens the photo list of a custom album, unless its status bars this user: teachers cannot open
// status 2, and parents cannot open 4 to 7. An album with status 3 opens for both, and one with
// status 5 only for the teacher.
void AlbumListViewController::openCustomAlbum(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_customAlbumArr.size())
        return;
    const CustomAlbumMode& album = m_customAlbumArr[static_cast<std::size_t>(index)];
    if (customTabForTeacher() && album.status == 2)
        return;
    if (!customTabForTeacher() && album.status >= 4 && album.status <= 7)
        return;
    ScreenArgs args(Json { { "selectId", std::to_string(album.albumId) }, { "selectName", album.albumName }, { "isPrivateAlbum", true },
        { "customAlbumPhotoSize", album.photoNum }, { "albumStatus", album.status }, { "orderNo", album.orderNo } });
    // The screen gets its own copy of the album, so clearing or refilling m_customAlbumArr on a
    // refresh does not touch the record it works with.
    args.setRecord(std::make_shared<CustomAlbumMode>(album));
    auto screen = AppSeams::shared().screens.make("PhotoListViewController", args);
    if (auto navigation = navigationController(); screen && navigation)
        navigation->pushViewController(screen, true);
}

// Takes over a rename announced through RecordChanges, without asking the server for the list
// again. Other kinds of change are ignored.
void AlbumListViewController::customAlbumChanged(const RecordChanges::Change& change)
{
    if (change.what != RecordChanges::What::Renamed)
        return;
    // Change ids are text while albumId is a number, so the number is converted: 12 matches "12".
    const auto found = std::find_if(m_customAlbumArr.begin(), m_customAlbumArr.end(),
        [&](const CustomAlbumMode& album) { return std::to_string(album.albumId) == change.id; });
    if (found == m_customAlbumArr.end())
        return;
    found->albumName = json::text(change.values, "albumName");
    // The new name is stored in any case; the grid is redrawn only while it shows the custom
    // albums, and titleClick reloads it when the tab is chosen later.
    if (m_IsPrivateAlbum && m_albumList)
        m_albumList->reloadData();
}

// Sends a decision on the album held in m_cakanModelData, which the caller has to have set before.
// A true result reloads the grid, and configureCustomCell then sets the agree button from the
// ledger's busy state.
void AlbumListViewController::sendCustomStatus(int status)
{
    if (PrivateAlbumService::sendAlbumStatus(m_cakanModelData.albumId, status, serviceDelegate()) && m_albumList)
        m_albumList->reloadData();
}

// Subscribes to album changes, custom album changes and the send ledger, and keeps what each
// subscription returns in a member. All three are given only a weak reference, so none keeps the
// screen alive.
void AlbumListViewController::watchDecisions()
{
    auto weak = weakSelf();
    m_albumChanges = RecordChanges::shared().hear(RecordChanges::kAlbum, weak, &AlbumListViewController::albumChanged);
    m_customAlbumChanges = RecordChanges::shared().hear(RecordChanges::kCustomAlbum, weak, &AlbumListViewController::customAlbumChanged);
    // The ledger reports keys of many kinds, so the prefix sorts them: a decision reloads the grid
    // to set the agree buttons anew, and a delete updates the delete button. News can come before
    // the grid exists, hence the check of m_albumList.
    m_decisionsWatch = SendLedger::shared().observe([weak](const std::string& key, const Json&) {
        auto list = weak.lock();
        if (list && key.starts_with("albumDecision:") && list->m_albumList)
            list->m_albumList->reloadData();
        if (list && key.starts_with("deleteAlbum:"))
            list->showDeleteBusy();
    });
}

// Accepts straight from the cell, without the order card. The row is checked because the list may
// have become shorter since the cell was filled.
void AlbumListViewController::agreeBtClick(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_customAlbumArr.size())
        return;
    m_cakanModelData = m_customAlbumArr[static_cast<std::size_t>(index)];
    sendCustomStatus(CustomAlbumMode::statusAccepted);
}

void AlbumListViewController::cakanBtClick(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_customAlbumArr.size())
        return;
    // A copy is kept, so the card's buttons decide on the album shown even when a refresh changes
    // the list beneath the card.
    m_cakanModelData = m_customAlbumArr[static_cast<std::size_t>(index)];
    showOrderCard(m_cakanModelData);
}

// Puts the order card over the whole window, above a shade that closes it when tapped. The card's
// two buttons work on m_cakanModelData, which cakanBtClick sets to the same album beforehand.
void AlbumListViewController::showOrderCard(const CustomAlbumMode& album)
{
    const Size screen = Screen::main().size();
    auto app = AppDelegate::shared();
    // The app's window is preferred, with the window of this screen's view as fallback. Hosting
    // the shade in a window lets it cover the bars around this view too; with no window there is
    // no card.
    std::shared_ptr<View> host = app && app->window() ? app->window() : std::static_pointer_cast<View>(view()->window());
    if (!host)
        return;
    m_cakanBgView = std::make_shared<View>(Rect { 0, 0, screen.width, screen.height });
    m_cakanBgView->setBackgroundColor(Color::rgb(107, 107, 107, 0.8));
    auto weak = weakSelf();
    m_cakanBgView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto list = weak.lock())
            list->cakanBgViewClick();
    }));
    const double cardWidth = screen.width - 40;
    // On a screen of 375 by 667 the card is 335 wide and reaches from 233.5 to 443.5.
    auto card = std::make_shared<View>(Rect { 20, screen.height / 2 - 100, cardWidth, 210 });
    card->setBackgroundColor(Color::whiteColor());
    card->layer()->setCornerRadius(5);
    m_cakanBgView->addSubview(card);

    auto logo = std::make_shared<ImageView>(Rect { 10, 10, 40, 40 });
    logo->layer()->setCornerRadius(20);
    logo->setClipsToBounds(true);
    logo->setImageWithURL(UserInfo::getImgUrl(album.imageLogoUrl), Image::imageNamed("user-logo"));
    card->addSubview(logo);
    card->addSubview(customLabel({ 60, 10, cardWidth - 70, 20 }, album.customerName, 14));
    // The last three UTF-16 units are cut off, which takes the seconds from a time such as
    // "2020-01-02 10:20:30" and leaves "2020-01-02 10:20". The test for fewer than 3 keeps the
    // unsigned subtraction from wrapping around; such short texts show as empty.
    const std::size_t timeLength = utf16Length(album.customTime);
    card->addSubview(customLabel({ 60, 32, cardWidth - 70, 18 }, timeLength < 3 ? std::string() : utf16Prefix(album.customTime, timeLength - 3), 12,
        Color::rgb(170, 170, 170)));

    auto band = std::make_shared<ImageView>(Rect { 0, 70, cardWidth, 40 });
    band->setImage(Image::imageNamed("product-bg"));
    card->addSubview(band);
    band->addSubview(customLabel({ 10, 0, cardWidth - 80, 40 }, format("%@(%d张)", album.packageName, static_cast<long long>(album.photoNum) + 10), 14));
    auto price = customLabel({ cardWidth - 70, 0, 60, 40 }, format("%.2f元", album.teacherPrice), 14);
    price->setTextAlignment(TextAlignment::Right);
    band->addSubview(price);

    auto desc = customLabel({ 10, 115, cardWidth - 20, 40 }, album.customDesc, 12);
    // Zero lines means no limit, so a long description wraps as far as the label's 40 points
    // allow.
    desc->setNumberOfLines(0);
    card->addSubview(desc);

    // A card 335 wide gives buttons of 147.5: the first ends at 157.5 and the second starts at
    // 177.5, which leaves 20 between them and 10 at each edge.
    const double buttonWidth = cardWidth / 2 - 20;
    m_cardRejectButton = customPillButton({ 10, 168, buttonWidth, 30 }, "拒绝", Color::rgb(194, 194, 194));
    m_cardAgreeButton = customPillButton({ cardWidth - 10 - buttonWidth, 168, buttonWidth, 30 }, "同意", Color::rgb(27, 199, 107));
    m_cardRejectButton->addTarget([weak](Control&) {
        if (auto list = weak.lock())
            list->rejectBtClick();
    }, ControlEvent::TouchUpInside, this);
    m_cardAgreeButton->addTarget([weak](Control&) {
        if (auto list = weak.lock())
            list->agreeBtClick();
    }, ControlEvent::TouchUpInside, this);
    // If a decision on this album is already out when the card opens, both buttons are off, so the
    // card cannot send a second, perhaps opposite one.
    const bool deciding = SendLedger::shared().isBusy(PrivateAlbumService::decisionKey(album.albumId));
    m_cardRejectButton->setEnabled(!deciding);
    m_cardAgreeButton->setEnabled(!deciding);
    card->addSubview(m_cardRejectButton);
    card->addSubview(m_cardAgreeButton);
    host->addSubview(m_cakanBgView);
}

// Closes the card; the shade's tap and both decision buttons come through here. It does nothing
// when no card was ever shown.
void AlbumListViewController::cakanBgViewClick()
{
    if (m_cakanBgView)
        m_cakanBgView->removeFromSuperview();
}

// This overload without an index belongs to the card. The album comes from m_cakanModelData, and
// the card closes before the decision is sent, whether or not the send goes out.
void AlbumListViewController::agreeBtClick()
{
    cakanBgViewClick();
    sendCustomStatus(CustomAlbumMode::statusAccepted);
}

void AlbumListViewController::rejectBtClick()
{
    cakanBgViewClick();
    sendCustomStatus(CustomAlbumMode::statusRejected);
}

// Only the row is remembered here; EditAlbumName looks up the album when the name is confirmed.
void AlbumListViewController::longPressToDo(int index)
{
    m_cellLongPressTag = index;
    EditAlbumAlertShow();
}

// The dialog is the one used for creating albums. The Rename action is what leads its button and
// the return key to EditAlbumName.
void AlbumListViewController::EditAlbumAlertShow() { showDialog("修改相册名称", DialogAction::Rename); }

void AlbumListViewController::EditAlbumName()
{
    // The range is checked again because the list may have changed while the dialog was open.
    if (m_cellLongPressTag < 0 || static_cast<std::size_t>(m_cellLongPressTag) >= m_customAlbumArr.size())
        return;
    const CustomAlbumMode& album = m_customAlbumArr[static_cast<std::size_t>(m_cellLongPressTag)];
    // The field's text as it stands: an empty name is sent too. While a rename of the album is out
    // the dialog stays, with the name typed.
    const std::string name = m_addView && m_addView->inputText ? m_addView->inputText->text() : std::string();
    if (!PrivateAlbumService::sendAlbumName(album.albumId, name, serviceDelegate()))
        return;
    // The dialog closes once the rename is on its way, not when the server has answered.
    closeDialog();
}

}
