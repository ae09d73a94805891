// VLMainServiceView: the home page's value-added service section: two rows of four services, each
// row with its own information panel; exactly one panel is open, under the row tapped last, so the
// section keeps one height. It loads the services once when made and forwards the details button
// to its delegate, the page.
//
//     auto services = VLMainServiceView::initWithFrame({});
//     services->setFrame({ 0, bottom, w, services->viewHeight() });
//     services->setDelegate(page);
#pragma once

#include "home/VLMainServiceDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>

namespace vorlo {

class VLMainServiceSubview;

class VLMainServiceView : public View, public VLMainServiceDelegate {
public:
    static constexpr double kTopStrip = 10;

    // Builds both rows, computes the height and posts the request.
    static std::shared_ptr<VLMainServiceView> initWithFrame(const Rect& frame);
    explicit VLMainServiceView(const Rect& frame);

    double viewHeight() const { return m_viewHeight; }
    std::shared_ptr<VLMainServiceDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLMainServiceDelegate> delegate) { m_delegate = std::move(delegate); }

    // Reads an answer of "app/homePage/addValueService".
    void readAnswer(const Json& answer);

    const std::shared_ptr<VLMainServiceSubview>& row(int viewType) const { return m_rows.at(static_cast<std::size_t>(viewType)); }

    void mainServiceInfoViewItemClickAction(int viewType, const IndexPath& indexPath) override;
    void mainServiceInfoViewDetailButtonClickAction(std::int64_t serviceId, int serviceType) override;

private:
    void build();
    void requestData();

    std::array<std::shared_ptr<VLMainServiceSubview>, 2> m_rows;
    double m_viewHeight { 0 };
    std::weak_ptr<VLMainServiceDelegate> m_delegate;
};

}
