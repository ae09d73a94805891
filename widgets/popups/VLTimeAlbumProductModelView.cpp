/*
 * Lays a two-column grid of template records under a title and ties a dimmed backdrop to the
 * view's own life in the hierarchy. initWithData sizes everything once from the screen and the
 * number of records; show() adds the view to the root controller's view, and willMoveToSuperview
 * puts the backdrop in beforehand. A tap on a cell goes through didSelectItemAtIndexPath to
 * chooseModel, which reports to the delegate and dismisses. Each way of closing ends in
 * removeFromSuperview, which takes the backdrop along.
 */
#include "widgets/popups/VLTimeAlbumProductModelView.h"

#include "core/stores/UserInfo.h"
#include "widgets/popups/PopupHost.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

constexpr Color modelDarkGrey = Color::rgb(51, 51, 51);

// One template of the grid: its preview in a rounded frame and its name below; a reused cell keeps
// both views and only gets new contents.
class ModelCell : public CollectionViewCell {
public:
    explicit ModelCell(const Rect& frame = {})
        : CollectionViewCell(frame)
    {
    }
    // The views are built on the first call, from the width the cell has by then, because the
    // registered factory makes cells with an empty frame. For a cell 187 points wide the picture
    // is 137 by 102.75 and the name runs from y 112.75 to 152.75, inside the cell's 158.
    void show(const Json& model)
    {
        if (!m_picture) {
            const double c = bounds().width();
            m_picture = std::make_shared<ImageView>(Rect { 25, 10, c - 50, (c - 50) * 0.75 });
            m_picture->layer()->setCornerRadius(10);
            m_picture->layer()->setBorderWidth(1);
            m_picture->layer()->setBorderColor(Color::rgb(215, 215, 215));
            m_picture->setClipsToBounds(true);
            contentView()->addSubview(m_picture);
            m_name = std::make_shared<Label>(Rect { 10, m_picture->frame().maxY(), c - 20, 40 });
            m_name->setTextAlignment(TextAlignment::Center);
            m_name->setFont(Font::systemFont(14));
            m_name->setTextColor(modelDarkGrey);
            m_name->setNumberOfLines(0);
            contentView()->addSubview(m_name);
        }
        // Picture and name are both set on every call, since a reused cell still holds those of
        // its former template.
        m_picture->setImageWithURL(UserInfo::getImgUrl(json::member(model, "templateUrl")), Image::imageNamed("default-dym-image"));
        m_name->setText(json::text(model, "templateName"));
    }
    const std::shared_ptr<ImageView>& picture() const { return m_picture; }
    const std::shared_ptr<Label>& name() const { return m_name; }

private:
    std::shared_ptr<ImageView> m_picture;
    std::shared_ptr<Label> m_name;
};

}

// The subviews are set up after make_shared because setupSubviews calls shared_from_this, which
// needs an owner and so cannot run in the constructor.
std::shared_ptr<VLTimeAlbumProductModelView> VLTimeAlbumProductModelView::initWithData(const Json& models, int style)
{
    auto pop = std::make_shared<VLTimeAlbumProductModelView>(Passkey(), models);
    pop->setupSubviews(style);
    return pop;
}

// Anything but an array becomes an empty one, so the item count and the index checks can rely on
// size().
VLTimeAlbumProductModelView::VLTimeAlbumProductModelView(Passkey, const Json& models)
    : m_dataArr(models.is_array() ? models : Json::array())
{
}

