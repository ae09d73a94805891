#include "platform/foundation/PropertyList.h"

#include "platform/foundation/AtomicFile.h"
#include "tests/support/TestEnvironment.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace vorlo;
namespace fs = std::filesystem;

namespace {

// Runs a command and gives its standard output; the exit status must be 0.
std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, count);
    int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// What the other side's plistlib reads, in a JSON form: dates as seconds since 1970, data as hex.
constexpr const char* pythonDump = R"(
import datetime, json, plistlib, sys
def plain(v):
    if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}
    if isinstance(v, list): return [plain(x) for x in v]
    if isinstance(v, bytes): return {"hex": v.hex()}
    if isinstance(v, datetime.datetime): return {"$date": (v - datetime.datetime(1970, 1, 1)).total_seconds()}
    return v
with open(sys.argv[1], "rb") as f: print(json.dumps(plain(plistlib.load(f)), sort_keys=True))
)";

// The same kinds of values from the other side, written as XML (argv[2] "xml") or binary.
constexpr const char* pythonWrite = R"(
import datetime, plistlib, sys
value = {"name": "班级相册", "count": -42, "big": 9007199254740993, "ratio": 0.375, "on": True,
         "off": False, "when": datetime.datetime(2023, 11, 14, 22, 13, 20), "blob": b"\x00\x01\xfe",
         "list": [1, "two", [3.5]], "empty": {}}
with open(sys.argv[1], "wb") as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_XML if sys.argv[2] == "xml" else plistlib.FMT_BINARY)
)";

Json sample()
{
    return Json {
        { "name", "班级相册" },
        { "count", -42 },
        { "big", 9007199254740993ll },
        { "ratio", 0.375 },
        { "on", true },
        { "off", false },
        { "when", PropertyList::date(1700000000) },
        { "blob", Json::binary({ 0x00, 0x01, 0xfe }) },
        { "list", Json::array({ 1, "two", Json::array({ 3.5 }) }) },
        { "empty", Json::object() },
    };
}

// sample() as the Python dump prints it.
Json sampleAsPython()
{
    Json expected = sample();
    expected["blob"] = Json { { "hex", "0001fe" } };
    expected["when"] = Json { { "$date", 1700000000.0 } };
    return expected;
}

class PropertyListTest : public ::testing::Test {
protected:
    fs::path script(const char* name, const char* text)
    {
        fs::path path = env.root() / name;
        writeText(path, text);
        return path;
    }
    std::string python(const char* text, const fs::path& file, const std::string& extra = "")
    {
        return run("/usr/bin/python3 " + script("script.py", text).string() + " " + file.string() + " " + extra);
    }

    test::TestEnvironment env;
};

}

TEST_F(PropertyListTest, WrittenXmlReadsBackHereAndInPlistlib)
{
    fs::path file = env.root() / "sub" / "sample.plist";
    ASSERT_TRUE(PropertyList::write(sample(), file));
    EXPECT_EQ(PropertyList::read(file), sample());
    EXPECT_EQ(Json::parse(python(pythonDump, file)), sampleAsPython());
}

TEST_F(PropertyListTest, WrittenXmlConvertedByPlistutilToBinaryReadsBack)
{
    fs::path xml = env.root() / "sample.plist";
    fs::path binary = env.root() / "sample.bin";
    ASSERT_TRUE(PropertyList::write(sample(), xml));
    run("plistutil -i " + xml.string() + " -o " + binary.string() + " -f bin");
    ASSERT_EQ(AtomicFile::read(binary)->substr(0, 8), "bplist00");
    EXPECT_EQ(PropertyList::read(binary), sample());
}

TEST_F(PropertyListTest, ReadsPlistlibXmlAndBinary)
{
    for (const char* format : { "xml", "bin" }) {
        SCOPED_TRACE(format);
        fs::path file = env.root() / (std::string("theirs.") + format);
        python(pythonWrite, file, format);
        auto value = PropertyList::read(file);
        ASSERT_TRUE(value);
        Json expected = sample();
        expected["when"] = PropertyList::date(1700000000);
        EXPECT_EQ(*value, expected);
    }
}

TEST_F(PropertyListTest, ReadsPlistutilBinaryOfPlistlibXml)
{
    fs::path xml = env.root() / "theirs.xml";
    fs::path binary = env.root() / "theirs.bin";
    python(pythonWrite, xml, "xml");
    run("plistutil -i " + xml.string() + " -o " + binary.string() + " -f bin");
    EXPECT_EQ(PropertyList::read(binary), PropertyList::read(xml));
}

