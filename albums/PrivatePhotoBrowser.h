// PrivatePhotoBrowser: the full-screen browser of a custom album's photos. Parents praise, collect
// and share a photo; teachers only look.
//
//     auto browser = PrivatePhotoBrowser::create();
//     browser->setCustomPhotoData(photos);  // the grid's CustomPhotoMode records
//     browser->setCurrentPhotoIndex(index);
//     browser->setPhotos(pages);
//     browser->setIsShowBars(true);
//     browser->setSelectId(albumId);
//     browser->show();
#pragma once

#include "albums/CustomPhotoMode.h"
#include "albums/PhotoBrowser.h"

#include <memory>
#include <vector>

namespace vorlo {

class PrivatePhotoBrowser : public PhotoBrowser {
public:
    static std::shared_ptr<PrivatePhotoBrowser> create();

    const std::vector<CustomPhotoMode>& customPhotoData() const { return m_customPhotoData; }
    void setCustomPhotoData(std::vector<CustomPhotoMode> records) { m_customPhotoData = std::move(records); }

private:
    std::vector<CustomPhotoMode> m_customPhotoData;
};

}
