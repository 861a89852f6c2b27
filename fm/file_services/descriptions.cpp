#include "fm/file_services/descriptions.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fm/file_services/description_filter.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_replace_content.h"

namespace wyn {

bool IsDescriptionFile(std::string_view dosName) { return AsciiUpper(dosName) == kDescriptionFileName; }

namespace {

constexpr const char* kFileName = "descript.ion";
// Another run that rewrote the file meanwhile makes ours start over from its
// content; after this many turns the directory is too busy to wait for.
constexpr int kRewriteTurns = 16;

std::string TrimmedText(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// Directory with a trailing "\" and the file's DOS name in capitals.
bool SplitPath(const Dos& dos, std::string_view path, std::string& dir, std::string& key) {
    std::string full = dos.ExpandPath(path);
    if (full.size() > 127) full.resize(127);
    dir = DirOf(full);
    if (dir.empty()) return false;
    key = AsciiUpper(NameOf(full));
    return !key.empty();
}

// A file as its description lines name it: its directory, the key it is
// described under, and its alias's key when that is another one.
struct Described {
    std::string dir;
    std::string key;
    std::string aliasKey;
    std::unordered_set<std::string> Keys() const {
        std::unordered_set<std::string> keys{key};
        if (!aliasKey.empty()) keys.insert(aliasKey);
        return keys;
    }
    bool Names(const std::string& described) const {
        return described == key || (!aliasKey.empty() && described == aliasKey);
    }
};

// The file a DOS path names, found on the host for its host name (or named by
// hostName when it is gone).
bool Locate(const Dos& dos, std::string_view path, std::string_view hostName, Described& f) {
    std::string dosKey;
    if (!SplitPath(dos, path, f.dir, dosKey)) return false;
    f.key = dosKey;
    f.aliasKey.clear();
    DosDirEntry e;
    std::string dosName = dosKey, host(hostName);
    if (dos.GetEntry(f.dir + dosKey, e) == kDosOk) {
        dosName = e.name;
        if (host.empty()) host = e.hostName;
    }
    if (host.empty()) return true;
    f.key = DescriptionKey(dosName, host);
    if (f.key != AsciiUpper(dosName)) f.aliasKey = AsciiUpper(dosName);
    return true;
}

// The lines as they are in the file now, whatever a batch still holds for it.
TextLinesResult ReadLinesNow(const Dos& dos, std::string_view dirWithSlash, const LineSink& sink,
                             const std::function<bool()>& stop = {}) {
    return ReadTextLines(dos, std::string(dirWithSlash) + kFileName, CtrlZ::MarkAtEnd, sink, stop);
}

// Whether the description file has a line for key: kDosOk with found set, kDosFileNotFound
// when the directory has none; any other failure means it exists but cannot be
// read, and must not be replaced.
DosCode FindDescribedEntries(const Dos& dos, const std::string& dir, const std::unordered_set<std::string>& keys,
                             bool& found) {
    found = false;
    uint8_t attr = 0;
    const DosCode exists = dos.GetAttr(dir + kFileName, attr);
    if (exists == kDosFileNotFound || exists == kDosPathNotFound) return kDosFileNotFound;
    return ReadLinesNow(dos, dir, [&](std::string_view line) {
               found = keys.count(DescribedName(line)) > 0;
               return !found;
           }).code;
}

DosCode FindDescribedEntry(const Dos& dos, const Described& f, bool& found) {
    return FindDescribedEntries(dos, f.dir, f.Keys(), found);
}

// Gives the description file's bytes to feed a piece at a time, without the Ctrl-Z
// that may mark its end. Returns a DOS code.
DosCode StreamDescriptionFile(const Dos& dos, const std::string& path, const std::function<void(std::string_view)>& feed) {
    DosFile in;
    if (const DosCode rc = dos.Open(path, DosOpenMode::Read, in); rc != kDosOk) return rc;
    std::vector<char> buf(kTextLinesReadSize);
    bool heldMark = false;  // the last piece ended in a Ctrl-Z: a mark only if nothing follows
    for (;;) {
        size_t got = 0;
        if (const DosCode rc = in.Read(buf.data(), buf.size(), got); rc != kDosOk) return rc;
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
    explicit TempWriter(ContentReplacement& file) : file_(file) {}
    void Put(std::string_view bytes) {
        if (rc_ != kDosOk) return;
        buffer_.append(bytes);
        written_ += bytes.size();
        if (buffer_.size() >= kTextLinesReadSize) Drain();
    }
    // Writes what is gathered; the first failure on the way.
    DosCode Finish() {
        Drain();
        return rc_;
    }
    uint64_t Written() const { return written_; }

private:
    void Drain() {
        if (rc_ == kDosOk && !buffer_.empty()) rc_ = file_.Write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    ContentReplacement& file_;
    std::string buffer_;
    uint64_t written_ = 0;
    DosCode rc_ = kDosOk;
};

// Writes the new content of the description file, given by produce a piece at a
// time, beside it; it then takes the description file's place in one step
// (keeping its owner, mode and other names): a failure at any step leaves the
// original as it was. Another run that rewrote the file meanwhile makes this
// one start over from what it wrote, so neither loses the other's lines.
// Content that comes out empty deletes the file. A description file the user
// marked read-only is left alone.
// produce is told when it runs again: what it learnt of the file before may be stale.
DosCode RewriteDescriptionFile(const Dos& dos, const std::string& dir,
                               const std::function<DosCode(TempWriter&, bool again)>& produce) {
    const std::string target = dir + kFileName;
    for (int turn = 1;; ++turn) {
        uint8_t targetAttr = 0;
        const bool exists = dos.GetAttr(target, targetAttr) == kDosOk;
        if (exists && (targetAttr & kAttrReadOnly)) return kDosAccessDenied;
        const std::optional<std::string> host = dos.HostPath(target);
        if (!host) return kDosPathNotFound;
        ContentReplacement content(dos);
        if (const DosCode rc = content.Open(*host); rc != kDosOk) return rc;
        TempWriter writer(content);
        DosCode rc = produce(writer, turn > 1);
        if (const DosCode w = writer.Finish(); rc == kDosOk) rc = w;
        if (rc != kDosOk) return rc;  // the new content goes with content; the original is untouched
        if (writer.Written() == 0) {
            // Nothing left to describe: the file goes.
            content.Discard();
            return exists ? dos.Delete(target) : kDosOk;
        }
        ContentReplacement::Finishing how;
        how.durable = true;
        how.ifUnchanged = true;
        rc = content.Commit(how);
        if (rc == kDosEntryReplaced && turn < kRewriteTurns) continue;
        if (rc != kDosOk) return rc;
        // Keeps the attributes the old file had (system, say) and hides it.
        const uint8_t keep = exists ? (targetAttr & (kAttrSystem | kAttrArchive | kAttrShareable)) : kAttrArchive;
        // The descriptions are in place; a file system that refuses the attributes only shows the file.
        IgnoreError(dos.SetAttr(target, static_cast<uint8_t>(keep | kAttrHidden)));
        return kDosOk;
    }
}

// The other lines, trimmed, without any for the keys.
DosCode KeptLines(const Dos& dos, const std::string& dir, const std::unordered_set<std::string>& keys, TempWriter& out) {
    DescriptionLineFilter filter(keys, [&out](std::string_view b) { out.Put(b); });
    const DosCode rc = StreamDescriptionFile(dos, dir + kFileName, [&filter](std::string_view b) { filter.Feed(b); });
    filter.Finish();
    return rc;
}

// The file byte for byte, its last line ended.
DosCode AllLines(const Dos& dos, const std::string& dir, TempWriter& out) {
    EndedLinesCopy copy([&out](std::string_view b) { out.Put(b); });
    const DosCode rc = StreamDescriptionFile(dos, dir + kFileName, [&copy](std::string_view b) { copy.Feed(b); });
    copy.Finish();
    return rc;
}

// The entry line for a file: its name in small letters (a long name in its quotes as
// it is), a blank, the text (line breaks typed into it would split the entry in two),
// CR LF. "" for an empty text.
std::string EntryLine(const std::string& key, std::string_view text) {
    if (text.empty()) return {};
    std::string t(text.substr(0, kDescriptionLength));
    for (char& c : t)
        if (c == '\r' || c == '\n' || c == '\x1A') c = ' ';
    return (key.starts_with('"') ? key : AsciiLower(key)) + " " + t + "\r\n";
}

DosCode RemoveNow(const Dos& dos, const Described& f) {
    const std::string& dir = f.dir;
    bool found = false;
    const DosCode rc = FindDescribedEntry(dos, f, found);
    if (rc == kDosFileNotFound) return kDosOk;
    if (rc != kDosOk) return rc;
    if (!found) return kDosOk;
    return RewriteDescriptionFile(dos, dir, [&](TempWriter& out, bool again) {
        if (again && FindDescribedEntry(dos, f, found) == kDosFileNotFound) return kDosOk;  // nothing to keep
        return KeptLines(dos, dir, f.Keys(), out);
    });
}

DosCode SetNow(const Dos& dos, const Described& f, std::string_view text) {
    const std::string& dir = f.dir;
    const std::string& key = f.key;
    bool found = false;
    const DosCode rc = FindDescribedEntry(dos, f, found);
    if (rc != kDosOk && rc != kDosFileNotFound) return rc;  // there, but unreadable: never replaced
    if (text.empty() && !found) return kDosOk;
    const std::string line = EntryLine(key, text);
    bool hasFile = rc == kDosOk;
    return RewriteDescriptionFile(dos, dir, [&](TempWriter& out, bool again) {
        if (again) {
            const DosCode look = FindDescribedEntry(dos, f, found);
            if (look != kDosOk && look != kDosFileNotFound) return look;
            hasFile = look == kDosOk;
        }
        DosCode read = kDosOk;
        // Without an entry for the file the new line is only appended: the other lines stay byte for byte.
        if (hasFile) read = found ? KeptLines(dos, dir, f.Keys(), out) : AllLines(dos, dir, out);
        out.Put(line);
        return read;
    });
}

// A directory's gathered changes: each file's new line ("" drops it) in the order
// made; a later change of the same file moves it to the end, where a rewrite at
// that moment would have appended it.
struct DirChanges {
    std::vector<std::pair<std::string, std::string>> changes;  // key, line; a replaced change keeps key ""
    std::unordered_map<std::string, size_t> at;                 // key -> its live change
    std::unordered_set<std::string> aliasKeys;                  // lines of the changed files under their aliases
    std::optional<DosCode> readable;                            // the DOS code of opening it, once tried
    // A change met a line an earlier change appended: one at a time, that change
    // would have rewritten (and so trimmed) the other lines.
    bool metOwnLine = false;

    void Record(const std::string& key, const std::string& aliasKey, std::string line) {
        if (!aliasKey.empty()) aliasKeys.insert(aliasKey);
        if (const auto it = at.find(key); it != at.end()) {
            metOwnLine |= !changes[it->second].second.empty();
            changes[it->second].first.clear();
        }
        at[key] = changes.size();
        changes.emplace_back(key, std::move(line));
    }
    const std::string* Line(const std::string& key) const {
        const auto it = at.find(key);
        return it == at.end() ? nullptr : &changes[it->second].second;
    }
    bool AddsLines() const {
        for (const auto& [key, line] : changes)
            if (!key.empty() && !line.empty()) return true;
        return false;
    }
};

// Every gathered change of one directory in one rewrite, as the same calls one
// after another would have left the file: the lines of the changed files dropped
// (the others trimmed) and the new lines appended; without a dropped line the
// file is kept byte for byte and only appended to; without any change, untouched.
DosCode WriteChanges(const Dos& dos, const std::string& dir, const DirChanges& d) {
    std::unordered_set<std::string> keys;
    std::string added;
    for (const auto& [key, line] : d.changes) {
        if (key.empty()) continue;
        keys.insert(key);
        added += line;
    }
    if (keys.empty()) return kDosOk;
    keys.insert(d.aliasKeys.begin(), d.aliasKeys.end());
    uint8_t attr = 0;
    const DosCode exists = dos.GetAttr(dir + kFileName, attr);
    if (exists == kDosPathNotFound && added.empty()) return kDosOk;  // the directory went with its files
    bool hasFile = exists == kDosOk;
    if (!hasFile && exists != kDosFileNotFound && exists != kDosPathNotFound) return exists;
    bool found = false;
    if (hasFile) {
        const DosCode rc = FindDescribedEntries(dos, dir, keys, found);
        if (rc != kDosOk) return rc;  // there, but unreadable: never replaced
        found |= d.metOwnLine;
    }
    if (!found && added.empty()) return kDosOk;
    return RewriteDescriptionFile(dos, dir, [&](TempWriter& out, bool again) {
        if (again) {
            const DosCode look = FindDescribedEntries(dos, dir, keys, found);
            if (look != kDosOk && look != kDosFileNotFound) return look;
            hasFile = look == kDosOk;
            found |= hasFile && d.metOwnLine;
        }
        DosCode read = kDosOk;
        if (hasFile) read = found ? KeptLines(dos, dir, keys, out) : AllLines(dos, dir, out);
        out.Put(added);
        return read;
    });
}

// A directory's description texts by name, read whole once while a batch is
// open, and the file as it was then: trusted while it is unchanged, so that an
// operation looking up N files' descriptions reads the file once, not N times.
struct ReadTexts {
    struct stat st {};
    std::unordered_map<std::string, std::string> texts;  // the first line of a name counts
};

bool UnchangedSince(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

struct DescriptionBatch::Pending {
    const Dos* dos = nullptr;
    std::map<std::string, DirChanges> dirs;  // by DOS directory in capitals, with its "\\"
    std::unordered_map<std::string, ReadTexts> read;  // by the same key

    // The file's description from the texts read whole; nullopt when they cannot be had.
    std::optional<std::string> Text(const Described& f) {
        const std::string& dir = f.dir;
        const std::optional<std::string> host = dos->HostPath(dir + kFileName);
        if (!host) return std::string();  // no description file: no description
        struct stat st {};
        if (stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        ReadTexts& r = read[AsciiUpper(dir)];
        if (!UnchangedSince(r.st, st) || r.st.st_ino == 0) {
            r.texts.clear();
            const DosCode rc = ReadLinesNow(*dos, dir, [&r](std::string_view line) {
                                   r.texts.emplace(DescribedName(line), DescriptionText(line));
                                   return true;
                               }).code;
            if (rc != kDosOk) {
                read.erase(AsciiUpper(dir));
                return std::nullopt;
            }
            r.st = st;
        }
        auto it = r.texts.find(f.key);
        if (it == r.texts.end() && !f.aliasKey.empty()) it = r.texts.find(f.aliasKey);
        return it == r.texts.end() ? std::string() : it->second;
    }
};

namespace {

// The batch open on this thread. The description functions take only the DOS
// layer, as their callers (the copy engine, the tree walks) do; the batch is
// opened around a whole operation by whoever runs it.
thread_local DescriptionBatch::Pending* tOpenBatch = nullptr;

DescriptionBatch::Pending* OpenBatch(const Dos& dos) {
    return tOpenBatch != nullptr && tOpenBatch->dos == &dos ? tOpenBatch : nullptr;
}

// What a rewrite would refuse at once, checked when a change is gathered:
// kDosOk, kDosFileNotFound when the directory has no description file, or the
// code of a read-only (kDosAccessDenied) or unreadable file.
DosCode CheckRewritable(const Dos& dos, const std::string& dir, DirChanges& d) {
    uint8_t attr = 0;
    const DosCode exists = dos.GetAttr(dir + kFileName, attr);
    if (exists == kDosFileNotFound || exists == kDosPathNotFound) return kDosFileNotFound;
    if (exists != kDosOk) return exists;
    if (attr & kAttrReadOnly) return kDosAccessDenied;
    if (!d.readable) {
        DosFile f;
        d.readable = dos.Open(dir + kFileName, DosOpenMode::Read, f);
    }
    return *d.readable;
}

// Gathers a change (line "" drops the file's entry) when a batch is open and the
// rewrite would not be refused; false when it must be made at once.
bool Gather(const Dos& dos, const Described& f, std::string line) {
    DescriptionBatch::Pending* batch = OpenBatch(dos);
    if (batch == nullptr) return false;
    DirChanges& d = batch->dirs[AsciiUpper(f.dir)];
    const DosCode rc = CheckRewritable(dos, f.dir, d);
    if (rc != kDosOk && rc != kDosFileNotFound) return false;  // made at once, it reports the refusal as before
    if (line.empty() && rc == kDosFileNotFound && d.Line(f.key) == nullptr) return true;  // no line to drop
    d.Record(f.key, f.aliasKey, std::move(line));
    return true;
}

// The directory's gathered changes written before its lines are read whole.
void WriteGathered(const Dos& dos, std::string_view dirWithSlash) {
    DescriptionBatch::Pending* batch = OpenBatch(dos);
    if (batch == nullptr || batch->dirs.empty()) return;
    std::string dir, key;
    if (!SplitPath(dos, std::string(dirWithSlash) + "X", dir, key)) return;
    const auto it = batch->dirs.find(AsciiUpper(dir));
    if (it == batch->dirs.end()) return;
    IgnoreError(WriteChanges(dos, dir, it->second));  // a failure keeps the file as it was, as a rewrite at once would
    batch->dirs.erase(it);
}

}  // namespace

DescriptionBatch::DescriptionBatch(const Dos& dos) {
    if (OpenBatch(dos) != nullptr) return;
    pending_ = std::make_unique<Pending>();
    pending_->dos = &dos;
    previous_ = tOpenBatch;
    tOpenBatch = pending_.get();
}

DescriptionBatch::~DescriptionBatch() {
    // A batch that ends without Finish (an operation left early) writes what it
    // gathered; a directory it could not write keeps its file as it was, as a
    // rewrite at once would have, and no one is left to tell.
    IgnoreError(Finish());
}

std::vector<std::string> DescriptionBatch::Finish(const std::function<bool(const std::string&, DosCode)>& retry) {
    std::vector<std::string> failed;
    if (!pending_ || tOpenBatch != pending_.get()) return failed;
    tOpenBatch = previous_;  // what is written from here on is written at once
    const Dos& dos = *pending_->dos;
    bool linesKept = true;
    for (const bool adding : {true, false}) {
        for (const auto& [dir, changes] : pending_->dirs) {
            if (changes.AddsLines() != adding) continue;
            if (!adding && !linesKept) continue;  // stale lines stay on purpose
            DosCode rc = kDosOk;
            do {
                ClearHostError();
                rc = WriteChanges(dos, dir, changes);
            } while (rc != kDosOk && retry && retry(dir, rc));
            if (rc == kDosOk) continue;
            failed.push_back(dir);
            if (adding) linesKept = false;
        }
    }
    pending_.reset();
    return failed;
}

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

namespace {

// Where the name of a line ends: the blank after a quoted name, else the first blank.
size_t NameEnd(std::string_view line) {
    if (line.starts_with('"')) {
        const size_t close = line.find('"', 1);
        if (close != std::string_view::npos && close > 1 && close + 1 < line.size() && line[close + 1] == ' ')
            return close + 1;
    }
    return line.find(' ');
}

}  // namespace

std::string DescribedName(std::string_view line) {
    const size_t blank = NameEnd(line);
    if (blank == std::string_view::npos) return {};
    if (line.starts_with('"') && blank >= 2 && line[blank - 1] == '"') return std::string(line.substr(0, blank));
    return AsciiUpper(line.substr(0, blank));
}

std::string DescriptionKey(std::string_view dosName, std::string_view hostName) {
    if (hostName.empty() || AsciiUpper(hostName) == AsciiUpper(dosName) ||
        hostName.find_first_of("\"\r\n\x1A") != std::string_view::npos)
        return AsciiUpper(dosName);
    return "\"" + std::string(hostName) + "\"";
}

std::string DescriptionText(std::string_view line) {
    const size_t blank = NameEnd(line);
    if (blank == std::string_view::npos) return {};
    std::string text(line.substr(blank + 1));
    if (text.size() > kDescriptionLength) text.resize(kDescriptionLength);
    text = TrimmedText(text);
    return text.empty() ? " " : text;
}

TextLinesResult ReadDescriptionLines(const Dos& dos, std::string_view dirWithSlash, const LineSink& sink,
                                     const std::function<bool()>& stop) {
    WriteGathered(dos, dirWithSlash);
    return ReadLinesNow(dos, dirWithSlash, sink, stop);
}

std::vector<std::string> ReadDescriptionFile(const Dos& dos, std::string_view dirWithSlash) {
    std::vector<std::string> lines;
    // A missing or unreadable file has no lines, as the contract says.
    IgnoreError(ReadDescriptionLines(dos, dirWithSlash, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    }));
    return lines;
}

std::string GetDescription(const Dos& dos, std::string_view path) {
    Described f;
    if (!Locate(dos, path, {}, f)) return {};
    if (DescriptionBatch::Pending* batch = OpenBatch(dos)) {
        if (const auto it = batch->dirs.find(AsciiUpper(f.dir)); it != batch->dirs.end())
            if (const std::string* line = it->second.Line(f.key))
                return line->empty() ? std::string() : DescriptionText(line->substr(0, line->size() - 2));
        if (std::optional<std::string> text = batch->Text(f)) return *text;
    }
    std::string found;
    // Up to the first line for the file; a failure on the way means no description.
    IgnoreError(ReadLinesNow(dos, f.dir, [&](std::string_view line) {
        if (!f.Names(DescribedName(line))) return true;
        found = DescriptionText(line);
        return false;
    }));
    return found;
}

DosCode RemoveDescription(const Dos& dos, std::string_view path, std::string_view hostName) {
    Described f;
    if (!Locate(dos, path, hostName, f)) return kDosOk;
    if (Gather(dos, f, {})) return kDosOk;
    return RemoveNow(dos, f);
}

DosCode RemoveErasedDescriptions(const Dos& dos, std::string_view dirWithSlash, const std::vector<ErasedName>& erased) {
    if (erased.empty()) return kDosOk;
    std::string dir, unused;
    if (!SplitPath(dos, std::string(dirWithSlash) + "X", dir, unused)) return kDosOk;
    DirChanges own;
    DescriptionBatch::Pending* batch = OpenBatch(dos);
    DirChanges& changes = batch ? batch->dirs[AsciiUpper(dir)] : own;
    DosCode check = kDosOk;
    if (batch) {
        check = CheckRewritable(dos, dir, changes);
        // Refused at once (read-only, unreadable): the lines stay, as one rewrite per file would leave them.
        if (check != kDosOk && check != kDosFileNotFound) return check;
    }
    for (const ErasedName& e : erased) {
        Described f;
        f.dir = dir;
        const std::string dosKey = AsciiUpper(e.dosName);
        f.key = DescriptionKey(e.dosName, e.hostName);
        if (f.key != dosKey) f.aliasKey = dosKey;
        // Without a description file only a line this batch gathered can name it.
        if (check == kDosFileNotFound && changes.Line(f.key) == nullptr) continue;
        changes.Record(f.key, f.aliasKey, {});
    }
    return batch ? kDosOk : WriteChanges(dos, dir, own);
}

DosCode SetDescription(const Dos& dos, std::string_view path, std::string_view text) {
    Described f;
    if (!Locate(dos, path, {}, f)) return kDosPathNotFound;
    if (Gather(dos, f, EntryLine(f.key, text))) return kDosOk;
    return SetNow(dos, f, text);
}

}  // namespace wyn
