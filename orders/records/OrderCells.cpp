/*
 * Builds the order rows' layouts in code and fills them from JSON records. A static `dequeue`
 * reuses a row or has one built, and `fill` then writes the record onto it. The two countdown rows
 * also go through `setData`, which picks one of three looks: counting down, closed because the
 * time ran out, or not pending. Their `fill` sets the status text before that call, since
 * `setData` may replace it, and applies colours and buttons after it, asking `hasClosedLook()` so
 * that the closed look stays.
 */
#include "orders/records/OrderCells.h"

#include "orders/OrdersText.h"
#include "orders/records/OrderRequests.h"

#include "core/stores/UserInfo.h"
#include "widgets/CouponNib.h"
#include "widgets/UITool.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <initializer_list>

namespace vorlo {

namespace {

// The layouts' colours: the text, the status before filling, the gap between rows.
constexpr Color kTextColor = Color::rgb(51, 51, 51);
constexpr Color kStatusColor = Color::rgb(102, 102, 102);
constexpr Color kPriceColor = Color::rgb(250, 80, 116);
// The gap is part of the row's height, so the parts placed under it add it to their y: a picture
// meant to sit 15 below the card's edge starts at 15 + 8 = 23.
constexpr double kGap = 8;

std::shared_ptr<Label> label(const Rect& frame, double size, const Color& colour, TextAlignment alignment = TextAlignment::Left)
{
    auto made = std::make_shared<Label>(frame);
    made->setFont(Font::systemFont(size));
    made->setTextColor(colour);
    made->setTextAlignment(alignment);
    return made;
}

std::shared_ptr<Button> button(const Rect& frame, const std::string& title, const Color& colour)
{
    auto made = std::make_shared<Button>(ButtonType::Custom, frame);
    made->setTitle(title, ControlState::Normal);
    made->setTitleColor(colour, ControlState::Normal);
    made->titleLabel()->setFont(Font::systemFont(14));
    made->layer()->setCornerRadius(4);
    made->layer()->setBorderWidth(1);
    made->layer()->setBorderColor(colour);
    return made;
}

// A white card below a grey gap, the row's parts on it.
void startCard(TableViewCell& cell, double height)
{
    const double w = Screen::main().size().width;
    cell.setFrame({ 0, 0, w, height });
    cell.contentView()->setFrame(cell.bounds());
    cell.setBackgroundColor(Color::whiteColor());
    auto gap = std::make_shared<View>(Rect { 0, 0, w, kGap });
    gap->setBackgroundColor(UITool::mainGrayColor());
    cell.contentView()->addSubview(gap);
}

void add(TableViewCell& cell, std::initializer_list<std::shared_ptr<View>> views)
{
    for (const auto& view : views)
        cell.contentView()->addSubview(view);
}

// The label's layout look before a filling: its colour and alignment.
void resetStatus(Label& status, TextAlignment alignment = TextAlignment::Right)
{
    // A row that last showed a countdown has a pink, left-aligned status. Without this reset the
    // next record in the reused row could inherit that look.
    status.setTextColor(kStatusColor);
    status.setTextAlignment(alignment);
}

template <class Cell>
std::shared_ptr<Cell> dequeueOrLoad(TableView& table, const char* name, std::function<std::shared_ptr<Cell>()> build)
{
    // The cast gives null both when the table has no row to reuse and when the row found is of
    // another class; either way a new one is built below.
    if (auto reused = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(name)))
        return reused;
    auto cell = loadCouponNib<Cell>(name, std::move(build));
    // Set once for a new row. No `fill` touches the selection style, so it stays through reuse.
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    return cell;
}

}

void showOrderPicture(ImageView& view, const Json& record)
{
    view.setImageWithURL(UserInfo::getImgUrl(json::member(record, "thumbnail")), Image::imageNamed("user-logo"));
}

// ---- the pending display

void CountdownOrderCell::buildCountdownParts(double width, double buttonsTop)
{
    // With a width of 320 and buttonsTop 138, the remaining time spans x 185 to 305 at y 104, the
    // line lies at 128, and the buttons run from y 138 to 168. Pay spans x 225 to 305 and cancel
    // 135 to 215, which leaves 10 between them and 15 at the right edge.
    waitToPay = label({ width - 135, 96 + kGap, 120, 22 }, 16, OrderRecord::kPink, TextAlignment::Right);
    lineView = std::make_shared<View>(Rect { 0, buttonsTop - 10, width, 0.5 });
    lineView->setBackgroundColor(Color::rgb(221, 221, 221));
    goToPayBtn = button({ width - 95, buttonsTop, 80, 30 }, VLOrderCell::kPayTitle, OrderRecord::kPink);
    cancelBtn = button({ width - 185, buttonsTop, 80, 30 }, "取消订单", kStatusColor);
    add(*this, { waitToPay, lineView, goToPayBtn, cancelBtn });
}

