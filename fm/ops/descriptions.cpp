#include "fm/ops/descriptions.h"

#include <vector>

#include "fm/ops/description_filter.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"

namespace wyn {

namespace {

constexpr const char* kFileName = "descript.ion";
constexpr const char* kTempName = "descript.)$(";

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// Directory with a trailing "\" and the file's key (name.ext in capitals).
bool SplitPath(const Dos& dos, std::string_view path, std::string& dir, std::string& key) {
    std::string full = dos.ExpandPath(path);
    if (full.size() > 127) full.resize(127);
    const size_t slash = full.rfind('\\');
    if (slash == std::string::npos) return false;
    dir = full.substr(0, slash + 1);
    key = AsciiUpper(full.substr(slash + 1));
    return !key.empty();
}

// Whether the description file has a line for key: kDosOk with found set, kDosFileNotFound
// when the directory has none; any other failure means it exists but cannot be
// read, and must not be replaced.
int FindEntry(const Dos& dos, const std::string& dir, const std::string& key, bool& found) {
    found = false;
    uint8_t attr = 0;
    const int exists = dos.GetAttr(dir + kFileName, attr);
    if (exists == kDosFileNotFound || exists == kDosPathNotFound) return kDosFileNotFound;
    return ReadDescriptionLines(dos, dir, [&](std::string_view line) {
        found = DescribedName(line) == key;
        return !found;
    });
}

// Gives the description file's bytes to feed a piece at a time, without the Ctrl-Z
// that may mark its end. Returns a DOS code.
int StreamDescriptionFile(const Dos& dos, const std::string& path, const std::function<void(std::string_view)>& feed) {
    DosFile in;
    if (const int rc = dos.Open(path, DosOpenMode::Read, in); rc != kDosOk) return rc;
    std::vector<char> buf(kTextLinesReadSize);
    bool heldMark = false;  // the last piece ended in a Ctrl-Z: a mark only if nothing follows
    for (;;) {
        size_t got = 0;
        if (const int rc = in.Read(buf.data(), buf.size(), got); rc != kDosOk) return rc;
        if (got == 0) break;
        if (heldMark) feed("\x1A");
        heldMark = buf[got - 1] == '\x1A';
        feed(std::string_view(buf.data(), heldMark ? got - 1 : got));
        if (got < buf.size()) break;
    }
    return kDosOk;
}

// The new description file as it is written: pieces gathered into large writes.
class TempWriter {
public:
    explicit TempWriter(DosFile& file) : file_(file) {}
    void Put(std::string_view bytes) {
        if (rc_ != kDosOk) return;
        buffer_.append(bytes);
        written_ += bytes.size();
        if (buffer_.size() >= kTextLinesReadSize) Drain();
    }
    // Writes what is gathered; the first failure on the way.
    int Finish() {
        Drain();
        return rc_;
    }
    uint64_t Written() const { return written_; }

private:
    void Drain() {
        if (rc_ == kDosOk && !buffer_.empty()) rc_ = file_.Write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    DosFile& file_;
    std::string buffer_;
    uint64_t written_ = 0;
    int rc_ = kDosOk;
};

// Writes the new content of the description file, given by produce a piece at a
// time, to the temporary file, which then takes the description file's place in
// one step: a failure at any step leaves the original as it was. Content that
// comes out empty deletes the file. A description file the user marked
// read-only is left alone.
int RewriteDescriptionFile(const Dos& dos, const std::string& dir, const std::function<int(TempWriter&)>& produce) {
    const std::string target = dir + kFileName;
    const std::string temp = dir + kTempName;
    uint8_t targetAttr = 0;
    const bool exists = dos.GetAttr(target, targetAttr) == kDosOk;
    if (exists && (targetAttr & kAttrReadOnly)) return kDosAccessDenied;

    // A temporary file left by an interrupted rewrite is only ever a partial copy.
    uint8_t tempAttr = 0;
    if (dos.GetAttr(temp, tempAttr) == kDosOk) {
        // Best effort: if it stays, CreateNew below fails and reports it.
        IgnoreError(dos.SetAttr(temp, 0));
        IgnoreError(dos.Delete(temp));
    }
    uint64_t written = 0;
    {
        DosFile f;
        int rc = dos.CreateNew(temp, 0, f);
        if (rc != kDosOk) return rc;
        TempWriter writer(f);
        rc = produce(writer);
        if (const int w = writer.Finish(); rc == kDosOk) rc = w;
        if (rc == kDosOk) rc = f.Flush();
        const int closeRc = f.Close();
        if (rc == kDosOk) rc = closeRc;
        if (rc != kDosOk) {
            IgnoreError(dos.Delete(temp));  // our own partial copy; the error that matters is rc
            return rc;
        }
        written = writer.Written();
    }
    if (written == 0) {
        // Nothing left to describe: the file goes, and the empty copy with it.
        const int rc = exists ? dos.Delete(target) : kDosOk;
        IgnoreError(dos.Delete(temp));  // empty; a later rewrite removes it first anyway
        return rc;
    }
    if (const int rc = ReplaceFile(dos, temp, target); rc != kDosOk) {
        IgnoreError(dos.Delete(temp));  // our own copy; the original is untouched
        return rc;
    }
    // Keeps the attributes the old file had (system, say) and hides it.
    const uint8_t keep = exists ? (targetAttr & (kAttrSystem | kAttrArchive | kAttrShareable)) : kAttrArchive;
    // The descriptions are in place; a file system that refuses the attributes only shows the file.
    IgnoreError(dos.SetAttr(target, static_cast<uint8_t>(keep | kAttrHidden)));
    return kDosOk;
}

// The other lines, trimmed, without any for key.
int KeptLines(const Dos& dos, const std::string& dir, const std::string& key, TempWriter& out) {
    DescriptionLineFilter filter(key, [&out](std::string_view b) { out.Put(b); });
    const int rc = StreamDescriptionFile(dos, dir + kFileName, [&filter](std::string_view b) { filter.Feed(b); });
    filter.Finish();
    return rc;
}

// The file byte for byte, its last line ended.
int AllLines(const Dos& dos, const std::string& dir, TempWriter& out) {
    EndedLinesCopy copy([&out](std::string_view b) { out.Put(b); });
    const int rc = StreamDescriptionFile(dos, dir + kFileName, [&copy](std::string_view b) { copy.Feed(b); });
    copy.Finish();
    return rc;
}

}  // namespace

std::vector<std::string> SplitDescriptionLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string cur;
    bool pending = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(std::move(cur));
            cur.clear();
            pending = false;
        } else if (c == '\x1A' && i + 1 == bytes.size()) {
            break;  // a DOS end-of-file mark
        } else {
            cur.push_back(c);
            pending = true;
        }
    }
    if (pending) lines.push_back(std::move(cur));
    return lines;
}

