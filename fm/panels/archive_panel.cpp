#include "fm/panels/archive_panel.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <set>
#include <unordered_map>
#include <vector>

#include "fm/archive/archive_detect.h"
#include "fm/archive/archive_members.h"
#include "fm/archive/member_aliases.h"
#include "fm/archive/member_key.h"
#include "fm/panels/panel_reader.h"
#include "fm/panels/sort_engine.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_read_file.h"

namespace wyn {

namespace {

// One member as the panel lists it.
struct Member {
    std::string stored;  // the name as the archive stores it
    std::string hostPath;  // the same as host text, when it is not the stored bytes (a UTF-8 ZIP name)
    std::string path;  // stored path, "/" already turned into "\\" (DOS names for a host archive)
    bool directory = false;
    uint8_t attr = 0;
    uint32_t time = 0;
    int64_t size = 0;
    std::optional<std::string> description;
    std::optional<std::string> hostName;  // the stored last level, when the path holds an alias of it
};

// Moving between an archive's folders reads the panel again: the members of the last
// archive read are kept while its file stays the same version, so it is not parsed again.
struct ArchiveRead {
    std::string host;
    HostFileVersion version;
    ArchiveFormat format = ArchiveFormat::None;
    ArchiveListStatus status = ArchiveListStatus::Ok;
    std::vector<Member> members;
    // Host archives: the real name of each aliased directory, by its upper-case DOS path.
    std::map<std::string, std::string> directoryHostNames;
};

void TakeMembers(ArchiveListing& listing, ArchiveFormat format, ArchiveRead& out) {
    out.members.reserve(listing.members.size());
    for (ArchiveMember& a : listing.members) {
        Member m;
        m.stored = a.storedName;
        m.path = a.DosPath();
        m.directory = a.directory;
        m.attr = a.attr;
        m.time = a.time;
        m.size = a.size;
        m.description = std::move(a.description);
        // An ARJ comment may run to many lines; the panel keeps the start of it.
        if (format == ArchiveFormat::Arj && m.description) m.description = m.description->substr(0, 40);
        m.hostPath = a.hostPath.value_or("");
        if (format == ArchiveFormat::Host || a.hostPath) {
            // Each DOS level stands for the stored level (as host text) at the same place.
            const std::vector<std::string_view> stored = MemberPathLevels(a.hostPath ? *a.hostPath : a.storedName);
            std::string dos = m.path;
            if (!dos.empty() && dos.back() == '\\') dos.pop_back();
            size_t from = 0;
            for (size_t i = 0; i < stored.size(); ++i) {
                size_t end = dos.find('\\', from);
                if (end == std::string::npos) end = dos.size();
                const std::string level = dos.substr(from, end - from);
                if (level != stored[i]) {
                    if (i + 1 == stored.size() && !m.directory) m.hostName = std::string(stored[i]);
                    else out.directoryHostNames.emplace(AsciiUpper(dos.substr(0, end)), std::string(stored[i]));
                }
                from = end + 1;
            }
        }
        out.members.push_back(std::move(m));
    }
}

ArchiveRead& LastArchiveRead() {
    static ArchiveRead last;
    return last;
}

// The archive at a host path, read or taken from the last read (an empty read when
// it cannot be opened).
const ArchiveRead& ReadArchive(const std::string& host, const ArchiveReadWatch& watch = {}) {
    const std::optional<HostFileVersion> version = HostFileVersionOf(host);
    ArchiveRead& last = LastArchiveRead();
    if (version && last.host == host && last.version == *version) return last;
    static ArchiveRead fresh;
    fresh = ArchiveRead{};
    HostFileSource src;
    if (src.Open(host) == kDosOk) {
        const ArchiveKind kind = ClassifyArchive(host, src);
        fresh.format = FormatOfKind(kind);
        ArchiveListing listing = ReadArchiveListing(kind, src, watch);
        fresh.status = listing.status;
        TakeMembers(listing, fresh.format, fresh);
    }
    // A reading the user stopped is no listing to keep.
    if (!version || version->recent || fresh.status == ArchiveListStatus::Stopped) return fresh;
    fresh.host = host;
    fresh.version = *version;
    last = std::move(fresh);
    return last;
}

const ArchiveRead* ReadPanelArchive(const Dos& dos, const std::string& dosPath, const ArchiveReadWatch& watch = {}) {
    const std::optional<std::string> host = dos.HostPath(dosPath);
    if (!host) return nullptr;
    return &ReadArchive(*host, watch);
}

}  // namespace

ArchiveListStatus ArchivePanelStatus(const Dos& dos, const std::string& dosPath, const ArchiveReadWatch& watch) {
    const ArchiveRead* read = ReadPanelArchive(dos, dosPath, watch);
    return read ? read->status : ArchiveListStatus::Ok;
}

ArchiveKind ClassifyPanelFile(const Dos& dos, const std::string& dosPath) {
    const std::optional<std::string> host = dos.HostPath(dosPath);
    if (!host) return kNotArchive;
    HostFileSource src;
    if (src.Open(*host) != kDosOk) return kNotArchive;
    return ClassifyArchive(*host, src);
}

int ReadArchivePanel(const Dos& dos, Panel& panel) {
    FreePanelList(panel);

    const ArchiveRead* read = ReadPanelArchive(dos, panel.path + panel.rememberedName);
    if (!read) return kSortOk;
    const std::vector<Member>& members = read->members;
    const ArchiveFormat format = read->format;

    const bool flat = format == ArchiveFormat::Lzh;
    const bool lowerNames = format == ArchiveFormat::Zip || format == ArchiveFormat::Arj || format == ArchiveFormat::Host;
    std::vector<std::string> directories;  // collected, upper case, each once, in the order met
    std::set<std::string> seen;
    std::map<std::string, uint32_t> storedDirectories;  // directory members: upper-case path -> time
    auto collect = [&](const std::string& dir) {
        if (!dir.empty() && seen.insert(dir).second) directories.push_back(dir);
    };
    auto add = [&](FileEntry e) {
        if (panel.Count() >= kMaxPanelEntries) {
            panel.truncated = true;
            return;
        }
        panel.entries.push_back(std::move(e));
    };

    std::unordered_map<std::string, int> copies;  // members met so far by their key
    for (const Member& m : members) {
        const int copy = copies[MemberKey(m.stored)]++;
        std::string path = m.path;
        bool directory = m.directory;
        // A stored path ending in "\" names a directory: it is listed as one (below), not as a member.
        if (!path.empty() && path.back() == '\\') {
            directory = true;
            while (!path.empty() && path.back() == '\\') path.pop_back();
        }
        if (path.empty()) continue;
        const size_t slash = path.rfind('\\');
        const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (flat) {
            if (directory) continue;
            FileEntry e;
            e.attr = m.attr;
            e.time = m.time;
            e.size = m.size;
            e.name = name;
            e.copy = static_cast<uint8_t>(std::min(copy, 255));
            if (!dir.empty()) e.description = dir;
            add(std::move(e));
            continue;
        }
        if (directory) {
            collect(AsciiUpper(path));
            storedDirectories.emplace(AsciiUpper(path), m.time);
            continue;
        }
        collect(AsciiUpper(dir));
        if ((dir.empty() ? std::string() : AsciiUpper(dir) + "\\") != panel.archivePath) continue;
        FileEntry e;
        e.attr = static_cast<uint8_t>(m.attr & ~kAttrDirectory);
        e.time = m.time;
        e.size = m.size;
        e.name = lowerNames ? AsciiLower(name) : name;
        e.description = m.description;
        e.hostName = m.hostName;
        e.copy = static_cast<uint8_t>(std::min(copy, 255));
        add(std::move(e));
    }

    // Subdirectories of the directory shown: the next element of each collected path below it.
    std::set<std::string> listed;
    for (const std::string& dir : directories) {
        const std::string withSlash = dir + "\\";
        if (withSlash.size() <= panel.archivePath.size() || withSlash.compare(0, panel.archivePath.size(), panel.archivePath) != 0)
            continue;
        const std::string rest = withSlash.substr(panel.archivePath.size());
        const std::string next = rest.substr(0, rest.find('\\'));
        if (next.empty() || !listed.insert(next).second) continue;
        FileEntry e;
        e.attr = kAttrDirectory;
        e.name = next;
        // A directory known only from its members' paths has no time (0: shown blank).
        if (auto stored = storedDirectories.find(panel.archivePath + next); stored != storedDirectories.end())
            e.time = stored->second;
        if (auto real = read->directoryHostNames.find(panel.archivePath + next); real != read->directoryHostNames.end())
            e.hostName = real->second;
        add(std::move(e));
    }

    panel.Recount();
    if (!panel.entries.empty()) panel.topIndex = panel.cursor = 1;
    return panel.truncated ? kSortTooMany : kSortOk;
}

}  // namespace wyn

