/*
 * Builds and runs the person-centre header: a background with avatar, name and score plates, a
 * strip of four entries, and a paged area for album, login reward and invite code. The layout
 * builder makes the views, then calls awakeFromNib, which sends the first requests and builds the
 * pages. Answers pass through postRequest, which hands them on only while the header exists. The
 * reward claim, the invite code and the background change each hold a key in the app's ledger, so
 * headers alive together don't send the same one twice. The score takes another way, from
 * RankService through dataComplete and the session record to its label.
 */
#include "account/person/VLHeaderReusableView.h"

#include "core/shell/ToastChannel.h"
#include "account/AccountText.h"
#include "account/person/PhotoCollectionViewCell.h"
#include "account/person/VLAddViewCell.h"
#include "account/person/VLViewCell.h"
#include "core/shell/AppDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/StringUtil.h"
#include "core/stores/UserInfo.h"
#include "core/network/VLBaseRequest.h"
#include "core/upload/VLOssTool.h"
#include "mall/RankService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/text/CopyLabel.h"
#include "widgets/popups/CustomAlertView.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

constexpr const char* kHeaderLogTag = "VLHeaderReusableView";
constexpr Color kHeaderOrange = Color::rgb(255, 127, 0);
constexpr Color kHeaderInviteGrey = Color::rgb(166, 166, 166);
constexpr Color kHeaderInviteBlue = Color::rgb(55, 187, 247);
constexpr Color kHeaderFieldLine = Color::rgb(223, 223, 223);
constexpr Color kHeaderLightGrey = Color::white(2.0 / 3);
constexpr Color kHeaderGrey = Color::white(0.5);
// The gap above the pages inside the paged area. It equals the height of the marker, which sits at
// y 0 and is 7 high, so marker and pages do not overlap.
constexpr double kHeaderPageTop = 7;
// The claims' keys in the app's ledger of sends.
const std::string kFetchScoreKey = SendLedger::key("fetchScore");
const std::string kInviteCodeKey = SendLedger::key("inviteCodeWrite");
const std::string kBackgroundKey = SendLedger::key("headerBackground");

double headerScreenWidth() { return Screen::main().size().width; }

// Where the layout file puts things on a screen of width w: the paged area at the bottom, the entry
// strip above it (beside the avatar), the growth bar above that, and the background picture over
// the rest.
struct PersonHeaderGeometry {
    double width;
    double height;
    double albumSide;
    double entrySide;
    double pagedHeight;
    double stripHeight;
    double backHeight;

    static PersonHeaderGeometry of(double w)
    {
        PersonHeaderGeometry g {};
        g.width = w;
        g.height = VLHeaderReusableView::heightForWidth(w);
        g.albumSide = w * 63 / 75 / 5;
        // The strip is 9/15 of the width; 23 is taken off for the side insets (8) and three gaps
        // of 5 between the four cells. At 375 that is (225 - 23) / 4 = 50.5.
        g.entrySide = (w * 9 / 15 - 23) / 4;
        g.pagedHeight = g.albumSide + 16 + kHeaderPageTop;
        g.stripHeight = g.entrySide + 8;
        g.backHeight = g.height - g.pagedHeight - g.stripHeight - 4;
        return g;
    }
    double stripTop() const { return backHeight + 4; }
    double pagedTop() const { return stripTop() + stripHeight; }
    double pageHeight() const { return pagedHeight - kHeaderPageTop; }
};

// The page marker's x under entry 0 at setup.
double headerMarkerStartX(double w)
{
    if (w == 375)
        return 143;
    if (w == 414)
        return 145;
    return 139;
}

// The marker's centre under an entry, counted in the paged area.
std::optional<double> headerMarkerCentreX(int entry, double w)
{
    // Widths other than 320 and 375 use the third row, whatever their size.
    const int column = w == 320 ? 0 : w == 375 ? 1 : 2;
    static constexpr double offsets[3][3] = { { 143, 195, 290 }, { 149, 202, 315 }, { 152, 212, 335 } };
    switch (entry) {
    case VLHeaderReusableView::AlbumEntry:
        return offsets[column][0];
    case VLHeaderReusableView::LoginEntry:
        return w + offsets[column][1];
    case VLHeaderReusableView::InviteEntry:
        return 2 * w + offsets[column][2];
    default:
        return std::nullopt;
    }
}

struct PersonHeaderEntry {
    const char* picture;
    const char* title;
};
// The position in this table is the item index in the strip, and the same index goes to showPage
// as the entry number. Reordering the rows therefore also means changing the entry constants.
constexpr PersonHeaderEntry kHeaderEntries[] = { { "alum.png", "相册" }, { "login.png", "连续登录" }, { "title.png", "头衔" }, { "inviteCode2.png", "邀请码" } };

std::shared_ptr<Label> headerMakeLabel(const Rect& frame, double fontSize, const Color& colour, TextAlignment alignment = TextAlignment::Left)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    return label;
}

// Shows the server's own refusal text, with the general network text as the fallback handed to
// refusalText.
void headerToastFailInfo(const Json& answer) { ToastChannel::show(ResponseEnvelope::refusalText(answer, networkFailedToast)); }

bool headerSucceeded(const Json& answer) { return ResponseEnvelope::hasSuccessResult(answer); }

}

// ---- Layout file ----

