/*
 * Checks the JSON type of an answer's fields before trusting them, and builds an answer of the
 * same shape for storage PUTs. isSuccess() and hasSuccessInfo() both rest on hasSuccessResult(),
 * so a change there moves every success test in this class.
 */
#include "core/network/ResponseEnvelope.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Text.h"

namespace vorlo {

ResponseEnvelope::ResponseEnvelope(Json answer)
    : m_answer(std::move(answer))
{
}

long long ResponseEnvelope::result() const { return json::integerValue(m_answer, "result"); }

bool ResponseEnvelope::hasSuccessResult(const Json& answer)
{
    if (!isEnvelope(answer))
        return false;
    auto found = answer.find("result");
    // The type is tested before the value is converted, so a "result" of the text "0" is refused
    // here, although hasSuccessInfo() takes "0" as a "resultInfo".
    return found != answer.end() && found->is_number() && json::integerValue(*found) == successResult;
}

bool ResponseEnvelope::hasSuccessInfo(const Json& answer, long long info)
{
    if (!hasSuccessResult(answer))
        return false;
    const Json& said = json::member(answer, "resultInfo");
    if (said.is_number())
        return json::integerValue(said) == info;
    // Texts are compared exactly: for info 0, "0" matches but "00" does not.
    return said.is_string() && said.get<std::string>() == std::to_string(info);
}

const Json& ResponseEnvelope::resultInfo() const { return json::member(m_answer, "resultInfo"); }

std::string ResponseEnvelope::failInfo() const
{
    const Json& text = json::member(m_answer, "failInfo");
    if (json::isNull(text))
        return {};
    return text.is_string() ? text.get<std::string>() : json::description(text);
}

std::string ResponseEnvelope::refusalText(const Json& answer, std::string_view screenFailure)
{
    const Json& said = json::member(answer, "failInfo");
    if (said.is_string()) {
        // Trimming serves only the test below; a text that passes is returned with its own
        // whitespace.
        const std::string text = trimWhitespaceAndNewlines(said.get<std::string>());
        if (!text.empty() && text != "(null)" && text != "null")
            return said.get<std::string>();
    }
    return std::string(screenFailure);
}

Json ResponseEnvelope::storagePutAnswer(int status)
{
    if (status == 200)
        return { { "result", 0 } };
    return { { "result", 1 }, { "resultInfo", "上传失败" }, { "resultCode", status } };
}

}
