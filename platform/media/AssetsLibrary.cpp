/*
 * Presents a folder tree as photo albums: subfolders become groups, and files with a known
 * extension become assets. No listing is kept in memory, so each enumeration or lookup reads the
 * folder again and sees what has changed since. The public requests share one shape: they post a
 * task to the main loop that holds a shared_ptr to the library, check authorization inside that
 * task, and then read or write. Asset URLs carry a digest of the path relative to the folder, so
 * finding one means rebuilding the URLs and comparing them.
 */
#include "platform/media/AssetsLibrary.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetsGroup.h"
#include "platform/media/Image.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>

namespace vorlo {

namespace fs = std::filesystem;

namespace {

// Extensions are held in lower case and without the dot, the form kindOf reduces a file's
// extension to before it compares.
struct Kind {
    const char* extension;
    AssetType type;
};
constexpr Kind kKinds[] = {
    { "jpg", AssetType::Photo }, { "jpeg", AssetType::Photo }, { "png", AssetType::Photo },
    { "mp4", AssetType::Video }, { "mov", AssetType::Video }, { "m4v", AssetType::Video },
};

std::string lowered(std::string text)
{
    // The unsigned char parameter matters: a byte above 127 passed as a negative char would be
    // undefined behaviour in tolower.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string uppered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Returns a pointer into kKinds, which lives as long as the program, or null for a file that is no
// asset. "Clip.MOV" gives ".MOV", then "mov", and matches a video row.
const Kind* kindOf(const fs::path& file)
{
    std::string ext = file.extension().string();
    // substr(1) below throws on an empty string, so a name without an extension has to leave here.
    if (ext.empty())
        return nullptr;
    ext = lowered(ext.substr(1));
    for (auto& kind : kKinds) {
        if (ext == kind.extension)
            return &kind;
    }
    return nullptr;
}

// Seconds since 1970 with the fraction kept. A time that cannot be read gives 0, which sorts the
// file ahead of those dated after 1970.
double modificationDate(const fs::path& file)
{
    std::error_code ec;
    auto written = fs::last_write_time(file, ec);
    if (ec)
        return 0;
    // The epoch of file_clock is up to the implementation, so the time is moved to the system
    // clock before it is counted.
    auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

void setModificationDate(const fs::path& file, double secondsSince1970)
{
    // Kept to whole microseconds: 1.5 seconds becomes 1500000. An error in setting the time is
    // dropped, and the file then keeps the date that writing it gave.
    auto system = std::chrono::sys_time<std::chrono::microseconds>(
        std::chrono::microseconds(static_cast<long long>(secondsSince1970 * 1e6)));
    std::error_code ec;
    fs::last_write_time(file, std::chrono::file_clock::from_sys(system), ec);
}

}

AssetsLibrary::AssetsLibrary(fs::path folder)
    : m_folder(std::move(folder))
{
}

AuthorizationStatus AssetsLibrary::authorizationStatus()
{
    return MediaAuthorization::status(MediaAccess::PhotoLibrary);
}

std::string AssetsLibrary::urlFor(const fs::path& relative)
{
    // "Trip/a.jpg" gives "asset.JPG", the MD5 of "Trip/a.jpg" as the id, and "ext=JPG".
    // generic_string uses forward slashes on every platform, so the id does not depend on the
    // native separator.
    std::string ext = relative.extension().string();
    ext = ext.empty() ? "" : uppered(ext.substr(1));
    return "photo-library://asset/asset." + ext + "?id=" + md5Hex(relative.generic_string()) + "&ext=" + ext;
}

// Refuses only Denied and Restricted; any other status passes. `error` is untouched on success,
// and callers rely on that: an empty description means no failure.
bool AssetsLibrary::allowed(MediaError& error)
{
    AuthorizationStatus status = authorizationStatus();
    if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted) {
        error = { MediaErrorCode::AccessDenied, "User denied access" };
        return false;
    }
    return true;
}

// Takes the files directly inside `dir`, not those in its subfolders. If `dir` cannot be opened,
// for example because it does not exist, `ec` stops the loop before its first pass and the result
// is an empty group, not null.
std::shared_ptr<AssetsGroup> AssetsLibrary::readGroup(const fs::path& dir, std::uint32_t type) const
{
    std::vector<std::shared_ptr<Asset>> assets;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const Kind* kind = kindOf(it->path());
        if (!kind || !it->is_regular_file(ec))
            continue;
        // Relative to the library's folder, as in writeImageToSavedPhotosAlbum, so a saved picture
        // is later found under the URL its completion received.
        fs::path relative = it->path().lexically_relative(m_folder);
        assets.push_back(std::make_shared<Asset>(it->path(), urlFor(relative), kind->type, modificationDate(it->path())));
    }
    // Oldest first. Directory order is unspecified and std::sort is not stable, so the file name
    // settles equal dates and keeps the order the same from one read to the next.
    std::sort(assets.begin(), assets.end(), [](auto& a, auto& b) {
        return a->date() != b->date() ? a->date() < b->date() : a->file().filename() < b->file().filename();
    });
    std::string name = dir.filename().string();
    return std::make_shared<AssetsGroup>(name, type, "photo-library://group/?id=" + md5Hex(name), std::move(assets));
}

// `error` is filled only when the folder exists but cannot be opened. An empty result without an
// error means that no album matched `types`.
std::vector<std::shared_ptr<AssetsGroup>> AssetsLibrary::readGroups(std::uint32_t types, MediaError& error) const
{
    std::vector<std::shared_ptr<AssetsGroup>> groups;
    std::error_code ec;
    if (!fs::exists(m_folder, ec)) {
        // A library that holds nothing yet still has its saved-photos album.
        if (types & AssetsGroupType::SavedPhotos)
            groups.push_back(std::make_shared<AssetsGroup>(savedPhotosName, AssetsGroupType::SavedPhotos,
                "photo-library://group/?id=" + md5Hex(savedPhotosName), std::vector<std::shared_ptr<Asset>> {}));
        return groups;
    }
    std::vector<fs::path> albums;
    fs::directory_iterator it(m_folder, ec);
    if (ec) {
        error = { MediaErrorCode::DataUnavailable, "the photo library cannot be read" };
        return {};
    }
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // The saved-photos folder is left out here because it is added on its own below, ahead of
        // the others; otherwise it would also show up as a named album.
        if (it->is_directory(ec) && it->path().filename() != savedPhotosName)
            albums.push_back(it->path());
    }
    std::sort(albums.begin(), albums.end());
    if (types & AssetsGroupType::SavedPhotos)
        groups.push_back(readGroup(m_folder / savedPhotosName, AssetsGroupType::SavedPhotos));
    if (types & AssetsGroupType::Album) {
        for (auto& album : albums)
            groups.push_back(readGroup(album, AssetsGroupType::Album));
    }
    return groups;
}

