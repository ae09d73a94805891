// AddAlbumClassCell: one row of the album editor's class table: a grade (or the all-classes row)
// with its check box, its title and open/close arrow and, while open, a grid of its classes, two per
// line, each a button that is green while the class is checked. Taps on a class go to the delegate.
//
//     auto cell = AddAlbumClassCell::create();                 // from the layout "AddAlbumClassCell"
//     cell->initWithClassData(classArr[row], IndexPath::forRow(row, 0));
//     cell->setDelegate(screen);                               // clickClassAtIndexPath({grade, class})
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace vorlo {

class Button;
class Label;
class UICheckBox;

struct AddAlbumClassClickDelegate {
    virtual ~AddAlbumClassClickDelegate() = default;
    // Section: the grade row; row: the class within the grade.
    virtual void clickClassAtIndexPath(const IndexPath& indexPath) = 0;
};

class AddAlbumClassCell : public TableViewCell, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    static constexpr const char* nibName = "AddAlbumClassCell";
    static constexpr const char* reuseIdentifier = "AddAlbumClassCell";
    static constexpr double lineHeight = 50;
    static constexpr double itemHeight = 35;
    static constexpr double gridX = 40;
    static constexpr double gridRightMargin = 15;

    AddAlbumClassCell();

    // The row from its layout; registers the layout when nobody has.
    static std::shared_ptr<AddAlbumClassCell> create();
    static void registerLayout();

    // The row's height: 50 closed or without classes, else 50 × ceil(k / 2) + 50.
    static double caculateCellHeightWithData(const Json& grade);
    // The class grid's height inside the row: 50 × ceil(k / 2) − 2 while open, else 0.
    static double gridHeight(const Json& grade);

    void initWithClassData(const Json& grade, const IndexPath& indexPath);

    std::shared_ptr<AddAlbumClassClickDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AddAlbumClassClickDelegate> delegate) { m_delegate = std::move(delegate); }
    const IndexPath& indexPath() const { return m_indexPath; }
    const Json& classData() const { return m_classData; }

    // The layout's parts.
    std::shared_ptr<UICheckBox> checkBox;
    std::shared_ptr<Label> className;
    std::shared_ptr<Button> arrow;
    std::shared_ptr<CollectionView> classList;
    std::shared_ptr<Button> cellButon;

    // The grid's data source and delegate.
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

    // The class button's tap.
    void classButtonClick(int classIndex);

private:
    void tellClass(int classIndex);

    Json m_classData = Json::object();
    IndexPath m_indexPath;
    std::weak_ptr<AddAlbumClassClickDelegate> m_delegate;
};

}