std::string DescribedName(std::string_view line) {
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    return AsciiUpper(line.substr(0, blank));
}

std::string DescriptionText(std::string_view line) {
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    std::string text(line.substr(blank + 1));
    if (text.size() > kDescriptionLength) text.resize(kDescriptionLength);
    text = Trim(text);
    return text.empty() ? " " : text;
}

int ReadDescriptionLines(const Dos& dos, std::string_view dirWithSlash, const LineSink& sink,
                         const std::function<bool()>& stop) {
    return ReadTextLines(dos, std::string(dirWithSlash) + kFileName, CtrlZ::MarkAtEnd, sink, stop);
}

std::vector<std::string> ReadDescriptionFile(const Dos& dos, std::string_view dirWithSlash) {
    std::vector<std::string> lines;
    IgnoreError(ReadDescriptionLines(dos, dirWithSlash, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    }));
    return lines;
}

std::string GetDescription(const Dos& dos, std::string_view path) {
    std::string dir, key;
    if (!SplitPath(dos, path, dir, key)) return {};
    std::string found;
    // Up to the first line for the file; a failure on the way means no description.
    IgnoreError(ReadDescriptionLines(dos, dir, [&](std::string_view line) {
        if (DescribedName(line) != key) return true;
        found = DescriptionText(line);
        return false;
    }));
    return found;
}

int RemoveDescription(const Dos& dos, std::string_view path) {
    std::string dir, key;
    if (!SplitPath(dos, path, dir, key)) return kDosOk;
    bool found = false;
    const int rc = FindEntry(dos, dir, key, found);
    if (rc == kDosFileNotFound) return kDosOk;
    if (rc != kDosOk) return rc;
    if (!found) return kDosOk;
    return RewriteDescriptionFile(dos, dir, [&](TempWriter& out) { return KeptLines(dos, dir, key, out); });
}

int SetDescription(const Dos& dos, std::string_view path, std::string_view text) {
    std::string dir, key;
    if (!SplitPath(dos, path, dir, key)) return kDosPathNotFound;
    bool found = false;
    const int rc = FindEntry(dos, dir, key, found);
    if (rc != kDosOk && rc != kDosFileNotFound) return rc;  // there, but unreadable: never replaced
    if (text.empty() && !found) return kDosOk;
    std::string line;
    if (!text.empty()) {
        // A line break typed into the text would split the entry in two.
        std::string t(text.substr(0, kDescriptionLength));
        for (char& c : t)
            if (c == '\r' || c == '\n' || c == '\x1A') c = ' ';
        line = AsciiLower(key) + " " + t + "\r\n";
    }
    const bool hasFile = rc == kDosOk;
    return RewriteDescriptionFile(dos, dir, [&](TempWriter& out) {
        int read = kDosOk;
        // Without an entry for the file the new line is only appended: the other lines stay byte for byte.
        if (hasFile) read = found ? KeptLines(dos, dir, key, out) : AllLines(dos, dir, out);
        out.Put(line);
        return read;
    });
}

}  // namespace wyn
