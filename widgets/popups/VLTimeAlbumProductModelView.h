// VLTimeAlbumProductModelView: the pop-up grid of a product's templates (preview and name), two to a
// row under the title "请选择模版". Style 0 hangs under the navigation bar (my album), style 1 is a
// sheet flush with the bottom (the product detail). While shown a dimmed backdrop lies under it on
// the top screen's view; choosing a template tells the delegate the template's id, name and page
// backgrounds, then the pop closes; a tap on the backdrop closes it without a call.
//
//     auto pop = VLTimeAlbumProductModelView::initWithData(product["modelList"], 1);
//     pop->setDelegate(screen);
//     pop->show();
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class CollectionView;
class Label;

struct VLTimeAlbumProductModelViewDelegate {
    virtual ~VLTimeAlbumProductModelViewDelegate() = default;
    // The template's "id", its "templateName" and its "bigTemplateUrl" split at ",".
    virtual void productModelDidSelected(const Json& modelId, const std::string& modelName, const std::vector<std::string>& modelBackImageUrls) = 0;
};

class VLTimeAlbumProductModelView : public View, public CollectionViewDataSource, public CollectionViewDelegate {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static constexpr const char* titleText = "     请选择模版";
    static constexpr const char* cellIdentifier = "UICollectionViewCell";
    static constexpr double titleHeight = 50;
    static constexpr double backdropAlpha = 0.65;

    // The templates as the product record lists them ("id", "templateName", "templateUrl",
    // "bigTemplateUrl"); style 0 under the navigation bar, 1 at the bottom of the screen.
    static std::shared_ptr<VLTimeAlbumProductModelView> initWithData(const Json& models, int style = 0);
    VLTimeAlbumProductModelView(Passkey, const Json& models);

    void setDelegate(std::weak_ptr<VLTimeAlbumProductModelViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<VLTimeAlbumProductModelViewDelegate> delegate() const { return m_delegate.lock(); }

    // Adds the pop to the top screen's view (over its backdrop).
    void show();
    void dismiss();
    // What a tap on template `index` does.
    void chooseModel(std::size_t index);

    const Json& models() const { return m_dataArr; }
    const std::shared_ptr<CollectionView>& collectionTable() const { return m_collectionTable; }
    const std::shared_ptr<View>& backImageView() const { return m_backImageView; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    void willMoveToSuperview(View* newSuperview) override;
    void removeFromSuperview() override;

private:
    void setupSubviews(int style);

    Json m_dataArr = Json::array();
    std::weak_ptr<VLTimeAlbumProductModelViewDelegate> m_delegate;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<CollectionView> m_collectionTable;
    std::shared_ptr<View> m_backImageView;
};

}
