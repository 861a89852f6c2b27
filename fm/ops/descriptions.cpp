#include "fm/ops/descriptions.h"

#include "platform/dos.h"
#include "platform/dos_read.h"
#include "platform/dos_replace.h"

namespace wyn {

namespace {

constexpr const char* kFileName = "descript.ion";
constexpr const char* kTempName = "descript.)$(";

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

std::string Lower(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return u;
}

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
    key = Upper(full.substr(slash + 1));
    return !key.empty();
}

bool ReadAll(const Dos& dos, const std::string& path, std::string& out) {
    std::optional<std::string> bytes = ReadWholeDosFile(dos, path);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

// Writes the lines to the temporary file, then puts it in place of the description
// file; the original stays untouched until the new one is complete.
int WriteDescriptionFile(const Dos& dos, const std::string& dir, const std::vector<std::string>& lines) {
    const std::string target = dir + kFileName;
    const std::string temp = dir + kTempName;
    if (lines.empty()) {
        uint8_t attr = 0;
        if (dos.GetAttr(target, attr) == kDosOk) {
            dos.SetAttr(target, 0);
            return dos.Delete(target);
        }
        return kDosOk;
    }
    uint8_t oldAttr = 0;
    if (dos.GetAttr(temp, oldAttr) == kDosOk) {
        dos.SetAttr(temp, 0);
        dos.Delete(temp);
    }
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    {
        DosFile f;
        int rc = dos.CreateNew(temp, 0, f);
        if (rc != kDosOk) return rc;
        rc = f.Write(bytes.data(), bytes.size());
        if (rc == kDosOk) rc = f.Flush();
        const int closeRc = f.Close();
        if (rc == kDosOk) rc = closeRc;
        if (rc != kDosOk) {
            dos.Delete(temp);
            return rc;
        }
    }
    const int rc = ReplaceFile(dos, temp, target);
    if (rc != kDosOk) {
        dos.Delete(temp);
        return rc;
    }
    dos.SetAttr(target, kAttrHidden | kAttrArchive);
    return kDosOk;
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
    return Upper(line.substr(0, blank));
}

std::string DescriptionText(std::string_view line) {
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    std::string text(line.substr(blank + 1));
    if (text.size() > kDescriptionLength) text.resize(kDescriptionLength);
    text = Trim(text);
    return text.empty() ? " " : text;
}

std::vector<std::string> ReadDescriptionFile(const Dos& dos, std::string_view dirWithSlash) {
    std::string bytes;
    if (!ReadAll(dos, std::string(dirWithSlash) + kFileName, bytes)) return {};
    return SplitDescriptionLines(bytes);
}

std::string GetDescription(const Dos& dos, std::string_view path) {
    std::string dir, key;
    if (!SplitPath(dos, path, dir, key)) return {};
    for (const std::string& line : ReadDescriptionFile(dos, dir))
        if (DescribedName(line) == key) return DescriptionText(line);
    return {};
}

int RemoveDescription(const Dos& dos, std::string_view path) {
    std::string dir, key;
    if (!SplitPath(dos, path, dir, key)) return kDosOk;
    std::string bytes;
    if (!ReadAll(dos, dir + kFileName, bytes)) return kDosOk;
    const std::vector<std::string> lines = SplitDescriptionLines(bytes);
    bool found = false;
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (DescribedName(line) == key) {
            found = true;
            continue;
        }
        std::string t = Trim(line);
        if (!t.empty()) kept.push_back(std::move(t));
    }
    if (!found) return kDosOk;
    return WriteDescriptionFile(dos, dir, kept);
}

int SetDescription(const Dos& dos, std::string_view path, std::string_view text) {
    std::string dir, key;
    if (!SplitPath(dos, path, dir, key)) return kDosPathNotFound;
    std::string bytes;
    std::vector<std::string> kept;
    bool found = false;
    if (ReadAll(dos, dir + kFileName, bytes)) {
        for (const std::string& line : SplitDescriptionLines(bytes)) {
            if (DescribedName(line) == key) {
                found = true;
                continue;
            }
            std::string t = Trim(line);
            if (!t.empty()) kept.push_back(std::move(t));
        }
    }
    if (text.empty() && !found) return kDosOk;
    if (!text.empty()) kept.push_back(Lower(key) + " " + std::string(text.substr(0, kDescriptionLength)));
    return WriteDescriptionFile(dos, dir, kept);
}

}  // namespace wyn
