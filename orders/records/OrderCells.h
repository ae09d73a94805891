// The five order rows, one per kind of order and purchase, each from the layout named after its
// class (also its reuse identifier): `VLOrderCell` (lottery prize, rush buy), `VLexOrderCell`
// (exchange), `VLServiceRecordCell` (online video), `VLAlbumRecordName` (custom album) and
// `VoRecordCell` (time album). A list fills a row with `fill`, which rewrites every text, colour,
// hidden state and action, so a reused row keeps nothing of its last record.
//
//     auto cell = VLOrderCell::dequeue(table);
//     cell->fill(record, row, actions, look);
#pragma once

#include "orders/records/OrderRecord.h"

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>

namespace vorlo {

class Button;
class ImageView;
class Label;
class TableView;
class View;

// The order's picture (its "thumbnail"), the user logo until it comes: the rows and the details show it.
void showOrderPicture(ImageView& view, const Json& record);

// What a row's buttons do, each with the row index that the button carries.
struct OrderRowActions {
    std::function<void(int row)> goToPayMoneyMall;
    std::function<void(int row)> goToPayMoneyRush;
    std::function<void(int row)> goToPayMoney;
    std::function<void(int row)> orderCancelBtn;
};

// How a list colours its rows where the lists differ.
struct OrderRowLook {
    // An exchange "待支付" is pink too (the exchange records).
    bool exchangePinkWhileAwaitingPayment { false };
    // A time-album "待发货" is pink (the time-album records; dark grey in my orders).
    bool albumPinkWhileAwaitingShipment { false };
    // A service "待发货" is pink (my orders; never in the service records).
    bool servicePinkWhileAwaitingShipment { true };
    // A service row without status shows " " (custom albums always; both in the service records).
    bool serviceBlankAsSpace { false };
};

// The rows that count down: the pending display of `setData:index:`.
class CountdownOrderCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;

    // Sets the pending display from the record; none changes nothing.
    void setData(const Json* record, int row);
    // Whether the last setData gave the closed look.
    bool hasClosedLook() const { return m_closedLook; }

    std::shared_ptr<Label> waitToPay;
    std::shared_ptr<View> lineView;
    std::shared_ptr<Button> goToPayBtn;
    std::shared_ptr<Button> cancelBtn;
    long long secondsCountDown { 0 };
    long long hours { 0 };
    long long minutes { 0 };
    long long seconds { 0 };

protected:
    virtual Label& statusLabel() = 0;
    virtual OrderRecord::Kind pendingKind() const = 0;
    void setButtonsHidden(bool hidden);
    // Wires a button to exactly one action (none: no action).
    static void wire(Button& button, int row, const std::function<void(int)>& action);
    void buildCountdownParts(double width, double buttonsTop);

private:
    bool m_closedLook { false };
};

class VLOrderCell : public CountdownOrderCell {
public:
    static constexpr const char* kNibName = "VLOrderCell";
    static constexpr const char* kPayTitle = "去支付";

    VLOrderCell();
    static std::shared_ptr<VLOrderCell> dequeue(TableView& table);
    void awakeFromNib();
    void fill(const Json& record, int row, const OrderRowActions& actions);

    std::shared_ptr<ImageView> pic;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> orderState;
    std::shared_ptr<Label> tagLabel;
    std::shared_ptr<Label> score;

protected:
    Label& statusLabel() override { return *orderState; }
    OrderRecord::Kind pendingKind() const override { return OrderRecord::Kind::ScoreMall; }
};

class VLexOrderCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLexOrderCell";

    VLexOrderCell();
    static std::shared_ptr<VLexOrderCell> dequeue(TableView& table);
    void fill(const Json& record, const OrderRowLook& look);

    std::shared_ptr<ImageView> pic;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> orderState;
    std::shared_ptr<Label> score;
};

class VLServiceRecordCell : public TableViewCell {
public:
    static constexpr const char* kNibName = "VLServiceRecordCell";

    explicit VLServiceRecordCell(std::string reuseIdentifier = kNibName);
    static std::shared_ptr<VLServiceRecordCell> dequeue(TableView& table);
    void fill(const Json& record, const OrderRowLook& look);

    std::shared_ptr<ImageView> recordLogo;
    std::shared_ptr<Label> recordName;
    std::shared_ptr<Label> recordPrice;
    std::shared_ptr<Label> statusButton;

protected:
    // The bracket after the name, the picture, whether a missing status reads " ".
    virtual std::string bracketText(const Json& record) const;
    virtual const char* logoName() const { return "video-order-logo.png"; }
    virtual bool blankAsSpace(const OrderRowLook& look) const { return look.serviceBlankAsSpace; }
    void build();
};

class VLAlbumRecordName : public VLServiceRecordCell {
public:
    static constexpr const char* kNibName = "VLAlbumRecordName";

    VLAlbumRecordName();
    static std::shared_ptr<VLAlbumRecordName> dequeue(TableView& table);

protected:
    std::string bracketText(const Json& record) const override;
    const char* logoName() const override { return "album-order-logo.png"; }
    bool blankAsSpace(const OrderRowLook&) const override { return true; }
};

class VoRecordCell : public CountdownOrderCell {
public:
    static constexpr const char* kNibName = "VoRecordCell";
    static constexpr const char* kPayTitle = "去支付";

    VoRecordCell();
    static std::shared_ptr<VoRecordCell> dequeue(TableView& table);
    void fill(const Json& record, int row, const OrderRowActions& actions, const OrderRowLook& look);

    std::shared_ptr<ImageView> recordLogo;
    std::shared_ptr<Label> recordName;
    std::shared_ptr<Label> recordBigName;
    std::shared_ptr<Label> recordPrice;
    std::shared_ptr<Label> orderCount;
    std::shared_ptr<Label> statusButton;

protected:
    Label& statusLabel() override { return *statusButton; }
    OrderRecord::Kind pendingKind() const override { return OrderRecord::Kind::TimeAlbum; }
};

}
