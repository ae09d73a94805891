/*
 * Passes messages to one handler shared by the whole process, and counts those it hands over.
 */
#include "core/shell/ToastChannel.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ScreenScope.h"

namespace vorlo {

namespace {

ToastChannel::Handler& current()
{
    static ToastChannel::Handler current;
    return current;
}

std::uint64_t& shown()
{
    static std::uint64_t count = 0;
    return count;
}

}

void ToastChannel::setHandler(Handler newHandler) { current() = std::move(newHandler); }

ToastChannel::Handler ToastChannel::handler() { return current(); }

void ToastChannel::show(const std::string& text)
{
    if (ScreenScope::isLeft()) {
        Log::info("ToastChannel", "a message for a screen that has been left is not shown");
        return;
    }
    // Works on a copy, so the handler may install another while it runs. The count rises first and
    // already includes this message inside the handler.
    if (auto installed = current()) {
        ++shown();
        installed(text);
    }
}

std::uint64_t ToastChannel::shownCount() { return shown(); }

}
