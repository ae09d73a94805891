/*
 * Builds one form for a delivery address and runs its three requests: adding an address, changing
 * a stored one and deleting it. The action type given to the constructor picks the mode in
 * viewDidLoad(), which shows one of two button bars at the foot. The area comes from another
 * screen through putTransferData() as one "#"-joined string, the rest from three text boxes. Every
 * request goes through send(), which consults a shared ledger of sends under way, reports a
 * success to the opener and leaves dataComplete() and dataFailed() to update the form. An add's
 * ledger key holds the typed text, so edits call showBusy() again.
 */
#include "orders/address/AddAndEditAddressViewController.h"
#include "orders/address/AddressListViewController.h"

#include "core/requests/AddressManageService.h"

#include "core/network/LedgerSendDelegate.h"
#include "core/shell/AppSeams.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "orders/OrdersText.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/sdk/analytics/AnalyticsClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

namespace {

constexpr double addressFormRowHeight = 50;
constexpr double addressFormBarHeight = 60;

// Adds a row's caption and, on the last point of the row's height, the line that parts it from the
// next row. The line runs from x 15 to the parent's right edge.
std::shared_ptr<Label> addressFormCaption(View& parent, double top, const std::string& text)
{
    auto caption = std::make_shared<Label>(Rect { 15, top, 80, addressFormRowHeight });
    caption->setText(text);
    caption->setFont(Font::systemFont(15));
    caption->setTextColor(Color::rgb(51, 51, 51));
    parent.addSubview(caption);
    auto line = std::make_shared<View>(Rect { 15, top + addressFormRowHeight - 1, parent.frame().width() - 15, 1 });
    line->setBackgroundColor(Color::rgb(230, 230, 230));
    parent.addSubview(line);
    return caption;
}

// The tag is more than a label: shouldChangeTextInRange() and textViewDidChange() use it as the
// index into fieldLimits(), so a box given another tag gets another box's limit and toast.
std::shared_ptr<TextView> addressFormEditor(View& parent, const Rect& frame, int tag)
{
    auto editor = std::make_shared<TextView>(frame);
    editor->setTag(tag);
    editor->setFont(Font::systemFont(15));
    editor->setTextColor(Color::rgb(51, 51, 51));
    editor->setReturnKeyType(ReturnKeyType::Done);
    parent.addSubview(editor);
    return editor;
}

// The corner radius of 18 is half the height of 36 that the callers pass, which makes the ends
// round; a button of another height needs another radius.
std::shared_ptr<Button> addressPillButton(View& parent, const Rect& frame, const std::string& title, const Color& color)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundColor(color);
    button->setTitle(title, ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(16));
    button->layer()->setCornerRadius(18);
    parent.addSubview(button);
    return button;
}

