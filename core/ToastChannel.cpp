/*
 * Holds one process-wide handler and passes messages to it.
 */
#include "core/ToastChannel.h"

namespace vorlo {

namespace {

ToastChannel::Handler& current()
{
    static ToastChannel::Handler current;
    return current;
}

}

void ToastChannel::setHandler(Handler newHandler) { current() = std::move(newHandler); }

ToastChannel::Handler ToastChannel::handler() { return current(); }

void ToastChannel::show(const std::string& text)
{
    // Calls a copy, so a handler that installs another one meanwhile stays alive until it returns.
    if (auto installed = current())
        installed(text);
}

}