void VLHeaderReusableView::registerLayout()
{
    // The geometry is taken when a header is built and not at registration, so it follows the
    // screen width of that moment. Views that awakeFromNib touches must be created in this
    // builder.
    Nib::registerBuilder(layoutName, [](Responder*) {
        const PersonHeaderGeometry g = PersonHeaderGeometry::of(headerScreenWidth());
        auto header = std::make_shared<VLHeaderReusableView>();
        header->setFrame({ 0, 0, g.width, g.height });
        header->setBackgroundColor(Color::whiteColor());

        header->backImageView = std::make_shared<ImageView>(Rect { 0, 0, g.width, g.backHeight });
        header->backImageView->setImage(Image::imageNamed("person_center_bg"));
        header->backImageView->setContentMode(ContentMode::ScaleAspectFill);
        header->backImageView->setClipsToBounds(true);
        header->backImageView->setUserInteractionEnabled(true);

        const double avatar = 76 * g.width / 375;
        // Sixty percent of the avatar lies over the background and the rest hangs below it. At
        // width 375 it is 76 high and starts at 268.5 - 45.6 = 222.9, so it ends at 298.9, inside
        // the strip's height. The strip begins at x 120, to the right of the avatar's edge at 98.
        header->userIamgeView = std::make_shared<ImageView>(Rect { 22 * g.width / 375, g.backHeight - avatar * 0.6, avatar, avatar });
        header->userIamgeView->setContentMode(ContentMode::ScaleAspectFill);
        header->userIamgeView->setUserInteractionEnabled(true);

        const double textLeft = 120;
        header->userNameLB = headerMakeLabel({ textLeft, g.backHeight - 56, g.width - textLeft - 10, 22 }, 14, Color::whiteColor());
        header->levelLB = headerMakeLabel({ textLeft, g.backHeight - 28, 34, 18 }, 11, Color::whiteColor(), TextAlignment::Center);
        header->levelNameLB = headerMakeLabel({ textLeft + 40, g.backHeight - 28, 64, 18 }, 12, Color::black(), TextAlignment::Center);

        const double plateWidth = 104 * g.width / 375;
        header->view1 = std::make_shared<View>(Rect { g.width - plateWidth - 10, 28, plateWidth, 26 });
        header->scoreImage = std::make_shared<ImageView>(Image::imageNamed("person_center_gold.png"));
        header->scoreImage->setFrame({ 6, 4, 18, 18 });
        header->scoreLB = headerMakeLabel({ 28, 0, plateWidth - 34, 26 }, 13, Color::whiteColor());
        header->view1->addSubview(header->scoreImage);
        header->view1->addSubview(header->scoreLB);
        header->view2 = std::make_shared<View>(Rect { g.width - plateWidth - 10, 62, plateWidth, 26 });
        auto growthImage = std::make_shared<ImageView>(Image::imageNamed("person_center_growth.png"));
        growthImage->setFrame({ 6, 4, 18, 18 });
        header->growthLB = headerMakeLabel({ 28, 0, plateWidth - 34, 26 }, 13, Color::whiteColor());
        header->view2->addSubview(growthImage);
        header->view2->addSubview(header->growthLB);

        header->progressView = std::make_shared<View>(Rect { 0, g.backHeight, g.width, 4 });

        CollectionViewFlowLayout entries;
        entries.scrollDirection = CollectionViewScrollDirection::Vertical;
        header->buttonCollectionView = std::make_shared<CollectionView>(Rect { textLeft, g.stripTop(), g.width * 9 / 15, g.stripHeight }, entries);
        header->buttonCollectionView->setBackgroundColor(Color::whiteColor());
        header->buttonCollectionView->setScrollEnabled(false);

        header->scrollView = std::make_shared<ScrollView>(Rect { 0, g.pagedTop(), g.width, g.pagedHeight });
        // Three pages side by side: album at 0, login reward at one width, invite code at two.
        header->scrollView->setContentSize({ 3 * g.width, g.pagedHeight });
        header->scrollView->setPagingEnabled(true);
        // Dragging is off so that the page changes only together with the marker, which showPage
        // moves in the same animation.
        header->scrollView->setScrollEnabled(false);
        header->scrollView->setShowsHorizontalScrollIndicator(false);
        header->scrollView->setBackgroundColor(Color::whiteColor());

        // The order of this list is the stacking order. The avatar comes last because it overlaps
        // the background, the growth bar and the strip's height.
        for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(header->backImageView), std::shared_ptr<View>(header->view1),
                 std::shared_ptr<View>(header->view2), std::shared_ptr<View>(header->userNameLB), std::shared_ptr<View>(header->levelLB),
                 std::shared_ptr<View>(header->levelNameLB), header->progressView, std::shared_ptr<View>(header->buttonCollectionView),
                 std::shared_ptr<View>(header->scrollView), std::shared_ptr<View>(header->userIamgeView) })
            header->addSubview(view);
        // Has to follow the creation of the subviews, since it styles them, attaches taps to them
        // and adds pages to the scroll view. The header is already owned by a shared_ptr here, as
        // self() requires.
        header->awakeFromNib();
        return Nib::Objects { header };
    });
    // Both collection views load their cells by layout, so the cell layouts are registered along
    // with the header's.
    VLViewCell::registerLayout();
    PhotoCollectionViewCell::registerLayout();
    VLAddViewCell::registerLayout();
}

// Returns the first header among the loaded objects, or null when there is none, so the caller has
// to check.
std::shared_ptr<VLHeaderReusableView> VLHeaderReusableView::load()
{
    for (auto& object : Nib::load(layoutName, nullptr)) {
        if (auto header = std::dynamic_pointer_cast<VLHeaderReusableView>(object))
            return header;
    }
    return nullptr;
}

// Three fixed heights, one for 320, one for 375 and one for the other widths. PersonHeaderGeometry
// subtracts its parts from this value, so a change here makes the background taller or shorter and
// leaves the strip and the pages as they are.
double VLHeaderReusableView::heightForWidth(double width)
{
    if (width == 320)
        return 375;
    if (width == 375)
        return 417;
    return 444;
}

