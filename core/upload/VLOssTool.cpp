/*
 * Uploads a list of files in sequence. A public upload call checks its input, beginRun stores the
 * lists under a new run number, and one request gets the signed URLs for all names. After that,
 * each stored file's answer starts the next PUT, so one file is in flight at a time. Each answer
 * brings back its run number and is dropped if another run has begun since. Cancelling only sets a
 * flag, which is looked at when an answer arrives.
 */
#include "core/network/ResponseEnvelope.h"
#include "core/upload/VLOssTool.h"

#include "core/network/HttpRequestData.h"
#include "core/network/NetworkActivityIndicator.h"
#include "core/network/VLBaseRequest.h"
#include "core/upload/OssService.h"

#include "core/StringUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/Image.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScreenScope.h"

#include <algorithm>

namespace vorlo {

namespace {

constexpr const char* ossToolTag = "VLOssTool";

// Null stands for a request that failed, so it counts as no success.
bool isSuccess(const Json* answer) { return answer && ResponseEnvelope::hasSuccessResult(*answer); }

}

// The delegate of one PUT: it hands the answer back with the number of the run that sent it,
// whatever tag the answer carries. It keeps the tool alive while the PUT is in flight.
struct VLOssTool::PutListener : BaseServiceDelegate {
    PutListener(std::shared_ptr<VLOssTool> tool, std::uint64_t run)
        : tool(std::move(tool))
        , run(run)
    {
    }
    // The service opens the scope of no screen for a listener, which is no screen's: the answer
    // runs in the scope of the run's screen.
    void dataComplete(const Json& result, int) override
    {
        ScreenScope scope(tool->m_scope);
        tool->putAnswered(run, &result);
    }
    void dataFailed(const Json&, int) override
    {
        ScreenScope scope(tool->m_scope);
        // Null tells putAnswered that the PUT failed; the details of the failure are not passed
        // on.
        tool->putAnswered(run, nullptr);
    }

