// VLHeaderViewCell: the header row of the course, homework and recipe details: the browse counts,
// the comment count and, for a teacher who may edit courses, a strip of the readers' avatars ringed
// in the colour of their growth level. Screens load it from the layout file "VLHeaderViewCell".
//
//     VLHeaderViewCell::registerLayout();
//     auto header = std::dynamic_pointer_cast<VLHeaderViewCell>(Nib::load("VLHeaderViewCell", nullptr).front());
//     header->setHomeWorkModel(homework);
#pragma once

#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <string>
#include <vector>

namespace vorlo {

class CollectionView;

class VLHeaderViewCell : public TableViewCell, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    // The six texts that the course, homework and recipe records share and the header shows.
    struct Fields {
        std::string browseNum;
        std::string visitorNum;
        std::string commentNum;
        std::string readAmount;
        std::string level;
        std::string logoUrls;

        template<class Model>
        static Fields of(const Model& model)
        {
            return { model.browseNum, model.visitorNum, model.commentNum, model.readAmount, model.level, model.logoUrls };
        }
    };

    static constexpr const char* layoutName = "VLHeaderViewCell";
    static constexpr const char* avatarLayoutName = "moreCollectionViewCell";
    static constexpr const char* avatarReuseIdentifier = "logo";

    // Registers the builder of the layout file "VLHeaderViewCell".
    static void registerLayout();

    VLHeaderViewCell();

    // One rule for the three records (CourseDetailModel, VLHomeWorkModel, CookbookModel); the cell
    // keeps no reference to the record.
    template<class Model>
    void setModel(const Model& model) { fill(Fields::of(model)); }
    template<class Model>
    void setHomeWorkModel(const Model& model) { fill(Fields::of(model)); }
    template<class Model>
    void setFoodmodel(const Model& model) { fill(Fields::of(model)); }
    void fill(const Fields& fields);

    // After the layout file has built and connected the views.
    virtual void awakeFromNib();

    // The layout file's views.
    std::shared_ptr<Label> BrowseNumber;
    std::shared_ptr<Label> resdLB;
    std::shared_ptr<ImageView> moreImag;
    std::shared_ptr<CollectionView> collectionView;
    // The avatars' picture paths and, parallel to them, the readers' growth levels.
    std::vector<std::string> dataArr;
    std::vector<std::string> level;

    // The avatar strip.
    int numberOfItemsInSection(CollectionView& collectionView, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<Size> sizeForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
    std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& collectionView, int section) override;

private:
    static std::shared_ptr<VLHeaderViewCell> buildLayout();
};

}
