/*
 * Reads the moment afresh from the installed clock on every call.
 */
#include "platform/foundation/Date.h"

#include "platform/foundation/Clock.h"

namespace vorlo {

Date Date::now()
{
    return Date(Clock::current().secondsSince1970());
}

}
