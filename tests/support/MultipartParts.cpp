/*
 * Hands a multipart body to Python's email package and reads the result back as plain structs. The
 * body is written to a scratch file below its Content-Type header, a small script parses that file
 * and prints one line per part, and those lines are split into fields here. Payloads cross over as
 * hex, so line breaks or bars in them cannot upset the line format.
 */
#include "tests/support/MultipartParts.h"

#include "tests/support/ImageTools.h"

#include <fstream>
#include <sstream>

namespace vorlo::test {

namespace {

// Turns each pair of digits into one byte, so "0d0a" gives two bytes. A lone digit at the end is
// dropped, and an empty text gives an empty payload.
std::string multipartBytesFromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}

std::vector<MultipartPart> parseMultipart(const std::filesystem::path& folder, const std::string& contentType, const std::string& body)
{
    auto in = folder / "multipart.in";
    // The header has to come first because it carries the boundary the parser splits at. The
    // stream is a temporary, closed at the end of the statement, so the file is complete before
    // Python opens it.
    std::ofstream(in, std::ios::binary) << "Content-Type: " << contentType << "\r\n\r\n" << body;
    auto script = folder / "multipart_parts.py";
    std::ofstream(script) << "import email,email.policy,sys\n"
                             "m=email.message_from_bytes(open(sys.argv[1],'rb').read(),policy=email.policy.HTTP)\n"
                             "assert m.is_multipart() and not m.defects\n"
                             "for p in m.iter_parts():\n"
                             " print('%s|%s|%s|%s'%(p.get_param('name',header='content-disposition'),p.get_filename(),"
                             "p.get_content_type(),p.get_payload(decode=True).hex()))\n";
    bool ok = false;
    std::string output = runCommand("python3 " + quoted(script) + " " + quoted(in), &ok);
    std::vector<MultipartPart> parts;
    if (!ok)
        return parts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        MultipartPart part;
        std::istringstream fields(line);
        std::string hex;
        std::getline(fields, part.name, '|');
        std::getline(fields, part.filename, '|');
        std::getline(fields, part.contentType, '|');
        std::getline(fields, hex);
        part.payload = multipartBytesFromHex(hex);
        parts.push_back(std::move(part));
    }
    return parts;
}

}
