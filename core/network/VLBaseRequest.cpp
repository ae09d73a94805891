/*
 * Forwards four static request functions to the shared session; the function chosen fixes the HTTP
 * method and the top-level type the answer must have. An answer of the other type, such as an
 * array for a dictionary request, ends in failure instead of success. The callbacks are moved
 * along, and the session's handle is returned unchanged.
 */
#include "core/network/VLBaseRequest.h"

namespace vorlo {

using Kind = VLSessionManager::AnswerKind;

HttpClient::Handle VLBaseRequest::requestDictionaryWithPostURL(std::string_view url, const Json& parameter, Success success, Failure failure)
{
    return VLSessionManager::sharedBusinessSession()->POST(url, parameter, Kind::Dictionary, std::move(success), std::move(failure));
}

HttpClient::Handle VLBaseRequest::requestDictionaryWithGetURL(std::string_view url, const Json& parameter, Success success, Failure failure)
{
    return VLSessionManager::sharedBusinessSession()->GET(url, parameter, Kind::Dictionary, std::move(success), std::move(failure));
}

HttpClient::Handle VLBaseRequest::requestArrayWithPostURL(std::string_view url, const Json& parameter, Success success, Failure failure)
{
    return VLSessionManager::sharedBusinessSession()->POST(url, parameter, Kind::Array, std::move(success), std::move(failure));
}

HttpClient::Handle VLBaseRequest::requestArrayWithGetURL(std::string_view url, const Json& parameter, Success success, Failure failure)
{
    return VLSessionManager::sharedBusinessSession()->GET(url, parameter, Kind::Array, std::move(success), std::move(failure));
}

}
