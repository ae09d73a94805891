// PhotoBrowserController: a full-screen browser of photos that a data source supplies by count and
// index (an image, or the URL of one). It is shown inside a navigation controller; its settings say
// which controls it offers. Swiping is setCurrentPhotoIndex; the shown photo fills the screen.
//
//     auto browser = std::make_shared<PhotoBrowserController>(source);
//     auto navigation = std::make_shared<NavigationController>(browser);
//     navigation->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
//     browser->reloadData();
//     root->presentViewController(navigation, true);
#pragma once

#include "platform/ui/ViewController.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Image;
class ImageView;

// One photo of the browser: an image, or the URL it is loaded from.
struct BrowserPhotoItem {
    std::shared_ptr<Image> image;
    std::string url;
};

struct PhotoBrowserDataSource {
    virtual ~PhotoBrowserDataSource() = default;
    virtual std::size_t numberOfPhotosInPhotoBrowser() = 0;
    // None past the end.
    virtual std::optional<BrowserPhotoItem> photoAtIndex(std::size_t index) = 0;
};

class PhotoBrowserController : public ViewController {
public:
    explicit PhotoBrowserController(std::weak_ptr<PhotoBrowserDataSource> dataSource);

    bool displayActionButton { true };
    bool displayNavArrows { false };
    bool displaySelectionButtons { false };
    bool alwaysShowControls { false };
    bool wantsFullScreenLayout { true };
    bool zoomPhotosToFill { true };
    bool enableGrid { true };
    bool startOnGrid { false };

    // Asks the data source again and shows the current photo.
    void reloadData();
    std::size_t photoCount() const { return m_count; }
    std::size_t currentPhotoIndex() const { return m_current; }
    // Kept within the photos after the next reload.
    void setCurrentPhotoIndex(std::size_t index);
    // The photo shown now, if any.
    const std::optional<BrowserPhotoItem>& currentPhoto() const { return m_photo; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    void viewDidLoad() override;

private:
    void showCurrent();

    std::weak_ptr<PhotoBrowserDataSource> m_dataSource;
    std::size_t m_count { 0 };
    std::size_t m_current { 0 };
    std::optional<BrowserPhotoItem> m_photo;
    std::shared_ptr<ImageView> m_imageView;
};

}
