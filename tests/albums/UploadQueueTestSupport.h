// What the upload queue tests stand on: a fake server that signs every asked object name with an
// address of its own, takes the PUTs (failing the ones a test names by their order) and saves the
// photo records; photos made as camera files or library assets; a recording queue delegate.
#pragma once

#include "albums/upload/ImageUploadManager.h"
#include "albums/upload/UploadImageView.h"
#include "tests/albums/AlbumsTestSupport.h"
#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/support/ImageTools.h"

#include "platform/foundation/Text.h"
#include "platform/media/Asset.h"
#include "platform/media/Image.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorlo::test {

struct RecordingQueueDelegate : ImageUploadManagerDelegate {
    void finishedUpload(const std::string& albumId, bool needRefresh) override { calls.emplace_back(albumId, needRefresh); }
    std::vector<std::pair<std::string, bool>> calls;
};

class UploadServerScript {
public:
    // The answers share the script's state rather than the script: the server serves the whole
    // test binary, and a request still under way when a test ends must not reach a freed script.
    explicit UploadServerScript(FakeSchoolServer& server)
        : m_server(server)
    {
        std::string base = server.baseUrl();
        server.respond("POST", "member.do?ossUrl", [state = m_state, base](const FakeSchoolServer::Request& request) {
            Json urls = Json::object();
            const Json body = request.json();
            for (const auto& key : body["keys"]) {
                const std::string name = key["name"].get<std::string>();
                if (!state->dropName(name))
                    urls[name] = base + "oss?name=" + percentEncode(name);
            }
            return FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", urls } });
        });
        server.respond("PUT", "oss", [state = m_state](const FakeSchoolServer::Request&) {
            std::lock_guard guard(state->lock);
            const int number = ++state->puts;
            auto answer = FakeSchoolServer::Answer::text("", "text/plain", state->failedPuts.count(number) ? 500 : 200);
            answer.stall = state->stalledPuts.count(number) > 0;
            return answer;
        });
        const auto saved = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
        server.answer("POST", "album.do?newSavePhoto", saved);
        server.answer("POST", "app/customAlbum/albumPhotos/save", saved);
        server.answer("POST", "app/myalbum/upload", saved);
    }
    // PUT number n (from 1, in arrival order) answers 500.
    void failPut(int number)
    {
        std::lock_guard guard(m_state->lock);
        m_state->failedPuts.insert(number);
    }
    // PUT number n answers only after the server's releaseStalls().
    void stallPut(int number)
    {
        std::lock_guard guard(m_state->lock);
        m_state->stalledPuts.insert(number);
    }
    // No PUT waits any more, those waiting already included.
    void releasePuts()
    {
        {
            std::lock_guard guard(m_state->lock);
            m_state->stalledPuts.clear();
        }
        m_server.releaseStalls();
    }
    // Signing answers leave out the image name of the next `count` rows.
    void dropImageNames(int count)
    {
        std::lock_guard guard(m_state->lock);
        m_state->dropImageNames = count;
    }
    std::vector<std::string> putNames() const
    {
        std::vector<std::string> names;
        for (const auto& put : m_server.requestsTo("PUT", "oss"))
            names.push_back(put.queryValue("name").value_or(""));
        return names;
    }

private:
    struct State {
        bool dropName(const std::string& name)
        {
            std::lock_guard guard(lock);
            if (dropImageNames > 0 && name.find("image") != std::string::npos) {
                --dropImageNames;
                return true;
            }
            return false;
        }

        std::mutex lock;
        int puts { 0 };
        std::set<int> failedPuts;
        std::set<int> stalledPuts;
        int dropImageNames { 0 };
    };

    FakeSchoolServer& m_server;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A camera JPEG of w by h pixels in `folder`.
inline std::string cameraFile(const std::filesystem::path& folder, const std::string& name, int width, int height)
{
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    writeBytes(path, imgtest::testPicture(width, height)->jpegData(0.9));
    return path.string();
}

// A library photo of w by h pixels in `folder`.
inline std::shared_ptr<Asset> libraryPhoto(const std::filesystem::path& folder, const std::string& name, int width, int height)
{
    const auto path = cameraFile(folder, name, width, height);
    return std::make_shared<Asset>(path, "assets-library://asset/" + name, AssetType::Photo, 0);
}

inline std::vector<UploadTaskRecord> taskRecords(const std::vector<PickedPhoto>& photos, const std::string& albumId, const std::string& uploadPath = "/albumv3")
{
    std::vector<UploadTaskRecord> records;
    for (std::size_t i = 0; i < photos.size(); ++i)
        records.push_back({ UploadTaskRecord::firstId + static_cast<long long>(i), photos[i], "大一班相册", albumId, uploadPath, "" });
    return records;
}

}
