/*
 * Answers HTTP requests on the loopback address from scripts set by a test, and keeps a record of
 * what was asked. Each request runs through handle() on a pool thread: it is recorded, then
 * matched against the scripted routes, the upload folders and the served folders, and otherwise
 * gets a 404 and a note as unscripted. The answer may then wait, pass through the JSON filter and
 * be cut off halfway. One mutex guards the scripts and records shared with the test's thread, and
 * one condition variable announces new requests, released stalls and stopping. Responders,
 * observers and filters are copied out and called without the lock.
 */
#include "tests/support/FakeSchoolServer.h"

#include "platform/foundation/Text.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vorlo::test {

namespace {

// The server parses multipart bodies itself and would not keep them; the type is set aside under
// this name before the body is read and put back when the request is recorded.
constexpr const char* kHiddenContentType = "X-Fake-Server-Content-Type";

// Makes "a.do", "/a.do" and "//a.do" the same target, so scripts may be written with or without
// the slash.
std::string withoutLeadingSlash(std::string_view path)
{
    while (path.starts_with('/'))
        path.remove_prefix(1);
    return std::string(path);
}

std::string contentTypeOf(const std::filesystem::path& file)
{
    static const std::map<std::string, std::string> types {
        { ".jpg", "image/jpeg" }, { ".jpeg", "image/jpeg" }, { ".png", "image/png" },
        { ".json", "application/json" }, { ".txt", "text/plain" }, { ".html", "text/html" },
    };
    // The lookup is exact, so ".JPG" in capitals counts as unknown and goes out as plain bytes.
    auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

}

Json FakeSchoolServer::Request::json() const
{
    // Parsing without exceptions: a body that is not JSON gives a discarded value, which the
    // caller can test with is_discarded().
    return Json::parse(body, nullptr, false);
}

// Walks the items between the "&" signs and returns the first match. For "list&page=2", "page"
// gives "2", "list" gives an empty text because it has no "=", and "size" gives nullopt.
std::optional<std::string> FakeSchoolServer::Request::queryValue(const std::string& key) const
{
    std::string_view rest(query);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        auto item = rest.substr(0, amp);
        auto eq = item.find('=');
        if (percentDecode(item.substr(0, eq), true) == key)
            return eq == std::string_view::npos ? std::string() : percentDecode(item.substr(eq + 1), true);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return std::nullopt;
}

// The content type stays at the default of Answer; handle() applies the filter only where that
// type is exactly "application/json".
FakeSchoolServer::Answer FakeSchoolServer::Answer::envelope(const Json& value, int status)
{
    Answer answer;
    answer.status = status;
    answer.body = value.dump();
    return answer;
}

FakeSchoolServer::Answer FakeSchoolServer::Answer::text(std::string body, std::string contentType, int status)
{
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

FakeSchoolServer::FakeSchoolServer() = default;

// The listening thread has to be joined before the members go, since destroying a joinable
// std::thread ends the program.
FakeSchoolServer::~FakeSchoolServer()
{
    stop();
}

// Binds first and listens afterwards, so the port is known and a busy port is reported as false
// before a thread exists. On a running server it returns true and ignores the port asked for.
bool FakeSchoolServer::start(int port)
{
    if (m_server)
        return true;
    {
        std::lock_guard lock(m_mutex);
        // stop() left this set; without the reset a restarted server would skip its stalls and
        // delays.
        m_stopping = false;
    }
    m_server = std::make_unique<httplib::Server>();
    auto& server = *m_server;
    // Enough threads for many requests at once, and one request per connection, so that stop()
    // never waits for an idle kept-alive connection.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.set_keep_alive_max_count(1);
    server.set_tcp_nodelay(true); // the head and the body go out in separate writes

    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        // The request object is the server's own, mutable one; only its view here is const.
        auto& mutableRequest = const_cast<httplib::Request&>(request);
        // Ranges are the script's to answer; the server would otherwise cut the body itself.
        mutableRequest.ranges.clear();
        auto type = request.get_header_value("Content-Type");
        // A multipart body only reaches the record whole if the server takes it for plain bytes,
        // so the real type, boundary included, moves to the hidden header and record() puts it
        // back.
        if (type.starts_with("multipart/")) {
            mutableRequest.headers.erase("Content-Type");
            mutableRequest.headers.emplace("Content-Type", "application/octet-stream");
            mutableRequest.headers.emplace(kHiddenContentType, type);
        }
        // Lets the request go on to the handlers below; any other value would end it here.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    // One handler takes any path, as the routes are looked up in handle(). HEAD requests arrive
    // through the Get handler too, which is why fileAnswer() knows them.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    // 256 shifted left by 20 bits is 268435456 bytes, or 256 MiB, the largest body accepted.
    server.set_payload_max_length(256u << 20);

    // Port 0 lets the system choose a free one, so test runs side by side do not collide. A failed
    // bind gives -1 in either case.
    m_port = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port <= 0) {
        m_server.reset();
        m_port = 0;
        return false;
    }
    // The reference stays valid because stop() joins this thread before it frees the server.
    m_thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() is a no-op on a server that is not listening yet, so start() returns only once it is.
    while (!server.is_running())
        std::this_thread::yield();
    return true;
}

// The order matters: the flag is set and the waiters woken first, because a handler held in a
// stall would keep its pool thread busy and the join would never return. The server is freed last,
// once no thread uses it. A second call does nothing.
void FakeSchoolServer::stop()
{
    if (!m_server)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

bool FakeSchoolServer::isRunning() const
{
    return m_server && m_server->is_running();
}

std::string FakeSchoolServer::baseUrl() const
{
    // Ends in a slash, so a target without a leading slash can be appended directly.
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

// "GET" and "/album.do?list" become "GET album.do?list"; scriptedAnswer() splits the key at its
// first space again.
std::string FakeSchoolServer::routeKey(const std::string& method, const std::string& target)
{
    return method + " " + withoutLeadingSlash(target);
}

// Drops whatever the target had, a queue or a responder, and leaves one answer that is repeated
// for each request.
void FakeSchoolServer::answer(const std::string& method, const std::string& target, Answer answer)
{
    std::lock_guard lock(m_mutex);
    auto key = routeKey(method, target);
    std::erase_if(m_routes, [&](const auto& route) { return route.first == key; });
    Route route;
    route.answers.push_back(std::move(answer));
    m_routes.emplace_back(key, std::move(route));
}

// Adds to the target's queue. After enqueuing A and B, the requests get A, B, B and so on, because
// the last answer is never taken out. Following answer(X), X is still given once before the new
// one. A responder cannot be mixed with a queue, so it is removed.
void FakeSchoolServer::enqueue(const std::string& method, const std::string& target, Answer answer)
{
    std::lock_guard lock(m_mutex);
    auto key = routeKey(method, target);
    for (auto& [routeKey, route] : m_routes) {
        if (routeKey == key && !route.responder) {
            route.answers.push_back(std::move(answer));
            return;
        }
    }
    std::erase_if(m_routes, [&](const auto& route) { return route.first == key; });
    Route route;
    route.answers.push_back(std::move(answer));
    m_routes.emplace_back(key, std::move(route));
}

// Takes over the target from any queue. The responder runs on a pool thread, so state it shares
// with the test needs its own protection.
void FakeSchoolServer::respond(const std::string& method, const std::string& target, Responder responder)
{
    std::lock_guard lock(m_mutex);
    auto key = routeKey(method, target);
    std::erase_if(m_routes, [&](const auto& route) { return route.first == key; });
    Route route;
    route.responder = std::move(responder);
    m_routes.emplace_back(key, std::move(route));
}

// Folders are tried in the order they were added. The prefix should end in a slash: with "img",
// the path "img/a.png" leaves "/a.png", whose root part fileAnswer() refuses with 403.
void FakeSchoolServer::serveFolder(const std::string& prefix, const std::filesystem::path& folder)
{
    std::lock_guard lock(m_mutex);
    m_folders.emplace_back(withoutLeadingSlash(prefix), folder);
}

// Removes what was scripted, folders and filter included. Recorded requests, the unscripted list
// and its observer stay.
void FakeSchoolServer::clearScripts()
{
    std::lock_guard lock(m_mutex);
    m_routes.clear();
    m_folders.clear();
    m_uploadFolders.clear();
    m_answerFilter = nullptr;
}

void FakeSchoolServer::setAnswerFilter(std::function<Json(Json)> filter)
{
    std::lock_guard lock(m_mutex);
    m_answerFilter = std::move(filter);
}

std::vector<FakeSchoolServer::Request> FakeSchoolServer::requests() const
{
    std::lock_guard lock(m_mutex);
    // A copy, so the caller can read it while new requests keep arriving.
    return m_requests;
}

std::vector<FakeSchoolServer::Request> FakeSchoolServer::requestsTo(const std::string& method, const std::string& target) const
{
    std::vector<Request> out;
    // Works on the copy from requests(), which takes the lock itself; holding the lock here as
    // well would block forever.
    for (auto& request : requests()) {
        if (request.method == method && matches(withoutLeadingSlash(target), request))
            out.push_back(request);
    }
    return out;
}

std::size_t FakeSchoolServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

// Counts all requests since the last clearRequests(), not those that arrive during the wait.
// Returns false if the deadline passes first.
bool FakeSchoolServer::waitForRequestCount(std::size_t count, std::chrono::milliseconds deadline) const
{
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, deadline, [&] { return m_requests.size() >= count; });
}

void FakeSchoolServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void FakeSchoolServer::releaseStalls()
{
    {
        std::lock_guard lock(m_mutex);
        // Frees the requests already stalled and no later ones: a request that arrived in
        // generation 3 goes on when the number becomes 4, while the next one arrives in 4 and
        // waits again.
        ++m_stallGeneration;
    }
    m_wake.notify_all();
}

// A target without "?" takes any query. With "album.do?list" the queries "list", "list&page=1" and
// "list=1" match, but "listAll" does not, since the action has to end there or be followed by "&"
// or "=".
bool FakeSchoolServer::matches(const std::string& routeTarget, const Request& request)
{
    auto mark = routeTarget.find('?');
    if (routeTarget.substr(0, mark) != withoutLeadingSlash(request.path))
        return false;
    if (mark == std::string::npos)
        return true;
    std::string action = routeTarget.substr(mark + 1);
    const std::string& query = request.query;
    return query == action || query.starts_with(action + "&") || query.starts_with(action + "=");
}

std::uint64_t FakeSchoolServer::record(const httplib::Request& request, Request& recorded)
{
    recorded.method = request.method;
    recorded.path = request.path;
    // The query is cut from the raw target, so the record keeps it undecoded and queryValue() does
    // the decoding.
    auto mark = request.target.find('?');
    if (mark != std::string::npos)
        recorded.query = request.target.substr(mark + 1);
    std::string hiddenType = request.get_header_value(kHiddenContentType);
    for (const auto& [name, value] : request.headers) {
        // Leaves out the address and port fields that the server library adds by itself, and the
        // hidden type, so that the record shows what the client sent.
        if (HttpHeaders::sameName(name, kHiddenContentType) || HttpHeaders::sameName(name, "REMOTE_ADDR")
            || HttpHeaders::sameName(name, "REMOTE_PORT") || HttpHeaders::sameName(name, "LOCAL_ADDR")
            || HttpHeaders::sameName(name, "LOCAL_PORT"))
            continue;
        bool isType = HttpHeaders::sameName(name, "Content-Type");
        recorded.headers.add(name, isType && !hiddenType.empty() ? hiddenType : value);
    }
    recorded.body = request.body;
    std::uint64_t generation;
    {
        // The request is stored and the generation read under one lock. A test that has seen the
        // request and then calls releaseStalls() is thus sure to free it.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(recorded);
        generation = m_stallGeneration;
    }
    m_wake.notify_all();
    return generation;
}

// Finds the route for a request and takes its next answer, or returns nullopt so that handle()
// tries the folders.
std::optional<FakeSchoolServer::Answer> FakeSchoolServer::scriptedAnswer(const Request& request)
{
    Responder responder;
    {
        std::lock_guard lock(m_mutex);
        // A target with an action is more precise than the bare path, so it is tried first.
        Route* found = nullptr;
        // Two passes, first over targets with an action and then over bare paths; within a pass
        // the first match stands. With both "album.do" and "album.do?list" scripted, the query
        // "list" gets the second one.
        for (bool withAction : { true, false }) {
            for (auto& [key, route] : m_routes) {
                auto space = key.find(' ');
                std::string target = key.substr(space + 1);
                bool hasAction = target.find('?') != std::string::npos;
                if (!found && hasAction == withAction && key.substr(0, space) == request.method && matches(target, request))
                    found = &route;
            }
        }
        if (!found)
            return std::nullopt;
        if (!found->responder) {
            Answer next = found->answers.front();
            // The last answer stays in the queue and is repeated, so the queue of a route without
            // a responder is never empty.
            if (found->answers.size() > 1)
                found->answers.pop_front();
            return next;
        }
        responder = found->responder;
    }
    // Called on a copy without the lock, so a responder may use the server's own methods, and a
    // slow one does not hold up other requests.
    return responder(request);
}

void FakeSchoolServer::keepUploads(const std::string& prefix, const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Uploads can be fetched again under the same prefix. This call takes the lock itself, so it
    // has to come before the lock below.
    serveFolder(prefix, folder);
    std::lock_guard lock(m_mutex);
    m_uploadFolders.emplace_back(prefix, folder);
}

std::optional<FakeSchoolServer::Answer> FakeSchoolServer::uploadAnswer(const Request& request) const
{
    if (request.method != "PUT")
        return std::nullopt;
    std::string path = withoutLeadingSlash(request.path);
    std::lock_guard lock(m_mutex);
    for (const auto& [prefix, folder] : m_uploadFolders) {
        if (!path.starts_with(prefix))
            continue;
        std::filesystem::path relative(path.substr(prefix.size()));
        // The path is the prefix alone, which names no file to write.
        if (relative.empty())
            return Answer::text("refused", "text/plain", 403);
        // A ".." part could lead out of the folder, and joining an absolute path would replace the
        // folder altogether, so both are refused before anything is created.
        for (const auto& part : relative) {
            if (part == ".." || part.is_absolute())
                return Answer::text("refused", "text/plain", 403);
        }
        std::error_code error;
        // The error is not looked at here: if the folder is missing, the stream fails to open and
        // the request gets the 500 below.
        std::filesystem::create_directories((folder / relative).parent_path(), error);
        std::ofstream out(folder / relative, std::ios::binary | std::ios::trunc);
        out.write(request.body.data(), static_cast<std::streamsize>(request.body.size()));
        if (!out)
            return Answer::text("cannot keep the upload", "text/plain", 500);
        return Answer::text("", "text/plain");
    }
    return std::nullopt;
}

std::optional<FakeSchoolServer::Answer> FakeSchoolServer::fileAnswer(const Request& request) const
{
    if (request.method != "GET" && request.method != "HEAD")
        return std::nullopt;
    std::string path = withoutLeadingSlash(request.path);
    std::lock_guard lock(m_mutex);
    for (const auto& [prefix, folder] : m_folders) {
        if (!path.starts_with(prefix))
            continue;
        std::filesystem::path relative(path.substr(prefix.size()));
        for (const auto& part : relative) {
            if (part == ".." || part.is_absolute())
                return Answer::text("refused", "text/plain", 403);
        }
        std::ifstream in(folder / relative, std::ios::binary);
        // A missing file or a directory passes to the next folder with a fitting prefix, so
        // several folders can lie over one another; if none has the file, handle() goes on to the
        // 404.
        if (!in || std::filesystem::is_directory(folder / relative))
            continue;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return Answer::text(bytes.str(), contentTypeOf(relative));
    }
    return std::nullopt;
}

// A stall goes before a delay and has no time limit: it ends with releaseStalls() or stop(). A
// delay is cut short by stop() alone, as its condition does not look at the generation.
void FakeSchoolServer::waitBeforeAnswer(const Answer& answer, std::uint64_t arrivedIn)
{
    std::unique_lock lock(m_mutex);
    if (answer.stall) {
        m_wake.wait(lock, [&] { return m_stopping || m_stallGeneration != arrivedIn; });
    } else if (answer.delay > Duration::zero()) {
        m_wake.wait_for(lock, answer.delay, [&] { return m_stopping; });
    }
}

void FakeSchoolServer::write(const Answer& answer, httplib::Response& response)
{
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers.fields())
        response.set_header(name, value);
    if (!answer.dropConnection) {
        response.set_content(answer.body, answer.contentType);
        return;
    }
    // The head promises the whole body; half of it goes out and then the connection is closed.
    auto body = std::make_shared<std::string>(answer.body.empty() ? std::string(64, 'x') : answer.body);
    // With a body of 100 bytes the head announces 100, 50 are sent, and returning false breaks off
    // the connection. An empty body is replaced by 64 bytes, of which 32 go out. The provider runs
    // after write() has returned, so it shares ownership of the bytes.
    response.set_content_provider(body->size(), answer.contentType,
        [body](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0)
                sink.write(body->data(), body->size() / 2);
            return false;
        });
}

