// SampleVideoFiles: the short videos of the sample school, served as a file server serves them: a plain
// GET gets the whole file, "Range: bytes=N-" gets 206 and the rest from N.
#pragma once

#include "tests/support/FakeSchoolServer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vorlo::test {

// Answers with `bytes` as a file, honouring "Range: bytes=N-" (206 with its "Content-Range"); a
// range past the end gets 416 with "bytes */size". `forcedStart` makes every range answer start
// there instead (a server that sends another part than asked).
FakeSchoolServer::Responder fileRangeResponder(std::string bytes, std::optional<std::size_t> forcedStart = std::nullopt);

// "videos/sample.mp4" of the sample folder.
void installSampleVideoFiles(FakeSchoolServer& server, const std::filesystem::path& folder);

}