TEST_F(PropertyListTest, BinaryKeepsFractionsOfDates)
{
    fs::path file = env.root() / "date.bin";
    run("/usr/bin/python3 -c \"import plistlib,datetime; open('" + file.string()
        + "','wb').write(plistlib.dumps({'d': datetime.datetime(2001, 1, 1, 0, 0, 1, 250000)}, fmt=plistlib.FMT_BINARY))\"");
    auto value = PropertyList::read(file);
    ASSERT_TRUE(value);
    EXPECT_TRUE(PropertyList::isDate((*value)["d"]));
    EXPECT_DOUBLE_EQ(PropertyList::dateSeconds((*value)["d"]), 978307201.25);
}

// The bytes of a literal, its NUL characters included.
template <std::size_t N>
std::string withNul(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

TEST_F(PropertyListTest, MissingOrCorruptFilesReadAsNone)
{
    fs::path good = env.root() / "good.plist";
    ASSERT_TRUE(PropertyList::write(sample(), good));
    std::string xml = *AtomicFile::read(good);
    fs::path binary = env.root() / "good.bin";
    run("plistutil -i " + good.string() + " -o " + binary.string() + " -f bin");
    std::string bin = *AtomicFile::read(binary);

    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "garbage", "not a property list at all" },
        { "cut xml", xml.substr(0, xml.size() / 2) },
        { "cut binary", bin.substr(0, bin.size() - 20) },
        { "binary header only", "bplist00" },
        { "json", R"({"a": 1})" },
        // A NUL character in a text: the library would end the process reading it back.
        { "NUL in an XML string", withNul("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x\0y</string></array></plist>") },
        { "NUL in a UTF-16 key", withNul("bplist00\xd1\x01\x02\x62\x00\xe9\x00\x00\x10\x01\x08\x0b\x10\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x03"
                                         "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x12") },
        { "NUL in a UTF-16 string", withNul("bplist00\xa1\x01\x62\x00\xe9\x00\x00\x08\x0a\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x02"
                                            "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0f") },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        fs::path path = env.root() / "bad.plist";
        writeText(path, bytes);
        EXPECT_FALSE(PropertyList::read(path));
    }
    EXPECT_FALSE(PropertyList::read(env.root() / "missing.plist"));
    EXPECT_FALSE(PropertyList::read(env.root()));
}

TEST_F(PropertyListTest, ValueWithNullIsNotWrittenAndOldFileStays)
{
    fs::path file = env.root() / "keep.plist";
    ASSERT_TRUE(PropertyList::write(Json { { "a", 1 } }, file));
    EXPECT_FALSE(PropertyList::toXml(Json { { "a", Json::array({ 1, nullptr }) } }));
    EXPECT_FALSE(PropertyList::write(Json { { "a", nullptr } }, file));
    EXPECT_EQ(PropertyList::read(file), (Json { { "a", 1 } }));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(env.root()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(PropertyListTest, DatesOutsideTheFormatRangeAreRefused)
{
    EXPECT_TRUE(PropertyList::toXml(PropertyList::date(0)));
    EXPECT_FALSE(PropertyList::toXml(PropertyList::date(1e12)));
    EXPECT_FALSE(PropertyList::toXml(PropertyList::date(-1e12)));
}

TEST_F(PropertyListTest, ListsNestedDeeperThanTheLimitAreNeitherReadNorWritten)
{
    auto nested = [](int depth) {
        Json value = "leaf";
        for (int i = 0; i < depth; ++i) {
            Json around = i % 2 ? Json::object() : Json::array();
            if (i % 2)
                around["k"] = std::move(value);
            else
                around.push_back(std::move(value));
            value = std::move(around);
        }
        return value;
    };
    auto xmlOf = [](int depth) {
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int i = 0; i < depth; ++i)
            xml += "<array>";
        xml += "<string>leaf</string>";
        for (int i = 0; i < depth; ++i)
            xml += "</array>";
        return xml + "</plist>";
    };
    for (auto [depth, taken] : { std::pair { 1, true }, std::pair { 128, true }, std::pair { 129, false }, std::pair { 3000, false } }) {
        SCOPED_TRACE(depth);
        fs::path file = env.root() / ("deep" + std::to_string(depth) + ".plist");
        EXPECT_EQ(PropertyList::write(nested(depth), file), taken);
        EXPECT_EQ(PropertyList::parse(xmlOf(depth)).has_value(), taken);
        if (taken) {
            EXPECT_EQ(PropertyList::read(file), nested(depth));
        }
    }
}
