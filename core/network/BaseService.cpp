#include "core/network/BaseService.h"

#include "core/network/AnswerDecoding.h"
#include "core/network/CarriedAnswer.h"
#include "core/network/ListPager.h"
#include "core/network/NetworkActivityIndicator.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/SecurityUtil.h"

#include "platform/foundation/AnswerGuard.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogMask.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/media/Image.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScreenScope.h"

#include <utility>

namespace vorlo {

namespace {

constexpr const char* baseServiceTag = "BaseService";

// A request under way: its own tag, strong references that keep the service and the delegate
// alive until it has answered, and the screen its delegate answered for when it went.
struct CallState {
    RequestTagValue tag { 0 };
    std::shared_ptr<BaseService> service;
    std::shared_ptr<BaseServiceDelegate> delegate;
    ScreenScope::Capture sentFor;

    void take(std::shared_ptr<BaseServiceDelegate> sender)
    {
        delegate = std::move(sender);
        sentFor = ScreenScope::captureOf(dynamic_cast<const Responder*>(delegate.get()));
    }
    // The scope the answer runs in: the delegate's screen as it finds it now, or, for a delegate
    // that reaches its screen weakly (a carrier, a ledger send), the one it was sent for, which has
    // been left when it has gone.
    ScreenScope::Capture scope() const
    {
        ScreenScope::Capture now = ScreenScope::captureOf(dynamic_cast<const Responder*>(delegate.get()));
        return now.named ? now : sentFor;
    }
};

// The value of a form entry as text: texts as they are, anything else as "%@" prints it.
std::string formValue(const Json& value) { return value.is_string() ? value.get<std::string>() : json::description(value); }

// Escapes what may not stand in a URL (blanks, controls, non-ASCII and a few marks); escapes that
// are already there stay as they are.
std::string escapedUrl(std::string_view text)
{
    static constexpr std::string_view unsafe = " \"<>\\^`{|}";
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7f || unsafe.find(static_cast<char>(c)) != std::string_view::npos)
            out += format("%%%02X", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}

struct BaseService::Call : CallState {
    Transport transport { Transport::Plain };
    // The carried values set for this request, merged into its answer or failure only.
    Json param;
};

BaseService::BaseService(std::shared_ptr<BaseServiceDelegate> delegate)
    : m_delegate(delegate)
{
}

BaseService::~BaseService() = default;

std::shared_ptr<HttpClient> BaseService::sharedClient()
{
    static auto client = std::make_shared<HttpClient>();
    return client;
}

void BaseService::setTimeouts(Duration plain, Duration upload)
{
    m_plainTimeout = plain;
    m_uploadTimeout = upload;
}

void BaseService::sendGetHttp(const std::string& url, RequestTagValue tag)
{
    send(HttpRequest(HttpMethod::Get, url), tag, Transport::Plain);
}

void BaseService::sendPostHttpByBody(const std::string& url, RequestTagValue tag, const Json& bodyData, bool needSecurity)
{
    std::string body = bodyData.dump();
    if (needSecurity) {
        auto sealed = SecurityUtil::encryptAESData(body);
        if (!sealed) {
            failWithoutSending(tag, "the request body could not be encrypted");
            return;
        }
        body = std::move(*sealed);
    }
    HttpRequest request(HttpMethod::Post, url);
    request.headers().set("Content-Type", "application/json");
    request.headers().set("Content-Length", toText(body.size()));
    request.setBody(std::move(body));
    send(std::move(request), tag, Transport::Plain);
}

void BaseService::sendPostHttpByParamInBody(const std::string& url, RequestTagValue tag, const Json& bodyData)
{
    postForm(url, formText(bodyData), tag);
}

void BaseService::sendPostHttpByParam(const std::string& url, RequestTagValue tag, const Json& bodyData)
{
    std::string form = formText(bodyData);
    postForm(escapedUrl(url + "?" + form), form, tag);
}

void BaseService::postForm(const std::string& url, const std::string& form, RequestTagValue tag)
{
    HttpRequest request(HttpMethod::Post, url);
    request.headers().set("Content-Length", toText(form.size()));
    request.setBody(form);
    send(std::move(request), tag, Transport::Plain);
}

void BaseService::sendPostImage(const std::vector<std::shared_ptr<const Image>>& images, const std::string& url,
    RequestTagValue tag, const Json& bodyData, ProgressDelegate progress)
{
    HttpRequest request(HttpMethod::Post, url);
    request.headers().set("Content-Type", format("multipart/form-data; boundary=%@", boundary));
    std::string body = multipartBody(images, bodyData);
    request.headers().set("Content-Length", toText(body.size()));
    request.setBody(std::move(body));
    send(std::move(request), tag, Transport::Upload, std::move(progress));
}

void BaseService::putDataToOss(const OssData& data, const std::string& url, RequestTagValue tag,
    const std::string& contentType, ProgressDelegate progress)
{
    const auto* path = std::get_if<std::filesystem::path>(&data);
    const auto* image = std::get_if<std::shared_ptr<const Image>>(&data);
    if ((!path || path->empty()) && (!image || !*image)) {
        failWithoutSending(tag, "there is nothing to upload");
        return;
    }
    if (url.empty() || !isStorableContentType(contentType)) {
        failWithoutSending(tag, "the upload has no address or a content type that cannot be stored");
        return;
    }
    std::string body;
    if (path) {
        auto bytes = Sandbox::readFile(*path);
        if (!bytes) {
            // An unreadable file must not be stored as an empty object and reported as done.
            failWithoutSending(tag, "the file to upload cannot be read");
            return;
        }
        body = std::move(*bytes);
    } else if (contentType == "image/jpg") {
        auto jpeg = (*image)->jpegData(1.0);
        body.assign(jpeg.begin(), jpeg.end());
    } else {
        failWithoutSending(tag, "a picture cannot be uploaded as a video");
        return;
    }
    HttpRequest request(HttpMethod::Put, url);
    request.headers().set("Content-Type", contentType);
    request.headers().set("Content-Length", toText(body.size()));
    request.setBody(std::move(body));
    send(std::move(request), tag, Transport::Upload, std::move(progress));
}

bool BaseService::isStorableContentType(std::string_view contentType)
{
    return contentType == "image/jpg" || contentType == "video/mpeg4";
}

void BaseService::cancel()
{
    auto uploads = m_uploads;
    for (auto handle : uploads) {
        if (sharedClient()->cancel(handle))
            Log::info(baseServiceTag, "request canceled");
    }
}

Json BaseService::getHttpResult(std::string_view data) { return AnswerDecoding::parse(data); }

const Json& BaseService::getResultValue(const Json& dictionary, std::string_view key) { return json::member(dictionary, key); }

std::string BaseService::formText(const Json& bodyData)
{
    std::string form;
    if (!bodyData.is_object())
        return form;
    for (const auto& [key, value] : bodyData.items()) {
        if (!form.empty())
            form += '&';
        form += percentEncode(key) + "=" + percentEncode(formValue(value));
    }
    return form;
}

std::string BaseService::multipartBody(const std::vector<std::shared_ptr<const Image>>& images, const Json& bodyData)
{
    const std::string delimiter = format("--%@", boundary);
    std::string body = delimiter + "\r\n";
    body += format("Content-Disposition: form-data; name=\"%@\"\r\n\r\n", "msg");
    body += bodyData.dump() + "\r\n";
    for (std::size_t i = 0; i < images.size(); ++i) {
        body += "\r\n" + delimiter + "\r\n";
        body += format("Content-Disposition: form-data; name=\"image\"; filename=\"%@\"\r\n", format("ios_image_%d.jpg", i));
        body += "Content-Type: image/png\r\n\r\n";
        if (images[i]) {
            auto jpeg = images[i]->jpegData(1.0);
            body.append(jpeg.begin(), jpeg.end());
        }
    }
    body += "\r\n" + delimiter + "--";
    return body;
}

void BaseService::send(HttpRequest request, RequestTagValue tag, Transport transport, ProgressDelegate progress)
{
    Log::info(baseServiceTag, format("%@ %@", httpMethodName(request.method()), LogMask::url(request.url())));
    NetworkActivityIndicator::setVisible(true);
    m_objectTag = tag;
    request.setTimeout(transport == Transport::Plain ? m_plainTimeout : m_uploadTimeout);
    request.setIgnoresCache(true);

    auto call = std::make_shared<Call>();
    call->tag = tag;
    call->service = shared_from_this();
    call->take(m_delegate.lock());
    call->transport = transport;
    call->param = std::exchange(m_param, Json());
    auto handle = std::make_shared<HttpClient::Handle>(0);
    HttpClient::Progress onProgress;
    if (progress)
        onProgress = [progress](std::uint64_t sent, std::uint64_t total) { progress(total ? double(sent) / double(total) : 1.0); };
    *handle = sharedClient()->send(std::move(request), [call, handle](const HttpResponse& response) {
        call->service->m_uploads.erase(*handle);
        call->service->finish(*call, response);
    }, std::move(onProgress));
    if (transport == Transport::Upload)
        m_uploads.insert(*handle);
}

void BaseService::finish(const Call& call, const HttpResponse& response)
{
    NetworkActivityIndicator::setVisible(false);
    if (call.transport == Transport::Plain)
        finishPlain(call, response);
    else
        finishUpload(call, response);
}

void BaseService::finishPlain(const Call& call, const HttpResponse& response)
{
    if (!response.completed()) {
        fail(call, response.errorDescription(), true);
        return;
    }
    Json answer = AnswerDecoding::parse(response.body());
    if (!RequestTag::keepsRawAnswer(call.tag))
        answer = AnswerDecoding::percentDecodedStrings(std::move(answer));
    if (!ResponseEnvelope::isEnvelope(answer)) {
        // An empty, non-JSON or non-object answer is no envelope; it must not read as "result" 0.
        fail(call, format("the answer is not an envelope (HTTP %d)", response.status()), true);
        return;
    }
    if (call.param.is_object() && !RequestTag::keepsRawAnswer(call.tag)) {
        // What the request carried is what it asked: an answer's key of the same name does not
        // overwrite it.
        Json carried = std::move(answer);
        for (const auto& [key, value] : call.param.items())
            carried[key] = value;
        complete(call, carried);
        return;
    }
    complete(call, answer);
}

void BaseService::finishUpload(const Call& call, const HttpResponse& response)
{
    if (!response.completed()) {
        fail(call, response.errorDescription(), false);
        return;
    }
    if (RequestTag::isStoragePut(call.tag)) {
        complete(call, ResponseEnvelope::storagePutAnswer(response.status()));
        return;
    }
    Json answer = AnswerDecoding::percentDecodedStrings(AnswerDecoding::parse(response.body()));
    if (!ResponseEnvelope::isEnvelope(answer)) {
        fail(call, format("the answer is not an envelope (HTTP %d)", response.status()), false);
        return;
    }
    complete(call, answer);
}

void BaseService::complete(const Call& call, const Json& answer)
{
    // What the delegate shows is for its screen: nothing shows when that screen has been left.
    ScreenScope scope(call.scope());
    bool read = true;
    if (call.delegate)
        read = AnswerGuard::run(format("request %d", call.tag), [&] { call.delegate->dataComplete(answer, call.tag); });
    Log::info(baseServiceTag, format("answer %d", call.tag));
    // An answer its screen could not read is that screen's failure, shown as any other.
    if (!read)
        fail(call, "the answer did not read as expected", call.transport == Transport::Plain);
}

void BaseService::fail(const Call& call, const std::string& description, bool toast)
{
    Log::warning(baseServiceTag, format("request %d failed: %@", call.tag, description));
    Json error = description;
    if (call.param.is_object()) {
        error = call.param;
        error["error"] = description;
    }
    ScreenScope scope(call.scope());
    const auto shownBefore = ToastChannel::shownCount();
    // A page that its list no longer waits for (a refresh superseded it) failed for nobody; the
    // ask is carried by the service's param, or by the delegate that carries it to its screen.
    const auto* carrier = dynamic_cast<const CarriedAnswer*>(call.delegate.get());
    const bool superseded = !ListPager::isAwaited(call.param) || (carrier && !ListPager::isAwaited(carrier->value));
    if (call.delegate)
        AnswerGuard::run(format("request %d", call.tag), [&] { call.delegate->dataFailed(error, call.tag); });
    // One message per failure: a delegate that told the user itself is not followed by this one.
    if (toast && !superseded && ToastChannel::shownCount() == shownBefore)
        ToastChannel::show(networkFailureToast);
}

void BaseService::failWithoutSending(RequestTagValue tag, const std::string& description)
{
    m_objectTag = tag;
    auto call = std::make_shared<Call>();
    call->tag = tag;
    call->service = shared_from_this();
    call->take(m_delegate.lock());
    call->param = std::exchange(m_param, Json());
    RunLoop::main().post([call, description] { call->service->fail(*call, description, false); });
}

}
