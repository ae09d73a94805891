// MediaError: why a media operation failed (the library, a recorder, a player or an export), with a
// code that callers may test and a description for the log.
#pragma once

#include <string>

namespace vorlo {

enum class MediaErrorCode {
    AccessDenied = 1, // the person has not allowed the app this kind of media
    DataUnavailable,  // the store or file cannot be read
    WriteFailed,      // the file cannot be written
    InvalidFormat,    // the file is not of the expected format
    Cancelled,        // the caller cancelled the operation
};

struct MediaError {
    MediaErrorCode code { MediaErrorCode::DataUnavailable };
    std::string description;
};

}