// Makes the views and stores the ones the controller needs in the owner's fields, which
// viewDidLoad() uses without a null check, so each of them must be set here. Touch targets and
// delegates are not set here but in viewDidLoad().
Nib::Objects buildAddressForm(AddAndEditAddressViewController& owner)
{
    const Size screen = Screen::main().size();
    const double w = screen.width;
    auto root = std::make_shared<View>(Rect { 0, 0, w, screen.height });
    root->setBackgroundColor(Color::rgb(239, 239, 244));
    // Three rows of 50 and 80 for the street box make 230. Starting at 10, the card ends at 240,
    // so the default box below it lies at 250 and its tip at 285.
    auto card = std::make_shared<View>(Rect { 0, 10, w, addressFormRowHeight * 3 + 80 });
    card->setBackgroundColor(Color::whiteColor());
    root->addSubview(card);
    addressFormCaption(*card, 0, "收货人");
    owner.nameTextView = addressFormEditor(*card, { 95, 8, w - 110, 34 }, 1);
    addressFormCaption(*card, addressFormRowHeight, "联系电话");
    owner.phoneTextView = addressFormEditor(*card, { 95, addressFormRowHeight + 8, w - 110, 34 }, 2);
    owner.phoneTextView->setKeyboardType(KeyboardType::PhonePad);
    addressFormCaption(*card, addressFormRowHeight * 2, "所在地区");
    owner.areaRow = std::make_shared<Button>(ButtonType::Custom, Rect { 95, addressFormRowHeight * 2, w - 95, addressFormRowHeight - 1 });
    owner.areaLabel = std::make_shared<Label>(Rect { 0, 0, w - 125, addressFormRowHeight - 1 });
    owner.areaLabel->setFont(Font::systemFont(15));
    owner.areaLabel->setTextColor(Color::rgb(51, 51, 51));
    // The label and the arrow lie on top of the row's button; with interaction off, a touch on
    // them reaches the button and opens the area choice.
    owner.areaLabel->setUserInteractionEnabled(false);
    owner.areaRow->addSubview(owner.areaLabel);
    auto arrow = std::make_shared<Label>(Rect { w - 120, 0, 20, addressFormRowHeight - 1 });
    arrow->setText("›");
    arrow->setFont(Font::systemFont(20));
    arrow->setTextColor(Color::rgb(170, 170, 170));
    arrow->setUserInteractionEnabled(false);
    owner.areaRow->addSubview(arrow);
    card->addSubview(owner.areaRow);
    // The street box: captioned as the rows above, with a hint while it is empty.
    const double street = addressFormRowHeight * 3;
    auto streetCaption = std::make_shared<Label>(Rect { 15, street, 80, addressFormRowHeight });
    streetCaption->setText(AddAndEditAddressViewController::kStreetCaption);
    streetCaption->setFont(Font::systemFont(15));
    streetCaption->setTextColor(Color::rgb(51, 51, 51));
    card->addSubview(streetCaption);
    owner.addrTextView = addressFormEditor(*card, { 95, street + 8, w - 110, 64 }, 0);
    // The hint is a separate label over the editor, 5 points in from its left edge. It takes no
    // touches, so a tap on it still lands in the street box, and showStreetHint() hides it once
    // there is text.
    owner.addrHint = std::make_shared<Label>(Rect { 100, street + 15, w - 120, 20 });
    owner.addrHint->setText(AddAndEditAddressViewController::kStreetHint);
    owner.addrHint->setFont(Font::systemFont(15));
    owner.addrHint->setTextColor(Color::rgb(187, 187, 187));
    owner.addrHint->setUserInteractionEnabled(false);
    card->addSubview(owner.addrHint);

    owner.defaultButton = std::make_shared<Button>(ButtonType::Custom, Rect { 10, card->frame().maxY() + 10, 150, 30 });
    owner.defaultButton->setImage(Image::imageNamed("check-box-unsel"), ControlState::Normal);
    owner.defaultButton->setTitle(" 设为默认地址", ControlState::Normal);
    owner.defaultButton->setTitleColor(Color::rgb(102, 102, 102), ControlState::Normal);
    owner.defaultButton->titleLabel()->setFont(Font::systemFont(14));
    root->addSubview(owner.defaultButton);
    owner.defaultTip = std::make_shared<Label>(Rect { 15, card->frame().maxY() + 45, w - 30, 20 });
    owner.defaultTip->setText("第一个收货地址将作为您的默认地址");
    owner.defaultTip->setFont(Font::systemFont(12));
    owner.defaultTip->setTextColor(UITool::mainRedColor());
    owner.defaultTip->setHidden(true);
    root->addSubview(owner.defaultTip);

    // Both bars get the same frame and lie over each other; viewDidLoad() hides the one the mode
    // doesn't use.
    owner.addButtonView = std::make_shared<View>(Rect { 0, screen.height - 64 - addressFormBarHeight, w, addressFormBarHeight });
    owner.addButtonView->setBackgroundColor(Color::whiteColor());
    owner.saveButton = addressPillButton(*owner.addButtonView, { 30, 12, w - 60, 36 }, "保存", UITool::mainRedColor());
    root->addSubview(owner.addButtonView);
    owner.editButtonView = std::make_shared<View>(Rect { 0, screen.height - 64 - addressFormBarHeight, w, addressFormBarHeight });
    owner.editButtonView->setBackgroundColor(Color::whiteColor());
    owner.deleteButton = addressPillButton(*owner.editButtonView, { 20, 12, w / 2 - 30, 36 }, "删除", Color::rgb(170, 170, 170));
    owner.editSaveButton = addressPillButton(*owner.editButtonView, { w / 2 + 10, 12, w / 2 - 30, 36 }, "保存", UITool::mainRedColor());
    root->addSubview(owner.editButtonView);
    return { root };
}

