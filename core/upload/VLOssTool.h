// VLOssTool: one whole object-storage upload: it has the server sign one URL per object name, PUTs
// the files one after another to those URLs and tells its delegate the progress and the end of the
// run (success, failure or cancel). One run at a time; a new run replaces the last one, and an
// answer that belongs to an earlier run is never counted for the current one.
//
//     auto tool = VLOssTool::create();
//     tool->setDelegate(task);
//     tool->uploadDataArrayToOSS({ thumbnail, picture }, { logoName, imageName }, "", "image/jpg");
#pragma once

#include "core/network/BaseService.h"
#include "core/upload/VLOssToolDelegate.h"

#include "platform/foundation/Json.h"
#include "platform/ui/ScreenScope.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class OssService;

class VLOssTool : public std::enable_shared_from_this<VLOssTool> {
public:
    // A picture, or a file's path (a file address is given as its path).
    using File = BaseService::OssData;

    static constexpr double timeAlbumPixels = 2580;

    // init (isUploadTimeAlbumPhoto off) and initWithUploadRoute.
    static std::shared_ptr<VLOssTool> create(bool isUploadTimeAlbumPhoto = false);

    VLOssTool(const VLOssTool&) = delete;
    VLOssTool& operator=(const VLOssTool&) = delete;
    ~VLOssTool();

    std::shared_ptr<VLOssToolDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<VLOssToolDelegate>& delegate) { m_delegate = delegate; }

    void uploadDataToOSS(const File& file, const std::string& fileName, const std::string& ossDirectory, const std::string& contentType);
    void uploadDataArrayToOSS(const std::vector<File>& files, const std::vector<std::string>& fileNames,
        const std::string& ossDirectory, const std::string& contentType);
    void uploadDataArrayToOSSWithDifferentContentType(const std::vector<File>& files, const std::vector<std::string>& fileNames,
        const std::string& ossDirectory, const std::vector<std::string>& contentTypes);
    // Asks the run to stop; the answer in flight decides the last callback.
    void cancelUpload();

    // State of the last run.
    const std::string& contentType() const { return m_contentType; }
    const std::vector<std::string>& contentTypes() const { return m_contentTypes; }
    const std::vector<File>& files() const { return m_files; }
    const std::vector<std::string>& scrFileNames() const { return m_scrFileNames; }
    const std::vector<std::string>& fileNames() const { return m_fileNames; }
    const Json& fileOssUrls() const { return m_fileOssUrls; }
    bool cancelUplaod() const { return m_cancelUplaod; }
    long curUploadIndex() const { return m_curUploadIndex; }
    bool isUploadTimeAlbumPhoto() const { return m_isUploadTimeAlbumPhoto; }
    const std::shared_ptr<OssService>& ossService() const { return m_ossService; }

private:
    struct PutListener;

    explicit VLOssTool(bool isUploadTimeAlbumPhoto);

    // Answers of the run's requests (null: the request failed); `run` is the run they were sent for.
    void signAnswered(std::uint64_t run, const Json* answer);
    void putAnswered(std::uint64_t run, const Json* answer);

    bool beginRun(const std::vector<File>& files, const std::vector<std::string>& fileNames, const std::string& ossDirectory);
    void requestSignedUrls();
    void uploadFile(long index);
    File fileToSend(const File& file) const;
    const std::string& contentTypeAt(long index) const;
    void fail(const char* why);
    void invalidParameter();

    std::weak_ptr<VLOssToolDelegate> m_delegate;
    // The scope the run's answers run in.
    ScreenScope::Capture m_scope;
    std::string m_contentType;
    std::vector<std::string> m_contentTypes;
    std::shared_ptr<OssService> m_ossService;
    std::vector<File> m_files;
    std::vector<std::string> m_scrFileNames;
    std::vector<std::string> m_fileNames;
    Json m_fileOssUrls = Json::object();
    bool m_cancelUplaod { false };
    long m_curUploadIndex { 0 };
    bool m_isUploadTimeAlbumPhoto { false };
    // Counts runs; every request carries the number of the run that sent it.
    std::uint64_t m_run { 0 };
};

}
