// BaseService: the base of the delegate-style services. A feature's service builds an absolute URL
// and parameters, sends them with a request tag, and its delegate gets the answer or the failure
// with that tag on the main loop. Make services with std::make_shared: a request in flight keeps
// its service and its delegate alive until it has answered.
//
//     auto service = std::make_shared<NoticeService>(screen);
//     service->sendPostHttpByBody(base + "notice.do?list", 2001, params);
//     // later: screen->dataComplete(envelope, 2001) or screen->dataFailed(description, 2001)
#pragma once

#include "core/network/BaseServiceDelegate.h"
#include "core/network/RequestTag.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vorlo {

class Image;

class BaseService : public std::enable_shared_from_this<BaseService> {
public:
    // Upload progress, a fraction from 0 to 1.
    using ProgressDelegate = std::function<void(double)>;
    // What a storage PUT sends: nothing, a file's path, or a picture.
    using OssData = std::variant<std::monostate, std::filesystem::path, std::shared_ptr<const Image>>;

    static constexpr Duration plainTimeout = seconds(10);
    static constexpr Duration uploadTimeout = seconds(90);
    static constexpr const char* boundary = "AaB03x";
    static constexpr const char* networkFailureToast = "数据获取失败，请检查网络连接！";

    explicit BaseService(std::shared_ptr<BaseServiceDelegate> delegate);
    virtual ~BaseService();
    BaseService(const BaseService&) = delete;
    BaseService& operator=(const BaseService&) = delete;

    std::shared_ptr<BaseServiceDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::shared_ptr<BaseServiceDelegate> delegate) { m_delegate = delegate; }
    // The tag of the most recent request.
    RequestTagValue objectTag() const { return m_objectTag; }
    // Context of the next request only: delivered in place of its answer, with the answer's
    // top-level keys merged in where the context has no key of that name (or with "error" on a
    // failure); sending takes it.
    const Json& param() const { return m_param; }
    void setParam(Json param) { m_param = std::move(param); }

    // GET of the URL as given; the caller has put the parameters in its query.
    void sendGetHttp(const std::string& url, RequestTagValue tag);
    // POST of the parameters as JSON; with needSecurity the JSON text goes AES-encrypted in Base64.
    void sendPostHttpByBody(const std::string& url, RequestTagValue tag, const Json& bodyData, bool needSecurity = false);
    // POST of the parameters as a form in the body.
    void sendPostHttpByParamInBody(const std::string& url, RequestTagValue tag, const Json& bodyData);
    // POST with the form both in the URL's query and in the body.
    void sendPostHttpByParam(const std::string& url, RequestTagValue tag, const Json& bodyData);
    // Multipart POST: a "msg" part with the parameters as JSON, then one "image" part per picture.
    void sendPostImage(const std::vector<std::shared_ptr<const Image>>& images, const std::string& url, RequestTagValue tag,
        const Json& bodyData, ProgressDelegate progress = {});
    // PUT of a file or picture to a signed storage URL. A missing argument, a content type that is not
    // storable, or data that gives no bytes (an unreadable file, a picture sent as a video) sends
    // nothing and reports dataFailed.
    void putDataToOss(const OssData& data, const std::string& url, RequestTagValue tag, const std::string& contentType,
        ProgressDelegate progress = {});
    // The content types a storage PUT sends: "image/jpg" (a file or a picture) and "video/mpeg4" (a file).
    static bool isStorableContentType(std::string_view contentType);

    // Stops the multipart posts and PUTs under way; each then reports dataFailed.
    void cancel();

    // The JSON of an answer's bytes (discarded when it is not JSON).
    static Json getHttpResult(std::string_view data);
    static const Json& getResultValue(const Json& dictionary, std::string_view key);

    // "k=v&k2=v2" with every key and value percent-encoded, in the dictionary's order.
    static std::string formText(const Json& bodyData);
    // The multipart body exactly as it is sent.
    static std::string multipartBody(const std::vector<std::shared_ptr<const Image>>& images, const Json& bodyData);

    // The client every service sends through.
    static std::shared_ptr<HttpClient> sharedClient();

    // Shorter time-outs for tests of a stalling server.
    void setTimeouts(Duration plain, Duration upload);

private:
    enum class Transport { Plain, Upload };
    struct Call;

    void send(HttpRequest request, RequestTagValue tag, Transport transport, ProgressDelegate progress = {});
    void finish(const Call& call, const HttpResponse& response);
    void finishPlain(const Call& call, const HttpResponse& response);
    void finishUpload(const Call& call, const HttpResponse& response);
    void complete(const Call& call, const Json& answer);
    void fail(const Call& call, const std::string& description, bool toast);
    void postForm(const std::string& url, const std::string& form, RequestTagValue tag);
    void failWithoutSending(RequestTagValue tag, const std::string& description);

    std::weak_ptr<BaseServiceDelegate> m_delegate;
    RequestTagValue m_objectTag { 0 };
    Json m_param;
    std::set<HttpClient::Handle> m_uploads;
    Duration m_plainTimeout { plainTimeout };
    Duration m_uploadTimeout { uploadTimeout };
};

}
