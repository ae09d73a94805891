// CameraPicker: the system camera (and picker) screen. What the person does with it comes from a
// script: the next outcome is a picture or a video file taken from the fixture folder, or a cancel.
// The outcome reaches the delegate on the main loop once the picker is presented; with nothing
// scripted the picker waits, as a person who has not yet pressed the shutter.
//
//     CameraPicker::setFixtureFolder(dir);
//     CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
//     picker->setDelegate(self);
//     picker->present();        // later: delegate->didFinishPicking(picker, info)
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class CameraPicker;
class Image;

enum class PickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

// What a pick hands back.
struct PickerMediaInfo {
    std::string mediaType;                 // kMediaTypeImage or kMediaTypeMovie
    std::shared_ptr<Image> originalImage;  // a picture's image as taken
    std::filesystem::path mediaURL;        // a video's file: a copy that the receiver owns
    PickerSourceType sourceType { PickerSourceType::Camera };
};

struct CameraPickerDelegate {
    virtual ~CameraPickerDelegate() = default;
    virtual void didFinishPicking(CameraPicker&, const PickerMediaInfo&) { }
    virtual void didCancel(CameraPicker&) { }
};

struct PickerOutcome {
    enum class Kind { Picture, Video, Cancel };
    Kind kind { Kind::Cancel };
    std::string fileName; // a plain file name inside the fixture folder

    static PickerOutcome picture(std::string name) { return { Kind::Picture, std::move(name) }; }
    static PickerOutcome video(std::string name) { return { Kind::Video, std::move(name) }; }
    static PickerOutcome cancel() { return { Kind::Cancel, {} }; }
};

class CameraPicker : public std::enable_shared_from_this<CameraPicker> {
public:
    CameraPicker() = default;
    CameraPicker(const CameraPicker&) = delete;
    CameraPicker& operator=(const CameraPicker&) = delete;

    // The camera is available unless a setting says the device has none; the library always is.
    static bool isSourceTypeAvailable(PickerSourceType type);
    static void setCameraAvailable(bool available);

    // The script: where the fixture files are, where picked videos are copied, and what the person
    // does at the next presentations (one outcome per presentation, in order).
    static void setFixtureFolder(const std::filesystem::path& folder);
    static void setOutputFolder(const std::filesystem::path& folder);
    static void enqueue(PickerOutcome outcome);
    static void resetScript();

    PickerSourceType sourceType() const { return m_sourceType; }
    void setSourceType(PickerSourceType type) { m_sourceType = type; }
    const std::vector<std::string>& mediaTypes() const { return m_mediaTypes; }
    void setMediaTypes(std::vector<std::string> types) { m_mediaTypes = std::move(types); }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    void setDelegate(std::weak_ptr<CameraPickerDelegate> delegate) { m_delegate = std::move(delegate); }

    // Shows the picker; the next scripted outcome is delivered on the main loop. A picker stays
    // presented until dismissed.
    void present();
    void dismiss() { m_presented = false; }
    bool isPresented() const { return m_presented; }

private:
    void deliver(const PickerOutcome& outcome);
    bool fillInfo(const PickerOutcome& outcome, PickerMediaInfo& info) const;

    PickerSourceType m_sourceType { PickerSourceType::PhotoLibrary };
    std::vector<std::string> m_mediaTypes { kMediaTypeImage };
    bool m_allowsEditing { false };
    bool m_presented { false };
    std::weak_ptr<CameraPickerDelegate> m_delegate;
};

}
