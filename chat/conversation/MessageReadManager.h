// MessageReadManager: the one manager that shows chat pictures full screen (a photo browser in a
// navigation controller, presented with a cross-dissolve by the chat screen that opens it, so that
// it goes with that screen) and keeps track of the voice message that plays.
#pragma once

#include "chat/conversation/MessageModel.h"
#include "platform/ui/PhotoBrowserController.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vorlo {

class NavigationController;
class ViewController;

class MessageReadManager : public PhotoBrowserDataSource, public std::enable_shared_from_this<MessageReadManager> {
public:
    using BrowserSource = std::variant<std::shared_ptr<Image>, std::string>;
    using AudioCompletion = std::function<void(const std::shared_ptr<MessageModel>& previous,
        const std::shared_ptr<MessageModel>& current)>;

    // Made once; safe from any thread.
    static std::shared_ptr<MessageReadManager> defaultManager();

    // Shows the images (or the pictures at the URLs) full screen over `presenter`; null images and
    // empty URLs are skipped, and an empty list shows the photos of the last call again. Nothing
    // shows when the presenter is not in a window or has been left.
    void showBrowserWithImages(ViewController& presenter, const std::vector<BrowserSource>& images);

    // True when the caller shall start playing `model`; see the voice rules in the source.
    bool prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model, const AudioCompletion& completion);
    // The voice model that was playing, marked stopped; none when none was.
    std::shared_ptr<MessageModel> stopMessageAudioModel();

    std::size_t numberOfPhotosInPhotoBrowser() override { return m_photos.size(); }
    std::optional<BrowserPhotoItem> photoAtIndex(std::size_t index) override;

    const std::vector<BrowserPhotoItem>& photos() const { return m_photos; }
    const std::shared_ptr<PhotoBrowserController>& photoBrowser() const { return m_photoBrowser; }
    const std::shared_ptr<NavigationController>& photoNavigationController() const { return m_photoNavigationController; }
    const std::shared_ptr<MessageModel>& audioMessageModel() const { return m_audioMessageModel; }

private:
    void makeBrowser();

    std::shared_ptr<PhotoBrowserController> m_photoBrowser;
    std::vector<BrowserPhotoItem> m_photos;
    std::shared_ptr<NavigationController> m_photoNavigationController;
    std::shared_ptr<MessageModel> m_audioMessageModel;
};

}
