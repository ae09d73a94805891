/*
 * Drives a server list page by page for its subclasses. Opening the list or pulling it asks the
 * pager for a page, send posts the request with the subclass's parameters, and pageAnswered
 * handles both outcomes. It drops superseded answers, ends the pulls, reports failed or received
 * to the pager and passes any records on before the reload.
 */
#include "mall/coupons/CouponPagedScreen.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "core/shell/ToastChannel.h"
#include "widgets/cells/ListEmptyView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace vorlo {

void CouponPagedScreen::addRefreshViews()
{
    auto list = pagedList();
    // The list holds these callbacks, so a strong pointer to the screen that owns the list would
    // form a cycle and neither would be freed.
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

void CouponPagedScreen::tableHeaderRefresh() { send(m_pager.refresh()); }

void CouponPagedScreen::tableFooterLoad()
{
    if (auto ask = m_pager.loadMore())
        send(*ask);
    else
        pagedList()->footerEndRefreshing(); // a refresh under way keeps its header spinning
}

void CouponPagedScreen::send(const ListPager::Ask& ask)
{
    HttpRequestData request;
    addPageParameters(request.data, ask.page);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Both callbacks carry the ask, so an answer is matched to its own request; a transport
    // failure arrives as a null answer, and a screen already gone ignores either.
    VLBaseRequest::requestDictionaryWithPostURL(pagePath(), request.data,
        [weak, ask](const Json& answer) {
            if (auto self = std::static_pointer_cast<CouponPagedScreen>(weak.lock()))
                self->pageAnswered(ask, &answer);
        },
        [weak, ask] {
            if (auto self = std::static_pointer_cast<CouponPagedScreen>(weak.lock()))
                self->pageAnswered(ask, nullptr);
        });
}

void CouponPagedScreen::endPulls()
{
    auto list = pagedList();
    list->headerEndRefreshing();
    list->footerEndRefreshing();
}

void CouponPagedScreen::pageAnswered(const ListPager::Ask& ask, const Json* answer)
{
    // A later refresh may have superseded this request; its answer must not end the newer pull or
    // mix old rows into the list.
    if (!m_pager.isCurrent(ask))
        return;
    endPulls();
    showLoadingAnimation(false);
    // Both kinds of failure leave the rows as they are. The subclass can silence only the
    // transport toast; a refusal shows the server's own text if it sent one.
    if (!answer || !ResponseEnvelope::hasSuccessResult(*answer)) {
        m_pager.failed(ask);
        if (!answer) {
            if (toastsTransportFailure())
                ToastChannel::show(kNetworkFailure);
        } else if (auto failInfo = json::text(*answer, "failInfo"); !failInfo.empty()) {
            ToastChannel::show(failInfo);
        }
        return;
    }
    const Json& records = json::member(*answer, "resultInfo");
    auto list = pagedList();
    // Anything but a non-empty array counts as zero records, so a missing "resultInfo" is treated
    // as an empty page.
    const bool rows = records.is_array() && !records.empty();
    m_pager.received(ask, rows ? records.size() : 0);
    if (rows) {
        ListEmptyView::dismissFromSuperView(list);
        takeRecords(records, ask.replaces);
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