    std::shared_ptr<VLOssTool> tool;
    std::uint64_t run;
};

std::shared_ptr<VLOssTool> VLOssTool::create(bool isUploadTimeAlbumPhoto)
{
    // The constructor is private, so make_shared can't reach it. The tool must be owned by a
    // shared_ptr because its requests call shared_from_this.
    return std::shared_ptr<VLOssTool>(new VLOssTool(isUploadTimeAlbumPhoto));
}

VLOssTool::VLOssTool(bool isUploadTimeAlbumPhoto)
    : m_isUploadTimeAlbumPhoto(isUploadTimeAlbumPhoto)
{
}

VLOssTool::~VLOssTool() = default;

void VLOssTool::uploadDataToOSS(const File& file, const std::string& fileName, const std::string& ossDirectory,
    const std::string& contentType)
{
    // The empty file and the empty name are caught here before anything is sent. In the list calls
    // an empty file is noticed only at its turn, when the files before it are already stored.
    if (std::holds_alternative<std::monostate>(file) || StringUtil::checkIfNull(fileName) || !BaseService::isStorableContentType(contentType)) {
        invalidParameter();
        return;
    }
    uploadDataArrayToOSS({ file }, { fileName }, ossDirectory, contentType);
}

void VLOssTool::uploadDataArrayToOSS(const std::vector<File>& files, const std::vector<std::string>& fileNames,
    const std::string& ossDirectory, const std::string& contentType)
{
    if (!BaseService::isStorableContentType(contentType)) {
        invalidParameter();
        return;
    }
    if (!beginRun(files, fileNames, ossDirectory))
        return;
    m_contentType = contentType;
    // An empty list makes contentTypeAt use the single type; entries left from a run with
    // different types would be picked instead.
    m_contentTypes.clear();
    requestSignedUrls();
}

void VLOssTool::uploadDataArrayToOSSWithDifferentContentType(const std::vector<File>& files,
    const std::vector<std::string>& fileNames, const std::string& ossDirectory, const std::vector<std::string>& contentTypes)
{
    // One type per file is what keeps contentTypeAt within its list, as beginRun also demands one
    // name per file.
    if (contentTypes.size() != files.size()
        || !std::all_of(contentTypes.begin(), contentTypes.end(), [](const std::string& type) { return BaseService::isStorableContentType(type); })) {
        invalidParameter();
        return;
    }
    if (!beginRun(files, fileNames, ossDirectory))
        return;
    m_contentType.clear();
    m_contentTypes = contentTypes;
    requestSignedUrls();
}

void VLOssTool::cancelUpload()
{
    // No request is aborted. If the PUT in flight succeeds, the delegate gets uploadCancel; if it
    // fails, it gets uploadFailed. The next beginRun clears the flag.
    m_cancelUplaod = true;
    NetworkActivityIndicator::setVisible(false);
}

bool VLOssTool::beginRun(const std::vector<File>& files, const std::vector<std::string>& fileNames, const std::string& ossDirectory)
{
    // Checked before any state changes, so a refused call leaves the last run's lists readable.
    if (files.empty() || files.size() != fileNames.size()) {
        invalidParameter();
        return false;
    }
    // From here on, answers to requests sent earlier carry a smaller number and are dropped.
    ++m_run;
    // The run is the work of its delegate's screen, or else of the screen that started it.
    m_scope = ScreenScope::captureOf(dynamic_cast<const Responder*>(m_delegate.lock().get()));
    if (!m_scope.named)
        m_scope = ScreenScope::capture();
    m_cancelUplaod = false;
    m_curUploadIndex = 0;
    m_fileOssUrls = Json::object();
    m_files = files;
    m_scrFileNames = fileNames;
    m_fileNames.clear();
    // The directory is put in front as it is, so it has to bring its own slash: "album/" and
    // "a.jpg" give "album/a.jpg". These full names are what gets signed and what uploadSuccess
    // reports.
    for (const auto& name : fileNames)
        m_fileNames.push_back(ossDirectory + name);
    return true;
}

const std::string& VLOssTool::contentTypeAt(long index) const
{
    return m_contentTypes.empty() ? m_contentType : m_contentTypes.at(static_cast<std::size_t>(index));
}

void VLOssTool::requestSignedUrls()
{
    HttpRequestData request;
    Json keys = Json::array();
    for (std::size_t i = 0; i < m_fileNames.size(); ++i)
        keys.push_back({ { "name", m_fileNames[i] }, { "contentType", contentTypeAt(static_cast<long>(i)) } });
    request.data["keys"] = std::move(keys);
    // The callbacks own the tool until the answer comes, even if the caller lets go of it. The run
    // number is copied, since m_run may have moved on by then.
    auto self = shared_from_this();
    std::uint64_t run = m_run;
    ScreenScope scope(m_scope);
    VLBaseRequest::requestDictionaryWithPostURL(OssService::signAction, request.data,
        [self, run](const Json& answer) { self->signAnswered(run, &answer); },
        [self, run] { self->signAnswered(run, nullptr); });
}

void VLOssTool::signAnswered(std::uint64_t run, const Json* answer)
{
    if (run != m_run) {
        Log::info(ossToolTag, "a signing answer of an earlier run is dropped");
        return;
    }
    if (!answer) {
        fail("the signing request failed");
        return;
    }
    // Looked at before the answer's content, so a cancelled run ends with uploadCancel even when
    // the server refused to sign.
    if (m_cancelUplaod) {
        if (auto delegate = m_delegate.lock())
            delegate->uploadCancel();
        return;
    }
    if (!isSuccess(answer) || !json::member(*answer, "resultInfo").is_object()) {
        fail("the upload URLs were not signed");
        return;
    }
    m_fileOssUrls = json::member(*answer, "resultInfo");
    m_curUploadIndex = 0;
    uploadFile(0);
}

void VLOssTool::uploadFile(long index)
{
    if (m_cancelUplaod)
        return;
    if (index < 0 || static_cast<std::size_t>(index) >= m_files.size() || static_cast<std::size_t>(index) >= m_fileNames.size()) {
        fail("no file at this position");
        return;
    }
    // The signing answer is keyed by full object name, directory included, so the lookup uses
    // m_fileNames and not the names the caller gave.
    const Json& url = json::member(m_fileOssUrls, m_fileNames[static_cast<std::size_t>(index)]);
    if (!url.is_string() || StringUtil::checkIfNull(url)) {
        fail("no signed URL for a file");
        return;
    }
    File file = fileToSend(m_files[static_cast<std::size_t>(index)]);
    if (std::holds_alternative<std::monostate>(file)) {
        fail("the page picture cannot be read");
        return;
    }
    // One service is made on the first PUT and kept for later ones; each PUT gives it a new
    // listener with the current run number.
    if (!m_ossService)
        m_ossService = std::make_shared<OssService>(nullptr);
    // The service keeps its delegate weakly; the request it sends holds this listener until it answers.
    auto listener = std::make_shared<PutListener>(shared_from_this(), m_run);
    m_ossService->setDelegate(listener);
    // Held weakly, so the progress callback does not extend the tool's life; the listener does
    // that while the PUT runs.
    auto self = weak_from_this();
    m_ossService->putDataToOss(file, url.get<std::string>(), OssService::putTag, contentTypeAt(index), [self](double done) {
        if (auto tool = self.lock())
            Log::debug(ossToolTag, format("file %ld: %.2f sent", tool->m_curUploadIndex, done));
    });
}

VLOssTool::File VLOssTool::fileToSend(const File& file) const
{
    // Only files given by path are resized; pictures already in memory go out unchanged even with
    // the time-album setting on.
    const auto* path = std::get_if<std::filesystem::path>(&file);
    if (!m_isUploadTimeAlbumPhoto || !path)
        return file;
    // Time-album pages go as 2580 x 2580 pictures, stretched, drawn just before they are sent.
    auto page = Image::contentsOfFile(*path);
    if (!page)
        return std::monostate {};
    // Width and height are scaled separately: a 4000 x 3000 page shrinks by 0.645 across and 0.86
    // down to fill the square.
    int side = static_cast<int>(timeAlbumPixels);
    return std::shared_ptr<const Image>(Image::withSurface(scaleSurface(page->uprightSurface(), side, side), 1));
}

void VLOssTool::putAnswered(std::uint64_t run, const Json* answer)
{
    if (run != m_run) {
        Log::info(ossToolTag, "a storage answer of an earlier run is dropped");
        return;
    }
    // Tested before the cancel flag, so a failed PUT reports uploadFailed even after cancelUpload.
    if (!isSuccess(answer)) {
        fail("a file was not stored");
        return;
    }
    auto delegate = m_delegate.lock();
    if (m_cancelUplaod) {
        if (delegate)
            delegate->uploadCancel();
        return;
    }
    // The index becomes the number of files stored. With two files, the first answer makes it 1,
    // reports 1 and sends file 1; the second makes it 2, reports 2 and, as 2 < 2 is false, ends
    // with uploadSuccess.
    ++m_curUploadIndex;
    if (delegate)
        delegate->uploadProgress(m_curUploadIndex);
    std::size_t sent = static_cast<std::size_t>(m_curUploadIndex);
    if (sent < m_files.size() && sent < m_fileNames.size()) {
        uploadFile(m_curUploadIndex);
        return;
    }
    if (delegate)
        delegate->uploadSuccess(m_fileNames);
}

// Ends the run: the callers return right after it and send nothing more. Files stored before the
// failure are not removed, and there is no retry.
void VLOssTool::fail(const char* why)
{
    Log::warning(ossToolTag, why);
    if (auto delegate = m_delegate.lock())
        delegate->uploadFailed();
}

void VLOssTool::invalidParameter()
{
    // The call replaces whatever run was under way, so that run's answers no longer count.
    ++m_run;
    Log::warning(ossToolTag, "Invalid parameter !");
    if (auto delegate = m_delegate.lock())
        delegate->uploadFailed();
}

}
