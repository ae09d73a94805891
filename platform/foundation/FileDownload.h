// FileDownload: fetches a URL into a file, resumable. The bytes gather in a temporary file; a
// download that finds part of the file there already asks only for the rest ("Range: bytes=N-").
// The file is moved to its destination once it is whole; on a failure the partial file stays for
// the next attempt. Every callback runs on the client's loop (the main one), never after the end.
//
//     auto download = FileDownload::start(client, url, cacheFolder / key, tempFolder / key, {
//         .onBytesReceived = [](std::uint64_t chunk, std::uint64_t expected) { ... },
//         .onFinished = [] { ... play cacheFolder / key ... },
//         .onFailed = [](const std::string& why) { ... },
//     });
//
// The chunks of one download add up to the size of the file so far: the first one counts the bytes
// the temporary file already held. The expected total is the whole file's size (0 when the server
// announces none). A running download keeps itself alive until it ends, so it completes into its
// destination when its starter has gone; cancel() ends it without callbacks.
#pragma once

#include "platform/foundation/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vorlo {

class FileDownload : public std::enable_shared_from_this<FileDownload> {
public:
    struct Callbacks {
        std::function<void(std::uint64_t chunk, std::uint64_t expectedTotal)> onBytesReceived;
        std::function<void()> onFinished;
        std::function<void(const std::string& why)> onFailed;
    };

    static std::shared_ptr<FileDownload> start(std::shared_ptr<HttpClient> client, std::string url,
        std::filesystem::path destination, std::filesystem::path temporary, Callbacks callbacks);
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    // Stops the transfer; what had arrived stays in the temporary file, and no callback follows.
    void cancel();
    bool isRunning() const { return m_running; }

    const std::filesystem::path& destination() const { return m_destination; }
    const std::filesystem::path& temporary() const { return m_temporary; }
    // The bytes the temporary file held when this download began.
    std::uint64_t resumedFrom() const { return m_offset; }

private:
    FileDownload(std::shared_ptr<HttpClient> client, std::string url, std::filesystem::path destination,
        std::filesystem::path temporary, Callbacks callbacks);

    void begin();
    void received(std::uint64_t received, std::uint64_t announced);
    void completed(const HttpResponse& response);
    // Keeps what the answer brought in the temporary file; false when it could not be written.
    bool keepBody(const HttpResponse& response, bool resumed);
    bool moveToDestination();
    void fail(const std::string& why);

    std::shared_ptr<HttpClient> m_client;
    std::string m_url;
    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    Callbacks m_callbacks;
    HttpClient::Handle m_handle { 0 };
    std::uint64_t m_offset { 0 };
    std::uint64_t m_reported { 0 };
    bool m_running { false };
    // Holds the download while its request is under way.
    std::shared_ptr<FileDownload> m_self;
};

}