// Called while the base class is being constructed, so the builder is registered before the base
// gets the name. The exists() check keeps later forms from registering it again.
std::string addressFormNibName()
{
    if (!Nib::exists(AddAndEditAddressViewController::kNibName))
        Nib::registerBuilder<AddAndEditAddressViewController>(AddAndEditAddressViewController::kNibName, &buildAddressForm);
    return AddAndEditAddressViewController::kNibName;
}

// Turns the picked "A#B#C" into "ABC", the same run-together form initAddressInfo() shows for a
// stored record. Removing the byte is fine in UTF-8 text, where '#' is never part of a longer
// character.
std::string addressWithoutHashes(std::string text)
{
    std::erase(text, '#');
    return text;
}

}

// Indexed by the editor's tag: 0 is the street, 1 the name, 2 the phone. The order here and the
// tags in buildAddressForm() must change together. Limits count UTF-16 units, so a character
// outside the basic plane counts as two.
const std::array<AddAndEditAddressViewController::FieldLimit, 3>& AddAndEditAddressViewController::fieldLimits()
{
    static const std::array<FieldLimit, 3> limits { {
        { 50, "详细地址最多输入50个字" },
        { 10, "收货人姓名最多输入10个字" },
        { 11, "电话号码最多输入11位" },
    } };
    return limits;
}

// Anything but an object is stored as null, so the later code has to tell apart only a record and
// no record.
AddAndEditAddressViewController::AddAndEditAddressViewController(int actionType, Json extraData)
    : BaseViewController(addressFormNibName())
    , m_actionType(actionType)
    , m_addrData(extraData.is_object() ? std::move(extraData) : Json())
{
}

AddAndEditAddressViewController::~AddAndEditAddressViewController() = default;

// Splits "A#B#C" into province, city and county. Any other number of parts gives three empty
// strings, not a partial area.
std::array<std::string, 3> AddAndEditAddressViewController::splitArea(const std::string& area)
{
    auto parts = split(area, "#");
    if (parts.size() != 3)
        return {};
    return { parts[0], parts[1], parts[2] };
}

// Wires up the views the builder made, sets the mode, and only then starts watching the ledger and
// calls showBusy(), so the buttons start right even if a send for this address is already out from
// an earlier form.
void AddAndEditAddressViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<AddAndEditAddressViewController>(shared_from_this());
    for (const auto& editor : { addrTextView, nameTextView, phoneTextView })
        editor->setDelegate(std::static_pointer_cast<TextViewDelegate>(self));
    saveButton->layer()->setCornerRadius(18);
    saveButton->addTarget(this, &AddAndEditAddressViewController::saveButtonClickAction, ControlEvent::TouchUpInside);
    editSaveButton->addTarget(this, &AddAndEditAddressViewController::saveButtonClickAction, ControlEvent::TouchUpInside);
    deleteButton->addTarget(this, &AddAndEditAddressViewController::deleteButtonClickAction, ControlEvent::TouchUpInside);
    defaultButton->addTarget(this, &AddAndEditAddressViewController::setDefaultButtonClickAction, ControlEvent::TouchUpInside);
    areaRow->addTarget(this, &AddAndEditAddressViewController::selectAreaClickAction, ControlEvent::TouchUpInside);

    if (m_actionType == editAction) {
        initAddressInfo();
        // Must follow initAddressInfo(), since the hint depends on the street text filled in
        // there.
        showStreetHint();
        titleLabel()->setText(OrdersText::local("kVorloTitleStringManageAddress"));
        addButtonView->setHidden(true);
        placeAtFoot(editButtonView);
    } else {
        // The user's first address becomes the default one; any later one starts as a plain one.
        setBox(m_actionType == firstAddressAction ? tickedTag : emptyTag);
        titleLabel()->setText(OrdersText::local("kVorloTitleStringAddAddress"));
        editButtonView->setHidden(true);
        placeAtFoot(addButtonView);
    }
    std::weak_ptr<AddAndEditAddressViewController> weak = self;
    auto tap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto form = weak.lock())
            form->tapBegin();
    });
    // Without this, the tap that closes the keyboard would also cancel the touches of the buttons
    // beneath it.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    // The callback ignores which send changed, because showBusy() looks up this form's own keys.
    // It holds the form weakly, so the watch doesn't keep it alive.
    m_sendWatch = SendLedger::shared().observe([weak](const std::string&, const Json&) {
        if (auto form = weak.lock())
            form->showBusy();
    });
    showBusy();
}

