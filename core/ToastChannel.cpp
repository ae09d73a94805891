#include "core/ToastChannel.h"

namespace vorlo {

namespace {

ToastChannel::Handler& handler()
{
    static ToastChannel::Handler current;
    return current;
}

}

void ToastChannel::setHandler(Handler newHandler) { handler() = std::move(newHandler); }

void ToastChannel::show(const std::string& text)
{
    if (auto current = handler())
        current(text);
}

}