// Only the reuse identifier is set here. The rest waits for awakeFromNib, because shared_from_this
// does not work until a shared_ptr owns the object.
VLHeaderReusableView::VLHeaderReusableView() { setReuseIdentifier(reuseIdentifier); }

VLHeaderReusableView::~VLHeaderReusableView() = default;

// Valid only while a shared_ptr owns the header, so it must not be called from the constructor or
// the destructor.
std::shared_ptr<VLHeaderReusableView> VLHeaderReusableView::self()
{
    return std::static_pointer_cast<VLHeaderReusableView>(shared_from_this());
}

void VLHeaderReusableView::addPictureTap(const std::shared_ptr<View>& view, void (VLHeaderReusableView::*action)())
{
    // The header owns the view, the view its recognizer and the recognizer this closure. A strong
    // pointer would close that ring and keep the header alive for good; the same holds for the
    // button targets below.
    std::weak_ptr<VLHeaderReusableView> weak = self();
    view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, action](GestureRecognizer&) {
        if (auto header = weak.lock())
            ((*header).*action)();
    }));
}

void VLHeaderReusableView::awakeFromNib()
{
    std::weak_ptr<VLHeaderReusableView> weak = self();
    m_albumObserver = NotificationCenter::defaultCenter().addObserver("MyAlbumDeletePhotoNotification", [weak](const Notification&) {
        if (auto header = weak.lock())
            header->receiveNotification();
    });
    // Hears of claims ended by other headers too, which keeps several headers in step. Keys other
    // than the two claims, such as the background's, are of no interest here.
    m_claimObserver = SendLedger::shared().observe([weak](const std::string& key, const Json& answer) {
        if (key != kFetchScoreKey && key != kInviteCodeKey)
            return;
        if (auto header = weak.lock())
            header->claimEnded(key, answer);
    });

    const double w = headerScreenWidth();
    userIamgeView->layer()->setCornerRadius(userIamgeView->frame().width() / 2);
    userIamgeView->setClipsToBounds(true);
    userIamgeView->layer()->setBorderWidth(3);
    userIamgeView->layer()->setBorderColor(UITool::mainGrayColor());
    for (auto& plate : { view1, view2 }) {
        // Half the height as radius gives the plates fully round ends: 13 for a height of 26.
        plate->layer()->setCornerRadius(plate->frame().height() / 2);
        plate->setBackgroundColor(Color::black().withAlpha(0.3));
    }
    levelNameLB->layer()->setCornerRadius(levelNameLB->frame().height() / 2);
    levelNameLB->setClipsToBounds(true);
    levelNameLB->setFont(Font::systemFont(w == 414 ? 11 : 12));
    levelLB->layer()->setCornerRadius(6);
    levelLB->setClipsToBounds(true);
    levelLB->setBackgroundColor(UITool::mainRedColor());
    userNameLB->setFont(Font::boldSystemFont(14));

    // Empty paths make the album show its placeholder pictures until getAlumData has an answer.
    m_arrayDataScoure.fill("");

    addPictureTap(backImageView, &VLHeaderReusableView::backImageHandelAction);
    addPictureTap(userIamgeView, &VLHeaderReusableView::userImageHandelAction);

    buttonCollectionView->registerClass([](const std::string&) { return VLViewCell::load(); }, VLViewCell::reuseIdentifier);
    buttonCollectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(self()));
    buttonCollectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(self()));

    // The handlers of these requests use m_daysLB, m_button and m_alumCollectionView, which are
    // created a few lines further down. They rely on the answers arriving after this method has
    // finished. getSuccessionLogin must also come before loadRequestView, whose showClaimsBusy
    // sets the reward button as well.
    updateLoginScore();
    loadData();
    getAlumData();
    getSuccessionLogin();
    loadPhotoScrollView();
    addiconImage();
    loadRequestView();

    // The notification comes from text fields in general, so textFiledEditChanged picks out the
    // header's own field by its sender.
    m_textObserver = NotificationCenter::defaultCenter().addObserver(TextField::TextDidChangeNotification, [weak](const Notification& notification) {
        if (auto header = weak.lock())
            header->textFiledEditChanged(notification);
    });
}

// ---- Opening screens ----

void VLHeaderReusableView::openScreen(const std::string& className, const Json& values, bool animated)
{
    if (auto owner = VLViewController())
        AppSeams::shared().screens.push(*owner, className, ScreenArgs(values), animated);
}

// ---- Pages ----

void VLHeaderReusableView::showPage(int entry)
{
    auto x = headerMarkerCentreX(entry, headerScreenWidth());
    if (!x)
        return;
    // The entry number serves as the page number except for the invite code, whose page is the
    // third although its entry comes last in the strip.
    const int page = entry == InviteEntry ? 2 : entry;
    const double w = headerScreenWidth();
    View::animate(0.1, [this, page, w, x] {
        scrollView->setContentOffset({ page * w, 0 });
        if (m_iconImage)
            m_iconImage->setCenter({ *x, m_iconImage->center().y });
    });
}

void VLHeaderReusableView::addiconImage()
{
    // The marker is created once; a further call only puts it back to its start position.
    if (!m_iconImage) {
        m_iconImage = std::make_shared<ImageView>(Image::imageNamed("person_center_down_triangle.png"));
        scrollView->addSubview(m_iconImage);
    }
    m_iconImage->setFrame({ headerMarkerStartX(headerScreenWidth()), 0, 15, 7 });
}

