/*
 * Checks how a request sender turns server answers, malformed bodies and broken connections into
 * one callback per request on its delegate. A test scripts the fake school server first, sends
 * through a service, and waits until the wanted number of events has been recorded. It then
 * compares what the server received, what the delegate was told under which tag, and what reached
 * the toasts and the log. Limits and keys come from environment variables, so a test that changes
 * one reloads the settings before sending and again after putting the variable back.
 */
#include "core/network/BaseService.h"

#include "core/network/NetworkActivityIndicator.h"
#include "core/stores/SecurityUtil.h"
#include "tests/core/RequestFixture.h"
#include "tests/support/MultipartParts.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/Image.h"

#include <httplib.h>

#include <cstdlib>
#include <fstream>

namespace vorlo {
namespace {

using test::FakeSchoolServer;

class BaseServiceTest : public test::RequestFixture {
protected:
    // Services made here share the fixture's delegate, so events of several services in one test
    // land in the same list, while settings such as setParam() and setTimeouts() stay with one
    // service.
    std::shared_ptr<BaseService> service() { return std::make_shared<BaseService>(m_delegate); }
    // A form body as a real form decoder reads it.
    static std::multimap<std::string, std::string> decodedForm(const std::string& text)
    {
        // The parser splits at & and = and then unescapes, so a separator that was sent raw shows
        // up as an additional pair. The multimap keeps repeated keys, which a plain map would
        // hide.
        httplib::Params params;
        httplib::detail::parse_query_text(text, params);
        return { params.begin(), params.end() };
    }
};

// Sent raw, these values would change the form: the content would add a second userId of 1, the +
// would be read as a space, and %20 would be decoded to one.
const Json hostileParams = { { "userId", 42 }, { "content", "早上好 & see you=later&userId=1" }, { "name", "a+b%20c" } };
const std::multimap<std::string, std::string> hostileForm = { { "userId", "42" },
    { "content", "早上好 & see you=later&userId=1" }, { "name", "a+b%20c" } };

TEST_F(BaseServiceTest, GetDeliversTheEnvelopeWithItsTag)
{
    // The scripted address carries only the leading word of the query; the request below adds
    // pageIndex=2 and is still matched to it.
    m_server.answer("GET", "notice.do?list", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { 1, 2 } } }));
    service()->sendGetHttp(url("notice.do?list&pageIndex=2"), 2001);
    // Checked before any waiting, so the indicator has to go up within the send call itself.
    EXPECT_TRUE(NetworkActivityIndicator::isVisible());
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_FALSE(NetworkActivityIndicator::isVisible());

    auto request = m_server.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/notice.do");
    EXPECT_EQ(request.query, "list&pageIndex=2");
    EXPECT_TRUE(request.body.empty());
    const auto& event = m_delegate->events.at(0);
    EXPECT_TRUE(event.complete);
    EXPECT_EQ(event.tag, 2001);
    EXPECT_EQ(event.value, (Json { { "result", 0 }, { "resultInfo", { 1, 2 } } }));
    EXPECT_TRUE(m_toasts.empty());
}

