#include "fm/panels/archive_panel.h"
#include "platform/ascii_case.h"

#include <map>
#include <set>
#include <vector>

#include "fm/archive/archive_detect.h"
#include "fm/archive/archive_members.h"
#include "fm/panels/panel_reader.h"
#include "fm/panels/sort_engine.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_read_file.h"

namespace wyn {

namespace {

// One member as the panel lists it.
struct Member {
    std::string path;  // stored path, "/" already turned into "\"
    bool directory = false;
    uint8_t attr = 0;
    uint32_t time = 0;
    int64_t size = 0;
    std::optional<std::string> description;
};

std::vector<Member> ReadMembers(ArchiveFormat format, ArchiveSource& src) {
    std::vector<Member> out;
    for (ArchiveMember& a : ReadArchiveMembers(format, src)) {
        Member m;
        m.path = a.DosPath();
        m.directory = a.directory;
        m.attr = a.attr;
        m.time = a.time;
        m.size = a.size;
        m.description = std::move(a.description);
        // An ARJ comment may run to many lines; the panel keeps the start of it.
        if (format == ArchiveFormat::Arj && m.description) m.description = m.description->substr(0, 40);
        out.push_back(std::move(m));
    }
    return out;
}

// Moving between an archive's folders reads the panel again: the members of the last
// archive read are kept while its file stays the same version, so it is not parsed again.
struct ArchiveRead {
    std::string host;
    HostFileVersion version;
    ArchiveFormat format = ArchiveFormat::None;
    std::vector<Member> members;
};

ArchiveRead& LastArchiveRead() {
    static ArchiveRead last;
    return last;
}

// The format and members of the archive at a host path (none when it cannot be read).
void ReadArchive(const std::string& host, ArchiveFormat& format, std::vector<Member>& members) {
    const std::optional<HostFileVersion> version = HostFileVersionOf(host);
    ArchiveRead& last = LastArchiveRead();
    if (version && last.host == host && last.version == *version) {
        format = last.format;
        members = last.members;
        return;
    }
    HostFileSource src;
    if (src.Open(host) != kDosOk) return;
    format = FormatOfKind(ClassifyArchive(host, src));
    members = ReadMembers(format, src);
    if (version && !version->recent) last = ArchiveRead{host, *version, format, members};
}

}  // namespace

ArchiveKind ClassifyPanelFile(const Dos& dos, const std::string& dosPath) {
    const std::optional<std::string> host = dos.HostPath(dosPath);
    if (!host) return kNotArchive;
    HostFileSource src;
    if (src.Open(*host) != kDosOk) return kNotArchive;
    return ClassifyArchive(*host, src);
}

int ReadArchivePanel(const Dos& dos, Panel& panel) {
    FreePanelList(panel);

    std::vector<Member> members;
    ArchiveFormat format = ArchiveFormat::None;
    if (const std::optional<std::string> host = dos.HostPath(panel.path + panel.rememberedName))
        ReadArchive(*host, format, members);

    const bool flat = format == ArchiveFormat::Lzh;
    const bool lowerNames = format == ArchiveFormat::Zip || format == ArchiveFormat::Arj;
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

    for (Member& m : members) {
        std::string path = m.path;
        // A stored path ending in "\" names a directory: it is listed as one (below), not as a member.
        if (!path.empty() && path.back() == '\\') {
            m.directory = true;
            while (!path.empty() && path.back() == '\\') path.pop_back();
        }
        if (path.empty()) continue;
        const size_t slash = path.rfind('\\');
        const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (flat) {
            if (m.directory) continue;
            FileEntry e;
            e.attr = m.attr;
            e.time = m.time;
            e.size = m.size;
            e.name = name;
            if (!dir.empty()) e.description = dir;
            add(std::move(e));
            continue;
        }
        if (m.directory) {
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
        e.description = std::move(m.description);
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
        add(std::move(e));
    }

    panel.Recount();
    if (!panel.entries.empty()) panel.topIndex = panel.cursor = 1;
    return panel.truncated ? kSortTooMany : kSortOk;
}

}  // namespace wyn
