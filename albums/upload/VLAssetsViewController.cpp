/*
 * Loads the first non-empty saved-photos group into a grid and keeps the user's choice as a list
 * of asset URLs. viewDidLoad builds the views before it starts the group enumeration, whose end
 * marker fills the grid and reveals the bottom bar. A tap goes through selectItem, which checks
 * the photo, toggles its URL and then refreshes grid, count and OK button. When curSelectAmount is
 * set, it stands in for the length of the URL list in the count, the limit check and the button
 * state, so both are changed together. OK turns the URLs back into assets through callbacks and
 * delivers after the last answer.
 */
#include "albums/upload/VLAssetsViewController.h"

#include "core/shell/ToastChannel.h"
#include "widgets/cells/PhotoCell.h"
#include "widgets/controls/UICheckBox.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/AssetsGroup.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr const char* kTag = "VLAssetsViewController";
constexpr const char* kReuse = "PhotoCell";
constexpr const char* unsupportedToast = "图片格式可能不支持";

}

VLAssetsViewController::VLAssetsViewController(long long maxNum)
    : m_maximumNumberOfSelection(maxNum)
    , m_allowsMultipleSelection(maxNum > 1)
{
}

std::shared_ptr<AssetsLibrary> VLAssetsViewController::defaultAssetsLibrary()
{
    static std::shared_ptr<AssetsLibrary> library;
    const auto folder = Sandbox::root() / "PhotoLibrary";
    // The held library is bound to its folder, so it is built again when the sandbox root has
    // changed since the last call.
    if (!library || library->folder() != folder)
        library = std::make_shared<AssetsLibrary>(folder);
    return library;
}

bool VLAssetsViewController::isSelected(const std::string& url) const
{
    return std::find(selectedAssetURLs.begin(), selectedAssetURLs.end(), url) != selectedAssetURLs.end();
}

void VLAssetsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const Size screen = Screen::main().bounds().size;
    // The 30 is the two side insets of 10 plus the two gaps of 5 between three cells. On a
    // 375-point screen a cell is 115 wide: 3 * 115 + 2 * 5 + 20 = 375. A change to the insets or
    // spacing below has to be carried over here.
    m_photoItemWidth = (screen.width - 30) / 3;
    auto root = view();
    const double barHeight = 50;
    const double height = root->bounds().size.height;
    CollectionViewFlowLayout layout;
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 5;
    layout.sectionInset = { 10, 10, 10, 10 };
    m_photoList = std::make_shared<CollectionView>(Rect { 0, 0, screen.width, height - barHeight }, layout);
    m_photoList->setBackgroundColor(Color::whiteColor());
    m_photoList->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The cells' layouts, whoever opened the picker (a profile picture's crop flow registers none).
    PhotoCell::registerLayouts();
    m_photoList->registerClass([this](const std::string&) { return PhotoCell::create({ 0, 0, m_photoItemWidth, m_photoItemWidth }); }, kReuse);
    m_photoList->setDataSource(std::dynamic_pointer_cast<CollectionViewDataSource>(shared_from_this()));
    m_photoList->setDelegate(std::dynamic_pointer_cast<CollectionViewDelegate>(shared_from_this()));
    root->addSubview(m_photoList);

    m_bottomView = std::make_shared<View>(Rect { 0, height - barHeight, screen.width, barHeight });
    m_bottomView->setBackgroundColor(Color::rgb(245, 245, 245));
    // Stays hidden until a group with photos has been loaded, so an empty library shows neither
    // count nor OK button.
    m_bottomView->setHidden(true);
    m_bottomView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    m_numLabel = std::make_shared<Label>(Rect { 15, 0, screen.width - 120, barHeight });
    m_numLabel->setFont(Font::systemFont(15));
    m_bottomView->addSubview(m_numLabel);
    m_okButton = std::make_shared<Button>(ButtonType::Custom, Rect { screen.width - 95, 10, 80, 30 });
    m_okButton->setTitle("确定", ControlState::Normal);
    m_okButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    m_okButton->setBackgroundColor(Color::rgb(250, 80, 116));
    m_okButton->setClipsToBounds(true);
    m_okButton->layer()->setCornerRadius(15);
    m_okButton->addTarget([this](Control&) { okButtonClickAction(); }, ControlEvent::TouchUpInside, this);
    m_bottomView->addSubview(m_okButton);
    root->addSubview(m_bottomView);

    titleLabel()->setText("相册");
    // Remembers the amount the picker was opened with, which rightButtonClickAction restores. An
    // owner therefore has to set curSelectAmount before the view loads; otherwise the reset goes
    // back to 0.
    if (curSelectAmount)
        m_lastSelectAmount = *curSelectAmount;
    updateCount();
    addRightButtonWithSourceImage("album-cancel");
    updateOkButton();

    m_assetsLibrary = defaultAssetsLibrary();
    // The enumeration callback holds the screen weakly, so a picker closed in the meantime is
    // neither kept alive nor touched.
    std::weak_ptr<VLAssetsViewController> weak = std::static_pointer_cast<VLAssetsViewController>(shared_from_this());
    auto groups = std::make_shared<std::vector<std::shared_ptr<AssetsGroup>>>();
    m_assetsLibrary->enumerateGroups(AssetsGroupType::SavedPhotos, [weak, groups](std::shared_ptr<AssetsGroup> group, bool&) {
        auto self = weak.lock();
        if (!self)
            return;
        // Groups arrive one per call and a null group marks the end. The filter is set before
        // counting, so a group without photos counts as empty and is passed over.
        if (group) {
            group->setAssetsFilter(AssetsFilter::AllPhotos);
            if (group->numberOfAssets() > 0)
                groups->push_back(group);
            return;
        }
        if (groups->empty())
            return;
        // Of the collected groups the first is shown. The reload has to follow setAssetsGroup,
        // which replaces m_assets without telling the grid.
        self->setAssetsGroup(groups->front());
        self->m_photoList->reloadData();
        self->m_bottomView->setHidden(false);
    }, [](const MediaError& error) { Log::error(kTag, "Error: " + error.description); });
}

