// VLBaseRequest: the callback-style requests on the shared session. The URL is a path relative to
// the server's base address (or an absolute URL); success gets the answer, failure gets nothing and
// shows nothing: callers show their own text. Both run on the main loop.
//
//     VLBaseRequest::requestDictionaryWithPostURL("app/garden/getNoticeList", HttpRequestData().data,
//         [](const Json& answer) { ... }, [] { toast("数据获取失败，请检查网络连接"); });
#pragma once

#include "core/network/VLSessionManager.h"

#include <string_view>

namespace vorlo {

class VLBaseRequest {
public:
    using Success = VLSessionManager::Success;
    using Failure = VLSessionManager::Failure;

    VLBaseRequest() = delete;

    static HttpClient::Handle requestDictionaryWithPostURL(std::string_view url, const Json& parameter, Success success, Failure failure);
    static HttpClient::Handle requestDictionaryWithGetURL(std::string_view url, const Json& parameter, Success success, Failure failure);
    static HttpClient::Handle requestArrayWithPostURL(std::string_view url, const Json& parameter, Success success, Failure failure);
    static HttpClient::Handle requestArrayWithGetURL(std::string_view url, const Json& parameter, Success success, Failure failure);
};

}
