// OrderDetailScreen: the base of the three order details. It shows the list's record in a product
// block, fetches the order's detail and stacks the blocks that apply under it (service period,
// coupon, record, express, to pay) in one scroll view. A pending order counts down every second
// and is cancelled once at zero; a user's cancel asks first, and a cancel the server did closes the
// order on screen (and, for a user's cancel, is told to the list).
#pragma once

#include "core/network/RecordChanges.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/ScreenTimer.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;
class ScrollView;
class View;

class OrderDetailScreen : public BaseViewController {
public:
    static constexpr double kProductHeight = 140;
    static constexpr double kPeriodHeight = 80;

    OrderDetailScreen(Json record, std::string pageName);
    ~OrderDetailScreen() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(ViewController* parent) override;

    void timeFireMethod();
    void cancelBtnClick();
    void loadOrderCancel(bool byUser);
    // The order cancelled from any screen, also one pushed over this one, shows closed.
    void orderChanged(const RecordChanges::Change& change);

    const Json& record() const { return m_record; }
    std::int32_t orderID() const { return m_orderID; }
    bool isCounting() const { return m_countDownTimer.isRunning(); }
    long long secondsCountDown() const { return m_secondsCountDown; }
    bool isClosed() const { return m_closed; }

    // The blocks and what the code fills in them.
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    std::shared_ptr<View> productView, exchangeProView, buyTimeView, discountView, recordInfoView, expressView, needtoPayView;
    std::shared_ptr<Label> recordKind, recordName, recordBigName, recordPrice, statusButton, orderCount;
    std::shared_ptr<ImageView> recordLogo;
    std::shared_ptr<Label> exRecordName, exRecordPrice, exStatusButton;
    std::shared_ptr<ImageView> exRecordLogo;
    std::shared_ptr<Label> startTime, endTime;
    std::shared_ptr<Label> discountPrice, discountKind;
    std::shared_ptr<Label> orderNo, buyTime, orderPayAmount, recieverName, recieverPhone, recieverAddr;
    std::shared_ptr<Label> expressCompany, expressNo;
    std::shared_ptr<Label> needToPayMoney;
    std::shared_ptr<Button> cancelBtn, goToPayBtn;
    // Made in code while the order counts down.
    std::shared_ptr<Label> waitToPay;

protected:
    // The product block from the record.
    virtual void initViews() = 0;
    // Whether the record's status counts down and offers the to-pay block.
    virtual bool isPendingOrder() const { return false; }
    virtual std::string paidAmountText(const Json& detail) const = 0;
    virtual bool showsReceiver() const { return true; }
    virtual bool showsExpress() const { return false; }
    virtual bool showsPeriod() const { return false; }
    // The go-to-pay button's caption and whether cancel shows, while pending.
    virtual void setUpButtons() { }
    virtual void goToPay() { }
    virtual Color closedStatusColor() const { return Color::white(0.5); }
    // Whether the countdown label shows (not on an exchange).
    virtual bool showsCountdownLabel() const { return true; }
    virtual bool loadsOnFirstAppearance() const { return false; }
    virtual bool stopsOnLeavingView() const { return false; }
    virtual bool usesLoading() const { return true; }
    // A user's confirmed cancel that the server did.
    virtual void tellCancelled() { }

    // The label that shows the record's status.
    Label& shownStatus() const;
    double amountOf(const Json& detail) const;
    void stopCountdown(bool removeLabel);

private:
    void buildBlocks();
    void loadRecordDetalInfo();
    void initRecordInfoView(const Json& detail);
    void showClosed();
    void layoutBlocks();
    void showRemaining();

    Json m_record;
    std::string m_pageName;
    std::int32_t m_orderID { 0 };
    std::shared_ptr<ScrollView> m_scrollView;
    long long m_secondsCountDown { 0 };
    bool m_closed { false };
    bool m_cancelSent { false };
    bool m_loadingAsked { false };
    ScreenTimer m_countDownTimer;
    ObserverToken m_orderChanges;
};

}
