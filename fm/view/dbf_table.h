// Read-only access to dBase III tables: header, field descriptors, one record
// at a time. Every figure read from the header is checked against the file's
// size before it is used, so a damaged table is refused, never overrun.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_source.h"

namespace wyn {

class Dos;

struct DbfField {
    std::string name;  // up to the first NUL, trailing blanks removed (at most 11 bytes)
    uint8_t type = 0;
    uint8_t length = 0;
    uint8_t decimals = 0;
    uint32_t offset = 0;  // where the field starts in a record (the deletion flag is byte 0)
};

// What reading a record can give.
enum DbfResult : int {
    kDbfOk = 0,
    kDbfNoRecords = -1,  // the table holds no record; nothing changed
    kDbfOutOfRange = -2, // asked for a record number outside 1..count
    // otherwise a DOS code of the failed read (100 when the file ended early)
};

class DbfTable {
public:
    static constexpr uint8_t kPlain = 0x03;     // no memo file
    static constexpr uint8_t kWithMemo = 0x83;  // fields of type M point into a .DBT file

    DbfTable(std::unique_ptr<LineSource> file, std::string path, uint8_t version, uint32_t records,
             uint16_t headerLength, uint16_t recordLength, std::vector<DbfField> fields);

    const std::string& Path() const { return path_; }
    uint8_t Version() const { return version_; }
    uint32_t RecordCount() const { return records_; }
    uint16_t HeaderLength() const { return headerLength_; }
    uint16_t RecordLength() const { return recordLength_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const DbfField& Field(int i) const { return fields_.at(static_cast<size_t>(i - 1)); }  // 1-based
    const std::vector<DbfField>& Fields() const { return fields_; }

    uint32_t CurrentRecord() const { return current_; }
    bool Deleted() const { return deleted_; }
    bool NoRecord() const { return noRecord_; }
    // A table with memo fields whose .DBT file could not be opened.
    bool MemoMissing() const { return memoMissing_; }
    void SetMemoMissing(bool missing) { memoMissing_ = missing; }

    // Reads record n (1-based) into the record buffer; see DbfResult.
    int ReadRecord(uint32_t n);
    // The field's bytes exactly as stored; "" for a field number outside 1..count.
    std::string FieldText(int i) const;

private:
    std::unique_ptr<LineSource> file_;
    std::string path_;
    uint8_t version_;
    uint32_t records_;
    uint16_t headerLength_, recordLength_;
    std::vector<DbfField> fields_;
    std::string record_;  // record length bytes, blank until a record is read
    uint32_t current_ = 0;
    bool deleted_ = false;
    bool noRecord_ = false;
    bool memoMissing_ = false;
};

// Reads and checks the header and descriptors of a table held by source. nullptr when
// the bytes are not a dBase III table whose figures fit the file; *error (when given)
// then holds the DOS code of a failed read, or kDosOk when the bytes were merely not a table.
std::unique_ptr<DbfTable> OpenDbf(std::unique_ptr<LineSource> source, std::string path, DosCode* error = nullptr);

// Opens the table at a DOS path read-only; for a table with memo fields the memo file
// beside it is looked for (its absence only marks the table). The table keeps the
// expanded path.
std::unique_ptr<DbfTable> OpenDbf(const Dos& dos, std::string_view path, DosCode* error = nullptr);

// The memo file that belongs to a table: the same path with the extension ".DBT".
std::string DbfMemoPath(std::string_view tablePath);

// The access layer's operations as free functions.
inline int ReadDbfRecord(DbfTable& t, uint32_t n) { return t.ReadRecord(n); }
inline std::string DbfFieldText(const DbfTable& t, int i) { return t.FieldText(i); }

}  // namespace wyn
