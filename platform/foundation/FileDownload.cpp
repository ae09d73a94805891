#include "platform/foundation/FileDownload.h"

#include "platform/foundation/Log.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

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

}

std::shared_ptr<FileDownload> FileDownload::start(std::shared_ptr<HttpClient> client, std::string url,
    std::filesystem::path destination, std::filesystem::path temporary, Callbacks callbacks)
{
    std::shared_ptr<FileDownload> download(new FileDownload(std::move(client), std::move(url), std::move(destination),
        std::move(temporary), std::move(callbacks)));
    download->begin();
    return download;
}

FileDownload::FileDownload(std::shared_ptr<HttpClient> client, std::string url, std::filesystem::path destination,
    std::filesystem::path temporary, Callbacks callbacks)
    : m_client(std::move(client))
    , m_url(std::move(url))
    , m_destination(std::move(destination))
    , m_temporary(std::move(temporary))
    , m_callbacks(std::move(callbacks))
{
}

void FileDownload::begin()
{
    m_running = true;
    m_self = shared_from_this();
    m_offset = downloadHeldBytes(m_temporary);
    HttpRequest request(HttpMethod::Get, m_url);
    request.setAnswerKind(HttpAnswerKind::File);
    if (m_offset > 0)
        request.headers().set("Range", "bytes=" + std::to_string(m_offset) + "-");
    std::weak_ptr<FileDownload> weak = m_self;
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

void FileDownload::cancel()
{
    if (!m_running)
        return;
    m_running = false;
    m_callbacks = {};
    m_client->cancel(m_handle);
}

void FileDownload::received(std::uint64_t received, std::uint64_t announced)
{
    if (!m_running)
        return;
    const std::uint64_t soFar = m_offset + received;
    const std::uint64_t chunk = soFar > m_reported ? soFar - m_reported : 0;
    m_reported = std::max(m_reported, soFar);
    if (chunk > 0 && m_callbacks.onBytesReceived)
        m_callbacks.onBytesReceived(chunk, announced > 0 ? m_offset + announced : 0);
}

void FileDownload::completed(const HttpResponse& response)
{
    auto keepAlive = std::move(m_self);
    if (!m_running)
        return;
    const int status = response.status();
    const bool resumed = status == 206;
    if (status == 416 && m_offset > 0) {
        // Nothing lies after what the temporary file holds: it is whole when the server's total says so.
        if (parsedContentRange(response).total == m_offset) {
            if (moveToDestination())
                return;
            return fail("the file cannot be moved into place");
        }
        std::error_code error;
        std::filesystem::remove(m_temporary, error);
        return fail("the kept part does not match the file");
    }
    if (resumed && parsedContentRange(response).first != m_offset)
        return fail("the server sent another part than asked");
    if (status == 200 || resumed) {
        if (!keepBody(response, resumed))
            return fail("the download cannot be written");
        if (response.completed()) {
            if (moveToDestination())
                return;
            return fail("the file cannot be moved into place");
        }
    }
    fail(response.completed() ? "HTTP status " + std::to_string(status) : response.errorDescription());
}

bool FileDownload::keepBody(const HttpResponse& response, bool resumed)
{
    std::error_code error;
    std::filesystem::create_directories(m_temporary.parent_path(), error);
    // A 200 answer is the whole file from its start, whatever the temporary file held.
    std::ofstream out(m_temporary, std::ios::binary | (resumed ? std::ios::app : std::ios::trunc));
    out.write(response.body().data(), static_cast<std::streamsize>(response.body().size()));
    out.close();
    return !out.fail();
}

bool FileDownload::moveToDestination()
{
    std::error_code error;
    std::filesystem::create_directories(m_destination.parent_path(), error);
    std::filesystem::rename(m_temporary, m_destination, error);
    if (error) {
        Log::info(kDownloadLogTag, "moving a download into place failed: " + error.message());
        return false;
    }
    m_running = false;
    auto finished = std::move(m_callbacks.onFinished);
    m_callbacks = {};
    if (finished)
        finished();
    return true;
}

void FileDownload::fail(const std::string& why)
{
    m_running = false;
    auto failed = std::move(m_callbacks.onFailed);
    m_callbacks = {};
    if (failed)
        failed(why);
}

}