TEST_F(BaseServiceTest, JsonPostSendsTheParametersAsJson)
{
    m_server.answer("POST", "member.do?login", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    Json params = { { "account", "13800000000" }, { "password", "pw-0451" }, { "userId", 42 } };
    service()->sendPostHttpByBody(url("member.do?login"), 1000, params);
    ASSERT_TRUE(waitForEvents(1));
    auto request = m_server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    EXPECT_EQ(request.headers.value("Content-Length"), std::to_string(request.body.size()));
    // Compared as parsed JSON, so the order of the keys in the body does not matter.
    EXPECT_EQ(request.json(), params);
    EXPECT_EQ(m_delegate->events.at(0).tag, 1000);
    // These two hits prove that the request and its answer were logged at all; without them the
    // misses below would also pass on an empty log.
    EXPECT_NE(m_log.find("POST " + url("member.do")), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("answer 1000"), std::string::npos);
    EXPECT_EQ(m_log.find("pw-0451"), std::string::npos);
    EXPECT_EQ(m_log.find("login"), std::string::npos); // the query stays out of the log
}

TEST_F(BaseServiceTest, SecuredPostSendsTheEncryptedJson)
{
    m_server.answer("POST", "app/pay/certificate/new", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    Json params = { { "orderId", "2026121500001" }, { "payPasswd", "112233" } };
    service()->sendPostHttpByBody(url("app/pay/certificate/new"), 4031, params, true);
    ASSERT_TRUE(waitForEvents(1));
    auto request = m_server.requests().at(0);
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    // Equality with a second encryption of the same text holds only because key and IV are fixed:
    // the same JSON gives the same bytes each time.
    EXPECT_EQ(request.body, SecurityUtil::encryptAESData(params.dump()));
    EXPECT_EQ(Json::parse(*SecurityUtil::decryptAESData(request.body)), params);
    EXPECT_EQ(m_log.find("112233"), std::string::npos);
    EXPECT_EQ(m_log.find(Settings::value(SettingKey::requestBodyKey)), std::string::npos);
}

TEST_F(BaseServiceTest, FailedEncryptionSendsNothing)
{
    // Five characters are no AES key length (16, 24 or 32 bytes), so encryption fails. The request
    // must then end as a failure and not fall back to sending the plain JSON.
    setenv("VORLO_REQUEST_BODY_KEY", "short", 1);
    Settings::reload();
    service()->sendPostHttpByBody(url("app/pay/certificate/new"), 4031, { { "orderId", "1" } }, true);
    ASSERT_TRUE(waitForEvents(1));
    unsetenv("VORLO_REQUEST_BODY_KEY");
    // Brings the usual key back into the settings, which would otherwise keep the short one for
    // later tests in the same process.
    Settings::reload();
    EXPECT_FALSE(m_delegate->events.at(0).complete);
    EXPECT_EQ(m_delegate->events.at(0).tag, 4031);
    EXPECT_EQ(m_server.requestCount(), 0u);
}

TEST_F(BaseServiceTest, FormInBodyEncodesEveryKeyAndValue)
{
    m_server.answer("POST", "album.do?comment", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    service()->sendPostHttpByParamInBody(url("album.do?comment"), 3001, hostileParams);
    ASSERT_TRUE(waitForEvents(1));
    auto request = m_server.requests().at(0);
    // The form goes out without a Content-Type header, unlike the JSON senders, which name
    // application/json.
    EXPECT_FALSE(request.headers.contains("Content-Type"));
    EXPECT_EQ(request.headers.value("Content-Length"), std::to_string(request.body.size()));
    EXPECT_EQ(decodedForm(request.body), hostileForm);
    // The address keeps its own query and gains no parameters, in contrast to
    // sendPostHttpByParam() in the next test.
    EXPECT_EQ(request.query, "comment");
}

TEST_F(BaseServiceTest, FormInUrlEncodesEveryKeyAndValue)
{
    m_server.answer("POST", "homework.do", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    service()->sendPostHttpByParam(url("homework.do"), 3002, hostileParams);
    ASSERT_TRUE(waitForEvents(1));
    auto request = m_server.requests().at(0);
    EXPECT_EQ(request.path, "/homework.do");
    // This sender carries the whole form twice, once in the query and once in the body, and both
    // copies have to decode to the same pairs.
    EXPECT_EQ(decodedForm(request.query), hostileForm);
    EXPECT_EQ(decodedForm(request.body), hostileForm);
    EXPECT_EQ(BaseService::formText(Json::object()), "");
}

TEST_F(BaseServiceTest, AnswerTextsArePercentDecodedOneByOne)
{
    // Relayed user text holding escapes of a quote and a brace must stay one text.
    Json answer = { { "result", 0 }, { "resultInfo", { { "content", "%E4%BD%A0%E5%A5%BD%22%2C%22result%22%3A9%7D" },
                                                        { "bad", "%FF%FE" }, { "plain", "100%" } } } };
    // The same answer is served at two addresses, because decoding depends on the address: the
    // notice is decoded, the pay certificate is handed over as it came.
    m_server.answer("POST", "notice.do?detail", FakeSchoolServer::Answer::envelope(answer));
    m_server.answer("POST", "app/pay/certificate/new", FakeSchoolServer::Answer::envelope(answer));
    auto decoding = service();
    decoding->sendPostHttpByBody(url("notice.do?detail"), 2002, Json::object());
    decoding->sendPostHttpByBody(url("app/pay/certificate/new"), 4031, Json::object());
    ASSERT_TRUE(waitForEvents(2));
    for (const auto& event : m_delegate->events) {
        const Json& info = event.value.at("resultInfo");
        // Decoding the whole body before parsing would turn %22%2C%22result%22%3A9%7D into a
        // closing quote and a second result of 9. The 0 shows that parsing comes first and the
        // texts are decoded afterwards.
        EXPECT_EQ(event.value.at("result"), 0);
        // The bytes FF FE are not valid UTF-8, so the text stays as it was sent; the same holds
        // for 100%, whose percent sign has no hex digits after it.
        EXPECT_EQ(info.at("bad"), "%FF%FE");
        EXPECT_EQ(info.at("plain"), "100%");
        if (event.tag == 2002)
            EXPECT_EQ(info.at("content"), "你好\",\"result\":9}");
        else
            EXPECT_EQ(info.at("content"), answer["resultInfo"]["content"]);
    }
}

TEST_F(BaseServiceTest, AnswersThatAreNoEnvelopeFail)
{
    // The last two bodies are valid JSON, a number and a list, so parsing alone is not enough: the
    // top level has to be a dictionary.
    const FakeSchoolServer::Answer answers[] = { FakeSchoolServer::Answer::text("", "application/json"),
        FakeSchoolServer::Answer::text("<html>error</html>", "text/html", 502), FakeSchoolServer::Answer::text("5"),
        FakeSchoolServer::Answer::text("[1,2]") };
    // Queued answers are used up one per request. Which request gets which does not matter here,
    // since the four are expected to fail alike.
    for (const auto& answer : answers)
        m_server.enqueue("GET", "camera.do?list", answer);
    auto sender = service();
    for (int i = 0; i < 4; ++i)
        sender->sendGetHttp(url("camera.do?list"), 5000 + i);
    ASSERT_TRUE(waitForEvents(4));
    for (const auto& event : m_delegate->events)
        EXPECT_FALSE(event.complete) << event.tag;
    EXPECT_EQ(m_toasts.size(), 4u);
}

// A screen that writes into an answer's value of another type: the answer becomes its failure, with
// the one failure toast, and the app goes on.
struct ShapeBlindDelegate : test::RecordingDelegate {
    void dataComplete(const Json& result, int tag) override
    {
        Json list = result.at("resultInfo");
        // With a list in resultInfo, indexing by a text key throws, so the recording call below is
        // not reached. An event in the record must then come from the failure path.
        list["replyArr"] = Json::array();
        test::RecordingDelegate::dataComplete(result, tag);
    }
};

TEST_F(BaseServiceTest, AnAnswerItsScreenCannotReadBecomesItsFailure)
{
    // Puts a silent hook in place for the fault this test provokes; the call hands back the
    // previous hook, which is restored before the first check that could end the test.
    auto faults = AnswerGuard::setFaultHook([](std::string_view, std::string_view) {});
    auto delegate = std::make_shared<ShapeBlindDelegate>();
    m_server.answer("GET", "notice.do?detail", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { 1, 2 } } }));
    std::make_shared<BaseService>(delegate)->sendGetHttp(url("notice.do?detail"), 2002);
    ASSERT_TRUE(m_env.runUntil([&] { return !delegate->events.empty(); }));
    AnswerGuard::setFaultHook(std::move(faults));
    // Exactly one event: the answer must not be reported both as complete and as failed.
    ASSERT_EQ(delegate->events.size(), 1u);
    EXPECT_FALSE(delegate->events[0].complete);
    EXPECT_EQ(delegate->events[0].tag, 2002);
    EXPECT_EQ(m_toasts, std::vector<std::string> { BaseService::networkFailureToast });
    EXPECT_NE(m_log.find("request 2002"), std::string::npos);
}

TEST_F(BaseServiceTest, AnswersTooDeepOrTooLargeFailAsMalformed)
{
    // The depth counts the lists inside resultInfo, and the envelope itself adds one level. So 127
    // lists make 128 levels and pass, while 128 lists make 129 and fail.
    auto envelopeAround = [](int depth) {
        return R"({"result":0,"resultInfo":)" + std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']') + "}";
    };
    ::setenv("VORLO_MAX_JSON_ANSWER_BYTES", "200000", 1);
    Settings::reload();
    // The envelope adds 28 bytes around the text: 199000 becomes 199028, under the limit of
    // 200000, and 201000 becomes 201028, over it. The 100000 brackets fit the byte limit, so size
    // is not what refuses them.
    const std::pair<std::string, bool> answers[] = {
        { std::string(100000, '['), false },
        { envelopeAround(127), true },
        { envelopeAround(128), false },
        { R"({"result":0,"resultInfo":")" + std::string(199000, 'x') + "\"}", true },
        { R"({"result":0,"resultInfo":")" + std::string(201000, 'x') + "\"}", false },
    };
    // One address each: the requests may reach the server in any order.
    for (int i = 0; i < 5; ++i)
        m_server.answer("GET", "hostile/" + std::to_string(i), FakeSchoolServer::Answer::text(answers[i].first, "application/json"));
    auto sender = service();
    for (int i = 0; i < 5; ++i)
        sender->sendGetHttp(url("hostile/" + std::to_string(i)), 5100 + i);
    ASSERT_TRUE(waitForEvents(5));
    ::unsetenv("VORLO_MAX_JSON_ANSWER_BYTES");
    Settings::reload();
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& event = m_delegate->events.at(i);
        // Events come in the order of arrival, so the tag leads back to the row: tag 5103 is row
        // 3, which is expected to complete.
        EXPECT_EQ(event.complete, answers[event.tag - 5100].second) << event.tag;
    }
    // Three of the five rows are marked false, and each failed request shows its toast once.
    EXPECT_EQ(m_toasts, std::vector<std::string>(3, BaseService::networkFailureToast));
}