// Builds the login page from nothing and replaces the one before it. That is also how the claimed
// look is undone: the grey button, the hidden label and the next-reward labels go away with the
// old view. The new page shows no numbers yet and its button is enabled, so updateLoginScore fills
// in both texts afterwards and calls showClaimsBusy.
void VLHeaderReusableView::getSuccessionLogin()
{
    const PersonHeaderGeometry g = PersonHeaderGeometry::of(headerScreenWidth());
    const double w = g.width;
    if (m_loginView)
        m_loginView->removeFromSuperview();
    m_loginView = std::make_shared<View>(Rect { w, kHeaderPageTop, w, g.pageHeight() });
    m_loginView->setBackgroundColor(UITool::mainGrayColor());
    // These labels were children of the view just removed; clearing them stops showClaimedLook
    // from treating them as still on the page.
    m_nextDayLB = nullptr;
    m_nextRewardLB = nullptr;

    m_daysLB = headerMakeLabel({ 0, 15, 100, 50 }, 60, kHeaderOrange, TextAlignment::Right);
    auto day = headerMakeLabel({ 110, 35, 50, 25 }, 30, Color::black());
    day->setText("天");
    m_makeLB = headerMakeLabel({ w * 210 / 375, 27, 40, 30 }, 17, Color::black());
    m_makeLB->setText("领取");
    m_button = std::make_shared<Button>(ButtonType::Custom, Rect { w * 260 / 375, 20, w * 100 / 375, 43 });
    m_button->setBackgroundColor(kHeaderOrange);
    m_button->layer()->setCornerRadius(43.0 / 2);
    m_button->setClipsToBounds(true);
    m_button->setImage(Image::imageNamed("person_center_gold.png"), ControlState::Normal);
    // The insets put the coin to the right of the number: the picture is pushed right by 60 at
    // width 375, and the title is pulled left by 55.
    m_button->setImageEdgeInsets({ 5, w * 60 / 375, 5, 10 });
    m_button->titleLabel()->setFont(Font::systemFont(25));
    m_button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Center);
    m_button->setTitleEdgeInsets({ 5, -55 * w / 375, 5, 10 });
    std::weak_ptr<VLHeaderReusableView> weak = self();
    m_button->addTarget([weak](Control&) {
        if (auto header = weak.lock())
            header->backViewHandelAction();
    }, ControlEvent::TouchUpInside);
    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(m_daysLB), std::shared_ptr<View>(day), std::shared_ptr<View>(m_makeLB),
             std::shared_ptr<View>(m_button) })
        m_loginView->addSubview(view);
    scrollView->addSubview(m_loginView);
}

void VLHeaderReusableView::loadPhotoScrollView()
{
    const PersonHeaderGeometry g = PersonHeaderGeometry::of(headerScreenWidth());
    auto page = std::make_shared<View>(Rect { 0, kHeaderPageTop, g.width, g.pageHeight() });
    page->setBackgroundColor(UITool::mainGrayColor());
    CollectionViewFlowLayout layout;
    layout.scrollDirection = CollectionViewScrollDirection::Horizontal;
    // The page is 16 higher than a cell, so the row sits 8 from the top and from the bottom at any
    // width.
    m_alumCollectionView = std::make_shared<CollectionView>(Rect { 0, (g.pageHeight() - g.albumSide) / 2, g.width, g.albumSide }, layout);
    m_alumCollectionView->setBackgroundColor(UITool::mainGrayColor());
    m_alumCollectionView->setScrollEnabled(false);
    m_alumCollectionView->registerClass([](const std::string&) { return PhotoCollectionViewCell::load(); }, PhotoCollectionViewCell::reuseIdentifier);
    m_alumCollectionView->registerClass([](const std::string&) { return VLAddViewCell::load(); }, VLAddViewCell::reuseIdentifier);
    // m_alumCollectionView is assigned before the data source is set because the callbacks tell
    // the two strips apart by comparing with that member.
    m_alumCollectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(self()));
    m_alumCollectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(self()));
    page->addSubview(m_alumCollectionView);
    scrollView->addSubview(page);
}

void VLHeaderReusableView::loadRequestView()
{
    const PersonHeaderGeometry g = PersonHeaderGeometry::of(headerScreenWidth());
    const double w = g.width;
    m_invitePage = std::make_shared<View>(Rect { 2 * w, kHeaderPageTop, w, g.pageHeight() });
    m_invitePage->setBackgroundColor(UITool::mainGrayColor());

    // At width 375 the box is 335 * 3 / 5 = 201 wide and ends at 216. The button starts 20 further
    // on, at 236, and is 315 * 2 / 5 = 126 wide, so it ends at 362.
    const double boxWidth = (w - 40) * 3 / 5;
    auto box = std::make_shared<View>(Rect { 15, 20, boxWidth, 43 });
    box->setBackgroundColor(kHeaderInviteGrey);
    box->layer()->setCornerRadius(21);
    box->setClipsToBounds(true);
    auto copy = headerMakeLabel({ 20, 0, boxWidth / 3, 43 }, 17, Color::whiteColor());
    copy->setText("复制");
    auto code = CopyLabel::create({ boxWidth / 3 + 10, 0, boxWidth * 2 / 3 - 30, 43 });
    code->setTextColor(Color::whiteColor());
    code->setFont(Font::systemFont(25));
    code->setAdjustsFontSizeToFitWidth(true);
    code->setText(UserInfo::sharedUserInfo()->inviteCode);
    box->addSubview(copy);
    box->addSubview(code);

    m_btn = std::make_shared<Button>(ButtonType::Custom, Rect { boxWidth + 35, 20, (w - 60) * 2 / 5, 43 });
    m_btn->layer()->setCornerRadius(21);
    m_btn->setClipsToBounds(true);
    m_btn->titleLabel()->setFont(Font::systemFont(17));
    // A stored code made only of blanks counts as not entered, so the button still offers the
    // input.
    const std::string entered = trimWhitespaceAndNewlines(UserInfo::sharedUserInfo()->otherInviteCode);
    showInviteButtonFilled(!entered.empty());
    // A claim started from another header may be running while this one is built, so the new
    // buttons have to take the ledger's state at once.
    showClaimsBusy();
    std::weak_ptr<VLHeaderReusableView> weak = self();
    m_btn->addTarget([weak](Control&) {
        if (auto header = weak.lock())
            header->writeContentAction();
    }, ControlEvent::TouchUpInside);
    m_invitePage->addSubview(box);
    m_invitePage->addSubview(m_btn);
    scrollView->addSubview(m_invitePage);
}

