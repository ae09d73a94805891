// VLAssetsViewController: the multi-select picker of the photo library's saved-photos album, newest
// first, in a three-column grid. Each tapped photo must have a size, be under 10 MB and, unless the
// check is off, measure 960 pixels on both sides; OK hands the chosen assets to the delegate and
// leaves. The photo-source pop creates and pushes it.
//
//     auto picker = std::make_shared<VLAssetsViewController>(9);
//     picker->delegate = pop;
//     picker->selectedAssetURLs = chosen;
//     navigation->pushViewController(picker, true);
#pragma once

#include "core/protocols/PublishImageScreen.h"
#include "widgets/screens/BaseViewController.h"
#include "widgets/screens/NoSwipeBackScreen.h"

#include "platform/ui/CollectionViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

class Asset;
class AssetsGroup;
class AssetsLibrary;
class Button;
class CollectionView;
class Image;
class Label;
class VLAssetsViewController;

struct VLAssetsViewControllerDelegate {
    virtual ~VLAssetsViewControllerDelegate() = default;
    virtual void didSelectAssets(VLAssetsViewController& /*picker*/, const std::vector<std::shared_ptr<Asset>>& /*assets*/) { }
    virtual void cancelSelect(VLAssetsViewController& /*picker*/) { }
};

class VLAssetsViewController : public BaseViewController,
                               public NoSwipeBackScreen,
                               public CollectionViewDataSource,
                               public CollectionViewDelegate {
public:
    static constexpr long long sizeLimit = 10LL * 1024 * 1024;
    static constexpr int minimumPixels = 960;

    explicit VLAssetsViewController(long long maxNum);

    // The one library of the app: the sandbox's "PhotoLibrary" folder.
    static std::shared_ptr<AssetsLibrary> defaultAssetsLibrary();

    std::weak_ptr<VLAssetsViewControllerDelegate> delegate;
    bool ignorePixel { false };
    std::vector<std::string> selectedAssetURLs;
    std::optional<long long> curSelectAmount;

    long long maximumNumberOfSelection() const { return m_maximumNumberOfSelection; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    const std::vector<std::shared_ptr<Asset>>& assets() const { return m_assets; }
    bool isSelected(const std::string& url) const;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void rightButtonClickAction() override;
    void backClick() override;
    void okButtonClickAction();
    // The tap on grid item `index`.
    void selectItem(std::size_t index);

    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    const std::shared_ptr<CollectionView>& photoList() const { return m_photoList; }
    const std::shared_ptr<View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<Label>& numLabel() const { return m_numLabel; }
    const std::shared_ptr<Button>& okButton() const { return m_okButton; }

private:
    void setAssetsGroup(const std::shared_ptr<AssetsGroup>& group);
    void updateCount();
    void updateOkButton();
    void passSelectedAssetsToDelegate();

    long long m_maximumNumberOfSelection { 1 };
    bool m_allowsMultipleSelection { false };
    long long m_lastSelectAmount { 0 };
    double m_photoItemWidth { 0 };
    std::shared_ptr<AssetsLibrary> m_assetsLibrary;
    std::vector<std::shared_ptr<Asset>> m_assets;
    std::shared_ptr<CollectionView> m_photoList;
    std::shared_ptr<View> m_bottomView;
    std::shared_ptr<Label> m_numLabel;
    std::shared_ptr<Button> m_okButton;
    bool m_delivering { false };
};

}
