// The program entry: says where it is pointed, then hands control to the application loop.
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"

#include <cstdlib>
#include <string>

namespace {

std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The base URL as a log line may show it: no credentials, no query.
std::string baseUrlForLog()
{
    auto url = vorlo::Url::parse(environmentText("VORLO_BASE_URL"));
    if (!url || !url->isAbsolute())
        return "(not set)";
    return url->loggable();
}

}

int main(int, char**)
{
    vorlo::Log::info("main", "vorlo starting");
    vorlo::Log::info("main", "base URL " + baseUrlForLog());
    std::string sandbox = environmentText("VORLO_SANDBOX");
    vorlo::Log::info("main", "sandbox " + (sandbox.empty() ? std::string("(not set)") : sandbox));
    vorlo::RunLoop::main().runUntilIdle();
    vorlo::Log::info("main", "vorlo stopped");
    return 0;
}
