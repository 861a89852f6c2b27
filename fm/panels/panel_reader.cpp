#include "fm/panels/panel_reader.h"
#include "platform/ascii_case.h"

#include <unordered_map>

#include "fm/files/descriptions.h"
#include "fm/panels/mask_match.h"
#include "fm/panels/sort_engine.h"
#include "fm/panels/sort_keys.h"
#include "platform/dos/dos.h"

namespace wyn {

void FreePanelList(Panel& panel) {
    if (!panel.IsListMode()) return;
    panel.entries.clear();
    panel.entries.shrink_to_fit();
    panel.topIndex = panel.cursor = panel.selectedCount = 0;
    panel.selectedBytes = panel.totalBytes = 0;
    panel.truncated = false;
}

int ReadDirectoryPanel(const Dos& dos, Panel& panel, const ReadOptions& options) {
    if (panel.path.empty() || panel.path.back() != '\\') panel.path += '\\';
    FreePanelList(panel);
    panel.readError = kDosOk;
    SortEngine<FileEntry> sorter(
        static_cast<size_t>(options.maxEntries), 27,
        [key = options.sortKey](const FileEntry& a, const FileEntry& b) { return EntryLess(key, a, b); },
        options.memoryBudget);

    DosFindState find;
    const DosCode found = dos.FindFirst(panel.path + "*.*", 0x3F, find);
    bool more = found == kDosOk;
    // One block of the directory's size: growing it step by step would need
    // the old and the new block at once, half again the list's memory.
    if (more) sorter.Reserve(find.Remaining());
    panel.readError = found == kDosOk || found == kDosNoMoreFiles || found == kDosFileNotFound ? kDosOk : found;
    DosDirEntry d;
    int released = 0;
    while (more && dos.FindNext(find, d) == kDosOk) {
        FileEntry e;
        e.attr = d.attr;
        e.time = static_cast<uint32_t>(d.stamp.date) << 16 | d.stamp.time;
        e.size = static_cast<int64_t>(d.size);
        e.link = d.symlink;
        if (d.name == "..") {
            e.attr = 0x10;
            e.name = "..";
        } else {
            if ((d.attr & kAttrHidden) && !options.showHidden) continue;
            if (d.attr & kAttrDirectory) {
                if (d.name == ".") continue;
                e.name = AsciiUpper(d.name);
            } else if (d.attr & kAttrVolume) {
                continue;
            } else {
                if (!MaskMatches(options.includeMask, d.name) || MaskMatches(options.excludeMask, d.name)) continue;
                e.name = AsciiLower(d.name);
            }
            if (d.hostName != e.name) e.hostName = d.hostName;
            e.device = d.device;
            e.inode = d.inode;
        }
        // Entries past the limit are dropped, and a list the memory cannot hold is
        // not shown; either way the panel shows that it is not the whole directory.
        if (released == options.maxEntries || !sorter.Release(std::move(e))) {
            panel.truncated = true;
            break;
        }
        ++released;
    }
    const int status = sorter.Finish(panel.entries);
    panel.Recount();
    panel.topIndex = panel.cursor = panel.entries.empty() ? 0 : 1;
    if (panel.entries.empty()) return status == kSortOk && panel.truncated ? kSortTooMany : status;

    // Descriptions: the first line naming an entry gives its text (the rest of the line).
    // The file is read once as a stream, only the entries' own texts are kept, and the
    // reading ends when every entry has its text or the user stops it. The entries are
    // looked up by name only once the file gives a line: most directories have none.
    std::unordered_map<std::string, FileEntry*> waiting;
    bool named = false;
    const LineSink take = [&](std::string_view line) {
        if (!named) {
            named = true;
            waiting.reserve(panel.entries.size());
            for (FileEntry& e : panel.entries)
                if (e.name != "..") waiting.emplace(AsciiUpper(e.name), &e);
        }
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return true;
        const auto it = waiting.find(AsciiUpper(line.substr(0, blank)));
        if (it != waiting.end()) {
            it->second->description = std::string(line.substr(blank + 1));
            waiting.erase(it);
        }
        return !waiting.empty();
    };
    // No file, a failed read or Esc: the entries simply have no (more) texts.
    IgnoreError(ReadDescriptionLines(dos, panel.path, take, options.stop));
    return status == kSortOk && panel.truncated ? kSortTooMany : status;
}

}  // namespace wyn
