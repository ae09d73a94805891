/*
 * Draws one row of a table of grades and, under an open grade, a two-column grid of its classes.
 * The row keeps its own copy of the grade's record, and the grid asks the row for its items from
 * that copy. Row and class numbers travel in view tags, so handlers attached once still report the
 * right place after a cell is reused. The row changes no check itself: a tap on a class goes to
 * the delegate, and new state shows only when initWithClassData is called again.
 */
#include "albums/list/AddAlbumClassCell.h"

#include "widgets/controls/UICheckBox.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace vorlo {

namespace {

constexpr const char* kItemIdentifier = "UICollectionViewCell";
// Class buttons are tagged from 1000 up, which tells them from other subviews of a grid item.
// Class 3 gets tag 1003, and the tap handler subtracts 1000 to get 3 back.
constexpr int kItemButtonTag = 1000;
constexpr Color kCheckedColor = Color::rgb(141, 205, 112);
constexpr Color kUncheckedColor = Color::rgb(239, 239, 244);
constexpr Color kDarkTextColor = Color::black();

// A record without a classList array, such as the all-classes row, counts as having no classes, so
// it gets neither a grid nor extra height.
std::size_t classCount(const Json& grade)
{
    const Json& list = json::member(grade, "classList");
    return list.is_array() ? list.size() : 0;
}

// Two classes share a line and an odd one takes a line of its own: 5 classes give ceil(2.5) = 3
// lines.
double lines(std::size_t count) { return std::ceil(static_cast<double>(count) / 2.0); }

}

AddAlbumClassCell::AddAlbumClassCell()
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
}

// Repeated calls are harmless because an existing layout is kept. The builder makes a new cell for
// each load, so rows do not share views.
void AddAlbumClassCell::registerLayout()
{
    if (Nib::exists(nibName))
        return;
    Nib::registerBuilder(nibName, [](Responder*) -> Nib::Objects {
        const double width = Screen::main().size().width;
        auto cell = std::make_shared<AddAlbumClassCell>();
        cell->setFrame({ 0, 0, width, lineHeight });
        cell->contentView()->setFrame(cell->bounds());
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->cellButon = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, width, lineHeight });
        cell->contentView()->addSubview(cell->cellButon);
        cell->checkBox = UICheckBox::initWithCoder({ 10, 12.5, 25, 25 });
        // The box's pictures are drawn for a dark ground: a thin ring keeps it visible on white.
        cell->checkBox->layer()->setCornerRadius(12.5);
        cell->checkBox->layer()->setBorderWidth(1);
        cell->checkBox->layer()->setBorderColor(Color::rgb(204, 204, 204));
        cell->contentView()->addSubview(cell->checkBox);
        cell->className = std::make_shared<Label>(Rect { gridX + 5, 0, width - 110, lineHeight });
        cell->className->setFont(Font::systemFont(15));
        cell->className->setTextColor(kDarkTextColor);
        cell->contentView()->addSubview(cell->className);
        cell->arrow = std::make_shared<Button>(ButtonType::Custom, Rect { width - 45, 10, 30, 30 });
        cell->contentView()->addSubview(cell->arrow);
        CollectionViewFlowLayout layout;
        layout.minimumInteritemSpacing = 10;
        // The gap of 50 - 35 = 15 makes each grid line take one lineHeight, which the height
        // formulas below count on.
        layout.minimumLineSpacing = lineHeight - itemHeight;
        cell->classList = std::make_shared<CollectionView>(Rect { gridX, lineHeight, width - gridX - gridRightMargin, 0 }, layout);
        cell->classList->setBackgroundColor(Color::whiteColor());
        cell->classList->setBounces(false);
        cell->classList->setShowsVerticalScrollIndicator(false);
        cell->classList->registerClass([](const std::string&) { return std::make_shared<CollectionViewCell>(); }, kItemIdentifier);
        cell->contentView()->addSubview(cell->classList);
        return { cell };
    });
}

std::shared_ptr<AddAlbumClassCell> AddAlbumClassCell::create()
{
    registerLayout();
    for (const auto& object : Nib::load(nibName, nullptr)) {
        if (auto cell = std::dynamic_pointer_cast<AddAlbumClassCell>(object)) {
            auto self = std::static_pointer_cast<AddAlbumClassCell>(cell->shared_from_this());
            // The grid has no rows of its own: it gets them from the cell that contains it. A cell
            // built without this step would show an empty grid.
            cell->classList->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
            cell->classList->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
            return cell;
        }
    }
    return nullptr;
}

double AddAlbumClassCell::caculateCellHeightWithData(const Json& grade)
{
    const std::size_t count = classCount(grade);
    if (!json::boolValue(grade, "open") || count == 0)
        return lineHeight;
    // An open grade with 5 classes is 50 × 3 + 50 = 200 high: three grid lines and the title line.
    return lineHeight * lines(count) + lineHeight;
}

