#include "platform/foundation/FileDownload.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

namespace vorlo {

namespace {

constexpr const char* kDownloadLogTag = "FileDownload";

std::uint64_t downloadHeldBytes(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return 0;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

std::optional<std::uint64_t> parsedNumber(std::string_view text)
{
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

// "bytes first-last/total" or "bytes */total": the first byte (none for "*") and the total (none for "*").
struct DownloadRange {
    std::optional<std::uint64_t> first;
    std::optional<std::uint64_t> total;
};

DownloadRange parsedContentRange(const HttpResponse& response)
{
    DownloadRange range;
    const std::string value = response.headers().value("Content-Range");
    if (!value.starts_with("bytes "))
        return range;
    std::string_view rest = std::string_view(value).substr(6);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos)
        return range;
    const std::string_view span = rest.substr(0, slash);
    range.first = parsedNumber(span.substr(0, span.find('-')));
    range.total = parsedNumber(rest.substr(slash + 1));
    return range;
}

// The name under which a file is known to the transfers, whatever way the caller spelled its path.
std::filesystem::path fileKey(const std::filesystem::path& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}

// One transfer into one destination through one temporary file, shared by every caller that asked
// for that file while it ran.
class FileDownload::Transfer : public std::enable_shared_from_this<Transfer> {
public:
    Transfer(std::shared_ptr<HttpClient> client, std::string url, std::filesystem::path destination, std::filesystem::path temporary)
        : m_client(std::move(client))
        , m_url(std::move(url))
        , m_destination(std::move(destination))
        , m_temporary(std::move(temporary))
    {
    }

    // The running transfer that writes either file, if any.
    static std::shared_ptr<Transfer> writing(const std::filesystem::path& file)
    {
        auto found = registry().find(fileKey(file));
        return found == registry().end() ? nullptr : found->second.lock();
    }

    // Whether a start may join this transfer: the same address into the same two files.
    bool serves(const std::string& url, const std::filesystem::path& destination, const std::filesystem::path& temporary) const
    {
        return url == m_url && fileKey(destination) == fileKey(m_destination) && fileKey(temporary) == fileKey(m_temporary);
    }

    void begin()
    {
        m_running = true;
        m_self = shared_from_this();
        registry()[fileKey(m_destination)] = m_self;
        registry()[fileKey(m_temporary)] = m_self;
        m_offset = downloadHeldBytes(m_temporary);
        m_soFar = m_offset;
        HttpRequest request(HttpMethod::Get, m_url);
        request.setAnswerKind(HttpAnswerKind::File);
        if (m_offset > 0)
            request.headers().set("Range", "bytes=" + std::to_string(m_offset) + "-");
        std::weak_ptr<Transfer> weak = m_self;
        m_handle = m_client->send(
            std::move(request),
            [weak](const HttpResponse& response) {
                if (auto self = weak.lock())
                    self->completed(response);
            },
            {},
            [weak](std::uint64_t received, std::uint64_t announced) {
                if (auto self = weak.lock())
                    self->received(received, announced);
            });
    }

    void attach(const std::shared_ptr<FileDownload>& caller)
    {
        m_callers.push_back(caller);
        if (m_soFar == 0)
            return;
        // A joiner hears what has arrived already, on the loop as every callback.
        std::weak_ptr<FileDownload> weakCaller = caller;
        std::weak_ptr<Transfer> weak = m_self;
        m_client->loop().post([weakCaller, weak] {
            auto self = weak.lock();
            auto joiner = weakCaller.lock();
            if (self && joiner && self->m_running)
                joiner->progressed(self->m_soFar, self->m_expected);
        });
    }

    void detach(const FileDownload& caller)
    {
        std::erase_if(m_callers, [&](const auto& c) { return c.get() == &caller; });
        if (m_callers.empty() && m_running) {
            // Nobody waits for the file any more.
            finish();
            m_client->cancel(m_handle);
        }
    }

    bool isRunning() const { return m_running; }
    std::uint64_t offset() const { return m_offset; }

private:
    static std::map<std::filesystem::path, std::weak_ptr<Transfer>>& registry()
    {
        static std::map<std::filesystem::path, std::weak_ptr<Transfer>> transfers;
        return transfers;
    }

    void received(std::uint64_t received, std::uint64_t announced)
    {
        if (!m_running)
            return;
        m_soFar = std::max(m_soFar, m_offset + received);
        m_expected = announced > 0 ? m_offset + announced : 0;
        for (const auto& caller : std::vector(m_callers))
            caller->progressed(m_soFar, m_expected);
    }

    void completed(const HttpResponse& response)
    {
        auto keepAlive = std::move(m_self);
        if (!m_running)
            return;
        const int status = response.status();
        const bool resumed = status == 206;
        if (status == 416 && m_offset > 0) {
            // Nothing lies after what the temporary file holds: it is whole when the server's total says so.
            if (parsedContentRange(response).total == m_offset)
                return moveToDestination();
            std::error_code error;
            std::filesystem::remove(m_temporary, error);
            return end(false, "the kept part does not match the file");
        }
        if (resumed && parsedContentRange(response).first != m_offset)
            return end(false, "the server sent another part than asked");
        if (status == 200 || resumed) {
            if (!keepBody(response, resumed))
                return end(false, "the download cannot be written");
            if (response.completed()) {
                if (!hasAnnouncedSize(response, resumed))
                    return end(false, "the file is not of the size the server announced");
                return moveToDestination();
            }
        }
        end(false, response.completed() ? "HTTP status " + std::to_string(status) : response.errorDescription());
    }

    // Keeps what the answer brought in the temporary file; false when it could not be written.
    bool keepBody(const HttpResponse& response, bool resumed)
    {
        std::error_code error;
        std::filesystem::create_directories(m_temporary.parent_path(), error);
        // A 200 answer is the whole file from its start, whatever the temporary file held.
        std::ofstream out(m_temporary, std::ios::binary | (resumed ? std::ios::app : std::ios::trunc));
        out.write(response.body().data(), static_cast<std::streamsize>(response.body().size()));
        out.close();
        return !out.fail();
    }

    // Whether the temporary file is as long as the whole file the server announced (a range's total,
    // or a whole answer's length); true when it announced none. A file of another length is not a
    // part of the file that could be continued, and goes.
    bool hasAnnouncedSize(const HttpResponse& response, bool resumed)
    {
        const std::optional<std::uint64_t> total = resumed ? parsedContentRange(response).total
                                                           : parsedNumber(response.headers().value("Content-Length"));
        if (!total || downloadHeldBytes(m_temporary) == *total)
            return true;
        std::error_code error;
        std::filesystem::remove(m_temporary, error);
        return false;
    }

    void moveToDestination()
    {
        std::error_code error;
        std::filesystem::create_directories(m_destination.parent_path(), error);
        std::filesystem::rename(m_temporary, m_destination, error);
        if (error) {
            Log::info(kDownloadLogTag, "moving a download into place failed: " + error.message());
            return end(false, "the file cannot be moved into place");
        }
        end(true, {});
    }

    // The transfer is over: it leaves the registry, and nobody is told.
    void finish()
    {
        m_running = false;
        for (const auto& file : { m_destination, m_temporary }) {
            auto found = registry().find(fileKey(file));
            if (found != registry().end() && (found->second.expired() || found->second.lock().get() == this))
                registry().erase(found);
        }
    }

    void end(bool finished, const std::string& why)
    {
        finish();
        if (finished)
            m_soFar = std::max(m_soFar, downloadHeldBytes(m_destination));
        // Every caller has heard all that arrived before it hears the end, a joiner too.
        auto callers = std::move(m_callers);
        for (const auto& caller : callers) {
            caller->progressed(m_soFar, m_expected);
            caller->ended(finished, why);
        }
    }

    std::shared_ptr<HttpClient> m_client;
    std::string m_url;
    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    HttpClient::Handle m_handle { 0 };
    std::uint64_t m_offset { 0 };
    std::uint64_t m_soFar { 0 };
    std::uint64_t m_expected { 0 };
    bool m_running { false };
    std::vector<std::shared_ptr<FileDownload>> m_callers;
    // Holds the transfer while its request is under way.
    std::shared_ptr<Transfer> m_self;
};

std::shared_ptr<FileDownload> FileDownload::start(std::shared_ptr<HttpClient> client, std::string url,
    std::filesystem::path destination, std::filesystem::path temporary, Callbacks callbacks)
{
    std::shared_ptr<FileDownload> download(new FileDownload(destination, temporary, std::move(callbacks)));
    auto running = Transfer::writing(destination);
    if (!running)
        running = Transfer::writing(temporary);
    if (running && !running->serves(url, destination, temporary)) {
        // Another transfer writes one of the two files, or fetches another address into them: this
        // one cannot start beside it, nor take its bytes for its own.
        Log::info(kDownloadLogTag, "a download into a file that another one writes is refused");
        client->loop().post([download] { download->ended(false, "another download writes this file"); });
        return download;
    }
    download->m_joined = running != nullptr;
    if (!running) {
        running = std::make_shared<Transfer>(std::move(client), std::move(url), std::move(destination), std::move(temporary));
        running->begin();
    }
    download->m_transfer = running;
    running->attach(download);
    return download;
}

FileDownload::FileDownload(std::filesystem::path destination, std::filesystem::path temporary, Callbacks callbacks)
    : m_destination(std::move(destination))
    , m_temporary(std::move(temporary))
    , m_callbacks(std::move(callbacks))
{
}

bool FileDownload::isDownloading(const std::filesystem::path& destination)
{
    auto running = Transfer::writing(destination);
    return running && running->isRunning();
}

void FileDownload::cancel()
{
    if (!m_attached)
        return;
    m_attached = false;
    m_callbacks = {};
    if (m_transfer)
        m_transfer->detach(*this);
}

bool FileDownload::isRunning() const
{
    return m_attached && m_transfer && m_transfer->isRunning();
}

std::uint64_t FileDownload::resumedFrom() const
{
    return m_transfer ? m_transfer->offset() : 0;
}

void FileDownload::progressed(std::uint64_t soFar, std::uint64_t expectedTotal)
{
    if (!m_attached)
        return;
    const std::uint64_t chunk = soFar > m_reported ? soFar - m_reported : 0;
    m_reported = std::max(m_reported, soFar);
    if (chunk > 0 && m_callbacks.onBytesReceived)
        m_callbacks.onBytesReceived(chunk, expectedTotal);
}

void FileDownload::ended(bool finished, const std::string& why)
{
    if (!m_attached)
        return;
    m_attached = false;
    auto callbacks = std::move(m_callbacks);
    m_callbacks = {};
    if (finished && callbacks.onFinished)
        callbacks.onFinished();
    else if (!finished && callbacks.onFailed)
        callbacks.onFailed(why);
}

}
