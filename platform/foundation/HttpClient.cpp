/*
 * Runs HTTP requests through libcurl, either many at once on one worker thread or one at a time on
 * the caller's thread. send() and cancel() queue work under m_mutex and wake the worker, which
 * drives the transfers, times out idle calls and ends each call through one finish step. That step
 * posts the completion to the run loop, where progress steps go too. getRange() and
 * getSynchronous() bypass the queue: they run a Call of their own to its end and return its
 * response. Both paths share the Call's set-up, the curl callbacks and the reading of curl's
 * result.
 */
#include "platform/foundation/HttpClient.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>

namespace vorlo {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kLogTag = "HttpClient";

// Both the client's constructor and the synchronous calls come through here, possibly from
// different threads, so call_once makes sure that the global set-up runs a single time and is
// complete before anyone goes on.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Text that does not parse as an absolute URL is replaced whole, so its raw form is not written to
// the log.
std::string loggableUrl(const std::string& text)
{
    auto url = Url::parse(text);
    return url && url->isAbsolute() ? url->loggable() : std::string("(invalid URL)");
}

HttpError errorKind(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return HttpError::None;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::CannotConnect;
    default: return HttpError::Other;
    }
}

// Decides both whether configure() hands curl the body and whether addHeaderLines() suppresses
// curl's own Content-Type.
bool sendsBody(HttpMethod method)
{
    return method != HttpMethod::Get && method != HttpMethod::Head;
}

}

// One request's transfer state. The worker thread owns everything but `cancelled` until it posts
// the completion.
struct HttpClient::Call {
    Handle handle { 0 };
    HttpRequest request;
    Completion completion;
    std::shared_ptr<Progress> progress;
    std::shared_ptr<Progress> receivedProgress;
    RunLoop* loop { nullptr };
    std::unique_ptr<RunLoop::PendingWork> pending;
    // Shared with the tasks posted for this call, which may outlive it.
    std::shared_ptr<std::atomic<bool>> cancelled { std::make_shared<std::atomic<bool>>(false) };

    CURL* easy { nullptr };
    curl_slist* headerList { nullptr };
    char errorBuffer[CURL_ERROR_SIZE] {};
    HttpResponse response;
    // Starts when the Call is built, so time spent waiting for the worker counts as idle time.
    SteadyClock::time_point lastActivity { SteadyClock::now() };
    // The -1 in these four counters means nothing seen or reported yet, which makes even a first
    // count of 0 register as a change.
    curl_off_t lastSent { -1 };
    curl_off_t lastReceived { -1 };
    curl_off_t reportedSent { -1 };
    curl_off_t reportedReceived { -1 };
    // What the call keeps of the body at most, and whether it follows redirects.
    std::size_t maxBody { std::numeric_limits<std::size_t>::max() };
    bool followsRedirects { false };
    // Whether a body past maxBody fails the request (an answer over its bound) rather than being
    // cut, and whether it did.
    bool failsPastMaxBody { false };
    bool pastMaxBody { false };

    // The easy handle goes first because curl does not copy the header list and may refer to it
    // while the handle exists. The handle must already be off the multi handle by now, which
    // finish() sees to.
    ~Call()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    void touch() { lastActivity = SteadyClock::now(); }
    bool configure(bool synchronous);
    void addHeaderLines();
    void reportProgress(curl_off_t sent, curl_off_t total) { reportStep(progress, reportedSent, sent, total); }
    void reportReceived(curl_off_t received, curl_off_t total) { reportStep(receivedProgress, reportedReceived, received, total); }
    void reportStep(const std::shared_ptr<Progress>& to, curl_off_t& reported, curl_off_t done, curl_off_t total);
    HttpResponse result(CURLcode code);
};

namespace {

// Curl takes any return value other than the size given as a request to stop, and ends the
// transfer with CURLE_WRITE_ERROR. With maxBody 10 and 8 bytes held, a chunk of 5 has room for 2:
// a send() call refuses it outright, while a synchronous one keeps the 2 and is marked truncated.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* call = static_cast<HttpClient::Call*>(user);
    const std::size_t n = size * count;
    auto& body = call->response.body();
    // Cannot wrap below zero, because no append takes the body past maxBody. A body of exactly
    // maxBody bytes is still complete; one more byte is what trips the limit.
    const std::size_t room = call->maxBody - body.size();
    call->touch();
    if (n > room && call->failsPastMaxBody) {
        call->pastMaxBody = true;
        return 0;
    }
    body.append(data, std::min(n, room));
    if (n > room) {
        // Taking less than was given stops the transfer.
        call->response.setTruncated(true);
        return 0;
    }
    return n;
}