void FakeSchoolServer::setUnscriptedObserver(std::function<void(const std::string& target)> observer)
{
    std::lock_guard lock(m_mutex);
    m_unscriptedObserver = std::move(observer);
}

std::vector<std::string> FakeSchoolServer::unscriptedTargets() const
{
    std::lock_guard lock(m_mutex);
    return m_unscripted;
}

// Also lets the observer hear of these targets again, since a target is announced only while it is
// not in the list.
void FakeSchoolServer::clearUnscripted()
{
    std::lock_guard lock(m_mutex);
    m_unscripted.clear();
}

void FakeSchoolServer::noteUnscripted(const Request& request)
{
    std::function<void(const std::string& target)> observer;
    std::string target;
    {
        std::lock_guard lock(m_mutex);
        // The path with an older module's action, as the answers are scripted ("album.do?list").
        target = request.method + " " + withoutLeadingSlash(request.path);
        // For "album.do" with the query "list&page=2" the note reads "GET album.do?list"; other
        // paths are noted without their query.
        if (request.path.ends_with(".do") && !request.query.empty())
            target += "?" + request.query.substr(0, request.query.find('&'));
        if (std::find(m_unscripted.begin(), m_unscripted.end(), target) != m_unscripted.end())
            return;
        m_unscripted.push_back(target);
        observer = m_unscriptedObserver;
    }
    // Called after the lock is released, so the observer may ask the server for its records or
    // script an answer.
    if (observer)
        observer(target);
}

void FakeSchoolServer::handle(const httplib::Request& request, httplib::Response& response)
{
    Request recorded;
    // Recorded before an answer is looked up or waited for, so a test can see a request that is
    // still stalled.
    std::uint64_t arrivedIn = record(request, recorded);
    std::optional<Answer> answer = scriptedAnswer(recorded);
    if (!answer)
        answer = uploadAnswer(recorded);
    if (!answer)
        answer = fileAnswer(recorded);
    if (!answer) {
        answer = Answer::text("no answer scripted for " + recorded.method + " " + recorded.path, "text/plain", 404);
        noteUnscripted(recorded);
    }
    waitBeforeAnswer(*answer, arrivedIn);
    // Read after the wait, so a filter set or cleared during a stall already counts for that
    // answer. A body that does not parse as JSON goes out unchanged.
    std::function<Json(Json)> filter;
    {
        std::lock_guard lock(m_mutex);
        filter = m_answerFilter;
    }
    if (filter && answer->contentType == "application/json") {
        Json value = Json::parse(answer->body, nullptr, false);
        if (!value.is_discarded())
            answer->body = filter(std::move(value)).dump();
    }
    write(*answer, response);
}

}