// The dividing line goes with the buttons. The remaining time is not included, so `setData` hides
// or shows `waitToPay` on its own.
void CountdownOrderCell::setButtonsHidden(bool hidden)
{
    lineView->setHidden(hidden);
    cancelBtn->setHidden(hidden);
    goToPayBtn->setHidden(hidden);
}

void CountdownOrderCell::wire(Button& target, int row, const std::function<void(int)>& action)
{
    // A reused button still has the action of its last record; adding another without removing it
    // would run both on one tap.
    target.removeTarget(nullptr);
    target.setTag(row);
    // The lambda holds its own copy of the action, so the caller's OrderRowActions may go once the
    // row is filled. The row index is read from the tag at the tap, which is why the tag is set
    // even when the index is the only thing that changed.
    if (action)
        target.addTarget([action](Control& sender) { action(sender.tag()); }, ControlEvent::TouchUpInside);
}

// With no record it returns before anything is reset, so the last look and the `hasClosedLook()`
// answer both stand. Otherwise the flag is cleared first and set again only when a pending order
// has no time left.
void CountdownOrderCell::setData(const Json* record, int)
{
    if (!record)
        return;
    m_closedLook = false;
    Label& status = statusLabel();
    // Not pending: only the remaining time is hidden for both kinds. A time album also gets its
    // dark grey status and loses its buttons here, while a score-mall row keeps the buttons as
    // they were, so VLOrderCell's `fill` has to settle them afterwards.
    if (!OrderRecord::isPending(*record, pendingKind())) {
        waitToPay->setHidden(true);
        if (pendingKind() == OrderRecord::Kind::TimeAlbum) {
            resetStatus(status);
            status.setTextColor(OrderRecord::kDarkGray);
            setButtonsHidden(true);
        }
        return;
    }
    status.setTextColor(OrderRecord::kPink);
    status.setTextAlignment(TextAlignment::Left);
    waitToPay->setHidden(false);
    waitToPay->setTextColor(OrderRecord::kPink);
    waitToPay->setFont(Font::systemFont(16));
    setButtonsHidden(false);
    secondsCountDown = json::integerValue(*record, "leftTime");
    // The record still says pending, but its time is up. Only the row changes to the closed look;
    // the record keeps its status, so the flag is what tells `fill` not to paint the row pink
    // again.
    if (secondsCountDown <= 0) {
        m_closedLook = true;
        status.setText(OrderRecord::kClosed);
        status.setTextAlignment(TextAlignment::Right);
        status.setTextColor(OrderRecord::kDarkGray);
        waitToPay->setHidden(true);
        setButtonsHidden(true);
        return;
    }
    // Hours are not wrapped into days, minutes and seconds are wrapped at 60. For 3725 seconds:
    // 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes, 3725 % 60 = 5 seconds; 90000 seconds give 25
    // hours.
    hours = secondsCountDown / 3600;
    minutes = (secondsCountDown / 60) % 60;
    seconds = secondsCountDown % 60;
    waitToPay->setText(OrderRecord::remainingText(secondsCountDown));
}

// ---- VLOrderCell

VLOrderCell::VLOrderCell()
    : CountdownOrderCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<VLOrderCell> VLOrderCell::dequeue(TableView& table)
{
    // The builder runs only when there is no row to reuse, so whatever differs between records
    // belongs in `fill`, not here.
    return dequeueOrLoad<VLOrderCell>(table, kNibName, [] {
        const double w = Screen::main().size().width;
        auto cell = std::make_shared<VLOrderCell>();
        startCard(*cell, 180);
        cell->pic = std::make_shared<ImageView>(Rect { 15, 15 + kGap, 80, 80 });
        cell->tagLabel = label({ 105, 17 + kGap, 36, 18 }, 11, Color::whiteColor(), TextAlignment::Center);
        cell->tagLabel->setBackgroundColor(kPriceColor);
        // The title starts 6 to the right of the tag, which ends at 105 + 36 = 141, and ends 15
        // before the screen's edge. It keeps this place when the tag is hidden.
        cell->title = label({ 147, 15 + kGap, w - 162, 22 }, 16, kTextColor);
        cell->score = label({ 105, 46 + kGap, w - 120, 22 }, 16, kPriceColor);
        cell->orderState = label({ 105, 72 + kGap, w - 120, 22 }, 15, kStatusColor, TextAlignment::Right);
        add(*cell, { cell->pic, cell->tagLabel, cell->title, cell->score, cell->orderState });
        cell->buildCountdownParts(w, 130 + kGap);
        cell->awakeFromNib();
        return cell;
    });
}

