/*
 * Names the error kinds, builds failed answers and reduces "Content-Type" to a bare media type
 * that can be compared directly.
 */
#include "platform/foundation/HttpResponse.h"

#include <cctype>

namespace vorlo {

const char* httpErrorName(HttpError error)
{
    switch (error) {
    case HttpError::None: return "none";
    case HttpError::TimedOut: return "timed out";
    case HttpError::CannotConnect: return "cannot connect";
    case HttpError::Cancelled: return "cancelled";
    case HttpError::TooLarge: return "too large";
    case HttpError::Other: return "other";
    }
    return "other";
}

HttpResponse HttpResponse::failure(HttpError error, std::string description)
{
    // Status stays 0, and headers and body stay empty, unless the caller fills them in.
    HttpResponse response;
    response.m_error = error;
    response.m_errorDescription = std::move(description);
    return response;
}

std::string HttpResponse::mediaType() const
{
    std::string type = m_headers.value("Content-Type");
    // Without a ';' find gives npos and the whole text is kept.
    type = type.substr(0, type.find(';'));
    std::string out;
    for (char c : type) {
        // Drops blanks anywhere, so "Text/HTML ; charset=utf-8" gives "text/html".
        if (!std::isspace(static_cast<unsigned char>(c)))
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

}
