// Fuzzes what comes back to the app from outside: the push payloads (the remote notification's
// "payload" and "aps", and the fields of a transparent payload), the URLs that the payment and share
// clients return through, and the URL parser and percent decoding behind them.
#include "core/shell/PushPayload.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/pay/PaymentClient.h"
#include "platform/sdk/share/ShareClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace vorlo;

namespace {

void readPush(const Json& userInfo)
{
    if (auto text = PushPayload::text(userInfo)) {
        for (const std::string& field : PushPayload::fields(*text))
            PushPayload::fieldInteger(field);
    }
    PushPayload::contentAvailable(userInfo);
}

void readUrl(const std::string& text)
{
    percentDecode(text);
    percentDecode(text, true);
    auto url = Url::parse(text);
    if (!url)
        return;
    url->effectivePort();
    url->loggable();
    Url again = url->withQueryItems({ { "a b", "c&d" } });
    Url::parse(again.toString());
    if (auto base = Url::parse("https://school.example/a/b/c?x=1#f"))
        base->resolve(text);
    if (url->isAbsolute())
        url->resolve("../d?e#g");
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::setLevel(LogLevel::Off);
    ShareClient::shared().setQQ("100424468", "qqkey", "https://school.example");
    ShareClient::shared().setWeChat("wxd930ea5d5a258f4f", "wxsecret", "https://school.example");
    ShareClient::shared().setSinaWeibo("3921700954", "https://school.example");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Json userInfo = Json::parse(text, nullptr, false);
    if (!userInfo.is_discarded())
        readPush(userInfo);
    readPush(Json { { "payload", text }, { "aps", { { "content-available", text } } } });
    for (const std::string& field : PushPayload::fields(text))
        PushPayload::fieldInteger(field);

    readUrl(text);
    ShareClient::shared().handleOpenURL(text);
    // A payment open in the other app, returning through this URL.
    PaymentClient payment;
    payment.setReturnsThroughUrl(true);
    payment.createPayment(R"({"id":"ch_1","channel":"alipay"})", std::shared_ptr<void>(), "vorloschool", {});
    payment.handleOpenURL(text, [](const std::string&, const std::optional<PaymentError>&) { });
    RunLoop::main().runUntilIdle();
    return 0;
}