// Replaces the grid's contents with the photos of the group. The list is built aside and moved in
// when complete, so m_assets never holds a half-read group.
void VLAssetsViewController::setAssetsGroup(const std::shared_ptr<AssetsGroup>& group)
{
    setTitle(group->name());
    group->setAssetsFilter(AssetsFilter::AllPhotos);
    std::vector<std::shared_ptr<Asset>> photos;
    group->enumerateAssets([&photos](std::shared_ptr<Asset> asset, std::size_t, bool&) {
        // Inserting at the front reverses the enumeration order: A, B, C ends up as C, B, A.
        // Entries that are null or not photos are dropped, so a grid index refers to m_assets and
        // not to a position in the group.
        if (asset && asset->type() == AssetType::Photo)
            photos.insert(photos.begin(), asset);
    });
    m_assets = std::move(photos);
}

// Shows the amount held against the maximum. With curSelectAmount at 4 and a maximum of 9 the
// label reads 4/9, even if fewer URLs are listed here.
void VLAssetsViewController::updateCount()
{
    if (curSelectAmount)
        m_numLabel->setText(format("已选择%ld/%lu张", *curSelectAmount, static_cast<unsigned long>(m_maximumNumberOfSelection)));
    else
        m_numLabel->setText(format("已选择%lu/%lu张", static_cast<unsigned long>(selectedAssetURLs.size()),
            static_cast<unsigned long>(m_maximumNumberOfSelection)));
}

void VLAssetsViewController::updateOkButton()
{
    m_okButton->setEnabled(curSelectAmount ? *curSelectAmount > 0 : !selectedAssetURLs.empty());
}

// Toggles one photo. The size and pixel checks come before the toggle, so they apply to
// deselecting as well, and a refused tap leaves the selection, count and button untouched.
void VLAssetsViewController::selectItem(std::size_t index)
{
    if (index >= m_assets.size())
        return;
    const auto& asset = m_assets[index];
    auto representation = asset->defaultRepresentation();
    // A missing representation counts as size 0 and is refused just below, which is what makes the
    // later call to dimensions() valid.
    const long long size = representation ? representation->size() : 0;
    if (size <= 0) {
        ToastChannel::show("图片格式错误");
        return;
    }
    // The limit itself is already refused: 10485760 bytes fails, 10485759 passes.
    if (size >= sizeLimit) {
        ToastChannel::show("图片大小不成超过10M");
        return;
    }
    const Size pixels = representation->dimensions();
    // One short side is enough to refuse: 1280 by 959 fails, while 960 by 960 passes.
    if (!ignorePixel && (pixels.height < minimumPixels || pixels.width < minimumPixels)) {
        ToastChannel::show("像素不够");
        return;
    }
    // The URL is the identity of a photo, so a second tap finds the entry and removes it instead
    // of adding a duplicate.
    auto found = std::find(selectedAssetURLs.begin(), selectedAssetURLs.end(), asset->url());
    if (found != selectedAssetURLs.end()) {
        selectedAssetURLs.erase(found);
        if (curSelectAmount)
            --*curSelectAmount;
    } else {
        // The limit is tested on adding only, so a full selection can still be reduced. With a
        // maximum of 9 and 8 held, the next photo makes 9 and the one after gets the toast. With a
        // maximum of 1, a second photo is refused too; it does not replace the first.
        const long long held = curSelectAmount ? *curSelectAmount : static_cast<long long>(selectedAssetURLs.size());
        if (held >= m_maximumNumberOfSelection) {
            ToastChannel::show(format("最多选择%lu张图片", static_cast<unsigned long>(m_maximumNumberOfSelection)));
            return;
        }
        selectedAssetURLs.push_back(asset->url());
        if (curSelectAmount)
            ++*curSelectAmount;
    }
    m_photoList->reloadData();
    updateCount();
    // With a maximum of 1 too: otherwise a picker opened with nothing selected could never confirm.
    updateOkButton();
}

