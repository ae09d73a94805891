// CouponPagedScreen: the base of the coupon lists that the server sends a page at a time (the hall,
// the user's coupons and their history). It asks page 1 first, one request at a time, and advances
// only after a non-empty page; a non-empty page 1 replaces the list, an empty later page shows the
// no-more-data toast and an empty list the placeholder "亲，暂时木有优惠券哦". Each answer counts for
// the page it asked; a pull-down while a request runs only ends the pull.
//
//     class HistoryViewController : public CouponPagedScreen { ... pagePath(), takeRecords() ... };
#pragma once

#include "core/network/ListPager.h"
#include "widgets/screens/BaseViewController.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vorlo {

class ScrollView;

class CouponPagedScreen : public BaseViewController, public ListPagerOwner {
public:
    static constexpr const char* kEmptyText = "亲，暂时木有优惠券哦";
    static constexpr const char* kNetworkFailure = "数据获取失败，请检查网络连接";

    using BaseViewController::BaseViewController;

    // The first page (on opening and on a pull-down): supersedes a page under way.
    void tableHeaderRefresh();
    // The pull-up: the next page; while a page loads it only ends the pull.
    void tableFooterLoad();

    const ListPager& listPager() const override { return m_pager; }

protected:
    // The list that pages (its pulls end with each answer).
    virtual std::shared_ptr<ScrollView> pagedList() const = 0;
    virtual std::string pagePath() const = 0;
    // Adds the page keys to the common parameters.
    virtual void addPageParameters(Json& parameters, int page) const = 0;
    // Takes a non-empty page's records: `replace` empties the list first.
    virtual void takeRecords(const Json& records, bool replace) = 0;
    virtual bool hasRows() const = 0;
    virtual void reloadList() = 0;
    // Whether a transport failure shows the network toast.
    virtual bool toastsTransportFailure() const { return true; }

    // Attaches the pull-down header and the pull-up footer to the list.
    void addRefreshViews();

private:
    void send(const ListPager::Ask& ask);
    void pageAnswered(const ListPager::Ask& ask, const Json* answer);
    void endPulls();

    ListPager m_pager;
};

}
