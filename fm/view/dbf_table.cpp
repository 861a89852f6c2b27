/*
 * Reads dBase III tables without writing to them. OpenDbf reads the 32-byte header, accepts only
 * the two known versions, and checks the header length, the record length and the record count
 * against the file size. It then reads the field descriptors and gives each field an offset in
 * turn after the deletion byte. The DbfTable it returns owns the source. ReadRecord copies record
 * n from headerLength + (n - 1) * recordLength into the record buffer, and FieldText cuts fields
 * out of that buffer. The Dos overload opens the file read-only and notes whether a memo table's
 * .DBT file opens.
 */
#include "fm/view/dbf_table.h"

#include "common/byte_fields.h"
#include "common/dos_line_source.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;

// Reads exactly n bytes at offset; a short read is "read past end".
DosCode ReadExact(LineSource& src, int64_t offset, uint8_t* buf, size_t n) {
    size_t got = 0;
    if (const DosCode rc = src.ReadAt(offset, buf, n, got); rc != kDosOk) return rc;
    // A read that succeeds but returns fewer than n bytes counts as a failure, so callers never
    // work on a partly filled buffer.
    return got == n ? kDosOk : kDosReadPastEnd;
}

std::string FieldName(const uint8_t* d) {
    // Reads at most 11 bytes and stops at the first NUL, then drops trailing blanks: "NAME"
    // followed by NULs gives "NAME".
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    while (n > 0 && d[n - 1] == ' ') --n;
    return std::string(reinterpret_cast<const char*>(d), n);
}

}  // namespace

DbfTable::DbfTable(std::unique_ptr<LineSource> file, std::string path, uint8_t version, uint32_t records,
                   uint16_t headerLength, uint16_t recordLength, std::vector<DbfField> fields)
    : file_(std::move(file)),
      path_(std::move(path)),
      version_(version),
      records_(records),
      headerLength_(headerLength),
      recordLength_(recordLength),
      fields_(std::move(fields)),
      record_(recordLength, ' ') {}

int DbfTable::ReadRecord(uint32_t n) {
    // An empty table only sets noRecord_; current_ and the buffer stay as they were.
    if (records_ == 0) {
        noRecord_ = true;
        return kDbfNoRecords;
    }
    if (n < 1 || n > records_) return kDbfOutOfRange;
    // The read goes into a fresh buffer, so a failed read leaves the previous record, current_ and
    // deleted_ unchanged.
    std::string buf(recordLength_, ' ');
    // Computed in 64 bits: header 65, record length 20, n 3 gives 65 + 40 = 105.
    const int64_t at = static_cast<int64_t>(headerLength_) + static_cast<int64_t>(n - 1) * recordLength_;
    if (const DosCode rc = ReadExact(*file_, at, reinterpret_cast<uint8_t*>(buf.data()), buf.size()); rc != kDosOk)
        return DosErrorNumber(rc);
    record_ = std::move(buf);
    current_ = n;
    deleted_ = record_[0] == '*';
    return kDbfOk;
}

std::string DbfTable::FieldText(int i) const {
    if (i < 1 || i > FieldCount()) return {};
    const DbfField& f = Field(i);
    // OpenDbf refuses any field that ends past recordLength, and record_ always holds recordLength
    // bytes, so this substr stays inside the buffer.
    return record_.substr(f.offset, f.length);
}

