// VLMainServiceSubview: one row of the service section: a grid of four services (round icon,
// coloured when the server marks the service open, and a title), a selection bar under the
// selected one, and the information panel of the selected service with its introduction, up to
// three pictures and, for some services, the "查看详情" button.
#pragma once

#include "home/VLMainServiceDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class ImageView;
class Label;

class VLMainServiceSubview : public View, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static constexpr int kItemsPerRow = 4;

    // Builds the grid, the panel and the row's four item records (row 0 or 1).
    static std::shared_ptr<VLMainServiceSubview> initWithFrame(const Rect& frame, int viewType);
    VLMainServiceSubview(const Rect& frame, int viewType);

    // The built-in record of a service (index 0 to 7): "title", "icon", "iconGray", "color".
    static Json builtInItem(int serviceIndex);
    // The server key of a service (index 0 to 7).
    static const char* serverKey(int serviceIndex);
    // Sizes by screen width.
    static double itemWidth();
    static double gridHeight();
    static double panelHeight();
    double openHeight() const { return gridHeight() + panelHeight(); }
    double closedHeight() const { return gridHeight(); }

    // Copies each service's dictionary of the answer's "resultInfo" into its item, reloads the
    // grid and refreshes the panel.
    void updateData(const Json& resultInfo);
    void updateServiceInfo(int item);
    void openServiceInfoView();
    void closeServiceInfoView();
    bool isServiceInfoOpen() const { return m_panelOpen; }
    // Whether the details button shows for a service of the row.
    bool showsDetailButton(int item) const;
    // A tap on an item, as a finger gives it.
    void selectItem(int item);
    // The details button.
    void detailButtonClicked();

    int viewType() const { return m_viewType; }
    int curIndex() const { return m_curIndex; }
    double viewHeight() const { return m_viewHeight; }
    const Json& mainItemsArr() const { return m_mainItemsArr; }
    std::shared_ptr<VLMainServiceDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLMainServiceDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<CollectionView>& grid() const { return m_grid; }
    const std::shared_ptr<View>& panel() const { return m_panel; }
    const std::shared_ptr<View>& selectionBar() const { return m_selectionBar; }
    const std::shared_ptr<Label>& introductionLabel() const { return m_introduction; }
    const std::array<std::shared_ptr<ImageView>, 3>& panelPictures() const { return m_pictures; }
    const std::shared_ptr<Button>& detailButton() const { return m_detailButton; }
    const std::shared_ptr<Label>& detailBacking() const { return m_detailBacking; }

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

private:
    void build();
    void moveSelectionBar(int item);

    int m_viewType { 0 };
    int m_curIndex { 0 };
    bool m_panelOpen { false };
    double m_viewHeight { 0 };
    Json m_mainItemsArr = Json::array();
    std::shared_ptr<CollectionView> m_grid;
    std::shared_ptr<View> m_selectionBar;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<Label> m_introduction;
    std::array<std::shared_ptr<ImageView>, 3> m_pictures;
    std::shared_ptr<Button> m_detailButton;
    std::shared_ptr<Label> m_detailBacking;
    std::weak_ptr<VLMainServiceDelegate> m_delegate;
};

}