double AddAlbumClassCell::gridHeight(const Json& grade)
{
    const std::size_t count = classCount(grade);
    if (!json::boolValue(grade, "open") || count == 0)
        return 0;
    // For 5 classes this gives 148. Three items of 35 and two gaps of 15 need 135, so the grid
    // fits without scrolling inside the row.
    return lineHeight * lines(count) - 2;
}

void AddAlbumClassCell::initWithClassData(const Json& grade, const IndexPath& indexPath)
{
    // The record is stored before the grid reloads below, since the grid's item count and contents
    // are read from m_classData.
    m_classData = grade;
    m_indexPath = indexPath;
    // The check box, the arrow and the row button all carry the row number, which their handlers
    // read at the tap. This must be renewed at each reuse.
    const int tag = indexPath.row;
    const bool open = json::boolValue(grade, "open");
    className->setText(json::text(grade, "className"));
    checkBox->setCheck(json::boolValue(grade, "check"));
    checkBox->setTag(tag);
    arrow->setTag(tag);
    cellButon->setTag(tag);
    arrow->setImage(Image::imageNamed(open ? "arrow-up" : "arrow-down"), ControlState::Normal);
    arrow->setHidden(tag == 0);
    // The width is taken from the cell as it stands, so the caller must set it before this call;
    // only the height is worked out here.
    const double width = bounds().width();
    const double height = caculateCellHeightWithData(grade);
    setFrame({ frame().x(), frame().y(), width, height });
    contentView()->setFrame({ 0, 0, width, height });
    classList->setFrame({ gridX, lineHeight, width - gridX - gridRightMargin, gridHeight(grade) });
    classList->setHidden(gridHeight(grade) == 0);
    classList->reloadData();
}

int AddAlbumClassCell::numberOfItemsInSection(CollectionView&, int) { return static_cast<int>(classCount(m_classData)); }

std::optional<Size> AddAlbumClassCell::sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath&)
{
    // The 10 is the layout's spacing between items and has to match it for two items to fit. A
    // grid 320 wide gives items of (320 - 10) / 2 = 155.
    return Size { (collectionView.bounds().width() - 10) / 2, itemHeight };
}

std::shared_ptr<CollectionViewCell> AddAlbumClassCell::cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    auto item = collectionView.dequeueReusableCellWithReuseIdentifier(kItemIdentifier, indexPath);
    const Json& entry = json::member(m_classData, "classList")[static_cast<std::size_t>(indexPath.row)];
    std::shared_ptr<Button> button;
    // A reused item already holds its button. Finding it by tag avoids stacking a second button,
    // with a second tap handler, on the first.
    for (const auto& sub : item->contentView()->subviews())
        if (sub->tag() >= kItemButtonTag)
            button = std::dynamic_pointer_cast<Button>(sub);
    if (!button) {
        button = std::make_shared<Button>(ButtonType::Custom, item->bounds());
        button->titleLabel()->setFont(Font::systemFont(13));
        button->titleLabel()->setNumberOfLines(0);
        button->titleLabel()->setTextAlignment(TextAlignment::Center);
        // The button sits inside this cell's own view tree, so a strong pointer in its handler
        // would make a cycle that keeps the cell alive.
        std::weak_ptr<AddAlbumClassCell> weak = std::static_pointer_cast<AddAlbumClassCell>(shared_from_this());
        button->addTarget([weak](Control& sender) {
            if (auto cell = weak.lock())
                cell->classButtonClick(sender.tag() - kItemButtonTag);
        }, ControlEvent::TouchUpInside, this);
        item->contentView()->addSubview(button);
    }
    item->contentView()->setFrame(item->bounds());
    button->setFrame(item->bounds());
    // The handler reads the tag at the tap, so setting it again here points a reused button at its
    // new class.
    button->setTag(kItemButtonTag + indexPath.row);
    button->setTitle(format("%@(%@)", json::text(entry, "class_name"), json::text(entry, "nick_name")), ControlState::Normal);
    const bool checked = json::boolValue(entry, "check");
    button->setBackgroundColor(checked ? kCheckedColor : kUncheckedColor);
    button->setTitleColor(checked ? Color::whiteColor() : kDarkTextColor, ControlState::Normal);
    return item;
}

void AddAlbumClassCell::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath) { tellClass(indexPath.row); }

void AddAlbumClassCell::classButtonClick(int classIndex) { tellClass(classIndex); }

void AddAlbumClassCell::tellClass(int classIndex)
{
    // The table row becomes the section: class 2 of the grade in row 3 is reported as section 3,
    // row 2.
    if (auto target = m_delegate.lock())
        target->clickClassAtIndexPath(IndexPath::forRow(classIndex, m_indexPath.row));
}

}