namespace wyn {

std::vector<std::string> ArchivePanelMembers(const Dos& dos, const Panel& panel, const std::vector<const FileEntry*>& entries,
                                             std::vector<bool>* matched, int64_t* totalSize,
                                             std::vector<std::string>* hostPaths) {
    std::vector<std::string> names;
    if (totalSize) *totalSize = 0;
    if (matched) matched->assign(entries.size(), false);
    const ArchiveRead* read = ReadPanelArchive(dos, panel.path + panel.rememberedName);
    if (!read) return names;
    // What each entry stands for, by upper-case DOS path: files, and directories by their contents too.
    std::unordered_map<std::string, std::vector<size_t>> wanted, wantedDirs;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileEntry* e = entries[i];
        // A flat (LZH) panel shows a member's directory as its description.
        std::string want = AsciiUpper(panel.archivePath + e->name);
        if (read->format == ArchiveFormat::Lzh && e->description && !e->description->empty())
            want = AsciiUpper(*e->description + "\\" + e->name);
        wanted[want].push_back(i);
        if (e->IsDirectory()) wantedDirs[want].push_back(i);
    }
    auto take = [&](const std::vector<size_t>& who) {
        if (matched)
            for (size_t i : who) (*matched)[i] = true;
    };
    for (const Member& m : read->members) {
        std::string path = AsciiUpper(m.path);
        if (!path.empty() && path.back() == '\\') path.pop_back();
        bool hit = false;
        if (const auto it = wanted.find(path); it != wanted.end()) {
            take(it->second);
            hit = true;
        }
        for (size_t at = path.find('\\'); !wantedDirs.empty() && at != std::string::npos; at = path.find('\\', at + 1)) {
            if (const auto it = wantedDirs.find(path.substr(0, at)); it != wantedDirs.end()) {
                take(it->second);
                hit = true;
            }
        }
        if (!hit) continue;
        names.push_back(m.stored);
        if (hostPaths) hostPaths->push_back(m.hostPath.empty() ? m.stored : m.hostPath);
        if (totalSize) *totalSize += m.size;
    }
    return names;
}

}  // namespace wyn
