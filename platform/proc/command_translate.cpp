#include "platform/proc/command_translate.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"

namespace wyn {
namespace {

bool SafeShellChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

std::string UpperExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : DosUpper(name.substr(dot + 1));
}

std::string NormalizeDir(std::string_view d) {
    std::string s(d);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// "WYNCOPY.EXE" beside the programs -> the executable "wyncopy"/"WynCopy" there.
std::optional<std::string> SiblingTool(const std::string& hostPath, std::string_view programHostDir) {
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || programHostDir.empty()) return std::nullopt;
    const std::string dir = slash == 0 ? "/" : hostPath.substr(0, slash);
    const std::string name = hostPath.substr(slash + 1);
    const std::string ext = UpperExtension(name);
    if (ext != "EXE" && ext != "COM" && ext != "BAT") return std::nullopt;
    if (NormalizeDir(dir) != NormalizeDir(programHostDir)) return std::nullopt;
    if (access(hostPath.c_str(), F_OK) == 0) return std::nullopt;  // a real file of that name wins
    const std::string stem = name.substr(0, name.rfind('.'));
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (struct dirent* e = readdir(d)) {
        if (!DosNamesEqual(e->d_name, stem)) continue;
        const std::string full = JoinHostPath(dir, e->d_name);
        struct stat st {};
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) {
            if (!found || std::string_view(e->d_name) == stem) found = full;
        }
    }
    closedir(d);
    return found;
}

// A DOS path with a drive or a backslash; nullopt when it is not one we can place.
std::optional<std::string> TranslatePath(const Dos& dos, std::string_view word, bool command,
                                         std::string_view programHostDir) {
    const bool drive = HasDrivePrefix(word);
    if (drive && !dos.DriveExists(word[0])) return std::nullopt;
    DosPathParts parts = SplitDosPath(dos.ExpandPath(word));
    if (!parts.components.empty() && HasWildcards(parts.components.back())) {
        const std::string pattern = parts.components.back();
        parts.components.pop_back();
        for (const std::string& c : parts.components)
            if (HasWildcards(c)) return std::nullopt;
        const auto dir = dos.HostPath(JoinDosPath(parts.drive, parts.components));
        if (!dir) return std::nullopt;
        std::string q = ShellQuote(*dir);
        if (q.empty() || q.back() != '/') q += '/';
        return q + GlobFromDosPattern(pattern);
    }
    if (auto host = dos.HostPath(word)) {
        if (command)
            if (auto tool = SiblingTool(*host, programHostDir)) return ShellQuote(*tool);
        return ShellQuote(*host);
    }
    if (!drive) return std::nullopt;
    // The folders do not exist (yet): still never hand the DOS text to the shell raw.
    std::string host = dos.DriveRoot(parts.drive);
    for (const std::string& c : parts.components) host = JoinHostPath(host, HostTextFromCp437(c));
    return ShellQuote(host);
}

// An 8.3 alias the Dos layer made up for a host name that is no DOS name ("LONGFI~1.TXT"):
// the host name it stands for; nullopt for any other word.
std::optional<std::string> AliasHostName(const Dos& dos, std::string_view word) {
    if (HasWildcards(word)) return std::nullopt;
    DosDirEntry e;
    if (dos.GetEntry(word, e) != kDosOk || e.hostName.empty()) return std::nullopt;
    // Typed as the alias itself, not as the host name (which the lookup also takes).
    if (!DosNamesEqual(word, e.name) || HostTextFromCp437(e.name) == e.hostName) return std::nullopt;
    return e.hostName;
}

std::string TranslateWord(const Dos& dos, std::string_view word, bool command, std::string_view programHostDir,
                          const ProgramStandIn& standIn) {
    const std::string asUtf8 = HostTextFromCp437(word);
    // Host-style paths ("./configure", "/usr/bin", switches like /W) and the dot names are the user's own.
    if (word.empty() || word == "." || word == ".." ||
        (!HasDrivePrefix(word) && word.find('/') != std::string_view::npos))
        return asUtf8;
    if (HasDrivePrefix(word) || word.find('\\') != std::string_view::npos) {
        if (auto t = TranslatePath(dos, word, command, programHostDir)) return *t;
        return asUtf8;
    }
    if (command && standIn)
        if (const std::optional<std::vector<std::string>> words = standIn(word)) {
            std::string call;
            for (const std::string& w : *words) call += (call.empty() ? "" : " ") + ShellQuote(w);
            return call;
        }
    // A plain word is the user's text whatever files exist; only an alias names a host file
    // the shell could not find under the text typed.
    if (const std::optional<std::string> host = AliasHostName(dos, word)) {
        // A file called like a switch is passed as a path, so no program takes it for one.
        if ((*host)[0] == '-') return "./" + ShellQuote(*host);
        return ShellQuote(*host);
    }
    return asUtf8;
}

}  // namespace