void VLOrderCell::awakeFromNib()
{
    // Half the tag's height of 18, which makes its ends round. The clipping holds the label's
    // content inside that shape.
    tagLabel->layer()->setCornerRadius(9);
    tagLabel->setClipsToBounds(true);
    pic->setClipsToBounds(true);
}

// Later steps here overrule earlier ones: the plain look, then the pending display, then the kind
// of purchase, then the status. Moving `setData` further down would bring back the cancel button
// that a pending lottery prize hides.
void VLOrderCell::fill(const Json& record, int row, const OrderRowActions& actions)
{
    resetStatus(*orderState);
    // A lottery prize may have left "去完成" on the reused button.
    goToPayBtn->setTitle(kPayTitle, ControlState::Normal);
    orderState->setText(OrderRecord::status(record));
    title->setText(json::text(record, "productName"));
    showOrderPicture(*pic, record);
    setData(&record, row);
    const int buy = OrderRecord::buyType(record);
    const bool pending = OrderRecord::isPending(record, OrderRecord::Kind::ScoreMall);
    // A purchase that is neither lottery nor rush buy shows no tag and no price, only its name,
    // picture and status.
    tagLabel->setHidden(buy != OrderRecord::kLottery && buy != OrderRecord::kRushBuy);
    if (buy == OrderRecord::kLottery) {
        tagLabel->setText("抽奖");
        score->setText(format("%d积分", json::integerValue(record, "payScore")));
        // `setData` has just shown both buttons for a pending order. A prize is completed rather
        // than paid for, and it offers no cancel.
        if (pending) {
            goToPayBtn->setTitle("去完成", ControlState::Normal);
            cancelBtn->setHidden(true);
        }
    } else if (buy == OrderRecord::kRushBuy) {
        tagLabel->setText("秒杀");
        score->setText(format("%.2f元", json::doubleValue(record, "price")));
    } else {
        tagLabel->setText("");
        score->setText("");
    }
    // Read from the record again, not from the label, whose text `setData` may have changed to
    // closed. An order "待支付" with leftTime 0 therefore reaches the last branch, where the closed
    // look keeps its dark grey and its hidden buttons.
    const std::string status = OrderRecord::status(record);
    if (status == OrderRecord::kCompleted || status == OrderRecord::kClosed || status == OrderRecord::kShipped) {
        setButtonsHidden(true);
        if (!hasClosedLook())
            orderState->setTextColor(kStatusColor);
    } else if (status == OrderRecord::kAwaitingShipment) {
        orderState->setTextColor(OrderRecord::kPink);
        setButtonsHidden(true);
    } else {
        if (!hasClosedLook())
            orderState->setTextColor(OrderRecord::kPink);
        // A status the app does not know is not pending: it offers no payment.
        if (!pending)
            setButtonsHidden(true);
    }
    // Wired for hidden buttons too, so no action of an earlier record stays on them. A lottery
    // prize goes to the mall's road and has no cancel action; other purchases take the rush-buy
    // road.
    if (buy == OrderRecord::kLottery) {
        wire(*goToPayBtn, row, actions.goToPayMoneyMall);
        wire(*cancelBtn, row, nullptr);
    } else {
        wire(*goToPayBtn, row, actions.goToPayMoneyRush);
        wire(*cancelBtn, row, actions.orderCancelBtn);
    }
    // A cancel of this order that is out keeps the button off until its answer.
    cancelBtn->setEnabled(!OrderRequests::isCancelling(record));
}

// ---- VLexOrderCell

