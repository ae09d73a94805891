// DataManagerSchema: the fixed layout of the list cache, one entry per table and column. Every
// statement the cache runs is built from these names; values always travel as bound parameters.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace vorlo {

enum class CacheTable { Rank, Event, Information, Album, Photo, Notice, Contacts, Homework, Attendance };

// How a column's value is read from a record and written back into a result.
enum class CacheValue {
    Int,        // a 32-bit integer; 0 for a missing key
    Text,       // UTF-8 text; the empty text for a missing key
    IntInText,  // read as an integer, stored in a text column, given back as a number
    Int64Text,  // read as a 64-bit integer, stored as its "%llu" decimal text, given back as a number
};

struct CacheColumn {
    std::string_view name;
    std::string_view declaredType;
    CacheValue value { CacheValue::Int };
    // The record key an insert reads, or empty when the value is a key argument of the insert
    // (userId, userType, infoType), bound under the column's own name.
    std::string_view recordKey;
    // The key a select gives the value back under, or empty when it is not given back.
    std::string_view resultKey;

    bool fromArgument() const { return recordKey.empty(); }
};

struct CacheTableSchema {
    CacheTable table;
    std::string_view name;
    std::span<const CacheColumn> columns;
};

class DataManagerSchema {
public:
    DataManagerSchema() = delete;

    // The nine tables in the order they are created.
    static std::span<const CacheTableSchema> tables();
    static const CacheTableSchema& of(CacheTable table);
};

}
