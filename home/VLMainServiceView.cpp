/*
 * Stacks two service rows below a grey strip and keeps exactly one row's panel open. The single
 * request made at creation fills both rows; until it succeeds they show their built-in items. A
 * tap comes up from a row and leads here to swapping the panels and laying out both frames again,
 * while a details tap is passed on to this section's delegate.
 */
#include "home/VLMainServiceView.h"

#include "core/network/HttpRequestData.h"
#include "core/network/ResponseEnvelope.h"
#include "core/network/VLBaseRequest.h"
#include "home/VLMainServiceSubview.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

namespace vorlo {

std::shared_ptr<VLMainServiceView> VLMainServiceView::initWithFrame(const Rect& frame)
{
    auto section = std::make_shared<VLMainServiceView>(frame);
    section->build();
    section->requestData();
    return section;
}

VLMainServiceView::VLMainServiceView(const Rect& frame)
    : View(frame)
{
}

void VLMainServiceView::build()
{
    const double w = Screen::main().size().width;
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    auto strip = std::make_shared<View>(Rect { 0, 0, w, kTopStrip });
    strip->setBackgroundColor(UITool::mainGrayColor());
    addSubview(strip);
    std::weak_ptr<VLMainServiceView> weak = std::static_pointer_cast<VLMainServiceView>(shared_from_this());
    double top = kTopStrip;
    for (int row = 0; row < 2; ++row) {
        // A row knows its height only after it is built, so it is created with height 0 and framed
        // again.
        auto subview = VLMainServiceSubview::initWithFrame({ 0, top, w, 0 }, row);
        subview->setFrame({ 0, top, w, subview->viewHeight() });
        subview->setDelegate(weak);
        addSubview(subview);
        m_rows[static_cast<std::size_t>(row)] = subview;
        top += subview->viewHeight();
    }
    // One panel is open at a time, so the height is the same whichever row that is. At a screen
    // width of 375: 10 + 168.75 + 158.17 = 336.92.
    m_viewHeight = kTopStrip + 2 * VLMainServiceSubview::gridHeight() + VLMainServiceSubview::panelHeight();
}

void VLMainServiceView::requestData()
{
    std::weak_ptr<VLMainServiceView> weak = std::static_pointer_cast<VLMainServiceView>(shared_from_this());
    VLBaseRequest::requestDictionaryWithPostURL("app/homePage/addValueService", HttpRequestData().data,
        [weak](const Json& answer) {
            if (auto self = weak.lock())
                self->readAnswer(answer);
        },
        [] {});
}

void VLMainServiceView::readAnswer(const Json& answer)
{
    const Json& services = json::member(answer, "resultInfo");
    if (!ResponseEnvelope::hasSuccessResult(answer) || !services.is_object() || services.empty())
        return;
    // Both rows get the whole dictionary and pick out their own four keys.
    for (auto& row : m_rows)
        row->updateData(services);
}

void VLMainServiceView::mainServiceInfoViewItemClickAction(int viewType, const IndexPath&)
{
    // The tapped row's panel opens and the other one's closes; row 1 then moves to lie under row 0.
    auto& tapped = m_rows[viewType == 0 ? 0 : 1];
    auto& other = m_rows[viewType == 0 ? 1 : 0];
    // The panels switch first because viewHeight() changes with them. At 375, row 1 lies at y
    // 94.38 with row 0 closed and at 252.54 with it open.
    tapped->openServiceInfoView();
    other->closeServiceInfoView();
    const double w = bounds().size.width;
    m_rows[0]->setFrame({ 0, kTopStrip, w, m_rows[0]->viewHeight() });
    View::animate(0.5, [this, w] { m_rows[1]->setFrame({ 0, kTopStrip + m_rows[0]->viewHeight(), w, m_rows[1]->viewHeight() }); });
}

void VLMainServiceView::mainServiceInfoViewDetailButtonClickAction(std::int64_t serviceId, int serviceType)
{
    if (auto delegate = m_delegate.lock())
        delegate->mainServiceInfoViewDetailButtonClickAction(serviceId, serviceType);
}

}
