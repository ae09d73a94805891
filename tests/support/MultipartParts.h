// MultipartParts: a multipart body as a real MIME parser (Python's email package) reads it, so
// that a test checks what a server would receive rather than how the body was built.
//
//     auto parts = parseMultipart(env.root(), request.headers.value("Content-Type"), request.body);
//     EXPECT_EQ(parts.at(0).name, "msg");
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vorlo::test {

struct MultipartPart {
    std::string name;
    std::string filename; // "None" without one
    std::string contentType;
    std::string payload;  // decoded bytes
};

// The parts in order; none when the parser rejects the body or reports a defect. `folder` holds the
// parser's scratch files.
std::vector<MultipartPart> parseMultipart(const std::filesystem::path& folder, const std::string& contentType, const std::string& body);

}