void AssetsLibrary::enumerateGroups(std::uint32_t types, GroupBlock block, Failure failure)
{
    // shared_from_this needs the library to be owned by a shared_ptr already and throws otherwise.
    // The captured pointer keeps the library alive until the task has run.
    auto self = shared_from_this();
    RunLoop::main().post([self, types, block = std::move(block), failure = std::move(failure)] {
        MediaError error;
        std::vector<std::shared_ptr<AssetsGroup>> groups;
        if (allowed(error))
            groups = self->readGroups(types, error);
        // An empty `groups` is also a valid answer, so the description is what tells failure from
        // success.
        if (!error.description.empty()) {
            if (failure)
                failure(error);
            return;
        }
        bool stop = false;
        for (auto& group : groups) {
            if (block)
                block(group, stop);
            // A block that sets `stop` ends the enumeration at once, and the null done marker is
            // not sent.
            if (stop)
                return;
        }
        if (block)
            block(nullptr, stop);
    });
}

// The digest in a URL cannot be turned back into a path, so this reads every album until a URL
// matches. A library that cannot be read gives null, just like an unknown URL.
std::shared_ptr<Asset> AssetsLibrary::findAsset(const std::string& url) const
{
    MediaError error;
    // The URL is compared whole with the URLs of the files found; no part of it becomes a path.
    for (auto& group : readGroups(AssetsGroupType::All, error)) {
        std::shared_ptr<Asset> found;
        group->enumerateAssets([&](std::shared_ptr<Asset> asset, std::size_t, bool& stop) {
            if (asset && asset->url() == url) {
                found = asset;
                stop = true;
            }
        });
        if (found)
            return found;
    }
    return nullptr;
}

void AssetsLibrary::assetForURL(const std::string& url, AssetResult result, Failure failure)
{
    auto self = shared_from_this();
    RunLoop::main().post([self, url, result = std::move(result), failure = std::move(failure)] {
        MediaError error;
        if (!allowed(error)) {
            if (failure)
                failure(error);
            return;
        }
        if (result)
            result(self->findAsset(url));
    });
}

void AssetsLibrary::writeImageToSavedPhotosAlbum(std::shared_ptr<const Image> image, WriteCompletion completion)
{
    auto self = shared_from_this();
    RunLoop::main().post([self, image = std::move(image), completion = std::move(completion)] {
        MediaError error;
        std::string url;
        if (allowed(error)) {
            fs::path dir = self->m_folder / savedPhotosName;
            std::error_code ec;
            fs::create_directories(dir, ec);
            // A null image becomes an empty buffer and so takes the same failure path as a picture
            // that gives no JPEG data.
            std::vector<std::uint8_t> jpeg = image ? image->jpegData(0.9) : std::vector<std::uint8_t> {};
            fs::path file;
            // The test looks at the name chosen in the pass before. With IMG_0001.JPG present, the
            // first pass picks 0001, the second finds it taken and picks 0002, and the loop ends
            // once 0002 is seen to be free.
            for (int n = 1; n < 100000 && (file.empty() || fs::exists(file, ec)); ++n)
                file = dir / format("IMG_%04d.JPG", n);
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
            out.close();
            // Closing comes before this test so that a failed flush counts too; the stream
            // remembers an earlier failure to open or write. The file is removed so that no
            // partial picture appears as an asset.
            if (jpeg.empty() || !out) {
                error = { MediaErrorCode::WriteFailed, "the picture cannot be saved" };
                fs::remove(file, ec);
            } else {
                // Done after closing, since writing would change the time again. The date comes
                // from Clock::current(), not from the file system.
                setModificationDate(file, Clock::current().secondsSince1970());
                url = urlFor(file.lexically_relative(self->m_folder));
            }
        }
        if (!completion)
            return;
        // The error pointer refers to a local, so it is valid only during the call.
        completion(url, error.description.empty() ? nullptr : &error);
    });
}

}
