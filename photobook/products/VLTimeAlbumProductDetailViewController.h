// VLTimeAlbumProductDetailViewController: one time-album product on the service product page: the
// record at hand fills the gallery ("bigPhotoUrl"), name, price and description (no package request),
// and "立即定制" starts a new purchase: the designer with the one template, the template pop-up
// with several, or the photo picker for a product without templates. Back lands on a product list.
//
//     auto detail = std::make_shared<VLTimeAlbumProductDetailViewController>(product, Json(36));
#pragma once

#include "orders/services/ServiceDetailViewController.h"
#include "widgets/popups/VLTimeAlbumProductModelView.h"

#include <memory>

namespace vorlo {

class VLTimeAlbumOrder;

class VLTimeAlbumProductDetailViewController : public ServiceDetailViewController, public VLTimeAlbumProductModelViewDelegate {
public:
    static constexpr const char* kTitle = "时光相册详情";
    static constexpr const char* kPageName = "时光相册产品详情";
    static constexpr const char* kBuyTitle = "立即定制";
    static constexpr const char* kNoTemplateToast = "模版信息获取失败";

    // The product record and the user's album photo count as received (null when unknown).
    VLTimeAlbumProductDetailViewController(Json productInfo, Json currentPhotoNumber);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backClick() override;

    void getComboData() override { }
    void setDetailInfo(const Json& info) override;
    void addBuyButtonView() override;
    void btnBuyClickAction() override;

    void showProductModelsView(const Json& models);
    void productModelDidSelected(const Json& modelId, const std::string& modelName, const std::vector<std::string>& modelBackImageUrls) override;

    const Json& productInfo() const { return m_productInfo; }
    const Json& currentPhotoNumber() const { return m_currentPhotoNumber; }
    const std::shared_ptr<VLTimeAlbumProductModelView>& productModelView() const { return m_productModelView; }

private:
    std::shared_ptr<VLTimeAlbumOrder> newOrder() const;
    void openDesigner(std::shared_ptr<VLTimeAlbumOrder> order, const std::vector<std::string>& pages);

    Json m_productInfo;
    Json m_currentPhotoNumber;
    std::shared_ptr<VLTimeAlbumProductModelView> m_productModelView;
    std::shared_ptr<ImageView> m_galleryPlaceholder;
};

}