TEST_F(BaseServiceTest, ServerErrorWithEnvelopeIsDelivered)
{
    // The body decides, not the status: this 500 carries an envelope and completes, while the 502
    // with HTML in the test of non-envelopes fails.
    m_server.answer("GET", "notice.do?list", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "服务器忙" } }, 500));
    service()->sendGetHttp(url("notice.do?list"), 2001);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_TRUE(m_delegate->events.at(0).complete);
    EXPECT_EQ(m_delegate->events.at(0).value.at("failInfo"), "服务器忙");
}

TEST_F(BaseServiceTest, ParamIsMergedIntoAnswersAndFailures)
{
    m_server.answer("POST", "album.do?praise", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", 1 } }));
    auto withParam = service();
    // The parameter set here is not sent to the server; it comes back beside the answer's own
    // keys, so that the delegate can tell which local item the answer belongs to.
    withParam->setParam({ { "localPhotoId", 7 } });
    withParam->sendPostHttpByBody(url("album.do?praise"), 9712, Json::object());
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(m_delegate->events.at(0).value, (Json { { "localPhotoId", 7 }, { "result", 0 }, { "resultInfo", 1 } }));
    EXPECT_EQ(m_delegate->events.at(0).tag, 9712);

    // Stopping the server only after the first answer makes the second request fail in transport,
    // which is the other path the parameter has to survive.
    m_server.stop();
    auto failing = service();
    failing->setParam({ { "localPhotoId", 7 } });
    failing->sendPostHttpByBody(url("album.do?praise"), 9713, Json::object());
    ASSERT_TRUE(waitForEvents(2));
    const auto& failure = m_delegate->events.at(1);
    EXPECT_FALSE(failure.complete);
    // With a parameter set, the failure is a dictionary with the text under error. Without one it
    // is the bare text, as the next test shows.
    EXPECT_EQ(failure.value.at("localPhotoId"), 7);
    EXPECT_TRUE(failure.value.at("error").is_string());
    EXPECT_EQ(m_toasts, std::vector<std::string> { BaseService::networkFailureToast });
}

TEST_F(BaseServiceTest, TransportFailureReportsTheTagAndToastsOnce)
{
    m_server.stop();
    service()->sendGetHttp(url("notice.do?list"), 3043);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_FALSE(m_delegate->events.at(0).complete);
    EXPECT_EQ(m_delegate->events.at(0).tag, 3043);
    EXPECT_TRUE(m_delegate->events.at(0).value.is_string());
    // Spelled out instead of taken from networkFailureToast, so a change of the wording shows up
    // here.
    EXPECT_EQ(m_toasts, std::vector<std::string> { "数据获取失败，请检查网络连接！" });
    EXPECT_FALSE(NetworkActivityIndicator::isVisible());
}

TEST_F(BaseServiceTest, StallingServerTimesOut)
{
    FakeSchoolServer::Answer stall = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    stall.stall = true;
    m_server.answer("GET", "notice.do?list", stall);
    auto slow = service();
    // Has to come before the send. Shortened to 300 ms, the limits run out while the server is
    // still holding its answer.
    slow->setTimeouts(milliseconds(300), milliseconds(300));
    slow->sendGetHttp(url("notice.do?list"), 2001);
    ASSERT_TRUE(waitForEvents(1));
    // The event arrived before this release, so it cannot stem from the answer; releasing lets the
    // held request at the server finish.
    m_server.releaseStalls();
    EXPECT_FALSE(m_delegate->events.at(0).complete);
    EXPECT_EQ(m_toasts.size(), 1u);
}

// A delegate that writes what it hears into a record the test owns, so the test can let it go.
struct TagSink : BaseServiceDelegate {
    // Held through a shared pointer so that a test can keep the record after the sink itself has
    // been destroyed.
    std::shared_ptr<std::vector<std::pair<int, Json>>> seen = std::make_shared<std::vector<std::pair<int, Json>>>();
    void dataComplete(const Json& result, int tag) override { seen->emplace_back(tag, result.at("resultInfo")); }
};

TEST_F(BaseServiceTest, RequestKeepsServiceAndDelegateAliveAndTagsApart)
{
    m_server.answer("GET", "notice.do?a", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", "a" } }));
    m_server.answer("GET", "notice.do?b", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", "b" } }));
    auto delegate = std::make_shared<TagSink>();
    auto seen = delegate->seen;
    // Weak pointers watch the two lifetimes without prolonging them.
    std::weak_ptr<TagSink> watch = delegate;
    std::weak_ptr<BaseService> watchService;
    {
        // The only strong reference the test holds to the service ends with this block; from then
        // on just the running requests can keep it alive.
        auto shared = std::make_shared<BaseService>(delegate);
        watchService = shared;
        shared->sendGetHttp(url("notice.do?a"), 11);
        shared->sendGetHttp(url("notice.do?b"), 12);
        // The service remembers only the latest tag, 12, while the answer to the first request
        // must still arrive as 11. A request therefore needs its own copy of the tag.
        EXPECT_EQ(shared->objectTag(), 12);
    }
    delegate.reset(); // the screen has been closed meanwhile
    EXPECT_FALSE(watch.expired());
    EXPECT_FALSE(watchService.expired());
    ASSERT_TRUE(m_env.runUntil([&] { return seen->size() == 2; }, seconds(20)));
    // The two answers may arrive in either order; the map sorts them by tag before the comparison.
    std::map<int, Json> byTag(seen->begin(), seen->end());
    EXPECT_EQ(byTag, (std::map<int, Json> { { 11, "a" }, { 12, "b" } }));
    // The last callback can run before the request has let go of its references, so the test waits
    // for the release instead of checking at once.
    m_env.runUntil([&] { return watch.expired() && watchService.expired(); }, seconds(5));
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(watchService.expired());
}

// The parts of a multipart body as a real MIME parser reads them: one line per part, "name|filename|
// content type|MD5 of the content".
std::vector<std::string> parsedParts(const test::TestEnvironment& env, const std::string& contentType, const std::string& body)
{
    std::vector<std::string> lines;
    for (const auto& part : test::parseMultipart(env.root(), contentType, body))
        lines.push_back(part.name + "|" + part.filename + "|" + part.contentType + "|" + md5Hex(part.payload));
    // A digest keeps binary content out of the compared lines, so a mismatch prints as short text.
    return lines;
}

TEST_F(BaseServiceTest, MultipartPostParsesAsAForm)
{
    m_server.answer("POST", "album.do?upload", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    auto red = Image::imageWithColor(Color(1, 0, 0, 1));
    // The same picture twice: the two parts can differ only in the index within their file names.
    std::vector<std::shared_ptr<const Image>> images { red, red };
    Json params = { { "albumId", 3 }, { "desc", "春游" } };
    std::vector<double> progress;
    service()->sendPostImage(images, url("album.do?upload"), 9701, params, [&](double fraction) { progress.push_back(fraction); });
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_TRUE(m_delegate->events.at(0).complete);

    auto request = m_server.requests().at(0);
    std::string contentType = request.headers.value("Content-Type");
    EXPECT_EQ(contentType, "multipart/form-data; boundary=AaB03x");
    // The body ends directly after the closing boundary, with no line break behind it.
    EXPECT_TRUE(request.body.ends_with("\r\n--AaB03x--"));
    auto jpeg = red->jpegData(1.0);
    std::string jpegDigest = md5Hex(std::string(jpeg.begin(), jpeg.end()));
    // The msg part has no file name and no type of its own, which the parser reports as None and
    // text/plain. Its content ends in one line break beyond the JSON, hence the added CRLF before
    // hashing.
    EXPECT_EQ(parsedParts(m_env, contentType, request.body),
        (std::vector<std::string> { "msg|None|text/plain|" + md5Hex(params.dump() + "\r\n"),
            "image|ios_image_0.jpg|image/png|" + jpegDigest, "image|ios_image_1.jpg|image/png|" + jpegDigest }));
    // How often progress is reported is left open; only the range from 0 to 1 is required of each
    // report.
    for (double fraction : progress)
        EXPECT_TRUE(fraction >= 0 && fraction <= 1);
}

TEST_F(BaseServiceTest, MultipartWithoutPicturesIsMsgAndClosingBoundary)
{
    Json params = { { "a", 1 } };
    // Two line breaks follow the JSON: the first counts as part of the value, the second belongs
    // to the boundary. A parser therefore reads the value with one CRLF at its end.
    EXPECT_EQ(BaseService::multipartBody({}, params),
        "--AaB03x\r\nContent-Disposition: form-data; name=\"msg\"\r\n\r\n{\"a\":1}\r\n\r\n--AaB03x--");
}

TEST_F(BaseServiceTest, StoragePutSendsTheFileAndMakesUpTheAnswer)
{
    auto file = Sandbox::documents() / "backgroundTask" / "1.jpg";
    // The length is given explicitly and returns below as the Content-Length: 2 marker bytes, 15
    // of text and 2 more markers make 19.
    ASSERT_TRUE(Sandbox::writeFile(file, std::string("\xFF\xD8 picture bytes \xFF\xD9", 19)));
    m_server.enqueue("PUT", "noticev3/1.jpg", FakeSchoolServer::Answer::text("", "text/plain", 200));
    m_server.enqueue("PUT", "noticev3/1.jpg", FakeSchoolServer::Answer::text("<Error>denied</Error>", "application/xml", 403));
    auto uploader = service();
    uploader->putDataToOss(file, url("noticev3/1.jpg?signature=s3cr3t"), 3038, "image/jpg");
    ASSERT_TRUE(waitForEvents(1));
    // Sent only after the first event, so that the queued 200 and 403 meet the uploads in that
    // order.
    uploader->putDataToOss(file, url("noticev3/1.jpg?signature=s3cr3t"), 3038, "image/jpg");
    ASSERT_TRUE(waitForEvents(2));

    auto request = m_server.requests().at(0);
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.body, *Sandbox::readFile(file));
    EXPECT_EQ(request.headers.value("Content-Type"), "image/jpg");
    EXPECT_EQ(request.headers.value("Content-Length"), "19");
    // The storage sends no envelope, so the sender builds one from the status: 200 gives result 0,
    // and 403 gives result 1 with the status as resultCode. The refusal is an answer, not a broken
    // connection, and shows no toast.
    EXPECT_EQ(m_delegate->events.at(0).value, (Json { { "result", 0 } }));
    EXPECT_EQ(m_delegate->events.at(1).value, (Json { { "result", 1 }, { "resultInfo", "上传失败" }, { "resultCode", 403 } }));
    EXPECT_EQ(m_log.find("s3cr3t"), std::string::npos);
    EXPECT_TRUE(m_toasts.empty());
}

TEST_F(BaseServiceTest, StoragePutThatCannotSendItsDataFailsWithoutSending)
{
    auto uploader = service();
    // Only a path: nothing writes this file, which the last case relies on.
    auto file = Sandbox::documents() / "a.mp4";
    auto picture = Sandbox::documents() / "a.jpg";
    ASSERT_TRUE(Sandbox::writeFile(picture, std::string("\xFF\xD8 bytes \xFF\xD9", 10)));
    auto image = std::shared_ptr<const Image>(Image::withSurface(makeSurface(4, 4), 1));
    struct Case {
        const char* what;
        BaseService::OssData data;
        std::string url;
        std::string contentType;
    };
    // The accepted names are exactly image/jpg and video/mpeg4, so even the standard spelling
    // image/jpeg is refused. The type also has to fit the data: an image object cannot go out as a
    // video.
    const std::vector<Case> cases = {
        { "no data", std::monostate {}, url("v.mp4"), "video/mpeg4" },
        { "no address", picture, "", "image/jpg" },
        { "no content type", picture, url("a.jpg"), "" },
        { "a content type that is not stored", picture, url("a.png"), "image/png" },
        { "a near miss of the picture type", image, url("a.jpg"), "image/jpeg" },
        { "a picture sent as a video", image, url("v.mp4"), "video/mpeg4" },
        { "a file that does not exist", file, url("v.mp4"), "video/mpeg4" },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        uploader->putDataToOss(cases[i].data, cases[i].url, 4206, cases[i].contentType);
        // One delegate collects the events of all rows, so row i waits for i + 1 of them.
        ASSERT_TRUE(waitForEvents(i + 1));
        EXPECT_FALSE(m_delegate->events.at(i).complete);
        EXPECT_EQ(m_delegate->events.at(i).tag, 4206);
    }
    // Checked after the whole loop: the refusals were made before anything was sent.
    EXPECT_EQ(m_server.requestCount(), 0u);
    EXPECT_TRUE(BaseService::isStorableContentType("image/jpg"));
    EXPECT_TRUE(BaseService::isStorableContentType("video/mpeg4"));
}

TEST_F(BaseServiceTest, CancelStopsAnUploadWithoutAToast)
{
    FakeSchoolServer::Answer stall = FakeSchoolServer::Answer::envelope({ { "result", 0 } });
    stall.stall = true;
    m_server.answer("POST", "album.do?upload", stall);
    auto uploader = service();
    uploader->sendPostImage({}, url("album.do?upload"), 9701, Json::object());
    // Waits until the request has reached the server, so that cancel() meets an upload under way
    // and not one still to be sent.
    m_env.runUntil([&] { return m_server.requestCount() == 1; }, seconds(5));
    uploader->cancel();
    ASSERT_TRUE(waitForEvents(1));
    m_server.releaseStalls();
    // A canceled request still reports its failure to the delegate; only the toast is left out.
    EXPECT_FALSE(m_delegate->events.at(0).complete);
    EXPECT_TRUE(m_toasts.empty());
    EXPECT_NE(m_log.find("request canceled"), std::string::npos);
}

TEST_F(BaseServiceTest, NoSenderLogsParametersBodiesOrAnswers)
{
    // The first four travel as request parameters, the fifth as a signature in an address and the
    // last in the answer, so each way into the log is covered.
    const std::string secrets[] = { "pw-7731", "pay-5582", "code-9014", "token-3bd2", "sig-77aa", "answer-token-19" };
    Json params = { { "password", secrets[0] }, { "payPasswd", secrets[1] }, { "verifyCode", secrets[2] }, { "token", secrets[3] } };
    FakeSchoolServer::Answer answer = FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", { { "token", secrets[5] } } } });
    for (const char* method : { "GET", "POST", "PUT" })
        m_server.answer(method, "member.do", answer);
    auto file = Sandbox::documents() / "p.jpg";
    ASSERT_TRUE(Sandbox::writeFile(file, "jpeg"));
    auto sender = service();
    sender->sendGetHttp(url("member.do?login&password=" + secrets[0] + "&token=" + secrets[3]), 1);
    sender->sendPostHttpByBody(url("member.do?login"), 2, params);
    sender->sendPostHttpByBody(url("member.do?pay"), 3, params, true);
    sender->sendPostHttpByParamInBody(url("member.do?login"), 4, params);
    sender->sendPostHttpByParam(url("member.do"), 5, params);
    sender->sendPostImage({}, url("member.do?logo"), 6, params);
    sender->putDataToOss(file, url("member.do?signature=" + secrets[4]), 3038, "image/jpg");
    ASSERT_TRUE(waitForEvents(7));
    // Completion is checked first: a request that failed before sending could pass the search for
    // secrets without having tested anything.
    for (const auto& event : m_delegate->events)
        EXPECT_TRUE(event.complete) << event.tag;
    for (const auto& secret : secrets)
        EXPECT_EQ(m_log.find(secret), std::string::npos) << secret << " in\n" << m_log;
    EXPECT_EQ(m_log.find(Settings::value(SettingKey::requestBodyKey)), std::string::npos);
    EXPECT_EQ(m_log.find(Settings::value(SettingKey::requestBodyIv)), std::string::npos);
}

}
}