// Undoes the selection and stays on the screen. The amount is restored before updateCount and
// updateOkButton, because both read it.
void VLAssetsViewController::rightButtonClickAction()
{
    if (!selectedAssetURLs.empty()) {
        selectedAssetURLs.clear();
        m_photoList->reloadData();
        m_okButton->setEnabled(false);
    }
    if (curSelectAmount)
        curSelectAmount = m_lastSelectAmount;
    updateCount();
    updateOkButton();
}

void VLAssetsViewController::okButtonClickAction()
{
    if (curSelectAmount && *curSelectAmount <= 0) {
        ToastChannel::show("您还未选择任何照片");
        return;
    }
    passSelectedAssetsToDelegate();
}

void VLAssetsViewController::passSelectedAssetsToDelegate()
{
    // A second OK tap while look-ups are still out is ignored, so the delegate is not called twice
    // for one choice.
    if (selectedAssetURLs.empty() || m_delivering)
        return;
    // Set before the first look-up starts, because the last answer clears it.
    m_delivering = true;
    // Every look-up answers (with an asset or none); once all have, the found ones go to the
    // delegate in the order of the answers, and a gone one is reported.
    struct Gathering {
        std::vector<std::shared_ptr<Asset>> found;
        std::size_t answers { 0 };
        std::size_t missing { 0 };
    };
    auto gathering = std::make_shared<Gathering>();
    // Fixed before the loop, so taps that change the selection while answers are pending do not
    // alter how many are awaited.
    const std::size_t expected = selectedAssetURLs.size();
    std::weak_ptr<VLAssetsViewController> weak = std::static_pointer_cast<VLAssetsViewController>(shared_from_this());
    // Runs after each look-up, found or not, and goes on only at the last one. With three URLs and
    // one gone, the third answer shows the toast and delivers two assets.
    auto answered = [weak, gathering, expected] {
        auto self = weak.lock();
        if (!self || ++gathering->answers < expected)
            return;
        self->m_delivering = false;
        if (gathering->missing > 0)
            ToastChannel::show(unsupportedToast);
        // With nothing found the picker stays open, and as m_delivering is already cleared, OK can
        // be tapped again.
        if (gathering->found.empty())
            return;
        // The delegate is told while the picker is still on the navigation stack; the pop comes
        // after.
        if (auto delegate = self->delegate.lock())
            delegate->didSelectAssets(*self, gathering->found);
        if (auto navigation = self->navigationController())
            navigation->popViewController(true);
    };
    for (const auto& url : selectedAssetURLs) {
        m_assetsLibrary->assetForURL(url, [gathering, answered](std::shared_ptr<Asset> asset) {
            if (asset)
                gathering->found.push_back(std::move(asset));
            else
                ++gathering->missing;
            answered();
        }, [gathering, answered](const MediaError& error) {
            Log::error(kTag, "Error: " + error.description);
            ++gathering->missing;
            answered();
        });
    }
}

// Leaves the picker, sometimes together with the publishing screen that opened it. The stack is
// searched from the root for the first PublishImageScreen; without one, just the picker is popped.
void VLAssetsViewController::backClick()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    const auto stack = navigation->viewControllers();
    for (std::size_t i = 0; i < stack.size(); ++i) {
        auto* screen = dynamic_cast<PublishImageScreen*>(stack[i].get());
        if (!screen)
            continue;
        // When selectImage() is false, the publishing screen goes as well: in a stack of home,
        // publish, picker it is found at 1 and the pop goes to home at 0. At index 0 there is no
        // screen beneath to return to, so a plain pop is used.
        if (screen->selectImage() || i == 0)
            navigation->popViewController(true);
        else
            navigation->popToViewController(stack[i - 1], true);
        return;
    }
    navigation->popViewController(true);
}

void VLAssetsViewController::viewWillDisappear(bool animated) { BaseViewController::viewWillDisappear(animated); }

int VLAssetsViewController::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_assets.size()); }

std::shared_ptr<CollectionViewCell> VLAssetsViewController::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kReuse, indexPath);
    auto* photoCell = dynamic_cast<PhotoCell*>(cell.get());
    const auto index = static_cast<std::size_t>(indexPath.item());
    // A cell of another type or an index past the loaded photos is returned as it was dequeued.
    if (!photoCell || index >= m_assets.size())
        return cell;
    const bool selected = isSelected(m_assets[index]->url());
    if (photoCell->photo)
        photoCell->photo->setImage(m_assets[index]->thumbnail());
    if (photoCell->checkBox) {
        // The box is just a mark: with its own touches off, it does not act as a control inside
        // the cell.
        photoCell->checkBox->setUserInteractionEnabled(false);
        photoCell->checkBox->setBackgroundImage(Image::imageNamed("choose_02"), ControlState::Normal);
        // Cells are reused, so the box and the mask are set for both states; otherwise a mark
        // could linger on another photo.
        photoCell->checkBox->setHidden(!selected);
    }
    if (photoCell->maskView)
        photoCell->maskView->setHidden(!selected);
    return cell;
}

void VLAssetsViewController::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    selectItem(static_cast<std::size_t>(indexPath.item()));
}

std::optional<Size> VLAssetsViewController::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    return Size { m_photoItemWidth, m_photoItemWidth };
}

}
