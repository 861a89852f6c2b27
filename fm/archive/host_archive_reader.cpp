#include "fm/archive/host_archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <initializer_list>
#include <vector>

namespace wyn {

namespace {

// Large reads keep the callbacks out of the way of the decompressors.
constexpr size_t kBlockSize = 1 << 20;
// A format that keeps asking to retry one header is treated as damaged.
constexpr int kMaxRetries = 16;

template <class Feed>
la_ssize_t ReadBlock(struct archive* a, void* data, const void** buffer) {
    Feed& f = *static_cast<Feed*>(data);
    f.block.resize(kBlockSize);
    const int64_t got = f.src->ReadAt(f.pos, f.block.data(), f.block.size());
    if (got < 0) {
        archive_set_error(a, EIO, "read error");
        return ARCHIVE_FATAL;
    }
    f.pos += static_cast<uint64_t>(got);
    if (f.stopped || (f.watch && f.watch(f.pos, f.src->Size()))) {
        f.stopped = true;
        archive_set_error(a, ECANCELED, "stopped");
        return ARCHIVE_FATAL;
    }
    *buffer = f.block.data();
    return static_cast<la_ssize_t>(got);
}

template <class Feed>
la_int64_t SkipBytes(struct archive*, void* data, la_int64_t request) {
    Feed& f = *static_cast<Feed*>(data);
    const uint64_t size = f.src->Size();
    if (request <= 0 || f.pos >= size) return 0;
    const uint64_t step = std::min<uint64_t>(static_cast<uint64_t>(request), size - f.pos);
    f.pos += step;
    return static_cast<la_int64_t>(step);
}

template <class Feed>
la_int64_t SeekTo(struct archive*, void* data, la_int64_t offset, int whence) {
    Feed& f = *static_cast<Feed*>(data);
    const int64_t size = static_cast<int64_t>(f.src->Size());
    int64_t at = offset;
    if (whence == SEEK_CUR) at = static_cast<int64_t>(f.pos) + offset;
    else if (whence == SEEK_END) at = size + offset;
    if (at < 0) return ARCHIVE_FATAL;
    f.pos = static_cast<uint64_t>(at);
    return at;
}

std::string FilterName(int code) {
    switch (code) {
        case ARCHIVE_FILTER_GZIP: return "Gzip";
        case ARCHIVE_FILTER_BZIP2: return "Bzip2";
        case ARCHIVE_FILTER_COMPRESS: return "Compress";
        case ARCHIVE_FILTER_LZMA: return "LZMA";
        case ARCHIVE_FILTER_XZ: return "XZ";
        case ARCHIVE_FILTER_LZIP: return "Lzip";
        case ARCHIVE_FILTER_LZ4: return "LZ4";
        case ARCHIVE_FILTER_ZSTD: return "Zstd";
        default: return {};
    }
}

// The formats that pack their members themselves, by name ("" for the others).
std::string SelfPackingName(int format) {
    switch (format & ARCHIVE_FORMAT_BASE_MASK) {
        case ARCHIVE_FORMAT_7ZIP: return "7-Zip";
        case ARCHIVE_FORMAT_ZIP: return "Zip";
        case ARCHIVE_FORMAT_XAR: return "XAR";
        case ARCHIVE_FORMAT_CAB: return "Cabinet";
        case ARCHIVE_FORMAT_RAR:
        case ARCHIVE_FORMAT_RAR_V5: return "RAR";
        case ARCHIVE_FORMAT_LHA: return "LHA";
        default: return {};
    }
}

// Names reach us as UTF-8 whatever the program's locale: libarchive converts
// names stored as UTF-16 (7-Zip, Joliet) or tagged UTF-8 (pax) to the locale of
// the calling thread, which for the time of a call is a UTF-8 one.
class Utf8Names {
public:
    Utf8Names() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (utf8) previous_ = uselocale(utf8);
    }
    ~Utf8Names() {
        if (previous_) uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace

HostArchiveReader::~HostArchiveReader() {
    CloseInner();
    if (a_) archive_read_free(a_);
}

bool HostArchiveReader::Open(ArchiveSource& src) {
    const Utf8Names names;
    CloseInner();
    deb_ = false;
    outerRead_ = 0;
    if (a_) archive_read_free(a_);
    a_ = archive_read_new();
    if (!a_) return false;
    feed_.src = &src;
    feed_.pos = 0;
    feed_.stopped = false;
    retries_ = 0;
    // Only the decompressors built into the library: none that would start
    // another program. No format that takes any file (raw, empty) or text
    // (mtree): a file this reader opens must really be an archive.
    archive_read_support_filter_gzip(a_);
    archive_read_support_filter_bzip2(a_);
    archive_read_support_filter_compress(a_);
    archive_read_support_filter_lzma(a_);
    archive_read_support_filter_xz(a_);
    archive_read_support_filter_lzip(a_);
    archive_read_support_filter_lz4(a_);
    archive_read_support_filter_zstd(a_);
    archive_read_support_filter_rpm(a_);
    archive_read_support_format_tar(a_);
    archive_read_support_format_cpio(a_);
    archive_read_support_format_7zip(a_);
    archive_read_support_format_iso9660(a_);
    archive_read_support_format_ar(a_);
    archive_read_support_format_xar(a_);
    archive_read_support_format_cab(a_);
    archive_read_support_format_rar(a_);
    archive_read_support_format_rar5(a_);
    archive_read_support_format_lha(a_);
    archive_read_support_format_zip(a_);
    archive_read_set_read_callback(a_, ReadBlock<Feed>);
    archive_read_set_skip_callback(a_, SkipBytes<Feed>);
    archive_read_set_seek_callback(a_, SeekTo<Feed>);
    archive_read_set_callback_data(a_, &feed_);
    if (archive_read_open1(a_) != ARCHIVE_OK) {
        archive_read_free(a_);
        a_ = nullptr;
        return false;
    }
    return true;
}

void HostArchiveReader::Fill(struct archive_entry* e, const std::string& prefix, HostArchiveEntry& out) {
    const char* name = archive_entry_pathname_utf8(e);
    if (!name) name = archive_entry_pathname(e);
    out.name = name ? name : "";
    if (!prefix.empty()) {
        // The control tar names its files "./control": below the folder they need no "./".
        std::string_view rest = out.name;
        while (rest.substr(0, 2) == "./") rest.remove_prefix(2);
        if (rest == ".") rest = {};
        out.name = prefix + std::string(rest);
    }
    out.sizeKnown = archive_entry_size_is_set(e) != 0;
    out.size = out.sizeKnown ? archive_entry_size(e) : 0;
    if (out.size < 0) out.size = 0;
    out.mtime = archive_entry_mtime_is_set(e) ? archive_entry_mtime(e) : 0;
    out.mode = static_cast<uint32_t>(archive_entry_perm(e));
    out.linkTarget.clear();
    out.encrypted = archive_entry_is_data_encrypted(e) != 0;
    if (const char* hard = archive_entry_hardlink(e)) {
        out.type = HostArchiveEntry::Type::HardLink;
        out.linkTarget = hard;
        if (!prefix.empty()) {
            std::string_view rest = hard;
            while (rest.substr(0, 2) == "./") rest.remove_prefix(2);
            out.linkTarget = prefix + std::string(rest);
        }
        return;
    }
    switch (archive_entry_filetype(e)) {
        case AE_IFREG: out.type = HostArchiveEntry::Type::File; break;
        case AE_IFDIR: out.type = HostArchiveEntry::Type::Directory; break;
        case AE_IFLNK: {
            out.type = HostArchiveEntry::Type::Symlink;
            const char* target = archive_entry_symlink_utf8(e);
            if (!target) target = archive_entry_symlink(e);
            if (target) out.linkTarget = target;
            break;
        }
        default: out.type = HostArchiveEntry::Type::Other; break;
    }
}

namespace {

// The inner tar's bytes, as the outer archive unpacks its member.
struct InnerFeed {
    struct archive* outer;
    std::string* block;
};

la_ssize_t ReadInner(struct archive* a, void* data, const void** buffer) {
    InnerFeed& f = *static_cast<InnerFeed*>(data);
    f.block->resize(kBlockSize);
    const la_ssize_t got = archive_read_data(f.outer, f.block->data(), f.block->size());
    if (got < 0) {
        archive_set_error(a, EIO, "%s", "the package is damaged");
        return ARCHIVE_FATAL;
    }
    *buffer = f.block->data();
    return got;
}

int CloseInnerFeed(struct archive*, void* data) {
    delete static_cast<InnerFeed*>(data);
    return ARCHIVE_OK;
}

}  // namespace

bool HostArchiveReader::OpenInner() {
    CloseInner();
    inner_ = archive_read_new();
    if (!inner_) return false;
    archive_read_support_filter_gzip(inner_);
    archive_read_support_filter_bzip2(inner_);
    archive_read_support_filter_lzma(inner_);
    archive_read_support_filter_xz(inner_);
    archive_read_support_filter_zstd(inner_);
    archive_read_support_format_tar(inner_);
    if (archive_read_open(inner_, new InnerFeed{a_, &innerBlock_}, nullptr, ReadInner, CloseInnerFeed) != ARCHIVE_OK) {
        CloseInner();
        return false;
    }
    return true;
}

void HostArchiveReader::CloseInner() {
    if (inner_) archive_read_free(inner_);
    inner_ = nullptr;
}

HostArchiveStep HostArchiveReader::Next(HostArchiveEntry& out) {
    if (!a_) return HostArchiveStep::Damaged;
    const Utf8Names names;
    struct archive_entry* e = nullptr;
    for (;;) {
        if (inner_) {
            const int rc = archive_read_next_header(inner_, &e);
            if (rc == ARCHIVE_OK || rc == ARCHIVE_WARN) {
                Fill(e, innerPrefix_, out);
                return HostArchiveStep::Entry;
            }
            const bool ended = rc == ARCHIVE_EOF;
            CloseInner();
            if (!ended) return HostArchiveStep::Damaged;
        }
        const int rc = archive_read_next_header(a_, &e);
        if (rc == ARCHIVE_EOF) return HostArchiveStep::End;
        if (rc == ARCHIVE_RETRY && ++retries_ <= kMaxRetries) continue;
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) return HostArchiveStep::Damaged;
        const char* raw = archive_entry_pathname(e);
        const std::string_view outerName = raw ? raw : "";
        // A Debian package is an ar archive whose first member says so.
        if (outerRead_++ == 0 && (archive_format(a_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_AR &&
            outerName == "debian-binary") {
            deb_ = true;
            continue;
        }
        if (deb_ && (outerName.substr(0, 11) == "control.tar" || outerName.substr(0, 8) == "data.tar")) {
            innerPrefix_ = outerName.substr(0, 7) == "control" ? kDebControlFolder : "";
            if (!OpenInner()) return HostArchiveStep::Damaged;
            continue;
        }
        Fill(e, {}, out);
        return HostArchiveStep::Entry;
    }
}

int64_t HostArchiveReader::ReadData(void* buf, size_t n) {
    if (!a_) return -1;
    const Utf8Names names;
    const la_ssize_t got = archive_read_data(inner_ ? inner_ : a_, buf, n);
    return got < 0 ? -1 : static_cast<int64_t>(got);
}

int HostArchiveReader::FilterCode() const {
    if (!a_) return ARCHIVE_FILTER_NONE;
    // A package's part is packed by the filter of its own tar.
    if (inner_)
        for (int i = 0; i < archive_filter_count(inner_); ++i)
            if (const int code = archive_filter_code(inner_, i); code != ARCHIVE_FILTER_NONE) return code;
    // Filter 0 is the one next to the format; an RPM's payload filter comes before the RPM one.
    const int count = archive_filter_count(a_);
    for (int i = 0; i < count; ++i) {
        const int code = archive_filter_code(a_, i);
        if (code != ARCHIVE_FILTER_NONE && code != ARCHIVE_FILTER_RPM) return code;
    }
    return ARCHIVE_FILTER_NONE;
}

std::string HostArchiveReader::ArchiverName() const {
    if (!a_) return "Unknown";
    bool rpm = false;
    for (int i = 0; i < archive_filter_count(a_); ++i)
        if (archive_filter_code(a_, i) == ARCHIVE_FILTER_RPM) rpm = true;
    if (rpm) return "RPM package";
    if (deb_) return "Debian package";
    const std::string filter = FilterName(FilterCode());
    const auto with = [&](std::string base) { return filter.empty() ? base : base + "+" + filter; };
    switch (archive_format(a_) & ARCHIVE_FORMAT_BASE_MASK) {
        case ARCHIVE_FORMAT_TAR: return with("Tar");
        case ARCHIVE_FORMAT_CPIO: return with("Cpio");
        case ARCHIVE_FORMAT_AR: return with("Ar");
        case ARCHIVE_FORMAT_ISO9660: return with("ISO 9660");
        default: break;
    }
    const std::string own = SelfPackingName(archive_format(a_));
    return own.empty() ? with("Archive") : own;
}

bool HostArchiveReader::StoredPlain() const {
    if (!a_ || FilterCode() != ARCHIVE_FILTER_NONE) return false;
    switch (archive_format(a_) & ARCHIVE_FORMAT_BASE_MASK) {
        case ARCHIVE_FORMAT_TAR:
        case ARCHIVE_FORMAT_CPIO:
        case ARCHIVE_FORMAT_AR:
        case ARCHIVE_FORMAT_ISO9660: return true;
        default: return false;
    }
}

std::string HostArchiveReader::MethodName() const {
    if (!a_) return {};
    if (const std::string filter = FilterName(FilterCode()); !filter.empty()) return filter;
    if (StoredPlain()) return "Stored";
    const std::string own = SelfPackingName(archive_format(a_));
    return own.empty() ? "Packed" : own;
}

std::string HostArchiveReader::ErrorText() const {
    const char* s = a_ ? archive_error_string(a_) : nullptr;
    return s ? s : "";
}

namespace {

// The first bytes of the formats and compressions this reader opens that say
// what a file is even when nothing after them can be read.
enum class Lead : uint8_t { None, Container, Compressed };

Lead LeadOf(ArchiveSource& src) {
    uint8_t b[8] = {};
    if (src.ReadAt(0, b, sizeof b) < static_cast<int64_t>(sizeof b)) return Lead::None;
    const auto is = [&](std::initializer_list<uint8_t> magic) { return std::equal(magic.begin(), magic.end(), b); };
    if (is({'7', 'z', 0xBC, 0xAF, 0x27, 0x1C}) || is({0xED, 0xAB, 0xEE, 0xDB})) return Lead::Container;
    if (is({0x1F, 0x8B}) || is({'B', 'Z', 'h'}) || is({0xFD, '7', 'z', 'X', 'Z', 0}) || is({0x28, 0xB5, 0x2F, 0xFD}) ||
        is({'L', 'Z', 'I', 'P'}) || is({0x04, 0x22, 0x4D, 0x18}))
        return Lead::Compressed;
    return Lead::None;
}

// A compressed stream that breaks before its start could be read: a cut
// archive (a whole one would have shown its format). A stream that unpacks
// cleanly, or far enough, is a compressed file of another kind.
bool BreaksEarly(ArchiveSource& src) {
    struct archive* a = archive_read_new();
    if (!a) return false;
    struct Feed {
        ArchiveSource* src = nullptr;
        uint64_t pos = 0;
        std::string block;
        ArchiveReadWatch watch;
        bool stopped = false;
    } feed;
    feed.src = &src;
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_lz4(a);
    archive_read_support_filter_zstd(a);
    archive_read_support_format_raw(a);
    archive_read_set_read_callback(a, ReadBlock<Feed>);
    archive_read_set_callback_data(a, &feed);
    bool broke = true;
    struct archive_entry* e = nullptr;
    if (archive_read_open1(a) == ARCHIVE_OK && archive_read_next_header(a, &e) == ARCHIVE_OK) {
        std::vector<char> buf(64 * 1024);
        const la_ssize_t got = archive_read_data(a, buf.data(), buf.size());
        broke = got < 0;
    }
    archive_read_free(a);
    return broke;
}

}  // namespace

bool IsHostArchive(ArchiveSource& src) {
    HostArchiveReader reader;
    if (!reader.Open(src)) {
        // Known by its first bytes but cut too early for any member to be read: a
        // damaged archive, which its listing says.
        switch (LeadOf(src)) {
            case Lead::Container: return true;
            case Lead::Compressed: return BreaksEarly(src);
            case Lead::None: return false;
        }
        return false;
    }
    HostArchiveEntry entry;
    switch (reader.Next(entry)) {
        // ZIP archives are the ZIP reader's; one it does not take (no central
        // directory) is no archive here either.
        case HostArchiveStep::Entry: return reader.ArchiverName() != "Zip";
        // Damage at the first member is still the archive its format says it is.
        case HostArchiveStep::Damaged: return reader.ArchiverName() != "Zip";
        case HostArchiveStep::End: return reader.ArchiverName() != "Tar";
    }
    return false;
}

}  // namespace wyn
