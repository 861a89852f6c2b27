#include "fm/panels/panel_reader.h"
#include "platform/ascii_case.h"

#include <new>
#include <unordered_map>

#include "fm/file_services/descriptions.h"
#include "fm/file_services/shown_path.h"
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
    panel.shownPath = options.hostNames ? ShownPath(dos, panel.path) : std::string();
    panel.shownPathOf = options.hostNames ? panel.path : std::string();
    // ".." is no entry of the directory: a limit of N lists N entries and "..".
    SortEngine<FileEntry> sorter(
        static_cast<size_t>(options.maxEntries) + 1, 27,
        [key = options.sortKey, host = options.hostNames](const FileEntry& a, const FileEntry& b) {
            return EntryLess(key, a, b, host);
        },
        options.memoryBudget);

    DosFindState find;
    // A directory the memory cannot name whole is listed as far as it can be.
    const DosCode found = dos.FindFirst(panel.path + "*.*", 0x3F, find, true);
    bool more = found == kDosOk;
    if (more) dos.KeepListedNames(panel.isLeft ? 0 : 1, find);
    panel.readError = found == kDosOk || found == kDosNoMoreFiles || found == kDosFileNotFound ? kDosOk : found;
    DosFaults& faults = dos.Faults();
    int released = 0;  // entries other than ".."
    bool memoryShort = false;
    // The heap may refuse the list at any entry (a name, the list's block): the
    // panel then shows the entries it holds, marked as not the whole directory.
    try {
        // One block of the directory's size: growing it step by step would need
        // the old and the new block at once, half again the list's memory.
        if (more) sorter.Reserve(find.Remaining());
        DosDirEntry d;
        while (more && dos.FindNext(find, d) == kDosOk) {
            FileEntry e;
            e.attr = d.attr;
            e.time = static_cast<uint32_t>(d.stamp.date) << 16 | d.stamp.time;
            e.size = static_cast<int64_t>(d.size);
            e.link = d.symlink;
            const bool up = d.name == "..";
            if (up) {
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
                // One entry past the limit: only now is the list known not to be whole.
                if (released == options.maxEntries) {
                    panel.truncated = true;
                    break;
                }
            }
            // Esc ends a long listing with what it has read (the poll looks at the
            // keyboard by the clock, however fast the entries come).
            if (options.stopListing && options.stopListing()) {
                panel.truncated = true;
                break;
            }
            if (faults.RefuseGrowth()) throw std::bad_alloc();
            if (!sorter.Release(std::move(e))) {
                panel.truncated = true;
                break;
            }
            if (!up) ++released;
        }
    } catch (const std::bad_alloc&) {
        memoryShort = true;
    }
    if (find.Partial() || found == kDosInsufficientMemory) memoryShort = true;
    if (memoryShort) panel.truncated = true;
    int status = sorter.Finish(panel.entries);
    if (memoryShort) status = kSortNoMemory;
    if (status == kSortOk && panel.truncated) status = kSortTooMany;
    panel.Recount();
    panel.topIndex = panel.cursor = panel.entries.empty() ? 0 : 1;
    if (panel.entries.empty()) return status;

    // Descriptions: the first line naming an entry gives its text (the rest of the line).
    // The file is read once as a stream, only the entries' own texts are kept, and the
    // reading ends when every entry has its text or the user stops it. The entries are
    // looked up by name only once the file gives a line: most directories have none.
    std::unordered_map<std::string, FileEntry*> waiting;
    size_t undescribed = 0;
    bool named = false;
    const LineSink take = [&](std::string_view line) {
        if (!named) {
            named = true;
            waiting.reserve(panel.entries.size());
            for (FileEntry& e : panel.entries) {
                if (e.name == "..") continue;
                ++undescribed;
                // A long name's own line, and the line under its alias that older files have.
                if (e.hostName) waiting.emplace(DescriptionKey(e.name, *e.hostName), &e);
                waiting.emplace(AsciiUpper(e.name), &e);
            }
        }
        const std::string name = DescribedName(line);
        if (name.empty()) return true;
        const auto it = waiting.find(name);
        if (it != waiting.end()) {
            FileEntry* e = it->second;
            if (!e->description) {
                e->description = std::string(line.substr(name.size() + 1));
                --undescribed;
            }
            waiting.erase(it);
        }
        return undescribed > 0;
    };
    // No file, a failed read, Esc or no memory for the texts: the entries simply
    // have no (more) texts.
    try {
        IgnoreError(ReadDescriptionLines(dos, panel.path, take, options.stop));
    } catch (const std::bad_alloc&) {
    }
    return status;
}

}  // namespace wyn
