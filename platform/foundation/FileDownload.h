// FileDownload: fetches a URL into a file, resumable, one transfer per file. The bytes gather in a
// temporary file; a download that finds part of the file there already asks only for the rest
// ("Range: bytes=N-"). The file is moved to its destination once it is whole (its size is the one
// the server announced); on a failure the partial file stays for the next attempt. Every callback
// runs on the client's loop (the main one), never after the end.
//
//     auto download = FileDownload::start(client, url, cacheFolder / key, tempFolder / key, {
//         .onBytesReceived = [](std::uint64_t chunk, std::uint64_t expected) { ... },
//         .onFinished = [] { ... play cacheFolder / key ... },
//         .onFailed = [](const std::string& why) { ... },
//     });
//
// A start for the address, destination and temporary file of a running transfer joins it:
// no second request is sent, and the joiner gets the same progress and the same end. A start that
// shares only one of the two files with a running transfer, or fetches another address into them,
// fails at once, as two transfers never write one file and no file holds another address's bytes.
// The chunks one caller gets add up to the size of the file so far: its first one counts the bytes
// the file already held (for a joiner, what had arrived when it joined). The
// expected total is the whole file's size (0 when the server announces none). A running transfer
// keeps itself and its callers alive until it ends, so it completes into its destination when its
// starters have gone; cancel() leaves it without callbacks, and the transfer stops when no caller
// is left. Start and cancel on the client's loop.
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

    // Whether a transfer into `destination` is running: the file there, if any, is not yet its
    // result.
    static bool isDownloading(const std::filesystem::path& destination);

    // This caller leaves the transfer: no callback follows. The last caller to leave stops it; what
    // had arrived stays in the temporary file.
    void cancel();
    bool isRunning() const;
    // Whether this start joined a transfer that was already running.
    bool joined() const { return m_joined; }

    const std::filesystem::path& destination() const { return m_destination; }
    const std::filesystem::path& temporary() const { return m_temporary; }
    // The bytes the temporary file held when the transfer began.
    std::uint64_t resumedFrom() const;

    class Transfer;

private:
    FileDownload(std::filesystem::path destination, std::filesystem::path temporary, Callbacks callbacks);

    friend class Transfer;
    // From the transfer: the file holds `soFar` bytes of `expectedTotal`.
    void progressed(std::uint64_t soFar, std::uint64_t expectedTotal);
    void ended(bool finished, const std::string& why);

    std::filesystem::path m_destination;
    std::filesystem::path m_temporary;
    Callbacks m_callbacks;
    std::shared_ptr<Transfer> m_transfer;
    std::uint64_t m_reported { 0 };
    bool m_attached { true };
    bool m_joined { false };
};

}
