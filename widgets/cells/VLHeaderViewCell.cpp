/*
 * Builds the header's views in code under a layout name, then fills them from six texts.
 * registerLayout has to run before the layout is loaded; buildLayout creates and connects the
 * views and ends with awakeFromNib. fill writes the counts and, when the signed-in user may see
 * readers, splits two comma-separated texts into the parallel vectors dataArr and level. The
 * collection view then reads those vectors back through the data source methods, one avatar per
 * path.
 */
#include "widgets/cells/VLHeaderViewCell.h"

#include "core/stores/UserInfo.h"
#include "core/stores/UserPermission.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"
#include "widgets/cells/AvatarImageCell.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {

constexpr int kTeacher = 1;
constexpr int kReadersShownInFull = 6;   // from this many readers on, the mark of more shows
constexpr double kAvatarSide = 40;
constexpr double kAvatarCornerRadius = 20;
constexpr double kAvatarBorderWidth = 2;

// The layout file's geometry.
constexpr double kCellHeight = 110;
constexpr double kMargin = 10;
constexpr double kLineHeight = 20;
constexpr double kCountWidth = 50;
constexpr double kStripTop = 40;
constexpr double kStripHeight = 45;   // the 5-point top inset and one row of avatars
constexpr double kMoreWidth = 25;

// The records carry their counts and levels as text; wrapping the text in Json lets the shared
// reader convert it.
int integerOf(const std::string& text) { return json::intValue(Json(text)); }

// The entries of a comma-separated list; none for the empty text.
std::vector<std::string> entriesOf(const std::string& text)
{
    return text.empty() ? std::vector<std::string> {} : split(text, ",");
}

// Asked again at each fill, so a change of user or permission takes effect with the next record.
bool showsReaders()
{
    return json::intValue(UserInfo::sharedUserInfo()->userType) == kTeacher && UserPermission::hasCourseEditPermission();
}

// Takes the first collection view cell among the layout's top-level objects, and answers null when
// there is none.
std::shared_ptr<CollectionViewCell> loadAvatarCell()
{
    for (auto& object : Nib::load(VLHeaderViewCell::avatarLayoutName, nullptr)) {
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(object))
            return cell;
    }
    return nullptr;
}

}

void VLHeaderViewCell::registerLayout()
{
    Nib::registerBuilder(layoutName, [](Responder*) { return Nib::Objects { buildLayout() }; });
}

// On a screen 375 wide the browse text runs from 10 to 305, the comment count from 315 to 365, the
// strip from 0 to 330 and the mark of more from 340 to 365.
std::shared_ptr<VLHeaderViewCell> VLHeaderViewCell::buildLayout()
{
    const double width = Screen::main().size().width;
    auto cell = std::make_shared<VLHeaderViewCell>();
    cell->setFrame({ 0, 0, width, kCellHeight });
    cell->contentView()->setFrame(cell->bounds());

    cell->BrowseNumber = std::make_shared<Label>(Rect { kMargin, kMargin, width - kCountWidth - 3 * kMargin, kLineHeight });
    cell->BrowseNumber->setFont(Font::systemFont(13));
    cell->resdLB = std::make_shared<Label>(Rect { width - kCountWidth - kMargin, kMargin, kCountWidth, kLineHeight });
    cell->resdLB->setFont(Font::systemFont(13));
    cell->resdLB->setTextAlignment(TextAlignment::Right);

    CollectionViewFlowLayout layout;
    layout.scrollDirection = CollectionViewScrollDirection::Horizontal;
    layout.minimumInteritemSpacing = 0;
    cell->collectionView = std::make_shared<CollectionView>(Rect { 0, kStripTop, width - kMoreWidth - 2 * kMargin, kStripHeight }, layout);
    cell->collectionView->setBackgroundColor(Color::whiteColor());
    // The cell owns the collection view, so the way back is weak to avoid an ownership cycle. It
    // needs a cell already held by a shared_ptr, which rules out doing this in the constructor.
    cell->collectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(cell));
    cell->collectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(cell));
    cell->moreImag = std::make_shared<ImageView>(Image::imageNamed("more-readers"));
    cell->moreImag->setFrame({ width - kMoreWidth - kMargin, kStripTop + (kStripHeight - kLineHeight) / 2, kMoreWidth, kLineHeight });

    for (const std::shared_ptr<View>& view : { std::shared_ptr<View>(cell->BrowseNumber), std::shared_ptr<View>(cell->resdLB),
             std::shared_ptr<View>(cell->collectionView), std::shared_ptr<View>(cell->moreImag) })
        cell->contentView()->addSubview(view);
    // Has to follow the creation of the views, since awakeFromNib uses resdLB and collectionView.
    cell->awakeFromNib();
    return cell;
}

