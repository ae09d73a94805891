// ResponseEnvelope: the shape of every server answer, a JSON object with "result" (0 success, 5
// signed in on another phone, anything else a failure), "resultInfo" (the payload) and "failInfo"
// (the text to show), read with the platform's semantics.
//
//     if (ResponseEnvelope::isEnvelope(answer) && ResponseEnvelope(answer).isSuccess()) ...
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vorlo {

class ResponseEnvelope {
public:
    static constexpr int successResult = 0;
    static constexpr int signedInElsewhereResult = 5;
    static constexpr const char* signedInElsewhereMessage = "此账号已在其他手机登录，请退出重新登录！";

    explicit ResponseEnvelope(Json answer);

    // Only a JSON object is an envelope; nothing else may read as "result" 0.
    static bool isEnvelope(const Json& answer) { return answer.is_object(); }
    // An envelope that carries "result" and whose "result" is 0 (a missing "result" is no success).
    static bool hasSuccessResult(const Json& answer);

    long long result() const;
    bool isSuccess() const { return isEnvelope(m_answer) && result() == successResult; }
    bool isSignedInElsewhere() const { return result() == signedInElsewhereResult; }
    const Json& resultInfo() const;
    std::string failInfo() const;
    const Json& json() const { return m_answer; }

    // The answers made up for a storage PUT: {"result": 0} for status 200, else {"result": 1,
    // "resultInfo": "上传失败", "resultCode": status}.
    static Json storagePutAnswer(int status);

private:
    Json m_answer;
};

}
