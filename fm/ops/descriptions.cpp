#include "fm/ops/descriptions.h"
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

// The whole description file. kDosFileNotFound when the directory has none;
// any other failure means it exists but cannot be read, and must not be replaced.
int ReadAll(const Dos& dos, const std::string& path, std::string& out) {
    out.clear();
    uint8_t attr = 0;
    const int exists = dos.GetAttr(path, attr);
    if (exists == kDosFileNotFound || exists == kDosPathNotFound) return kDosFileNotFound;
    DosFile f;
    if (int rc = dos.Open(path, DosOpenMode::Read, f); rc != kDosOk) return rc;
    char buf[8192];
    for (;;) {
        size_t got = 0;
        if (int rc = f.Read(buf, sizeof buf, got); rc != kDosOk) return rc;
        out.append(buf, got);
        if (got < sizeof buf) return kDosOk;
    }
}

// Puts new content in place of the description file: written completely to the
// temporary file first, then swapped in, so a failure at any step leaves the
// original as it was. Empty content deletes the file. A description file the
// user marked read-only is left alone.
int WriteDescriptionFile(const Dos& dos, const std::string& dir, const std::string& bytes) {
    const std::string target = dir + kFileName;
    const std::string temp = dir + kTempName;
    uint8_t targetAttr = 0;
    const bool exists = dos.GetAttr(target, targetAttr) == kDosOk;
    if (exists && (targetAttr & kAttrReadOnly)) return kDosAccessDenied;
    if (bytes.empty()) return exists ? dos.Delete(target) : kDosOk;

    // A temporary file left by an interrupted rewrite is only ever a partial copy.
    uint8_t tempAttr = 0;
    if (dos.GetAttr(temp, tempAttr) == kDosOk) {
        // Best effort: if it stays, CreateNew below fails and reports it.
        IgnoreError(dos.SetAttr(temp, 0));
        IgnoreError(dos.Delete(temp));
    }
    {
        DosFile f;
        int rc = dos.CreateNew(temp, 0, f);
        if (rc != kDosOk) return rc;
        rc = f.Write(bytes.data(), bytes.size());
        if (rc == kDosOk) rc = f.Flush();
        const int closeRc = f.Close();
        if (rc == kDosOk) rc = closeRc;
        if (rc != kDosOk) {
            IgnoreError(dos.Delete(temp));  // our own partial copy; the error that matters is rc
            return rc;
        }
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

// The lines that stay when every line for key is dropped: trimmed, empty ones left out.
std::string KeptLines(std::string_view bytes, const std::string& key, bool& found) {
    std::string out;
    found = false;
    for (const std::string& line : SplitDescriptionLines(bytes)) {
        if (DescribedName(line) == key) {
            found = true;
            continue;
        }
        std::string t = Trim(line);
        if (t.empty()) continue;
        out += t;
        out += "\r\n";
    }
    return out;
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
    std::string bytes;
    const int rc = ReadAll(dos, dir + kFileName, bytes);
    if (rc == kDosFileNotFound) return kDosOk;
    if (rc != kDosOk) return rc;
    bool found = false;
    const std::string kept = KeptLines(bytes, key, found);
    if (!found) return kDosOk;
    return WriteDescriptionFile(dos, dir, kept);
}

int SetDescription(const Dos& dos, std::string_view path, std::string_view text) {
    std::string dir, key;
    if (!SplitPath(dos, path, dir, key)) return kDosPathNotFound;
    std::string bytes;
    const int rc = ReadAll(dos, dir + kFileName, bytes);
    if (rc != kDosOk && rc != kDosFileNotFound) return rc;  // there, but unreadable: never replaced
    bool found = false;
    std::string content;
    if (rc == kDosOk) {
        const std::string kept = KeptLines(bytes, key, found);
        if (found) {
            content = kept;
        } else {
            // Without an entry for the file the new line is only appended: the other lines stay byte for byte.
            content = bytes;
            if (!content.empty() && content.back() == '\x1A') content.pop_back();
            if (!content.empty() && content.back() != '\n' && content.back() != '\r') content += "\r\n";
        }
    }
    if (text.empty() && !found) return kDosOk;
    if (!text.empty()) {
        // A line break typed into the text would split the entry in two.
        std::string t(text.substr(0, kDescriptionLength));
        for (char& c : t)
            if (c == '\r' || c == '\n' || c == '\x1A') c = ' ';
        content += AsciiLower(key) + " " + t + "\r\n";
    }
    return WriteDescriptionFile(dos, dir, content);
}

}  // namespace wyn
