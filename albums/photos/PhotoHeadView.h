// PhotoHeadView: the header above a class album's photo list: the cover across the full width
// under a shading layer, the cover photo's praise and browse counts side by side at its lower right
// edge, and for teachers a white band with the number of classes that see the album and, with the
// upload right, an upload button over the cover's lower edge.
//
//     auto head = PhotoHeadView::initWithUserType(user->userType);
//     head->updateCoverInfo(cover);          // "coverUrl", "browseNumber", "praiseNumber", "isPraise", "photoId"
//     head->updateVisibleAmount(-1);         // "全部班级可见"
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

class Button;
class Image;
class ImageView;

class PhotoHeadView : public View {
public:
    static constexpr double bandHeight = 50;

    static std::shared_ptr<PhotoHeadView> initWithUserType(std::int32_t userType);
    using View::View;

    // The cover's height on the main screen: 210 at 375 points, 233 from 414, else 180.
    static double coverHeight();

    void updateCoverInfo(const Json& cover);
    void updateFirstPageImageWithUrl(const Json& path);
    void updateFirstPageImageWithImage(std::shared_ptr<Image> image);
    void updatePraiseAmount(std::int32_t count, bool praised);
    void updateBrowseAmount(std::int32_t count);
    // −1: every class sees the album.
    void updateVisibleAmount(long long count);
    void hideUploadButton();

    const std::shared_ptr<ImageView>& firstPageImage() const { return m_firstPageImage; }
    const std::shared_ptr<ImageView>& maskView() const { return m_maskView; }
    const std::shared_ptr<Button>& btnPraise() const { return m_btnPraise; }
    const std::shared_ptr<Button>& btnBrowse() const { return m_btnBrowse; }
    const std::shared_ptr<Button>& btnVisible() const { return m_btnVisible; }
    const std::shared_ptr<Button>& btnUpload() const { return m_btnUpload; }

private:
    void placePraiseBesideBrowse();

    std::shared_ptr<ImageView> m_firstPageImage;
    std::shared_ptr<ImageView> m_maskView;
    std::shared_ptr<Button> m_btnPraise;
    std::shared_ptr<Button> m_btnBrowse;
    std::shared_ptr<Button> m_btnVisible;
    std::shared_ptr<Button> m_btnUpload;
};

}