// Names a send in the ledger. An add gives area, name, street and phone joined by "#", such as
// "A#B#C#Li#1 Road#" and the number. A change and a delete use the record's id under two different
// names.
std::string AddAndEditAddressViewController::sendKey(RequestTagValue tag) const
{
    // An add is keyed by the address it adds, so another address goes while one is out.
    if (tag == AddressManageService::addTag) {
        std::string added = m_selectArea.value_or("");
        // The editors may still be null if this is asked before the view is loaded; they then
        // count as empty text.
        for (const auto& editor : { nameTextView, addrTextView, phoneTextView })
            added += "#" + (editor ? editor->text() : std::string());
        return SendLedger::key("addressAdd", added);
    }
    const Json& id = json::member(m_addrData, "id");
    return SendLedger::key(tag == AddressManageService::deleteTag ? "addressDelete" : "addressModify", id);
}

// In edit mode either send blocks both, so an address can't be deleted while its change is still
// out, or the reverse. In the add modes the answer depends on the text now in the form.
bool AddAndEditAddressViewController::isThreadRunning() const
{
    const auto& ledger = SendLedger::shared();
    if (m_actionType != editAction)
        return ledger.isBusy(sendKey(AddressManageService::addTag));
    return ledger.isBusy(sendKey(AddressManageService::modifyTag)) || ledger.isBusy(sendKey(AddressManageService::deleteTag));
}

void AddAndEditAddressViewController::showBusy()
{
    const bool free = !isThreadRunning();
    for (const auto& button : { saveButton, editSaveButton, deleteButton })
        button->setEnabled(free);
}

// Starts a request unless one for this form is out, and returns whether it started. `request`
// makes the service call and returns the address sent; that value matters only for an add, as the
// opener gets no data for the other two.
bool AddAndEditAddressViewController::send(RequestTagValue tag, const std::function<Json(AddressManageService&)>& request)
{
    if (isThreadRunning())
        return false;
    // The opener hears what the server did whether or not the form is still there.
    auto sent = std::make_shared<Json>();
    std::weak_ptr<CommonTransferDataBackDelegate> opener = m_delegate;
    auto self = std::static_pointer_cast<AddAndEditAddressViewController>(shared_from_this());
    // The request lambda captures by reference and is valid only during this call, while the
    // answer lambda outlives it and therefore copies the shared `sent` and the weak opener.
    const bool started = LedgerSendDelegate::send<AddressManageService>(sendKey(tag),
        std::weak_ptr<BaseServiceDelegate>(std::static_pointer_cast<BaseServiceDelegate>(self)),
        [&](AddressManageService& service) { *sent = request(service); },
        [opener, sent, tag](const Json* answer) {
            // Nothing is reported if the opener is gone, the request failed or the server refused,
            // so the opener's list changes only on a confirmed success.
            auto to = opener.lock();
            if (!to || !answer || !ResponseEnvelope::hasSuccessResult(*answer))
                return;
            if (tag == AddressManageService::addTag) {
                Json added = *sent;
                // The address was sent with id 0; the server's "resultInfo" supplies the real id
                // before the opener gets it. The second argument tells the opener what happened: 1
                // added, 2 deleted, 3 changed.
                added["id"] = json::member(*answer, "resultInfo");
                to->putTransferData(added, 1);
            } else {
                to->putTransferData(nullptr, tag == AddressManageService::modifyTag ? 3 : 2);
            }
        });
    if (started)
        showBusy();
    return started;
}

