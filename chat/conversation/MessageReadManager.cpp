/*
 * Keeps the state behind two chat features: the full-screen photo browser and the one current
 * voice message. For pictures it stores a photo list, builds the browser on first use and then
 * answers the browser's questions as its data source. For voice it only keeps flags and the
 * current model: a caller asks to prepare a model, starts playback itself when told true, and asks
 * for the stop when playback is over.
 */
#include "chat/conversation/MessageReadManager.h"

#include "platform/sdk/im/ImClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

namespace vorlo {

namespace {
constexpr std::int64_t kVoiceType = static_cast<std::int64_t>(ImBodyKind::Voice);
}

std::shared_ptr<MessageReadManager> MessageReadManager::defaultManager()
{
    static const std::shared_ptr<MessageReadManager> manager = std::make_shared<MessageReadManager>();
    return manager;
}

// Runs on first use rather than in a constructor, because weak_from_this gives a usable reference
// only once a shared_ptr owns the manager. Later calls reuse the same browser and navigation
// controller.
void MessageReadManager::makeBrowser()
{
    if (m_photoBrowser)
        return;
    m_photoBrowser = std::make_shared<PhotoBrowserController>(weak_from_this());
    m_photoBrowser->displayActionButton = true;
    m_photoBrowser->displayNavArrows = true;
    m_photoBrowser->displaySelectionButtons = false;
    m_photoBrowser->alwaysShowControls = false;
    m_photoBrowser->wantsFullScreenLayout = true;
    m_photoBrowser->zoomPhotosToFill = true;
    m_photoBrowser->enableGrid = false;
    m_photoBrowser->startOnGrid = false;
    m_photoBrowser->setCurrentPhotoIndex(1);
    m_photoNavigationController = std::make_shared<NavigationController>(m_photoBrowser);
    m_photoNavigationController->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

void MessageReadManager::showBrowserWithImages(ViewController& presenter, const std::vector<BrowserSource>& images)
{
    if (!images.empty()) {
        std::vector<BrowserPhotoItem> photos;
        for (const auto& element : images) {
            if (const auto* image = std::get_if<std::shared_ptr<Image>>(&element); image && *image)
                photos.push_back({ *image, {} });
            else if (const auto* url = std::get_if<std::string>(&element); url && !url->empty())
                photos.push_back({ nullptr, *url });
        }
        // The list is replaced as a whole, even before it is known whether the presenter can show
        // it. If every element was null or empty, the stored list becomes empty too.
        m_photos = std::move(photos);
    }
    makeBrowser();
    if (presenter.hasBeenLeft())
        return;
    // The browser outlives each showing, so it must read the new list before it is presented
    // again.
    m_photoBrowser->reloadData();
    presenter.presentViewController(m_photoNavigationController, true);
}

std::optional<BrowserPhotoItem> MessageReadManager::photoAtIndex(std::size_t index)
{
    if (index >= m_photos.size())
        return std::nullopt;
    return m_photos[index];
}

bool MessageReadManager::prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model,
    const AudioCompletion& completion)
{
    // A refused model leaves the current voice message untouched, and the completion is not
    // called.
    if (!model || model->type != kVoiceType)
        return false;
    auto previous = m_audioMessageModel;
    m_audioMessageModel = model;
    // Asking for a model that already plays is a toggle: it stops, nothing stays current, and the
    // completion gets no current model.
    if (model->isPlaying) {
        model->isPlaying = false;
        m_audioMessageModel = nullptr;
        ImClient::shared()->stopPlayingAudio();
        if (completion)
            completion(previous, nullptr);
        return false;
    }
    model->isPlaying = true;
    // When the same stopped model is started again, previous equals model, and clearing its flag
    // would undo the line above.
    if (previous && previous != model)
        previous->isPlaying = false;
    if (!model->isPlayed) {
        model->isPlayed = true;
        auto& message = model->message;
        if (message && message->ext.is_object()) {
            const Json& played = message->ext.contains("isPlayed") ? message->ext["isPlayed"] : Json();
            // Saves only on a change. Anything other than the boolean true, such as a missing key
            // or the number 1, is rewritten as true.
            if (!(played.is_boolean() && played.get<bool>())) {
                // Working on a copy of the whole object keeps the other extension keys.
                Json ext = message->ext;
                ext["isPlayed"] = true;
                message->ext = std::move(ext);
                message->saveExt();
            }
        }
    }
    if (completion)
        completion(previous, model);
    return true;
}

std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel()
{
    if (!m_audioMessageModel || m_audioMessageModel->type != kVoiceType)
        return nullptr;
    // The current model is forgotten in any case, but it is returned only if it was still marked
    // as playing. The audio player is not touched here.
    auto model = std::exchange(m_audioMessageModel, nullptr);
    bool wasPlaying = model->isPlaying;
    model->isPlaying = false;
    return wasPlaying ? model : nullptr;
}

}
