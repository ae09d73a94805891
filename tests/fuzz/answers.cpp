// Fuzzes how an answer is read: the body parsed and percent-decoded as the request layer does (or
// kept raw, for the tags that keep it), the envelope's readers, and every reader of the foundation
// (member and at paths, integers, doubles, booleans, description and text) over each value of the
// document and under each of its keys.
#include "core/network/AnswerDecoding.h"
#include "core/network/ResponseEnvelope.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace vorlo;

namespace {

// Enough to reach every kind of value in the seeds without making each run slow.
constexpr int maxVisits = 256;

// The typed readers of a value, and its printed forms where `print` (each print walks the whole
// value, so only the top levels are printed and each run stays short).
void readValue(const Json& value, bool print)
{
    json::isNull(value);
    json::integerValue(value);
    json::intValue(value);
    json::doubleValue(value);
    json::boolValue(value);
    if (print || !value.is_structured()) {
        json::description(value);
        json::text(value);
    }
}

void readUnder(const Json& dictionary, std::string_view key, bool print)
{
    json::integerValue(dictionary, key);
    json::intValue(dictionary, key);
    json::doubleValue(dictionary, key);
    json::boolValue(dictionary, key);
    if (print || !json::member(dictionary, key).is_structured()) {
        json::description(dictionary, key);
        json::text(dictionary, key);
    }
}

void walk(const Json& value, int depth, int& visits)
{
    if (++visits > maxVisits)
        return;
    bool print = depth < 2;
    readValue(value, print);
    for (const char* key : { "result", "resultInfo", "failInfo", "" })
        readUnder(value, key, print);
    if (value.is_object()) {
        for (const auto& [key, element] : value.items()) {
            readUnder(value, key, print);
            walk(json::member(value, key), depth + 1, visits);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            walk(json::at(value, i), depth + 1, visits);
        json::at(value, value.size());
    }
}

void readEnvelope(const Json& answer)
{
    ResponseEnvelope::hasSuccessResult(answer);
    ResponseEnvelope envelope(answer);
    envelope.result();
    envelope.isSuccess();
    envelope.isSignedInElsewhere();
    envelope.failInfo();
    const Json& info = envelope.resultInfo();
    // The nested paths the screens read: resultInfo's records and their fields.
    json::member(json::member(info, "list"), "id");
    json::member(json::at(info, 0), "id");
    int visits = 0;
    walk(answer, 0, visits);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view body(reinterpret_cast<const char*>(data), size);
    AnswerDecoding::isValidUtf8(body);
    Json answer = AnswerDecoding::parse(body);
    if (answer.is_discarded()) {
        // Not JSON: the text itself as the payload of an envelope, as a relayed field would carry it.
        if (!AnswerDecoding::isValidUtf8(body))
            return 0;
        answer = Json { { "result", 1 }, { "failInfo", std::string(body) } };
    }
    // As kept raw (the tags of RequestTag::keepsRawAnswer) and as the request layer decodes the rest.
    readEnvelope(answer);
    readEnvelope(AnswerDecoding::percentDecodedStrings(answer));
    return 0;
}