void VLTimeAlbumProductModelView::setupSubviews(int style)
{
    const Size screen = Screen::main().size();
    const double W = screen.width, H = screen.height;
    setBackgroundColor(Color::whiteColor());
    m_titleLabel = std::make_shared<Label>(Rect { 0, 0, W, titleHeight });
    m_titleLabel->setTextColor(modelDarkGrey);
    m_titleLabel->setFont(Font::systemFont(16));
    m_titleLabel->setText(titleText);
    m_titleLabel->setBackgroundColor(Color::whiteColor());
    addSubview(m_titleLabel);

    // Rounded down so that two cells fit in a row: at a width of 375 each takes 187 points, 374
    // together, and is 158 high.
    const double w = std::trunc(W * 0.5);
    const double h = std::trunc(w * 0.85);
    // Five templates need ceil(5 / 2) = 3 rows, 474 points with 158-point cells. Eight need 632,
    // which a 667-point screen cuts to 567; the remaining rows are reached by scrolling.
    double G = h * std::ceil(static_cast<double>(m_dataArr.size()) / 2.0);
    if (G > H - 100)
        G = H - 100;
    G = std::trunc(G);

    CollectionViewFlowLayout layout;
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    layout.itemSize = { w, h };
    m_collectionTable = std::make_shared<CollectionView>(Rect { 0, titleHeight, W, G }, layout);
    m_collectionTable->setBackgroundColor(Color::whiteColor());
    m_collectionTable->setBounces(false);
    m_collectionTable->setShowsVerticalScrollIndicator(false);
    m_collectionTable->registerClass([](const std::string&) { return std::make_shared<ModelCell>(); }, cellIdentifier);
    auto self = std::static_pointer_cast<VLTimeAlbumProductModelView>(shared_from_this());
    m_collectionTable->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    m_collectionTable->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    addSubview(m_collectionTable);

    // Five templates on a 375 by 667 screen give a sheet from y 143, 524 points high, ending at
    // the bottom edge. Every style other than 1 takes the position under the navigation bar.
    if (style == 1)
        setFrame({ 0, H - G - titleHeight, W, titleHeight + G });
    else
        setFrame({ 0, 64, W, titleHeight + G });
}

int VLTimeAlbumProductModelView::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(m_dataArr.size()); }

std::shared_ptr<CollectionViewCell> VLTimeAlbumProductModelView::cellForItemAtIndexPath(CollectionView& collection, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ModelCell>(collection.dequeueReusableCellWithReuseIdentifier(cellIdentifier, indexPath));
    // The data source must hand back a cell in any case, so a blank one stands in when no
    // ModelCell comes.
    if (!cell)
        return std::make_shared<CollectionViewCell>();
    cell->show(json::at(m_dataArr, static_cast<std::size_t>(std::max(0, indexPath.row))));
    return cell;
}

void VLTimeAlbumProductModelView::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    // Checked before the cast, which would turn a negative row into a huge index.
    if (indexPath.row >= 0)
        chooseModel(static_cast<std::size_t>(indexPath.row));
}

// Without a root controller or its view nothing is added, and no backdrop appears either.
void VLTimeAlbumProductModelView::show()
{
    auto root = PopupHost::appRootViewController();
    if (!root || !root->view())
        return;
    root->view()->addSubview(shared_from_this());
}

// A null superview means the view is leaving, and an existing backdrop is kept rather than
// doubled. Since this runs ahead of the view's own insertion, the backdrop goes in first and lies
// underneath. It covers the root view when there is one, else the new superview.
void VLTimeAlbumProductModelView::willMoveToSuperview(View* newSuperview)
{
    if (!newSuperview || m_backImageView)
        return;
    auto root = PopupHost::appRootViewController();
    std::shared_ptr<View> host = root && root->view() ? root->view() : nullptr;
    const Rect area = host ? host->bounds() : newSuperview->bounds();
    m_backImageView = std::make_shared<View>(area);
    m_backImageView->setBackgroundColor(Color::black());
    m_backImageView->setAlpha(backdropAlpha);
    m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Weak, because the view owns the backdrop, which holds the recognizer and its handler; a
    // strong pointer would close a cycle.
    std::weak_ptr<VLTimeAlbumProductModelView> weak = std::static_pointer_cast<VLTimeAlbumProductModelView>(shared_from_this());
    m_backImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto pop = weak.lock())
            pop->dismiss();
    }));
    if (host)
        host->addSubview(m_backImageView);
    else
        newSuperview->addSubview(m_backImageView);
}

void VLTimeAlbumProductModelView::removeFromSuperview()
{
    // The move leaves the member null, so a later show() makes a fresh backdrop.
    if (auto backdrop = std::move(m_backImageView))
        backdrop->removeFromSuperview();
    View::removeFromSuperview();
}

void VLTimeAlbumProductModelView::dismiss() { removeFromSuperview(); }

void VLTimeAlbumProductModelView::chooseModel(std::size_t index)
{
    if (index >= m_dataArr.size())
        return;
    // The record is copied and the view kept alive because the delegate may let go of the view
    // during the call.
    const Json model = m_dataArr[index];
    auto keep = shared_from_this();
    // The delegate is told while the view is still up; with no delegate left, the choice merely
    // closes it. An index outside the list has already returned above and leaves it open.
    if (auto target = delegate())
        target->productModelDidSelected(json::member(model, "id"), json::text(model, "templateName"),
            split(json::text(model, "bigTemplateUrl"), ","));
    dismiss();
}

}