// Sets the look and remembers it in m_inviteFilled, which showClaimsBusy reads when it decides
// whether the button may come back on. An unfilled button is still off while an invite code is
// out.
void VLHeaderReusableView::showInviteButtonFilled(bool filled)
{
    m_btn->setTitle(filled ? "已填写" : "填写邀请码", ControlState::Normal);
    m_btn->setBackgroundColor(filled ? kHeaderInviteGrey : kHeaderInviteBlue);
    m_btn->setTintColor(filled ? kHeaderLightGrey : Color::whiteColor());
    m_btn->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_inviteFilled = filled;
    m_btn->setEnabled(!filled && !SendLedger::shared().isBusy(kInviteCodeKey));
}

// ---- Requests ----

void VLHeaderReusableView::postRequest(const char* path, const Json& parameters, const AnswerHandler& succeeded,
    const std::function<void()>& failed, const AnswerHandler& answered, const std::optional<SendLedger::Ticket>& ticket,
    const std::function<void()>& recorded)
{
    std::weak_ptr<VLHeaderReusableView> weak = self();
    auto succeededAnswer = [weak, succeeded, answered](const Json& answer) {
        auto header = weak.lock();
        // A header that has gone away in the meantime gets neither the handlers nor the refusal
        // toast.
        if (!header)
            return;
        if (answered)
            answered(*header, answer);
        if (!headerSucceeded(answer)) {
            headerToastFailInfo(answer);
            return;
        }
        succeeded(*header, answer);
    };
    // Unlike the success path this one does not check that the header is alive, so `failed` must
    // not touch the header. The path is copied because the closure outlives this call.
    auto failedAnswer = [path = std::string(path), failed] {
        Log::info(kHeaderLogTag, path + " failed");
        if (failed)
            failed();
    };
    if (!ticket) {
        VLBaseRequest::requestDictionaryWithPostURL(path, parameters, succeededAnswer, failedAnswer);
        return;
    }
    // The ledger passes a null answer when none came, which is why one callback serves both
    // outcomes here.
    SendLedger::post(*ticket, path, parameters, [weak, succeededAnswer, failedAnswer, recorded](const Json* answer) {
        // Done before the header is looked up, so a success reaches the session record even if the
        // header was closed while the request was out.
        if (answer && headerSucceeded(*answer) && recorded)
            recorded();
        // The claim has ended: its buttons show what the header knows again.
        if (auto header = weak.lock())
            header->showClaimsBusy();
        // The handlers come after showClaimsBusy so that what they set on the buttons is not
        // overwritten by it in this callback.
        if (answer)
            succeededAnswer(*answer);
        else
            failedAnswer();
    });
}

// Brings both claim buttons in line with the ledger and with what the header knows. Either button
// may still be null, because the claim observer is registered before the pages are built.
void VLHeaderReusableView::showClaimsBusy()
{
    const auto& ledger = SendLedger::shared();
    if (m_button && ledger.isBusy(kFetchScoreKey))
        m_button->setEnabled(false);
    else if (m_button && (!m_canFetch || *m_canFetch != "0"))
        m_button->setEnabled(true);
    if (m_btn)
        m_btn->setEnabled(!m_inviteFilled && !ledger.isBusy(kInviteCodeKey));
}

// Ledger callback for a finished claim. If another header fetched the reward, m_canFetch goes from
// "1" to "0" here and a tap on this header's button no longer sends anything. After a refusal the
// state stays, and the buttons only come back on.
void VLHeaderReusableView::claimEnded(const std::string& key, const Json& answer)
{
    // A claim that succeeded from any header is not offered again here.
    const bool succeeded = headerSucceeded(answer);
    if (key == kFetchScoreKey && succeeded)
        m_canFetch = "0";
    if (key == kInviteCodeKey && succeeded && m_btn)
        showInviteButtonFilled(true);
    showClaimsBusy();
}

// Reads the background path and the growth value; the growth goes to the session record.
void VLHeaderReusableView::loadData()
{
    postRequest("app/homePage/getPersonalInfo", HttpRequestData().data, [](VLHeaderReusableView& header, const Json& answer) {
        const Json& info = json::member(answer, "resultInfo");
        header.showBackground(json::text(info, "backUrl"));
        UserInfo::sharedUserInfo()->userGrowth = json::intValue(info, "growValue");
    });
}

void VLHeaderReusableView::showBackground(const std::string& path)
{
    // The picture on show is passed as the placeholder, so the old background stays up while the
    // new one loads.
    backImageView->setImageWithURL(UserInfo::getImgUrl(Json(path)), backImageView->image());
}

