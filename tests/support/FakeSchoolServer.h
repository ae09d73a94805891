// FakeSchoolServer: a real HTTP server on 127.0.0.1 (a free port) that answers scripted envelopes
// per method and path and records every request it receives. Thread-safe.
//
//     FakeSchoolServer server;
//     server.start();
//     server.answer("POST", "app/garden/getNoticeList", FakeSchoolServer::Answer::envelope({{"result", 0}}));
//     server.answer("POST", "member.do?login", ...);   // "?login" matches the action of an older path
//     ... the code under test posts to server.baseUrl() + "app/garden/getNoticeList" ...
//     EXPECT_EQ(server.requests().at(0).json()["pageIndex"], 1);
//
// A target "module.do?action" matches a request to "module.do" whose query starts with that action
// ("module.do?action&k=v"); a target without a query matches the path whatever the query. Answers
// queued for one target are used in order and the last one repeats. An unscripted request gets 404.
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/HttpHeaders.h"
#include "platform/foundation/Json.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace vorlo::test {

class FakeSchoolServer {
public:
    // A request as the server received it.
    struct Request {
        std::string method;
        std::string path;   // decoded, with its leading "/"
        std::string query;  // raw, without "?"
        HttpHeaders headers;
        std::string body;

        // The body as JSON, or a discarded value when it is not JSON.
        Json json() const;
        // The decoded value of a "k=v" item of the query, or nothing.
        std::optional<std::string> queryValue(const std::string& key) const;
    };

    // What the server does with a request.
    struct Answer {
        int status { 200 };
        std::string body;
        std::string contentType { "application/json" };
        HttpHeaders headers;
        Duration delay { 0 };         // real time before answering (cut short by stop())
        bool stall { false };         // answers only after releaseStalls() or stop()
        bool dropConnection { false }; // sends the head and half of the body, then closes the socket

        static Answer envelope(const Json& value, int status = 200);
        static Answer text(std::string body, std::string contentType = "text/plain", int status = 200);
    };

    using Responder = std::function<Answer(const Request&)>;

    FakeSchoolServer();
    ~FakeSchoolServer();
    FakeSchoolServer(const FakeSchoolServer&) = delete;
    FakeSchoolServer& operator=(const FakeSchoolServer&) = delete;

    // Binds 127.0.0.1 on `port` (0: a free one) and serves on its own threads. False when binding
    // failed.
    bool start(int port = 0);
    // Releases stalled requests and stops; requests under way end with their connections closed.
    void stop();
    bool isRunning() const;
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;

    // Replaces the answers of a target with one that repeats.
    void answer(const std::string& method, const std::string& target, Answer answer);
    // Adds an answer after those already queued for the target.
    void enqueue(const std::string& method, const std::string& target, Answer answer);
    // Answers a target by a function of the request (run on a server thread).
    void respond(const std::string& method, const std::string& target, Responder responder);
    // Serves the files below `folder` under the path prefix ("pictures/"), for GET; names that leave
    // the folder are refused.
    void serveFolder(const std::string& prefix, const std::filesystem::path& folder);
    // Keeps the bodies of unscripted PUT requests under the path prefix ("storage/", or "" for any
    // path) as files below `folder` and serves them again for GET, as object storage does; names
    // that leave the folder are refused.
    void keepUploads(const std::string& prefix, const std::filesystem::path& folder);
    // Clears the routes, the served folders, the upload folders and the answer filter.
    void clearScripts();
    // Passes every JSON answer's value through `filter` before it is sent (a null filter sends
    // them as scripted); the filter runs on a server thread.
    void setAnswerFilter(std::function<Json(Json)> filter);

    std::vector<Request> requests() const;
    std::vector<Request> requestsTo(const std::string& method, const std::string& target) const;
    std::size_t requestCount() const;
    // Waits, in real time, until at least `count` requests have arrived, for a test whose client
    // gave up before the server thread got to the request.
    bool waitForRequestCount(std::size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(60)) const;
    void clearRequests();

    // Lets every stalled request answer.
    void releaseStalls();

    // The targets ("POST app/album/date", "GET album.do?list") that got the 404 of an unscripted
    // request, each once, in the order they first came; the observer hears each the first time
    // (on a server thread).
    std::vector<std::string> unscriptedTargets() const;
    void clearUnscripted();
    void setUnscriptedObserver(std::function<void(const std::string& target)> observer);

private:
    struct Route {
        std::deque<Answer> answers;
        Responder responder;
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    // Records the request and returns the stall generation it arrived in, so that a release that
    // follows the request's arrival always frees it.
    std::uint64_t record(const httplib::Request& request, Request& recorded);
    std::optional<Answer> scriptedAnswer(const Request& request);
    std::optional<Answer> fileAnswer(const Request& request) const;
    std::optional<Answer> uploadAnswer(const Request& request) const;
    void waitBeforeAnswer(const Answer& answer, std::uint64_t arrivedIn);
    void noteUnscripted(const Request& request);
    static void write(const Answer& answer, httplib::Response& response);
    static std::string routeKey(const std::string& method, const std::string& target);
    static bool matches(const std::string& routeTarget, const Request& request);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port { 0 };

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    std::vector<std::pair<std::string, Route>> m_routes; // method + " " + target, in script order
    std::vector<std::pair<std::string, std::filesystem::path>> m_folders;
    std::vector<std::pair<std::string, std::filesystem::path>> m_uploadFolders;
    std::vector<Request> m_requests;
    std::vector<std::string> m_unscripted;
    std::function<void(const std::string& target)> m_unscriptedObserver;
    std::function<Json(Json)> m_answerFilter;
    std::uint64_t m_stallGeneration { 0 };
    bool m_stopping { false };
};

}