VLexOrderCell::VLexOrderCell()
    : TableViewCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<VLexOrderCell> VLexOrderCell::dequeue(TableView& table)
{
    // This row has no countdown parts, hence 140 in height against the 180 of the rows with
    // buttons.
    return dequeueOrLoad<VLexOrderCell>(table, kNibName, [] {
        const double w = Screen::main().size().width;
        auto cell = std::make_shared<VLexOrderCell>();
        startCard(*cell, 140);
        cell->pic = std::make_shared<ImageView>(Rect { 15, 15 + kGap, 80, 80 });
        cell->pic->setClipsToBounds(true);
        cell->title = label({ 105, 15 + kGap, w - 120, 22 }, 16, kTextColor);
        cell->score = label({ 105, 46 + kGap, w - 120, 22 }, 16, kPriceColor);
        cell->orderState = label({ 105, 80 + kGap, w - 120, 22 }, 15, kStatusColor, TextAlignment::Right);
        add(*cell, { cell->pic, cell->title, cell->score, cell->orderState });
        return cell;
    });
}

void VLexOrderCell::fill(const Json& record, const OrderRowLook& look)
{
    const std::string status = OrderRecord::status(record);
    orderState->setText(status);
    // "待发货" is pink in any list, "待支付" only where the list's look asks for it; the rest is grey.
    // With the flag off, an exchange awaiting payment is grey.
    const bool pink = status == OrderRecord::kAwaitingShipment || (look.exchangePinkWhileAwaitingPayment && status == OrderRecord::kAwaitingPayment);
    orderState->setTextColor(pink ? OrderRecord::kPink : kStatusColor);
    title->setText(json::text(record, "productName"));
    showOrderPicture(*pic, record);
    // An exchange can cost score, money or both, so the two amounts go together into one text.
    score->setText(OrderRecord::scoreAndMoneyText(json::integerValue(record, "payScore"), json::doubleValue(record, "price")));
}

// ---- the service rows

VLServiceRecordCell::VLServiceRecordCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

// Kept apart from `dequeue` so that VLAlbumRecordName can use the same layout under its own reuse
// identifier.
void VLServiceRecordCell::build()
{
    const double w = Screen::main().size().width;
    startCard(*this, 140);
    recordLogo = std::make_shared<ImageView>(Rect { 15, 15 + kGap, 80, 80 });
    recordName = label({ 105, 15 + kGap, w - 120, 22 }, 16, kStatusColor);
    recordPrice = label({ 105, 46 + kGap, w - 120, 22 }, 16, kPriceColor);
    statusButton = label({ 105, 80 + kGap, w - 120, 22 }, 15, kStatusColor, TextAlignment::Right);
    add(*this, { recordLogo, recordName, recordPrice, statusButton });
}

std::shared_ptr<VLServiceRecordCell> VLServiceRecordCell::dequeue(TableView& table)
{
    return dequeueOrLoad<VLServiceRecordCell>(table, kNibName, [] {
        auto cell = std::make_shared<VLServiceRecordCell>();
        cell->build();
        return cell;
    });
}

// The months in full-width brackets: 3 gives "（3）", and a null value gives "（0）".
std::string VLServiceRecordCell::bracketText(const Json& record) const
{
    const Json& months = json::member(record, "months");
    return "（" + (json::isNull(months) ? std::string("0") : json::text(months)) + "）";
}

// Shared by both service rows; they differ only in the three virtual methods for the bracket, the
// picture and the blank status.
void VLServiceRecordCell::fill(const Json& record, const OrderRowLook& look)
{
    const std::string name = json::text(record, "productName");
    recordName->setText(name + bracketText(record));
    // The name turns black and the bracket keeps the label's grey. The length is counted in UTF-16
    // units, not in bytes: "视频" is 2 units but 6 bytes in UTF-8, so in "视频（3）" a byte count would
    // run past the name and the whole text.
    OrdersText::showWithColouredPrefix(*recordName, recordName->text(), utf16Length(name), Color::black());
    recordPrice->setText(format("%.2f元", json::doubleValue(record, "price")));
    recordLogo->setImage(Image::imageNamed(logoName()));
    const std::string status = OrderRecord::status(record);
    // Only an empty status is replaced by the space. The comparison below uses the record's own
    // status, so the space never affects the colour.
    statusButton->setText(status.empty() && blankAsSpace(look) ? std::string(" ") : status);
    const bool pink = look.servicePinkWhileAwaitingShipment && status == OrderRecord::kAwaitingShipment;
    statusButton->setTextColor(pink ? OrderRecord::kPink : kStatusColor);
}

VLAlbumRecordName::VLAlbumRecordName()
    : VLServiceRecordCell(kNibName)
{
}