void VLHeaderReusableView::getAlumData()
{
    postRequest("app/homePage/getMyAlbumPhoto", HttpRequestData().data, [](VLHeaderReusableView& header, const Json& answer) {
        const Json& photos = json::member(answer, "resultInfo");
        // Goes through the slots rather than the answer: slots without a photo are emptied, so a
        // deleted photo's path does not linger, and photos beyond the last slot are ignored. With
        // two photos, slots 0 and 1 are filled and any later ones become empty.
        for (std::size_t slot = 0; slot < header.m_arrayDataScoure.size(); ++slot)
            header.m_arrayDataScoure[slot] = photos.is_array() && slot < photos.size() ? json::text(photos[slot], "logoUrl") : "";
        header.m_alumCollectionView->reloadData();
    });
}

// Asks for the state of the login reward and redraws the page from it. It runs at setup and again
// after a reward was fetched.
void VLHeaderReusableView::updateLoginScore()
{
    postRequest("app/homePage/continueLogin", HttpRequestData().data, [](VLHeaderReusableView& header, const Json& answer) {
        header.m_dicDataScoure = json::member(answer, "resultInfo");
        const int canFetch = json::intValue(header.m_dicDataScoure, "canFetch");
        // Kept as text in an optional, so that "no answer yet" (no value) differs from "nothing to
        // fetch" ("0").
        header.m_canFetch = format("%d", canFetch);
        // A reward to fetch gets a fresh page, which removes an earlier claimed look; otherwise
        // the present page is turned into the claimed look.
        if (canFetch != 0)
            header.getSuccessionLogin();
        else
            header.showClaimedLook(header.m_dicDataScoure);
        // The texts are set after the choice above, because the rebuild replaces the label and the
        // button.
        header.m_daysLB->setText(format("%d", json::intValue(header.m_dicDataScoure, "loginDay")));
        header.m_button->setTitle(format("%d", json::intValue(header.m_dicDataScoure, "scoreNum")), ControlState::Normal);
        // A rebuilt button starts out enabled, so it is checked against the ledger in case a claim
        // is still out.
        header.showClaimsBusy();
    });
}

// Turns the existing page grey and puts the days until the next reward where the fetch label was.
// It needs the page from getSuccessionLogin, and only another rebuild brings the fetch label back.
void VLHeaderReusableView::showClaimedLook(const Json& info)
{
    const double w = headerScreenWidth();
    m_button->setBackgroundColor(kHeaderLightGrey);
    m_button->setTitleColor(kHeaderGrey, ControlState::Normal);
    m_makeLB->setHidden(true);
    // This can run several times on one page, so the earlier pair is taken off first; otherwise
    // the labels would pile up with different day counts.
    if (m_nextRewardLB)
        m_nextRewardLB->removeFromSuperview();
    if (m_nextDayLB)
        m_nextDayLB->removeFromSuperview();
    m_nextRewardLB = headerMakeLabel({ w * 190 / 375, 22, w * 60 / 375, 20 }, w * 10 / 375, Color::rgb(255, 0, 0), TextAlignment::Center);
    m_nextRewardLB->setText("下次奖励");
    m_nextDayLB = headerMakeLabel({ w * 190 / 375, 42, w * 60 / 375, 25 }, w * 15 / 375, Color::black(), TextAlignment::Center);
    m_nextDayLB->setText(format("%d天", json::intValue(info, "nextday")));
    m_loginView->addSubview(m_nextRewardLB);
    m_loginView->addSubview(m_nextDayLB);
}

// Claims the login reward. It sends nothing before the first continueLogin answer, with nothing to
// fetch, or while a claim is already out.
void VLHeaderReusableView::backViewHandelAction()
{
    if (!m_canFetch || *m_canFetch == "0")
        return;
    auto ticket = SendLedger::shared().start(kFetchScoreKey);
    if (!ticket)
        return;
    // The ticket is taken by now, so this call switches the button off for the time of the
    // request.
    showClaimsBusy();
    getUserScoreData();
    Json parameters = HttpRequestData().data;
    // Sends back the amount from the last continueLogin answer, the same value the button shows.
    parameters["score"] = json::member(m_dicDataScoure, "scoreNum");
    postRequest("app/homePage/fetchScore", parameters, [](VLHeaderReusableView& header, const Json&) {
        header.updateLoginScore();
        header.loadData();
        header.getUserScoreData();
        // The reward is used up, so the button stays off until updateLoginScore has its answer. A
        // canFetch other than zero then brings a new button with the rebuilt page.
        header.m_button->setSelected(false);
        header.m_button->setEnabled(false);
    }, {}, {}, ticket);
}

void VLHeaderReusableView::getUserScoreData()
{
    // The service is created on first use with the header as its delegate; its answer arrives in
    // dataComplete under kUserRankTag.
    if (!m_rankService)
        m_rankService = std::make_shared<RankService>(self());
    m_rankService->userRankOfSignedInUser();
}

// Takes the score answer. Other tags, refusals and a resultInfo that is not an object are dropped
// silently, and the score on show stays.
void VLHeaderReusableView::dataComplete(const Json& result, int tag)
{
    if (tag != RankService::kUserRankTag || !headerSucceeded(result))
        return;
    const Json& info = json::member(result, "resultInfo");
    if (!info.is_object())
        return;
    // Stored before the label is set, because the label reads the amount from the session record
    // and not from the answer.
    RankService::storeUserRank(info);
    scoreLB->setText(format("%d", UserInfo::sharedUserInfo()->userScoreAmount));
}

void VLHeaderReusableView::dataFailed(const Json&, int) { ToastChannel::show(networkFailedToast); }

// ---- Invite code ----