bool IsCommandWordBreak(char c) { return c == ' ' || c == '\t' || c == '<' || c == '>' || c == '|'; }

bool HasDrivePrefix(std::string_view w) {
    return w.size() >= 2 && w[1] == ':' && ((w[0] >= 'A' && w[0] <= 'Z') || (w[0] >= 'a' && w[0] <= 'z'));
}

std::string ShellQuote(std::string_view s) {
    bool safe = !s.empty();
    for (char c : s)
        if (!SafeShellChar(c)) safe = false;
    if (safe) return std::string(s);
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

bool HoldsShellSyntax(std::string_view name) {
    if (!name.empty() && (name.front() == '#' || name.front() == '~')) return true;
    for (char c : name)
        if (std::string_view(" \t\n\r\"'`$&;|<>()*?[]{}!^").find(c) != std::string_view::npos) return true;
    return false;
}

std::string GlobFromDosPattern(std::string_view pattern) {
    if (pattern == "*.*") return "*";
    std::string out;
    for (char c : HostTextFromCp437(pattern)) {
        if (c == '*' || c == '?') {
            out += c;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const char up = DosUpperChar(c);
            const char low = static_cast<char>(up + 32);
            out += std::string("[") + low + up + "]";
        } else if (SafeShellChar(c) || static_cast<unsigned char>(c) >= 0x80) {
            out += c;
        } else {
            out += '\\';
            out += c;
        }
    }
    return out;
}

std::optional<std::string> ProgramHostPath(const Dos& dos, std::string_view dosPath, std::string_view programHostDir) {
    // A Linux path that names a file ("/home/ann/bin/saver.sh") is that very file; only
    // otherwise is a leading "/" a DOS path from the drive's root.
    if (!dosPath.empty() && dosPath[0] == '/') {
        std::string host = HostTextFromCp437(dosPath);
        struct stat st {};
        if (stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return host;
    }
    const auto host = dos.HostPath(dosPath);
    if (!host) return std::nullopt;
    if (auto tool = SiblingTool(*host, programHostDir)) return tool;
    return host;
}

std::optional<std::vector<std::string>> CommandWords(const Dos& dos, std::string_view cmd, std::string_view programHostDir,
                                                     const ProgramStandIn& standIn) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < cmd.size()) {
        if (cmd[i] == ' ' || cmd[i] == '\t') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < cmd.size() && cmd[end] != ' ' && cmd[end] != '\t') ++end;
        const std::string_view word = cmd.substr(i, end - i);
        i = end;
        const std::string asUtf8 = HostTextFromCp437(word);
        // Without a shell its syntax would reach the program as text: such a command
        // only runs as a command line.
        if (HoldsShellSyntax(asUtf8)) return std::nullopt;
        const bool dosPath = HasDrivePrefix(word) || word.find('\\') != std::string_view::npos;
        if (words.empty()) {
            if (auto program = standIn ? standIn(word) : std::nullopt; program && !program->empty()) {
                words = std::move(*program);
                continue;
            }
            if (dosPath) {
                const auto program = ProgramHostPath(dos, word, programHostDir);
                if (!program) return std::nullopt;
                words.push_back(*program);
                continue;
            }
        } else if (dosPath) {
            if (const auto host = dos.HostPath(word)) {
                words.push_back(*host);
                continue;
            }
        }
        words.push_back(asUtf8);
    }
    if (words.empty()) return std::nullopt;
    return words;
}

std::string TranslateCommand(const Dos& dos, std::string_view cmd, std::string_view programHostDir,
                             const ProgramStandIn& standIn) {
    std::string out;
    bool commandPos = true;
    size_t i = 0;
    while (i < cmd.size()) {
        if (IsCommandWordBreak(cmd[i])) {
            if (cmd[i] == '|') commandPos = true;
            out += cmd[i++];
            continue;
        }
        size_t end = i;
        while (end < cmd.size() && !IsCommandWordBreak(cmd[end])) ++end;
        out += TranslateWord(dos, cmd.substr(i, end - i), commandPos, programHostDir, standIn);
        commandPos = false;
        i = end;
    }
    return out;
}

}  // namespace wyn
