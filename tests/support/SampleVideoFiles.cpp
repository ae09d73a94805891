#include "tests/support/SampleVideoFiles.h"

#include <charconv>
#include <fstream>

namespace vorlo::test {

FakeSchoolServer::Responder fileRangeResponder(std::string bytes, std::optional<std::size_t> forcedStart)
{
    using Answer = FakeSchoolServer::Answer;
    return [bytes = std::move(bytes), forcedStart](const FakeSchoolServer::Request& request) {
        const std::string range = request.headers.value("Range");
        if (!range.starts_with("bytes="))
            return Answer::text(bytes, "video/mp4");
        std::size_t from = 0;
        std::from_chars(range.data() + 6, range.data() + range.size(), from);
        from = forcedStart.value_or(from);
        const std::string size = std::to_string(bytes.size());
        if (from >= bytes.size()) {
            Answer beyond = Answer::text("", "text/plain", 416);
            beyond.headers.set("Content-Range", "bytes */" + size);
            return beyond;
        }
        Answer rest = Answer::text(bytes.substr(from), "video/mp4", 206);
        rest.headers.set("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(bytes.size() - 1) + "/" + size);
        return rest;
    };
}

void installSampleVideoFiles(FakeSchoolServer& server, const std::filesystem::path& folder)
{
    std::ifstream in(folder / "videos" / "sample.mp4", std::ios::binary);
    std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (!bytes.empty())
        server.respond("GET", "videos/sample.mp4", fileRangeResponder(std::move(bytes)));
}

}