// Keeps the bar's own height and fits it to the screen's width and foot: on a screen 667 high, a
// bar of 60 lies at 667 - 64 - 60 = 543.
void AddAndEditAddressViewController::placeAtFoot(const std::shared_ptr<View>& bar)
{
    const Size screen = Screen::main().size();
    bar->setFrame({ 0, screen.height - 64 - bar->frame().height(), screen.width, bar->frame().height() });
    bar->setHidden(false);
}

// The page view begun here is ended in viewWillDisappear() under the same name; the two must stay
// a pair.
void AddAndEditAddressViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    AnalyticsClient::shared().beginLogPageView(kPageName);
}

void AddAndEditAddressViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    AnalyticsClient::shared().endLogPageView(kPageName);
}

// Closes the keyboard whichever box has it. The save, delete and area buttons call it too before
// they go on.
void AddAndEditAddressViewController::tapBegin()
{
    for (const auto& editor : { addrTextView, nameTextView, phoneTextView })
        editor->resignFirstResponder();
}

// The button's tag is the state and the image only shows it. The tag is also the default flag sent
// to the server, so change the box through here and not by its image alone.
void AddAndEditAddressViewController::setBox(int tag)
{
    defaultButton->setTag(tag);
    defaultButton->setImage(Image::imageNamed(tag == tickedTag ? "check-box-sel" : "check-box-unsel"), ControlState::Normal);
}

// Fills the form from the stored record. m_selectArea stays unset, which is how modifyAddress()
// knows that the user has picked no new area.
void AddAndEditAddressViewController::initAddressInfo()
{
    if (!m_addrData.is_object())
        return;
    const Json& record = m_addrData;
    areaLabel->setText(json::text(record, "province") + json::text(record, "city") + json::text(record, "county"));
    addrTextView->setText(json::text(record, "street"));
    nameTextView->setText(json::text(record, "name"));
    phoneTextView->setText(json::text(record, "phone"));
    // The list's rule: only a flag of 0 marks the default; a record without one is no default.
    if (!AddressListViewController::isDefaultAddress(record)) {
        setBox(emptyTag);
    } else {
        // A default address stays the default: the box is hidden and its tag, 0, is sent.
        setBox(tickedTag);
        defaultButton->setHidden(true);
    }
}

bool AddAndEditAddressViewController::shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text)
{
    // The return key serves as Done in all three boxes, so a typed line break closes the keyboard
    // and is not entered. Pasted text that merely contains one does not match here.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    const auto tag = static_cast<std::size_t>(textView.tag());
    // A deletion has empty replacement text and must pass, or a box that is too full could not be
    // shortened. A negative tag turns into a huge unsigned value and passes here too, without
    // indexing the table.
    if (tag >= fieldLimits().size() || text.empty())
        return true;
    // Refuses only when the box is already over its limit. A name of exactly 10 units still takes
    // the change, and textViewDidChange() then cuts it back.
    if (utf16Length(textView.text()) > fieldLimits()[tag].limit) {
        ToastChannel::show(fieldLimits()[tag].toast);
        return false;
    }
    return true;
}

void AddAndEditAddressViewController::textViewDidChange(TextView& textView)
{
    const auto tag = static_cast<std::size_t>(textView.tag());
    if (tag >= fieldLimits().size())
        return;
    const FieldLimit& field = fieldLimits()[tag];
    // Enforces the limit after the fact, which also covers a paste: 4 units in the name box plus
    // 13 pasted make 17, and the first 10 stay.
    if (utf16Length(textView.text()) > field.limit) {
        textView.setText(utf16Prefix(textView.text(), field.limit));
        ToastChannel::show(field.toast);
    }
    // The address typed is what an add is keyed by.
    showBusy();
    showStreetHint();
}