std::unique_ptr<DbfTable> OpenDbf(std::unique_ptr<LineSource> source, std::string path, DosCode* error) {
    DosCode dummy = kDosOk;
    // err refers to a local when no error pointer is given, so every later store can be
    // unconditional.
    DosCode& err = error ? *error : dummy;
    err = kDosOk;
    // A null source gives nullptr with err left at kDosOk.
    if (!source) return nullptr;
    const SourceSize sourceSize = source->Size();
    if (!sourceSize.bytes || *sourceSize.bytes < 0) {
        err = sourceSize.error;
        return nullptr;
    }
    const int64_t size = *sourceSize.bytes;
    if (size < static_cast<int64_t>(kHeaderSize)) return nullptr;
    uint8_t h[kHeaderSize];
    if (const DosCode rc = ReadExact(*source, 0, h, sizeof h); rc != kDosOk) {
        err = rc;
        return nullptr;
    }
    const uint8_t version = h[0];
    if (version != DbfTable::kPlain && version != DbfTable::kWithMemo) return nullptr;
    const uint32_t records = Get32(h, 4);
    const uint16_t headerLength = Get16(h, 8);
    const uint16_t recordLength = Get16(h, 10);
    // The figures must describe a file no larger than the one at hand: descriptors
    // inside the header, every field inside its record, every record inside the file.
    if (headerLength < kHeaderSize + 1 || headerLength > size || recordLength < 1) return nullptr;
    // The product is taken in 64 bits: at most 2^32 records times 65535 bytes, which cannot
    // overflow. Because headerLength <= size was checked first, size - headerLength is never
    // negative.
    const uint64_t recordBytes = static_cast<uint64_t>(records) * recordLength;
    if (recordBytes > static_cast<uint64_t>(size - headerLength)) return nullptr;

    // The byte after the descriptors is not read as one. Example: headerLength 97 leaves 64 bytes,
    // so 2 descriptors; any remainder under 32 bytes is dropped by the division.
    const size_t descriptorBytes = headerLength - kHeaderSize - 1;
    const size_t count = descriptorBytes / kDescriptorSize;
    std::vector<uint8_t> d(count * kDescriptorSize);
    if (!d.empty())
        if (const DosCode rc = ReadExact(*source, kHeaderSize, d.data(), d.size()); rc != kDosOk) {
            err = rc;
            return nullptr;
        }
    std::vector<DbfField> fields;
    fields.reserve(count);
    uint32_t offset = 1;  // byte 0 of a record is the deletion flag
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = d.data() + i * kDescriptorSize;
        DbfField f;
        f.name = FieldName(p);
        f.type = p[11];
        f.length = p[16];
        f.decimals = p[17];
        f.offset = offset;
        // Example: fields of length 10 and 5 get offsets 1 and 11 and end at 16, which must not
        // exceed recordLength.
        offset += f.length;
        if (offset > recordLength) return nullptr;
        fields.push_back(std::move(f));
    }
    return std::make_unique<DbfTable>(std::move(source), std::move(path), version, records, headerLength,
                                      recordLength, std::move(fields));
}

std::string DbfMemoPath(std::string_view tablePath) {
    const size_t slash = tablePath.find_last_of("\\:");
    const size_t dot = tablePath.rfind('.');
    // A dot counts only after the last "\" or ":". "C:\DATA.D\TABLE" gives "C:\DATA.D\TABLE.DBT",
    // and "C:\DATA\PEOPLE.DBF" gives "C:\DATA\PEOPLE.DBT".
    const size_t stem = (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
                            ? dot
                            : tablePath.size();
    return std::string(tablePath.substr(0, stem)) + ".DBT";
}

std::unique_ptr<DbfTable> OpenDbf(const Dos& dos, std::string_view path, DosCode* error) {
    DosCode dummy = kDosOk;
    DosCode& err = error ? *error : dummy;
    const std::string expanded = dos.ExpandPath(path);
    DosFile f;
    // Viewing never needs, nor risks, write access to the table.
    if (const DosCode rc = dos.Open(expanded, DosOpenMode::Read, f); rc != kDosOk) {
        err = rc;
        return nullptr;
    }
    // err is passed on, so a failed read of the header or the descriptors reaches the caller.
    auto table = OpenDbf(std::make_unique<DosLineSource>(std::move(f)), expanded, &err);
    if (table && table->Version() == DbfTable::kWithMemo) {
        DosFile memo;
        // The memo file is opened only to learn whether it can be; a failure only sets the flag
        // and does not refuse the table.
        table->SetMemoMissing(dos.Open(DbfMemoPath(expanded), DosOpenMode::Read, memo) != kDosOk);
    }
    return table;
}

}  // namespace wyn
