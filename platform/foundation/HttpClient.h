// HttpClient: runs HTTP requests on one worker thread (libcurl) and posts each request's upload
// progress and its single completion to a run loop, the main one by default. Thread-safe.
//
//     auto client = std::make_shared<HttpClient>();
//     auto handle = client->send(request, [](const HttpResponse& answer) { ... });   // main thread
//     client->cancel(handle);   // the completion then reports HttpError::Cancelled
//
// Every request gets exactly one completion. A request cancelled while under way completes with
// HttpError::Cancelled; destroying the client cancels what is still under way the same way. While a
// request is under way it holds a RunLoop::PendingWork, so a test's runUntil waits for it.
// Log lines show only the method and the URL without its query or credentials.
#pragma once

#include "platform/foundation/HttpRequest.h"
#include "platform/foundation/HttpResponse.h"
#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlo {

class HttpClient {
public:
    using Handle = std::uint64_t;
    using Completion = std::function<void(const HttpResponse&)>;
    // Bytes of the body sent so far and the body's size; called on the loop, never after the
    // completion.
    using Progress = std::function<void(std::uint64_t sent, std::uint64_t total)>;

    explicit HttpClient(RunLoop& loop = RunLoop::main());
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request; never calls back before returning. The URL must be absolute (http or
    // https); anything else completes with HttpError::Other. `received` gets the bytes of the
    // answer's body received so far and its announced size, when the answer announces one.
    // An answer whose body grows past answerBound(request.answerKind()), or past the request's own
    // maxAnswerBytes, fails with HttpError::TooLarge, its body dropped.
    Handle send(HttpRequest request, Completion completion, Progress progress = {}, Progress received = {});
    // The largest body taken for answers of a kind: the settings "maxJsonAnswerBytes" (16 MB by
    // default), "maxPictureAnswerBytes" (32 MB) and "maxFileAnswerBytes" (1 GB).
    static std::size_t answerBound(HttpAnswerKind kind);
    // True when the request was still under way: its completion will report HttpError::Cancelled.
    // False when it had already ended (its completion reports how) or the handle is unknown.
    bool cancel(Handle handle);
    std::size_t inFlightCount() const;
    // The loop the completions and progress are posted to.
    RunLoop& loop() const { return m_loop; }

    // A small synchronous GET of bytes [offset, offset + length) with a "Range" header, for probes
    // (the size or the first bytes of a file); a length of 0 asks for everything from the offset.
    // Blocks the calling thread for at most `timeout`.
    static HttpResponse getRange(const std::string& url, std::uint64_t offset, std::uint64_t length,
        Duration timeout);
    // A synchronous GET of the request's URL with its header fields and time-out, following
    // redirects (http and https only), that keeps at most `maxBodyBytes` of the body: a longer body
    // stops the transfer and the answer is marked truncated. Blocks the calling thread.
    static HttpResponse getSynchronous(HttpRequest request, std::size_t maxBodyBytes);

    struct Call;

private:
    void workerLoop();

    RunLoop& m_loop;
    mutable std::mutex m_mutex;
    std::map<Handle, std::shared_ptr<Call>> m_calls;
    std::vector<std::shared_ptr<Call>> m_incoming;
    std::vector<Handle> m_cancelled;
    Handle m_nextHandle { 1 };
    bool m_stopping { false };
    void* m_multi { nullptr };
    std::thread m_worker;
};

}
