// ActivityWorkSharePage: asks the server for the web page of a work before the share panel opens
// ("static/shareProduct" on the shared session): the common parameters of HttpRequestData and the
// work's nine share keys, each missing text sent empty. The work asked for travels with the
// request: `answered` gets the answer together with that work, whatever the list holds by then.
//
//     ActivityWorkSharePage::request(work, [weak](const Json& answer, const Json& work) { ... }, [] { toast(...); });
#pragma once

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace vorlo::ActivityWorkSharePage {

Json parameters(const Json& work);
void request(const Json& work, std::function<void(const Json& answer, const Json& work)> answered, std::function<void()> failed);
// The share panel's values for a work and its page address: {"shareData", "shareTitle",
// "shareText", "shareLogoUrl" (the cover of a video work, else its picture), "shareType" 0}.
Json shareArguments(const Json& work, const std::string& htmlUrl);

}
