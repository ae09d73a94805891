/*
 * Turns property-list bytes into Json and Json back into XML text. Reading goes from read() to
 * parse(), which refuses input the library cannot take, lets the library build a node tree and has
 * toJson() copy that tree into Json. Writing goes the other way: toXml() checks the nesting,
 * toPlist() builds a node tree and the library prints it. Both conversions recurse through their
 * dictionary and array helpers, and one element that cannot be converted makes the whole result
 * none. Node trees and library buffers are held by owning pointers, so early returns free them.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReaders.h"

#include <nlohmann/json.hpp>
#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace vorlo {

namespace {

// Seconds from 1970-01-01 to the format's epoch, 2001-01-01 UTC.
constexpr double epochOffset = 978307200.0;

// Freeing a node frees everything under it, so only the root of a tree may be held this way. A
// child that has been added to a container belongs to that container.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};

// Takes ownership of a C string the library allocated: the text is copied, then freed on return.
// Null gives an empty string.
std::string takeString(char* text)
{
    std::unique_ptr<char, MallocFree> owned(text);
    return text ? std::string(text) : std::string();
}

// The list's bytes as big-endian unsigned of `size` bytes at `at`; none past the end.
std::optional<uint64_t> bigEndian(std::string_view bytes, uint64_t at, unsigned size)
{
    // The order of the tests matters: `at` is known to be within the bytes before the subtraction,
    // which would otherwise wrap around. With 40 bytes, at 36 and size 8, only 4 are left and the
    // result is none.
    if (size == 0 || size > 8 || at > bytes.size() || bytes.size() - at < size)
        return std::nullopt;
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether a string of the list holds a NUL character. The library keeps such a text whole but
// aborts the process when it is read back as a C string, so a list holding one is refused. In XML
// no character may be NUL; in a binary list each UTF-16 string object is looked at (the library
// itself cuts an ASCII one at its first NUL).
bool holdsNulString(std::string_view bytes)
{
    // NULs at the very end are let through. Four characters of text and two NULs give 4 < 3, which
    // is false; a NUL between characters comes before the last other byte and is caught. With no
    // NUL the search gives npos, which is never smaller.
    if (!bytes.starts_with("bplist"))
        return bytes.find('\0') < bytes.find_last_not_of('\0');
    constexpr std::size_t trailerSize = 32;
    if (bytes.size() < 8 + trailerSize)
        return false;
    std::size_t trailer = bytes.size() - trailerSize;
    unsigned offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    auto count = bigEndian(bytes, trailer + 8, 8);
    auto table = bigEndian(bytes, trailer + 24, 8);
    // The count comes from the input, so it is held to the number of bytes there are; this bounds
    // the loop below.
    if (!count || !table || *count > bytes.size())
        return false;
    for (uint64_t i = 0; i < *count; ++i) {
        auto offset = bigEndian(bytes, *table + i * offsetSize, offsetSize);
        if (!offset || *offset >= trailer)
            continue;
        unsigned char marker = static_cast<unsigned char>(bytes[*offset]);
        unsigned kind = marker >> 4;
        if (kind != 0x6)
            continue;
        // The low four bits hold the length in UTF-16 units, so marker 0x63 means three units, or
        // six bytes. The value 0xF says that the length is stored separately.
        uint64_t length = marker & 0xF;
        uint64_t start = *offset + 1;
        if (length == 0xF) {
            // The length follows as an integer object: marker 0x1N, then 2^N bytes.
            if (start >= trailer || (static_cast<unsigned char>(bytes[start]) >> 4) != 0x1)
                continue;
            // Marker 0x11 gives 1 << 1 = 2 length bytes, and the text then starts 1 + 2 = 3 bytes
            // further on.
            unsigned size = 1u << (bytes[start] & 0x3);
            auto value = bigEndian(bytes, start + 1, size);
            if (!value)
                continue;
            length = *value;
            start += 1 + size;
        }
        // Dividing the room by two, instead of doubling the length, keeps a huge length from
        // overflowing. With 11 bytes left before the trailer, at most 5 units fit.
        if (start > trailer || length > (trailer - start) / 2)
            continue;
        for (uint64_t k = 0; k < length; ++k) {
            if (bytes[start + 2 * k] == '\0' && bytes[start + 2 * k + 1] == '\0')
                return true;
        }
    }
    return false;
}

// Declared ahead because the container helpers and toJson() call each other.
std::optional<Json> toJson(plist_t node, int depth);

std::optional<Json> dictionaryToJson(plist_t node, int depth)
{
    Json object = Json::object();
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    // The iterator is a plain allocation of its own, separate from the node, and is freed on each
    // way out of the loop.
    std::unique_ptr<void, MallocFree> ownedIter(iter);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        // The key is a copy that the caller must free, so it is taken before the test for the end.
        // The item stays the dictionary's and must not be freed here.
        std::string name = takeString(key);
        if (!item)
            return object;
        auto value = toJson(item, depth + 1);
        if (!value)
            return std::nullopt;
        object[name] = std::move(*value);
    }
}

// Elements keep their order. One that cannot be converted refuses the whole array, as leaving it
// out would shift the indices after it.
std::optional<Json> arrayToJson(plist_t node, int depth)
{
    Json array = Json::array();
    uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        auto value = toJson(plist_array_get_item(node, i), depth + 1);
        if (!value)
            return std::nullopt;
        array.push_back(std::move(*value));
    }
    return array;
}

Json dataToJson(plist_t node)
{
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    // The pointer leads into the node's own storage, so the bytes are copied before the tree is
    // freed.
    Json::binary_t::container_type data(bytes, bytes + length);
    return Json::binary(std::move(data));
}

Json dateToJson(plist_t node)
{
    int32_t sec = 0;
    int32_t usec = 0;
    plist_get_date_val(node, &sec, &usec);
    // The library counts from 2001, so 0 seconds and 500000 microseconds become 978307200.5.
    return PropertyList::date(epochOffset + sec + usec / 1e6);
}

// `depth` counts the dictionaries and arrays around the node; a list nested deeper than the JSON
// readers take is refused whole.
std::optional<Json> toJson(plist_t node, int depth)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        // The root has depth 0, so containers are accepted at depths 0 to maxDepth - 1, and plain
        // values may sit one level deeper.
        return depth < json::maxDepth ? dictionaryToJson(node, depth) : std::nullopt;
    case PLIST_ARRAY:
        return depth < json::maxDepth ? arrayToJson(node, depth) : std::nullopt;
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        return Json(takeString(text));
    }
    case PLIST_UINT: {
        // The format's integers are signed 64-bit; this library keeps them as their bit pattern.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // A bit pattern with all 64 bits set comes out as -1.
        return Json(static_cast<int64_t>(value));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // Becomes an ordinary unsigned number, so toPlist() writes it back as an integer and not
        // as a UID.
        return Json(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return Json(value);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return Json(value != 0);
    }
    case PLIST_DATA:
        return dataToJson(node);
    case PLIST_DATE:
        return dateToJson(node);
    default:
        return std::nullopt;
    }
}

plist_t toPlist(const Json& value);

plist_t dictionaryToPlist(const Json& value)
{
    // The dictionary takes over each item set in it. When a later item fails, freeing the
    // dictionary frees those already added; on success release() hands the tree to the caller.
    PlistPtr dict(plist_new_dict());
    for (auto it = value.begin(); it != value.end(); ++it) {
        plist_t item = toPlist(*it);
        if (!item)
            return nullptr;
        plist_dict_set_item(dict.get(), it.key().c_str(), item);
    }
    return dict.release();
}

plist_t arrayToPlist(const Json& value)
{
    PlistPtr array(plist_new_array());
    for (const Json& element : value) {
        plist_t item = toPlist(element);
        if (!item)
            return nullptr;
        plist_array_append_item(array.get(), item);
    }
    return array.release();
}

plist_t dateToPlist(const Json& value)
{
    double sinceEpoch = PropertyList::dateSeconds(value) - epochOffset;
    // Rounding down keeps the microseconds from being negative for dates before 2001: -1.25 splits
    // into -2 seconds and 750000 microseconds.
    double whole = std::floor(sinceEpoch);
    double micro = std::round((sinceEpoch - whole) * 1e6);
    // A fraction such as 0.9999997 rounds to a full 1000000 microseconds, which is carried into
    // the seconds.
    if (micro >= 1e6) {
        whole += 1;
        micro = 0;
    }
    // Tested before the casts, since converting a double that does not fit an int32_t is
    // undefined. This also turns away NaN and infinity.
    if (!std::isfinite(whole) || whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return nullptr;
    return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(micro));
}

// Gives a new node that the caller owns, or null for a value with no property-list form. The
// recursion has no depth limit of its own; toXml() checks the nesting first.
plist_t toPlist(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object:
        // The date test comes first, because a date is itself an object and would otherwise be
        // written as a dictionary with one key.
        return PropertyList::isDate(value) ? dateToPlist(value) : dictionaryToPlist(value);
    case Json::value_t::array:
        return arrayToPlist(value);
    case Json::value_t::string:
        return plist_new_string(value.get_ref<const std::string&>().c_str());
    case Json::value_t::number_integer:
        return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case Json::value_t::number_unsigned:
        return plist_new_uint(value.get<uint64_t>());
    case Json::value_t::number_float:
        return plist_new_real(value.get<double>());
    case Json::value_t::boolean:
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    case Json::value_t::binary: {
        const auto& bytes = value.get_binary();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    default:
        return nullptr;
    }
}

}

std::optional<Json> PropertyList::read(const std::filesystem::path& path)
{
    auto bytes = AtomicFile::read(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

std::optional<Json> PropertyList::parse(std::string_view bytes)
{
    // The library takes a 32-bit length, so larger input is refused rather than cut short by the
    // cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max() || holdsNulString(bytes))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    PlistPtr owned(root);
    return toJson(root, 0);
}

std::optional<std::string> PropertyList::toXml(const Json& value)
{
    if (json::deeperThan(value))
        return std::nullopt;
    PlistPtr root(toPlist(value));
    if (!root)
        return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    // The text is copied by its length before the library's buffer goes back to the library's own
    // free function.
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

bool PropertyList::write(const Json& value, const std::filesystem::path& path)
{
    auto xml = toXml(value);
    return xml && AtomicFile::write(path, *xml);
}

Json PropertyList::date(double secondsSince1970)
{
    // A single inner pair that starts with a string makes the Json library build an object, not an
    // array.
    return Json { { dateKey, secondsSince1970 } };
}

bool PropertyList::isDate(const Json& value)
{
    // The size is tested before begin() is read, so an empty object is never dereferenced.
    // Integers count as well as reals.
    return value.is_object() && value.size() == 1 && value.begin().key() == dateKey && value.begin()->is_number();
}

double PropertyList::dateSeconds(const Json& value)
{
    // Anything that is not a date gives 0.0, the same as 1970-01-01 itself; call isDate() first
    // where that matters.
    return isDate(value) ? value.begin()->get<double>() : 0.0;
}

}