// Header lines arrive one by one; a status line starts a new answer (after "100 Continue").
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* call = static_cast<HttpClient::Call*>(user);
    std::string_view line(data, size * count);
    call->touch();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        // Followed redirects bring a status line for each hop as well, so only the last answer's
        // headers remain.
        call->response.headers().clear();
        return size * count;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return size * count;
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    // Only the first colon separates name from value, so a value such as a URL keeps its own
    // colons.
    call->response.headers().add(line.substr(0, colon), value);
    return size * count;
}

int onTransferInfo(void* user, curl_off_t receiveTotal, curl_off_t received, curl_off_t total, curl_off_t sent)
{
    auto* call = static_cast<HttpClient::Call*>(user);
    // Curl calls this regularly even when nothing moves. Touching the clock only on a changed
    // count is what lets a stalled transfer reach its idle time-out.
    if (received != call->lastReceived || sent != call->lastSent) {
        call->lastReceived = received;
        call->lastSent = sent;
        call->touch();
    }
    call->reportProgress(sent, total);
    call->reportReceived(received, receiveTotal);
    return 0;
}

}

void HttpClient::Call::addHeaderLines()
{
    auto append = [&](const std::string& line) { headerList = curl_slist_append(headerList, line.c_str()); };
    // Curl sends a header with an empty value only when it is written "Name;". The form "Name:"
    // instead removes a header curl would add itself, which is how Content-Type and Expect are
    // suppressed below.
    for (const auto& [name, value] : request.headers().fields())
        append(value.empty() ? name + ";" : name + ": " + value);
    const HttpHeaders& given = request.headers();
    // libcurl would label a body as a form and hold large ones for "100 Continue"; neither is asked.
    if (sendsBody(request.method()) && !given.contains("Content-Type"))
        append("Content-Type:");
    if (!given.contains("Expect"))
        append("Expect:");
    if (request.ignoresCache() && !given.contains("Cache-Control")) {
        append("Cache-Control: no-cache");
        append("Pragma: no-cache");
    }
}

// Sets up the easy handle for either path. Curl keeps pointers to this Call, its body and its
// header list, so the Call must neither move nor have its request changed until the transfer ends.
bool HttpClient::Call::configure(bool synchronous)
{
    easy = curl_easy_init();
    if (!easy)
        return false;
    curl_easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for time-outs, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Lets workerLoop() get from a finished easy handle back to its Call.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // Curl leaves the transfer callback uncalled unless its progress meter is switched on this
    // way.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // At least 1, because curl reads 0 as its default connect time-out and as no limit at all for
    // the whole transfer.
    const long timeoutMs = std::max<long>(1, static_cast<long>(request.timeout().count() / 1000));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A synchronous call has no worker watching for idleness, so its time-out bounds the whole
    // transfer. A queued call may run longer as long as bytes keep moving.
    if (synchronous)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);

    switch (request.method()) {
    case HttpMethod::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Head: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
    case HttpMethod::Post: curl_easy_setopt(easy, CURLOPT_POST, 1L); break;
    default: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, httpMethodName(request.method())); break;
    }
    if (sendsBody(request.method())) {
        // The explicit size lets the body contain zero bytes. For methods set through
        // CURLOPT_CUSTOMREQUEST, these options make curl send a body while the method name stays
        // as given.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body().data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body().size()));
    }
    // Refuses an answer whose declared length is too large before its body is read; onBody()
    // catches those that declare none. The comparison keeps a limit beyond curl_off_t from turning
    // negative in the cast.
    if (failsPastMaxBody && maxBody < static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max()))
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    if (followsRedirects) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    addHeaderLines();
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    return true;
}

void HttpClient::Call::reportStep(const std::shared_ptr<Progress>& to, curl_off_t& reported, curl_off_t done, curl_off_t total)
{
    // Nothing is reported while the total is unknown, or for synchronous calls, which have no
    // loop. With a total of 5000 the step is 50: after 100, a count of 149 is skipped and 150 is
    // posted.
    if (!to || !loop || total <= 0 || done == reported)
        return;
    // At most about a hundred steps per body, and always the last one.
    if (done != total && reported >= 0 && done - reported < total / 100)
        return;
    reported = done;
    // The task holds its own references to the callback and the flag, and checks the flag when it
    // runs, so cancel() also silences steps already waiting on the loop.
    loop->post([to, cancelled = cancelled, done, total] {
        if (!cancelled->load())
            (*to)(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total));
    });
}

// Turns curl's result into the response. It moves the response out, so it can be called once per
// Call, and it needs the easy handle still alive to read the status.
HttpResponse HttpClient::Call::result(CURLcode code)
{
    HttpResponse out = std::move(response);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    out.setStatus(static_cast<int>(status));
    // The write error came from onBody() cutting the body on purpose, so the shortened answer is
    // returned without an error.
    if (code == CURLE_WRITE_ERROR && out.truncated())
        return out;
    if (pastMaxBody || code == CURLE_FILESIZE_EXCEEDED) {
        Log::info(kLogTag, "answer larger than " + std::to_string(maxBody) + " bytes refused");
        return HttpResponse::failure(HttpError::TooLarge, "the answer is larger than " + std::to_string(maxBody) + " bytes");
    }
    if (code != CURLE_OK) {
        // The status, headers and body received before the failure stay in the response beside the
        // error.
        out.setError(errorKind(code));
        out.setErrorDescription(curl_easy_strerror(code));
    }
    return out;
}

