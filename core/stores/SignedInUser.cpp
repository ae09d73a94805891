/*
 * Calls the installed reader on each request and keeps no copy of the fields.
 */
#include "core/stores/SignedInUser.h"

namespace vorlo {

namespace {
SignedInUser::Reader& reader()
{
    // Built on first use, so it exists whenever setReader runs.
    static SignedInUser::Reader installed;
    return installed;
}
}

void SignedInUser::setReader(Reader newReader)
{
    reader() = std::move(newReader);
}

SignedInUserFields SignedInUser::current()
{
    const Reader& installed = reader();
    return installed ? installed() : SignedInUserFields {};
}

}
