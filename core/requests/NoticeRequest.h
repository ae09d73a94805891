// NoticeRequest: what the notice services share: the server's address of an older action with its
// query (each value percent-encoded once, in the order given), the device digest and a value as
// the query prints it.
//
//     sendGetHttp(NoticeRequest::actionUrl("notice.do?notice", { { "imei", NoticeRequest::deviceDigest() } }), 3009);
#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

class NoticeRequest {
public:
    NoticeRequest() = delete;

    // The base URL + "module.do?action" + "&k=v" per item.
    static std::string actionUrl(const std::string& action, const Url::QueryItems& items);
    // The lower-case hex MD5 of the device identifier.
    static std::string deviceDigest();
    // A number or numeric text as it prints; null or missing as the empty text.
    static std::string text(const Json& value);
    // True for an answer with "result" 0; otherwise shows the answer's "failInfo", or for no answer
    // (a transport failure) the network toast, and is false.
    static bool accepted(const Json* answer);
};

}