void AddAndEditAddressViewController::showStreetHint()
{
    addrHint->setHidden(!addrTextView->text().empty());
}

// Passes this form as the opener, so the picked area comes back through putTransferData().
void AddAndEditAddressViewController::selectAreaClickAction()
{
    tapBegin();
    ScreenArgs args;
    args.setOpener<CommonTransferDataBackDelegate>(std::static_pointer_cast<AddAndEditAddressViewController>(shared_from_this()));
    AppSeams::shared().screens.push(*this, "SelectAreaViewController", args);
}

// Receives the area picked; anything but a string is ignored and the earlier area stays. The raw
// string is kept with its "#" signs because splitArea() needs them, and only the label shows it
// without.
void AddAndEditAddressViewController::putTransferData(const Json& data, int)
{
    if (!data.is_string())
        return;
    m_selectArea = data.get<std::string>();
    areaLabel->setText(addressWithoutHashes(*m_selectArea));
    // The area is part of an add's key, so the buttons may be free or busy again after a new
    // choice.
    showBusy();
}

// A first address can't be unticked: the tap only shows the tip saying that it becomes the
// default. Otherwise each tap flips the box.
void AddAndEditAddressViewController::setDefaultButtonClickAction()
{
    if (m_actionType == firstAddressAction) {
        defaultTip->setHidden(false);
        return;
    }
    setBox(defaultButton->tag() == emptyTag ? tickedTag : emptyTag);
}

void AddAndEditAddressViewController::saveButtonClickAction()
{
    tapBegin();
    if (m_actionType == editAction)
        modifyAddress();
    else
        addAddress();
}

// Returns the strings-table key of the first problem found, or nothing when the address can be
// sent. The order is area, then empty boxes, then phone, so the user sees one toast at a time.
std::optional<std::string> AddAndEditAddressViewController::addCheckFailure() const
{
    if (!m_selectArea)
        return "kVorloToastStringAreaIsNull";
    if (nameTextView->text().empty() || addrTextView->text().empty() || phoneTextView->text().empty())
        return "kVorloToastStringInvalideAddress";
    const std::string& phone = phoneTextView->text();
    // At least 11 units are needed, and the box holds at most 11, so in practice exactly 11. A
    // number of 10 fails on length before validateMobile() is asked.
    if (utf16Length(phone) <= 10 || !StringUtil::validateMobile(phone))
        return "kVorloToastStringInvalideMobile";
    return std::nullopt;
}

// The busy check comes first, so a second tap during a send neither repeats the add nor shows a
// toast.
void AddAndEditAddressViewController::addAddress()
{
    if (isThreadRunning())
        return;
    if (auto failure = addCheckFailure()) {
        ToastChannel::show(OrdersText::local(*failure));
        return;
    }
    // Reading m_selectArea is sound only because addCheckFailure() has already turned away a form
    // without an area.
    const auto area = splitArea(*m_selectArea);
    auto user = UserInfo::sharedUserInfo();
    const std::string phone = phoneTextView->text();
    send(AddressManageService::addTag, [&](AddressManageService& service) {
        // Keeps the sent address as the form's record, so dataComplete() can put the new id into
        // it. The one phone number fills both number fields, and the box's tag goes out as the
        // default flag.
        m_addrData = service.addAddress(OrdersText::deviceDigest(), user->account, user->userId, user->userType,
            { 0, nameTextView->text(), area[0], area[1], area[2], addrTextView->text(), phone, phone, defaultButton->tag(), 1 });
        return m_addrData;
    });
}

// Sends the record's id with the texts now in the form. The area is the newly picked one if there
// is one, else the three stored parts, which were never joined by "#".
void AddAndEditAddressViewController::modifyAddress()
{
    if (isThreadRunning())
        return;
    std::array<std::string, 3> area;
    if (m_selectArea)
        area = splitArea(*m_selectArea);
    else
        area = { json::text(m_addrData, "province"), json::text(m_addrData, "city"), json::text(m_addrData, "county") };
    auto user = UserInfo::sharedUserInfo();
    const std::string phone = phoneTextView->text();
    send(AddressManageService::modifyTag, [&](AddressManageService& service) {
        service.modifyAddress(OrdersText::deviceDigest(), user->account, user->userId, user->userType,
            { json::member(m_addrData, "id"), nameTextView->text(), area[0], area[1], area[2], addrTextView->text(), phone, phone,
                defaultButton->tag(), 1 });
        return m_addrData;
    });
}