void VLHeaderReusableView::writeContentAction()
{
    const double w = headerScreenWidth();
    const double contentWidth = w * 245 / 320 - 20;
    auto content = std::make_shared<View>(Rect { 0, 0, contentWidth, 70 });
    content->setBackgroundColor(Color::whiteColor());
    auto line = std::make_shared<View>(Rect { 0, 0, contentWidth, 1 });
    line->setBackgroundColor(kHeaderFieldLine);
    // At width 320 the content is 245 - 20 = 225 wide and the field 205, which leaves a margin of
    // 10 on both sides.
    m_field = std::make_shared<TextField>(Rect { 10, 21, w * 245 / 320 - 40, 35 });
    m_field->layer()->setBorderWidth(1);
    m_field->layer()->setBorderColor(kHeaderFieldLine);
    m_field->setTextAlignment(TextAlignment::Center);
    m_field->setTag(inviteFieldTag);
    m_field->setDelegate(std::weak_ptr<TextFieldDelegate>(self()));
    content->addSubview(line);
    content->addSubview(m_field);
    std::weak_ptr<VLHeaderReusableView> weak = self();
    CustomAlertView::popViewWithTitle("填写邀请码", content, content->frame(), nullptr, {}, std::string("取消"), "确定", [] { },
        [weak] {
            if (auto header = weak.lock())
                header->confirmInviteCode();
        },
        [] { });
}

// Stops an empty code with a toast before a ticket is taken. The score is asked for right away and
// once more when the server has accepted the code.
void VLHeaderReusableView::confirmInviteCode()
{
    const std::string code = m_field ? m_field->text() : std::string();
    if (code.empty()) {
        ToastChannel::show("邀请码不能为空");
        return;
    }
    loadInviteCodeData(code);
    getUserScoreData();
}

void VLHeaderReusableView::loadInviteCodeData(const std::string& code)
{
    // One invite code out at a time, from this header or any other.
    auto ticket = SendLedger::shared().start(kInviteCodeKey);
    if (!ticket)
        return;
    showClaimsBusy();
    Json parameters = HttpRequestData().data;
    parameters["inviteCode"] = code;
    // A success fills the button and refreshes the score. Any answer, refusals too, is kept in
    // m_dictionary. The code enters the session record even if this header is gone by then, so the
    // next header built shows the button as filled.
    postRequest("app/creditMall/inviteCodeWrite", parameters,
        [](VLHeaderReusableView& header, const Json&) {
            header.showInviteButtonFilled(true);
            header.getUserScoreData();
            ToastChannel::show("输入成功，您将获得积分奖励");
        },
        {}, [](VLHeaderReusableView& header, const Json& answer) { header.m_dictionary = answer; }, ticket,
        [code] { UserInfo::sharedUserInfo()->otherInviteCode = code; });
}

// Cuts the header's field to the allowed length while the user types. The length is counted in
// UTF-16 units, so an emoji outside the basic plane counts as two. After the cut the text is
// within the limit, so another notification would change nothing.
void VLHeaderReusableView::textFiledEditChanged(const Notification& notification)
{
    if (!m_field || notification.sender != m_field.get())
        return;
    const std::string& text = m_field->text();
    if (utf16Length(text) > inviteCodeLength)
        m_field->setText(utf16Prefix(text, inviteCodeLength));
}

bool VLHeaderReusableView::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// ---- Background picture and avatar ----

void VLHeaderReusableView::backImageHandelAction()
{
    auto owner = VLViewController();
    if (auto& show = AppSeams::shared().showSelectPhotoPopWithCrop; show && owner)
        show(owner, std::weak_ptr<SelectPhotoPopDelegrate>(self()), 2, true, 1);
}

// First step of a background change: the first picture goes to object storage, then uploadSuccess
// posts its name to the server. The send is claimed here and held over the upload.
void VLHeaderReusableView::selectOk(const std::vector<std::shared_ptr<Image>>& images)
{
    // Comes before the checks so that the tab bar is back and the picker closed even when no
    // picture was chosen.
    selectCancel();
    if (auto& dismiss = AppSeams::shared().dismissSelectPhotoPop)
        dismiss();
    if (images.empty() || !images.front())
        return;
    // One change of the background at a time, from this header or another.
    if (!m_backgroundSend.start(kBackgroundKey))
        return;
    // The tool is kept in a member so that it lives on after this call, while the upload is still
    // running.
    m_ossTool = VLOssTool::create();
    m_ossTool->setDelegate(self());
    m_ossTool->uploadDataToOSS(VLOssTool::File(std::shared_ptr<const Image>(images.front())),
        StringUtil::createImageOrVideoName("image", "/userCenter", 0), "", "image/jpg");
}

void VLHeaderReusableView::selectCancel()
{
    auto owner = VLViewController();
    if (auto tabs = owner ? owner->tabBarController() : nullptr)
        tabs->tabBar()->setHidden(false);
}

// Second step: the claim taken in selectOk passes to the post, so the key stays busy from the pick
// until the server's answer. Without a file name, or when the send is no longer running, nothing
// is posted.
void VLHeaderReusableView::uploadSuccess(const std::vector<std::string>& fileNames)
{
    auto ticket = m_backgroundSend.isRunning() ? m_backgroundSend.handOver() : std::nullopt;
    if (fileNames.empty() || !ticket) {
        m_backgroundSend.finish();
        return;
    }
    const std::string name = fileNames.front();
    Json parameters = HttpRequestData().data;
    parameters["url"] = name;
    parameters["type"] = 0;
    postRequest("app/homePage/photourlUpdate", parameters,
        [name](VLHeaderReusableView& header, const Json&) {
            // The uploaded name is shown directly, with no further request for the personal info.
            // A refusal leaves the old background in place.
            header.showBackground(name);
            ToastChannel::show("上传成功");
        },
        [] { ToastChannel::show("上传失败，请稍后重试"); }, {}, ticket);
}

