/*
 * Plays back a queue of scripted picks in place of a real camera screen. One process-wide script,
 * guarded by its mutex, holds the settings and the queue for all pickers. present takes the front
 * outcome and posts it to the main loop, where deliver turns it into a delegate call, with
 * fillInfo loading the picture or copying the video. Folders and outcomes therefore have to be set
 * before they are needed: the outcome at present, the folders by the time of delivery.
 */
#include "platform/media/CameraPicker.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Image.h"

#include <mutex>

namespace vorlo {

namespace fs = std::filesystem;

namespace {

// Shared by all pickers; each access to a field is made with the mutex held.
struct Script {
    std::mutex mutex;
    bool cameraAvailable { true };
    fs::path fixtures;
    fs::path output;
    std::deque<PickerOutcome> outcomes;
};

Script& script()
{
    static Script s;
    return s;
}

// Only a plain file name may name a fixture: no folders, no way out of the fixture folder.
bool isPlainName(const std::string& name)
{
    // A name with a folder part differs from its own last component: "a/shot.jpg" has the filename
    // "shot.jpg" and is refused. The dot names pass that comparison, so they are excluded by hand.
    fs::path p(name);
    return !name.empty() && p.filename() == p && name != "." && name != "..";
}

}

bool CameraPicker::isSourceTypeAvailable(PickerSourceType type)
{
    if (type != PickerSourceType::Camera)
        return true;
    std::lock_guard lock(script().mutex);
    return script().cameraAvailable;
}

void CameraPicker::setCameraAvailable(bool available)
{
    std::lock_guard lock(script().mutex);
    script().cameraAvailable = available;
}

void CameraPicker::setFixtureFolder(const fs::path& folder)
{
    std::lock_guard lock(script().mutex);
    script().fixtures = folder;
}

void CameraPicker::setOutputFolder(const fs::path& folder)
{
    std::lock_guard lock(script().mutex);
    script().output = folder;
}

void CameraPicker::enqueue(PickerOutcome outcome)
{
    std::lock_guard lock(script().mutex);
    script().outcomes.push_back(std::move(outcome));
}

void CameraPicker::resetScript()
{
    std::lock_guard lock(script().mutex);
    Script& s = script();
    s.cameraAvailable = true;
    s.fixtures.clear();
    s.output.clear();
    s.outcomes.clear();
}

void CameraPicker::present()
{
    m_presented = true;
    PickerOutcome outcome;
    {
        std::lock_guard lock(script().mutex);
        // The picker stays presented with nothing pending. An outcome enqueued later is not sent
        // to it until present is called again.
        if (script().outcomes.empty())
            return;
        outcome = script().outcomes.front();
        script().outcomes.pop_front();
    }
    // The posted task must not keep the picker alive. If the picker is gone or dismissed when the
    // loop gets there, the outcome is dropped; it has already left the queue. The picker must be
    // owned by a shared_ptr, or this weak pointer is empty and nothing is delivered.
    std::weak_ptr<CameraPicker> weak = weak_from_this();
    RunLoop::main().post([weak, outcome] {
        if (auto self = weak.lock(); self && self->m_presented)
            self->deliver(outcome);
    });
}

bool CameraPicker::fillInfo(const PickerOutcome& outcome, PickerMediaInfo& info) const
{
    fs::path fixtures, output;
    std::error_code ec;
    {
        // The folders are copied out so that decoding and file copying run without the mutex.
        std::lock_guard lock(script().mutex);
        fixtures = script().fixtures;
        // If the system has no usable temporary folder, the path comes back empty, which the video
        // branch below rejects.
        output = script().output.empty() ? fs::temp_directory_path(ec) : script().output;
    }
    if (!isPlainName(outcome.fileName))
        return false;
    fs::path source = fixtures / outcome.fileName;
    info.sourceType = m_sourceType;
    if (outcome.kind == PickerOutcome::Kind::Picture) {
        info.mediaType = kMediaTypeImage;
        info.originalImage = Image::contentsOfFile(source);
        return info.originalImage != nullptr;
    }
    info.mediaType = kMediaTypeMovie;
    if (output.empty())
        return false;
    fs::create_directories(output, ec);
    // Microseconds, so that repeated picks of one fixture get separate files: at 1.5 seconds
    // clip.mov becomes picked-1500000-clip.mov.
    auto stamp = static_cast<long long>(Clock::current().secondsSince1970() * 1e6);
    info.mediaURL = output / format("picked-%lld-%@", stamp, outcome.fileName);
    // This call overwrites the error code of create_directories, so a folder that could not be
    // made shows up as a failed copy.
    fs::copy_file(source, info.mediaURL, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

void CameraPicker::deliver(const PickerOutcome& outcome)
{
    // The strong pointer keeps the delegate alive during the callback.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (outcome.kind == PickerOutcome::Kind::Cancel) {
        delegate->didCancel(*this);
        return;
    }
    PickerMediaInfo info;
    if (!fillInfo(outcome, info)) {
        // A script that names a missing or unreadable fixture: the person gave up.
        Log::error("CameraPicker", "the scripted file cannot be read: " + outcome.fileName);
        delegate->didCancel(*this);
        return;
    }
    delegate->didFinishPicking(*this, info);
}

}