HttpClient::HttpClient(RunLoop& loop)
    : m_loop(loop)
{
    initialiseCurlOnce();
    m_multi = curl_multi_init();
    // Started last, because the worker uses m_multi as soon as it runs.
    m_worker = std::thread([this] { workerLoop(); });
}

// The worker cancels what is still in flight before it exits, and only then may the multi handle
// go. The posted completions hold their Call and not the client, so they can run after it is gone.
HttpClient::~HttpClient()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    m_worker.join();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// May be called from any thread. The completion runs later on the loop, even when the request
// cannot be started.
HttpClient::Handle HttpClient::send(HttpRequest request, Completion completion, Progress progress, Progress received)
{
    auto call = std::make_shared<Call>();
    call->request = std::move(request);
    call->completion = std::move(completion);
    if (progress)
        call->progress = std::make_shared<Progress>(std::move(progress));
    if (received)
        call->receivedProgress = std::make_shared<Progress>(std::move(received));
    call->loop = &m_loop;
    // The tighter of the two limits wins, so a request can lower the bound of its answer kind but
    // not raise it.
    call->maxBody = std::min(answerBound(call->request.answerKind()), call->request.maxAnswerBytes());
    call->followsRedirects = call->request.followsRedirects();
    call->failsPastMaxBody = true;
    // Held until finish() has posted the completion, so there is no gap between the pending work
    // and the task that follows it.
    call->pending = std::make_unique<RunLoop::PendingWork>(m_loop);
    Log::debug(kLogTag, std::string(httpMethodName(call->request.method())) + " " + loggableUrl(call->request.url()));
    Handle handle;
    {
        std::lock_guard lock(m_mutex);
        handle = m_nextHandle++;
        // Set before the worker can see the call, since the worker files it under this handle.
        call->handle = handle;
        m_calls.emplace(handle, call);
        m_incoming.push_back(call);
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    return handle;
}

std::size_t HttpClient::answerBound(HttpAnswerKind kind)
{
    constexpr std::size_t megabyte = 1024 * 1024;
    switch (kind) {
    case HttpAnswerKind::Picture: return Settings::byteCount(SettingKey::maxPictureAnswerBytes, 32 * megabyte);
    case HttpAnswerKind::File: return Settings::byteCount(SettingKey::maxFileAnswerBytes, 1024 * megabyte);
    case HttpAnswerKind::Json: break;
    }
    return Settings::byteCount(SettingKey::maxJsonAnswerBytes, 16 * megabyte);
}

// Returns false once the completion has been posted, and that completion then keeps its real
// result. After true, the completion still runs, but with a Cancelled error.
bool HttpClient::cancel(Handle handle)
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_calls.find(handle);
        if (it == m_calls.end())
            return false;
        // Set under the same lock that finish() takes to post, so a call still listed here is sure
        // to see the flag in its completion.
        it->second->cancelled->store(true);
        m_cancelled.push_back(handle);
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    return true;
}

std::size_t HttpClient::inFlightCount() const
{
    std::lock_guard lock(m_mutex);
    return m_calls.size();
}