// Leaves the view pointers empty. buildLayout sets them, so fill needs a cell that came from the
// layout.
VLHeaderViewCell::VLHeaderViewCell()
    : TableViewCell(TableViewCellStyle::Default, layoutName)
{
}

void VLHeaderViewCell::awakeFromNib()
{
    resdLB->setAdjustsFontSizeToFitWidth(true);
    // Gives the strip a factory for its reuse identifier; cellForItemAtIndexPath dequeues by the
    // same one.
    collectionView->registerClass([](const std::string&) -> std::shared_ptr<CollectionReusableView> { return loadAvatarCell(); },
        avatarReuseIdentifier);
    dataArr.clear();
}

void VLHeaderViewCell::fill(const Fields& fields)
{
    BrowseNumber->setText(format("浏览量 %d  浏览人数 %d", integerOf(fields.browseNum), integerOf(fields.visitorNum)));
    resdLB->setText(format("%d", integerOf(fields.commentNum)));
    if (!showsReaders()) {
        moreImag->setHidden(true);
        collectionView->setHidden(true);
        return;
    }
    // Both vectors are replaced before the reload, because the data source methods read them by
    // item index.
    level = entriesOf(fields.level);
    dataArr = entriesOf(fields.logoUrls);
    // Decided by the record's own reader count, not by the number of paths: "5" hides the mark,
    // "6" shows it.
    moreImag->setHidden(integerOf(fields.readAmount) < kReadersShownInFull);
    // A header filled again for another record shows that record's readers.
    collectionView->reloadData();
}

// The paths alone set the number of avatars; level may have another length.
int VLHeaderViewCell::numberOfItemsInSection(CollectionView&, int)
{
    return static_cast<int>(dataArr.size());
}

std::shared_ptr<CollectionViewCell> VLHeaderViewCell::cellForItemAtIndexPath(CollectionView& view, const IndexPath& indexPath)
{
    auto cell = view.dequeueReusableCellWithReuseIdentifier(avatarReuseIdentifier, indexPath);
    auto avatar = std::dynamic_pointer_cast<AvatarImageCell>(cell);
    auto picture = avatar ? avatar->backImageView() : nullptr;
    const auto item = static_cast<std::size_t>(indexPath.item());
    // A cell without an avatar picture, or an item past the paths, goes back undecorated instead
    // of reading beyond the vector.
    if (!picture || item >= dataArr.size())
        return cell;
    // The radius is half the 40-point side, which makes the avatar a circle; the clipping cuts the
    // picture to it.
    picture->layer()->setCornerRadius(kAvatarCornerRadius);
    picture->setClipsToBounds(true);
    picture->layer()->setBorderWidth(kAvatarBorderWidth);
    if (item < level.size())
        picture->layer()->setBorderColor(UITool::colorByLevel(integerOf(level[item])));
    picture->setImageWithURL(UserInfo::getImgUrl(Json(dataArr[item])), Image::imageNamed("user-logo"));
    return cell;
}

std::optional<Size> VLHeaderViewCell::sizeForItemAtIndexPath(CollectionView&, const IndexPath&)
{
    return Size { kAvatarSide, kAvatarSide };
}

std::optional<EdgeInsets> VLHeaderViewCell::insetForSectionAtIndex(CollectionView&, int)
{
    // The left inset of 10 equals the margin of the text above, so the first avatar starts in line
    // with it.
    return EdgeInsets { 5, 10, 0, 0 };
}

}