// Asks before deleting. The dialog's callback holds the form weakly, so an answer after the form
// is gone does nothing.
void AddAndEditAddressViewController::deleteButtonClickAction()
{
    tapBegin();
    std::weak_ptr<AddAndEditAddressViewController> weak = std::static_pointer_cast<AddAndEditAddressViewController>(shared_from_this());
    PopDialogView::showConfirmDialog({ "", OrdersText::local("kVorloViewTextDeleteAddress"), OrdersText::local("BTN_TEXT_OK"), OrdersText::local("BTN_TEXT_CANCEL"),
        [] { }, [weak] {
            if (auto form = weak.lock())
                form->deleteAddress();
        } });
}

// Sends the stored record's values, not what is typed in the boxes, so unsaved edits don't affect
// the delete. It needs no busy check of its own, because send() refuses while a change or delete
// is out.
void AddAndEditAddressViewController::deleteAddress()
{
    auto user = UserInfo::sharedUserInfo();
    const Json& record = m_addrData;
    send(AddressManageService::deleteTag, [&](AddressManageService& service) {
        service.deleteAddress(OrdersText::deviceDigest(), user->account, user->userId, user->userType,
            { json::member(record, "id"), json::text(record, "name"), json::text(record, "province"), json::text(record, "city"),
                json::text(record, "county"), json::text(record, "street"), json::text(record, "mobile"), json::text(record, "phone"),
                json::member(record, "isDefault"), 0 });
        return record;
    });
}

// Handles an answer from the server, which may still be a refusal. A refusal shows the server's
// "failInfo" and leaves the form open with its text, so the user can correct it and try again.
void AddAndEditAddressViewController::dataComplete(const Json& result, int tag)
{
    if (tag != AddressManageService::addTag && tag != AddressManageService::modifyTag && tag != AddressManageService::deleteTag)
        return;
    // The send told the opener already; here only what the form itself shows.
    const bool done = ResponseEnvelope::hasSuccessResult(result);
    if (!done) {
        if (!hasBeenLeft())
            ToastChannel::show(json::text(result, "failInfo"));
        return;
    }
    // Once the user has left, no toast is shown and backClick() is not called, which could
    // otherwise act on a screen the user has since moved to. The form's own data is still updated.
    const bool shown = !hasBeenLeft();
    if (tag == AddressManageService::addTag) {
        m_addrData["id"] = json::member(result, "resultInfo");
        if (shown)
            ToastChannel::show(OrdersText::local("kVorloToastStringAddSuccess"));
    } else if (tag == AddressManageService::modifyTag) {
        if (shown)
            ToastChannel::show(OrdersText::local("kVorloToastStringModifySuccess"));
    } else {
        if (shown)
            ToastChannel::show(OrdersText::local("kVorloToastStringDeleteSuccess"));
        // The deleted address is cleared from the form, and the street hint has to be refreshed
        // after the boxes are emptied.
        areaLabel->setText("");
        for (const auto& editor : { addrTextView, nameTextView, phoneTextView })
            editor->setText("");
        showStreetHint();
    }
    if (shown)
        BaseViewController::backClick();
}

// Handles a request that failed without a usable answer: a general failure toast if the form is
// still shown, with the typed text left as it is.
void AddAndEditAddressViewController::dataFailed(const Json&, int tag)
{
    if (tag != AddressManageService::addTag && tag != AddressManageService::modifyTag && tag != AddressManageService::deleteTag)
        return;
    if (!hasBeenLeft())
        ToastChannel::show(OrdersText::local("TOAST_ACTION_FAILD"));
}

}