void VLHeaderReusableView::uploadFailed()
{
    // Gives the claim back; without this the key would stay busy and selectOk would turn away the
    // next picture.
    m_backgroundSend.finish();
    ToastChannel::show("上传失败，请稍后重试");
}

void VLHeaderReusableView::userImageHandelAction() { openScreen("UserInfoViewController"); }

void VLHeaderReusableView::receiveNotification() { getAlumData(); }

// ---- The two strips ----

int VLHeaderReusableView::numberOfSectionsInCollectionView(CollectionView& collectionView)
{
    return &collectionView == m_alumCollectionView.get() ? 2 : 1;
}

// The number of photo cells is fixed by the slots, not by the photos, so empty slots also appear
// as cells.
int VLHeaderReusableView::numberOfItemsInSection(CollectionView& collectionView, int section)
{
    if (&collectionView == m_alumCollectionView.get())
        return section == 0 ? static_cast<int>(m_arrayDataScoure.size()) : 1;
    return static_cast<int>(std::size(kHeaderEntries));
}

std::shared_ptr<CollectionViewCell> VLHeaderReusableView::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    const auto item = static_cast<std::size_t>(indexPath.item());
    if (&collectionView != m_alumCollectionView.get()) {
        auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(VLViewCell::reuseIdentifier, indexPath);
        if (auto entry = std::dynamic_pointer_cast<VLViewCell>(cell); entry && item < std::size(kHeaderEntries)) {
            entry->phImageView->setImage(Image::imageNamed(kHeaderEntries[item].picture));
            entry->titleLabel->setText(kHeaderEntries[item].title);
        }
        return cell;
    }
    if (indexPath.section == 1)
        return collectionView.dequeueReusableCellWithReuseIdentifier(VLAddViewCell::reuseIdentifier, indexPath);
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(PhotoCollectionViewCell::reuseIdentifier, indexPath);
    if (auto photo = std::dynamic_pointer_cast<PhotoCollectionViewCell>(cell); photo && item < m_arrayDataScoure.size()) {
        const std::string& path = m_arrayDataScoure[item];
        // An empty slot also sets a picture, because a reused cell would otherwise keep the photo
        // of the slot it showed before.
        if (path.empty())
            photo->phoImage->setImageWithURL("", Image::imageNamed("user-logo"));
        else
            photo->phoImage->setImageWithURL(UserInfo::getImgUrl(Json(path)), Image::imageNamed("user-logo"));
    }
    return cell;
}

void VLHeaderReusableView::didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    if (&collectionView != m_alumCollectionView.get()) {
        showPage(indexPath.item());
        return;
    }
    // A tap on any photo slot, filled or empty, opens the album screen; only the second section
    // leads to adding a photo.
    if (indexPath.section == 0)
        openScreen("VLMyAlbumViewController");
    else
        tapAddCell();
}

// Offers the ways to add a photo unless an upload is running. Without an app delegate or upload
// manager the check is passed over and the popup still opens.
void VLHeaderReusableView::tapAddCell()
{
    auto app = AppDelegate::shared();
    auto uploads = app ? app->imageUploadManager() : nullptr;
    if (uploads && uploads->taskCount() >= 1) {
        ToastChannel::show("正在火速上传中，请稍等片刻哦");
        return;
    }
    auto& show = AppSeams::shared().showAlbumUploadPop;
    if (!show)
        return;
    std::weak_ptr<VLHeaderReusableView> weak = self();
    show(1, [weak](int index) {
        auto header = weak.lock();
        // Only choices 0 and 1 open the screen, which gets the index as its actionType; another
        // index does nothing.
        if (header && (index == 0 || index == 1))
            header->openScreen("AddPhotoViewController", Json { { "actionType", index } }, false);
    });
}

std::optional<Size> VLHeaderReusableView::sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath&)
{
    // The sizes come from the same geometry as the strips' frames, which keeps the cells fitting:
    // 63 for the album and 50.5 for the entries at width 375.
    const PersonHeaderGeometry g = PersonHeaderGeometry::of(headerScreenWidth());
    const double side = &collectionView == m_alumCollectionView.get() ? g.albumSide : g.entrySide;
    return Size { side, side };
}

std::optional<EdgeInsets> VLHeaderReusableView::insetForSectionAtIndex(CollectionView& collectionView, int)
{
    if (&collectionView == m_alumCollectionView.get())
        return EdgeInsets { 0, headerScreenWidth() == 320 ? 7.0 : 12.0, 0, 0 };
    // The insets add up to 8 in both directions. That matches stripHeight, which is the cell plus
    // 8, and leaves 225 - 8 - 4 * 50.5 = 15 for the three gaps at width 375.
    return EdgeInsets { 5, 3, 3, 5 };
}

std::optional<double> VLHeaderReusableView::minimumLineSpacingForSectionAtIndex(CollectionView& collectionView, int)
{
    // In the album, which scrolls sideways, line spacing is the gap between neighbouring photos.
    // The four entries fit on one line, so their value does not show.
    return &collectionView == m_alumCollectionView.get() ? 10.0 : 5.0;
}

std::optional<double> VLHeaderReusableView::minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView, int)
{
    // A minimum of 0 for the entries keeps the four cells on one line; the room left over in the
    // row is what separates them.
    return &collectionView == m_alumCollectionView.get() ? 10.0 : 0.0;
}

}
