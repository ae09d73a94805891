#include "mall/coupons/CouponPagedScreen.h"

#include "core/HttpRequestData.h"
#include "core/ResponseEnvelope.h"
#include "core/ToastChannel.h"
#include "core/VLBaseRequest.h"
#include "widgets/ListEmptyView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace vorlo {

void CouponPagedScreen::addRefreshViews()
{
    auto list = pagedList();
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto call = [weak](void (CouponPagedScreen::*method)()) {
        return [weak, method] {
            if (auto self = std::static_pointer_cast<CouponPagedScreen>(weak.lock()))
                ((*self).*method)();
        };
    };
    list->addHeader(call(&CouponPagedScreen::tableHeaderRefresh));
    list->addFooter(call(&CouponPagedScreen::tableFooterLoad));
}

void CouponPagedScreen::tableHeaderRefresh()
{
    if (m_isThreadRunning) {
        endPulls();
        return;
    }
    m_page = 1;
    loadData();
}

void CouponPagedScreen::tableFooterLoad() { loadData(); }

void CouponPagedScreen::loadData()
{
    if (m_isThreadRunning) {
        endPulls();
        return;
    }
    m_isThreadRunning = true;
    const int asked = m_page;
    HttpRequestData request;
    addPageParameters(request.data, asked);
    std::weak_ptr<ViewController> weak = weak_from_this();
    VLBaseRequest::requestDictionaryWithPostURL(pagePath(), request.data,
        [weak, asked](const Json& answer) {
            if (auto self = std::static_pointer_cast<CouponPagedScreen>(weak.lock()))
                self->pageAnswered(asked, &answer);
        },
        [weak, asked] {
            if (auto self = std::static_pointer_cast<CouponPagedScreen>(weak.lock()))
                self->pageAnswered(asked, nullptr);
        });
}

void CouponPagedScreen::endPulls()
{
    auto list = pagedList();
    list->headerEndRefreshing();
    list->footerEndRefreshing();
}

void CouponPagedScreen::pageAnswered(int askedPage, const Json* answer)
{
    m_isThreadRunning = false;
    endPulls();
    showLoadingAnimation(false);
    if (!answer) {
        if (toastsTransportFailure())
            ToastChannel::show(kNetworkFailure);
        return;
    }
    if (!ResponseEnvelope::hasSuccessResult(*answer)) {
        if (auto failInfo = json::text(*answer, "failInfo"); !failInfo.empty())
            ToastChannel::show(failInfo);
        return;
    }
    const Json& records = json::member(*answer, "resultInfo");
    auto list = pagedList();
    if (records.is_array() && !records.empty()) {
        m_page = askedPage + 1;
        ListEmptyView::dismissFromSuperView(list);
        takeRecords(records, askedPage == 1);
    } else if (hasRows()) {
        ToastChannel::show(Bundle::localizedString("TOAST_NO_MORE_DATA", ""));
    } else {
        Size screen = Screen::main().size();
        ListEmptyView::show({ 0, 0, screen.width, screen.height }, list, false);
        ListEmptyView::setTitleText(kEmptyText);
    }
    reloadList();
}

}