void HttpClient::workerLoop()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    std::map<Handle, std::shared_ptr<Call>> active;

    // Ends a call: its one completion goes to the loop and it leaves the client's books under one
    // lock, so that whoever sees no call in flight finds every completion already on the loop, and a
    // completion (which must take the lock to ask) never sees its own call still in flight.
    auto finish = [&](const std::shared_ptr<Call>& call, HttpResponse response) {
        // Must come before the post: the loop may drop the last reference to the Call, whose
        // destructor cleans up the easy handle.
        if (call->easy)
            curl_multi_remove_handle(multi, call->easy);
        active.erase(call->handle);
        if (!response.completed() && response.error() != HttpError::Cancelled)
            Log::info(kLogTag, std::string(httpMethodName(call->request.method())) + " "
                    + loggableUrl(call->request.url()) + " failed: " + httpErrorName(response.error()));
        {
            std::lock_guard lock(m_mutex);
            call->loop->post([call, completion = std::move(call->completion), progress = std::move(call->progress),
                                 received = std::move(call->receivedProgress), response = std::move(response)]() mutable {
                // Covers a cancel() that arrived after the transfer ended but before this task was
                // posted: the caller was told true, so the finished answer is replaced.
                if (call->cancelled->load())
                    response = HttpResponse::failure(HttpError::Cancelled, "cancelled");
                if (completion) {
                    AnswerGuard::run(std::string(httpMethodName(call->request.method())) + " " + loggableUrl(call->request.url()),
                        [&] { completion(response); });
                }
            });
            m_calls.erase(call->handle);
        }
        call->pending.reset();
    };

    while (true) {
        std::vector<std::shared_ptr<Call>> incoming;
        std::vector<Handle> cancelled;
        bool stopping;
        {
            std::lock_guard lock(m_mutex);
            // Swapping keeps the lock short and leaves the queues empty for other threads while
            // curl runs without the lock.
            incoming.swap(m_incoming);
            cancelled.swap(m_cancelled);
            stopping = m_stopping;
        }
        // New calls are taken before cancellations, so a request sent and cancelled between two
        // passes is found in the active map and still gets its completion.
        for (auto& call : incoming) {
            active.emplace(call->handle, call);
            if (!call->configure(false) || curl_multi_add_handle(multi, call->easy) != CURLM_OK)
                finish(call, HttpResponse::failure(HttpError::Other, "cannot start the request"));
        }
        for (Handle handle : cancelled) {
            // The copy matters: finish() erases the map entry, and a reference to that entry would
            // dangle for the rest of the function. A handle whose call has already ended is not
            // found and is skipped.
            if (auto it = active.find(handle); it != active.end())
                finish(std::shared_ptr<Call>(it->second), HttpResponse::failure(HttpError::Cancelled, "cancelled"));
        }
        if (stopping) {
            while (!active.empty())
                finish(std::shared_ptr<Call>(active.begin()->second), HttpResponse::failure(HttpError::Cancelled, "cancelled"));
            return;
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Call* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copied now because removing the easy handle in finish() invalidates the message.
            CURLcode code = message->data.result;
            if (auto it = active.find(raw->handle); it != active.end()) {
                auto call = it->second;
                finish(call, call->result(code));
            }
        }

        // Idle time-outs: no byte moved for the request's time-out.
        auto now = SteadyClock::now();
        auto wait = std::chrono::milliseconds(1000);
        // Collected first, since finish() erases from the map this loop walks.
        std::vector<std::shared_ptr<Call>> expired;
        for (auto& [handle, call] : active) {
            auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(call->request.timeout());
            auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - call->lastActivity);
            if (idle >= limit)
                expired.push_back(call);
            else
                wait = std::min(wait, limit - idle);
        }
        for (auto& call : expired)
            finish(call, HttpResponse::failure(HttpError::TimedOut, "timed out"));
        // The wait is the shortest time left to any call: a limit of 30000 ms with 29600 idle
        // gives 400. Socket activity or curl_multi_wakeup() ends the poll sooner.
        wait = std::clamp(wait, std::chrono::milliseconds(1), std::chrono::milliseconds(1000));
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
}

namespace {

// Runs one GET on the calling thread.
HttpResponse getOnThisThread(HttpRequest request, std::size_t maxBodyBytes, bool followsRedirects)
{
    initialiseCurlOnce();
    HttpClient::Call call;
    call.request = std::move(request);
    // The method is forced to GET whatever the request says, so a body in it is not sent. With
    // failsPastMaxBody left false, a body over the limit is cut instead of refused.
    call.request.setMethod(HttpMethod::Get);
    call.maxBody = maxBodyBytes;
    call.followsRedirects = followsRedirects;
    Log::debug(kLogTag, "GET " + loggableUrl(call.request.url()));
    if (!call.configure(true))
        return HttpResponse::failure(HttpError::Other, "cannot start the request");
    return call.result(curl_easy_perform(call.easy));
}

}

HttpResponse HttpClient::getRange(const std::string& url, std::uint64_t offset, std::uint64_t length,
    Duration timeout)
{
    HttpRequest request(HttpMethod::Get, url);
    request.setTimeout(timeout);
    // Both ends of a byte range are inclusive, hence the minus one: offset 100 and length 50 ask
    // for "bytes=100-149". Length 0 leaves the end open and asks for everything from the offset.
    std::string range = "bytes=" + std::to_string(offset) + "-";
    if (length > 0)
        range += std::to_string(offset + length - 1);
    request.headers().set("Range", range);
    // The body has no bound and redirects come back as they are. A server may ignore the range and
    // send the whole content with status 200 instead of 206, so the status tells which one
    // arrived.
    return getOnThisThread(std::move(request), std::numeric_limits<std::size_t>::max(), false);
}

// Blocks the calling thread and follows up to five redirects, whatever the request's own setting.
HttpResponse HttpClient::getSynchronous(HttpRequest request, std::size_t maxBodyBytes)
{
    return getOnThisThread(std::move(request), maxBodyBytes, true);
}

}
