// The archives of Linux and other systems (tar with its compressions, 7-Zip,
// ISO 9660, cpio, RPM, ar and Debian packages, ...) read through libarchive.
// One reader walks one archive forward over an ArchiveSource, member by member,
// and can hand out the data of the member it stands on. The format is decided
// by content, never by the file's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "fm/archive/archive_read_watch.h"
#include "fm/archive/archive_source.h"

struct archive;
struct archive_entry;

namespace wyn {

struct HostArchiveEntry {
    enum class Type : uint8_t { File, Directory, Symlink, HardLink, Other };
    std::string name;  // as stored, "/" between directories (UTF-8 when the archive says what it is)
    Type type = Type::File;
    int64_t size = 0;  // 0 when the archive does not say
    bool sizeKnown = false;
    int64_t mtime = 0;  // Unix seconds
    uint32_t mode = 0;  // permission bits
    std::string linkTarget;  // a symbolic link's target, or the member a hard link names
    bool encrypted = false;  // its data needs a password
};

enum class HostArchiveStep : uint8_t {
    Entry,    // the next member was read
    End,      // the archive ended as it should
    Damaged,  // the archive cannot be read further
};

class HostArchiveReader {
public:
    HostArchiveReader() = default;
    ~HostArchiveReader();
    HostArchiveReader(const HostArchiveReader&) = delete;
    HostArchiveReader& operator=(const HostArchiveReader&) = delete;

    // Starts reading; false when no format this reader knows takes the source.
    // The source must outlive the reader.
    bool Open(ArchiveSource& src);
    // Has the watch asked after every block read from now on (the reader keeps a copy).
    void Watch(ArchiveReadWatch watch) { feed_.watch = std::move(watch); }
    // True once the watch stopped the reading (Next then says Damaged).
    bool Stopped() const { return feed_.stopped; }
    HostArchiveStep Next(HostArchiveEntry& out);
    // Data of the member last returned by Next: bytes read, 0 at its end, -1 when
    // the archive is damaged there (or the member cannot be unpacked).
    int64_t ReadData(void* buf, size_t n);

    // Known after the first Next: "Tar+Gzip", "7-Zip", "ISO 9660", "Cpio", ...
    std::string ArchiverName() const;
    // The packing as a listing's method column names it ("Gzip", "Stored", "7-Zip").
    std::string MethodName() const;
    // True when the members are stored as they are (their packed size is their size).
    bool StoredPlain() const;
    // What libarchive said about the last failure ("" when none).
    std::string ErrorText() const;

private:
    // What libarchive's callbacks read from: the source, where they stand, their block.
    struct Feed {
        ArchiveSource* src = nullptr;
        uint64_t pos = 0;
        std::string block;
        ArchiveReadWatch watch;
        bool stopped = false;
    };
    int FilterCode() const;
    // Fills out from the entry libarchive gave, its name behind prefix.
    static void Fill(struct archive_entry* e, const std::string& prefix, HostArchiveEntry& out);
    // Starts reading the tar that the outer member holds (a Debian package's parts).
    bool OpenInner();
    void CloseInner();

    struct archive* a_ = nullptr;
    Feed feed_;
    int retries_ = 0;
    // A Debian package is read as the files it installs, its control files under
    // a folder of their own: the outer ar's members are tars read in turn.
    bool deb_ = false;
    int outerRead_ = 0;  // members of the outer archive read
    struct archive* inner_ = nullptr;
    std::string innerPrefix_;
    std::string innerBlock_;
};

// The folder a Debian package's control files are listed in.
inline constexpr const char* kDebControlFolder = "DEBIAN/";

// True when the reader can open the source and finds a first member in it (an
// empty archive counts, except an uncompressed tar, which would take any block
// of zeros for one).
bool IsHostArchive(ArchiveSource& src);

}  // namespace wyn