std::shared_ptr<VLAlbumRecordName> VLAlbumRecordName::dequeue(TableView& table)
{
    // Builds its own class rather than calling the base's `dequeue`: the object made here decides
    // which bracket and picture the shared `fill` shows, and the separate identifier keeps the two
    // kinds of row from being reused for each other.
    return dequeueOrLoad<VLAlbumRecordName>(table, kNibName, [] {
        auto cell = std::make_shared<VLAlbumRecordName>();
        cell->build();
        return cell;
    });
}

// The number of photos instead of the months: 24 gives "（24张）", null gives "（0张）".
std::string VLAlbumRecordName::bracketText(const Json& record) const
{
    const Json& photos = json::member(record, "photoNum");
    return "（" + (json::isNull(photos) ? std::string("0") : json::text(photos)) + "张）";
}

// ---- VoRecordCell

VoRecordCell::VoRecordCell()
    : CountdownOrderCell(TableViewCellStyle::Default, kNibName)
{
}

std::shared_ptr<VoRecordCell> VoRecordCell::dequeue(TableView& table)
{
    return dequeueOrLoad<VoRecordCell>(table, kNibName, [] {
        const double w = Screen::main().size().width;
        auto cell = std::make_shared<VoRecordCell>();
        startCard(*cell, 180);
        cell->recordLogo = std::make_shared<ImageView>(Rect { 15, 15 + kGap, 80, 80 });
        cell->recordLogo->setClipsToBounds(true);
        // The fixed word "时光相册" takes x 105 to 185, and the product's name begins right where it
        // ends.
        cell->recordName = label({ 105, 15 + kGap, 80, 22 }, 16, kTextColor);
        cell->recordBigName = label({ 185, 15 + kGap, w - 200, 22 }, 16, kTextColor);
        cell->recordPrice = label({ 105, 46 + kGap, w - 180, 22 }, 16, kPriceColor);
        cell->orderCount = label({ w - 75, 46 + kGap, 60, 22 }, 15, kStatusColor, TextAlignment::Right);
        cell->statusButton = label({ 105, 72 + kGap, w - 120, 22 }, 16, kStatusColor, TextAlignment::Right);
        add(*cell, { cell->recordLogo, cell->recordName, cell->recordBigName, cell->recordPrice, cell->orderCount, cell->statusButton });
        cell->buildCountdownParts(w, 130 + kGap);
        return cell;
    });
}

// Follows the same order as VLOrderCell's `fill`: plain look, texts, `setData`, then the status
// colours. The status text must come before `setData`, which would otherwise have its closed text
// overwritten.
void VoRecordCell::fill(const Json& record, int row, const OrderRowActions& actions, const OrderRowLook& look)
{
    resetStatus(*statusButton);
    goToPayBtn->setTitle(kPayTitle, ControlState::Normal);
    wire(*goToPayBtn, row, actions.goToPayMoney);
    wire(*cancelBtn, row, actions.orderCancelBtn);
    cancelBtn->setEnabled(!OrderRequests::isCancelling(record));
    recordName->setText("时光相册");
    recordBigName->setText(json::text(record, "productName"));
    recordPrice->setText(format("%.2f元", json::doubleValue(record, "price")));
    orderCount->setText("X" + json::text(record, "num"));
    showOrderPicture(*recordLogo, record);
    const std::string status = OrderRecord::status(record);
    statusButton->setText(status);
    setData(&record, row);
    // For an order that is not pending, `setData` has already painted the status dark grey. This
    // branch turns "待发货" pink where the list wants it; without the flag the next branch leaves the
    // grey alone.
    if (status == OrderRecord::kAwaitingShipment && look.albumPinkWhileAwaitingShipment) {
        statusButton->setTextColor(OrderRecord::kPink);
        setButtonsHidden(true);
    } else if (status == OrderRecord::kCompleted || status == OrderRecord::kClosed || status == OrderRecord::kAwaitingShipment
        || status == OrderRecord::kShipped) {
        setButtonsHidden(true);
    } else if (!hasClosedLook()) {
        // A status the app does not know is not pending: it offers no payment.
        statusButton->setTextColor(OrderRecord::kPink);
        // A closed look never gets here, so a pending order at this point still has time left and
        // shows its buttons.
        setButtonsHidden(!OrderRecord::isPending(record, OrderRecord::Kind::TimeAlbum));
    }
}

}
