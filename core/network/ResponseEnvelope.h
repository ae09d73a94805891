// ResponseEnvelope: the shape of every server answer, a JSON object with "result" (0 success, 5
// signed in on another phone, anything else a failure), "resultInfo" (the payload) and "failInfo"
// (the text to show), read with the platform's semantics.
//
//     if (ResponseEnvelope::hasSuccessResult(answer)) ...     // the one rule of success
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vorlo {

class ResponseEnvelope {
public:
    static constexpr int successResult = 0;
    static constexpr int signedInElsewhereResult = 5;
    static constexpr const char* signedInElsewhereMessage = "此账号已在其他手机登录，请退出重新登录！";

    explicit ResponseEnvelope(Json answer);

    // Only a JSON object is an envelope; nothing else may read as "result" 0.
    static bool isEnvelope(const Json& answer) { return answer.is_object(); }
    // The one rule of success: an envelope whose "result" is the number 0. A missing "result", a text
    // or any other non-number is no success (a server error with a JSON body carries none).
    static bool hasSuccessResult(const Json& answer);

    // A success whose "resultInfo" says `info`: the number, or its decimal text ("0"); a missing
    // "resultInfo" says nothing.
    static bool hasSuccessInfo(const Json& answer, long long info);

    long long result() const;
    bool isSuccess() const { return hasSuccessResult(m_answer); }
    bool isSignedInElsewhere() const { return result() == signedInElsewhereResult; }
    const Json& resultInfo() const;
    std::string failInfo() const;
    // What a screen shows for a refusal: its "failInfo" when that is a text with something to read;
    // otherwise (missing, empty, blank, "(null)" or no text) `screenFailure`, the screen's own text.
    static std::string refusalText(const Json& answer, std::string_view screenFailure);
    const Json& json() const { return m_answer; }

    // The answers made up for a storage PUT: {"result": 0} for status 200, else {"result": 1,
    // "resultInfo": "上传失败", "resultCode": status}.
    static Json storagePutAnswer(int status);

private:
    Json m_answer;
};

}
