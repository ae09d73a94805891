// ShortVideoViewController: the short videos of one class album as a single grid without day
// headers; a tap opens the photo and video browser at that video and marks the album seen.
//
//     navigation->pushViewController(std::make_shared<ShortVideoViewController>("44", "大一班"), true);
#pragma once

#include "albums/photos/SchoolPhotoBaseViewController.h"

namespace vorlo {

class ShortVideoViewController : public SchoolPhotoBaseViewController, public ListPagerOwner {
public:
    static constexpr int shortVideoType = 2;
    static constexpr const char* emptyTitle = "暂时木有视频哦";

    using SchoolPhotoBaseViewController::SchoolPhotoBaseViewController;

    void viewDidLoad() override;
    void dataComplete(const Json& result, int tag) override;
    // A transport failure ends both indicators and lets the list load again (no toast of its own).
    void dataFailed(const Json& error, int tag) override;
    // The one section of every video, dated by the first.
    Json sections(const Json& records) const override;
    void clickCellAtIndexPath(const IndexPath& indexPath, const std::shared_ptr<ImageView>& scrView, const Json& photoId,
        const std::string& photoUrl) override;
    const ListPager& listPager() const override { return m_photoPager; }
};

}
