/*
 * Moves the active panel between directories, drives and archive folders, and carries the panels'
 * state across the re-reads that follow. A move is bracketed. SavePanelState first captures both
 * panels' top, cursor and selected names into an extended-memory block, recorded in the session
 * record. The change then edits the panel's path or archive path, and RereadPanels frees and
 * re-reads both panels. Finally RestorePanelState puts the names back on each panel whose state
 * key still matches. The commands return an OpResult naming what to redraw, a message to show, or
 * a file to run.
 */
#include "fm/operation_support/panel_ops.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <unordered_set>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/archive/archive_kind.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/saved_panel_state.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_names.h"
#include "platform/mem/xms.h"

namespace wyn {

namespace {

// Size, in KB, of the extended-memory block asked for both saved states; the right panel's state
// is written kBlockSize bytes into it.
constexpr uint32_t kStateBlockKb = 33;
constexpr size_t kMaxPathLength = 80;  // a panel path lives in a String[80]
constexpr size_t kMaxArchivePathLength = 4096;  // PATH_MAX: deeper, no extraction could write it

// ASCII case is ignored and the lengths must match, so "readme.txt" equals "README.TXT" but not
// "README.TX".
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// Gives the 1-based index of the entry, or 0 when the name is empty or not found. The first pass
// compares panel names. The second converts the name from CP437 to host text and compares it with
// each entry's host name through DosNamesEqual.
int FindEntry(const Panel& p, std::string_view name) {
    if (name.empty()) return 0;
    for (int i = 0; i < p.Count(); ++i)
        if (SameName(p.entries[static_cast<size_t>(i)].name, name)) return i + 1;
    // A long name (typed in the Long names mode) is its entry's host name.
    const std::string host = HostTextFromCp437(name);
    for (int i = 0; i < p.Count(); ++i)
        if (DosNamesEqual(p.entries[static_cast<size_t>(i)].HostName(), host)) return i + 1;
    return 0;
}

// A name as a saved state holds it: cut to its 12 characters, so a longer name (an
// archive member's) is the first entry that begins with them.
int FindSavedName(const Panel& p, std::string_view saved) {
    // An exact match wins. Only a saved name of the full kNameMax length can be a cut one, so a
    // shorter name that failed to match is not there.
    if (const int exact = FindEntry(p, saved)) return exact;
    if (saved.size() < SavedPanelState::kNameMax) return 0;
    for (int i = 0; i < p.Count(); ++i) {
        const std::string& name = p.entries[static_cast<size_t>(i)].name;
        if (name.size() > saved.size() && SameName(std::string_view(name).substr(0, saved.size()), saved)) return i + 1;
    }
    return 0;
}

bool IsBrief(const Panel& p) { return p.mode == kPanelBrief; }

void PlaceOn(Panel& p, int index) {
    PanelPosition pos = p.Position();
    PlaceCursor(pos, index, p.VisibleLines(), IsBrief(p));
    p.SetPosition(pos);
}

// A panel that is not in a list mode, or is empty, gives a state with present false, which
// ApplyState ignores. topIndex is 1-based and range-checked before its name is taken.
SavedPanelState CaptureState(const Panel& p) {
    SavedPanelState s;
    if (!p.IsListMode() || p.entries.empty()) return s;
    s.present = true;
    s.path = PanelStateKey(p);
    if (p.topIndex >= 1 && p.topIndex <= p.Count()) s.topName = p.entries[static_cast<size_t>(p.topIndex - 1)].name;
    if (const FileEntry* e = p.Current()) s.cursorName = e->name;
    if (p.selectedCount > 0)
        for (const FileEntry& e : p.entries)
            if (e.selected) s.selected.push_back(e.name);
    return s;
}

bool ApplyState(Panel& p, const SavedPanelState& s) {
    // The panel's current key, cut to 79 characters, must equal the saved path. A panel now
    // showing another directory gets nothing and is reported as unchanged.
    if (!s.present || !p.IsListMode() || PanelStateKey(p).substr(0, 79) != s.path) return false;
    if (!s.selected.empty()) {
        // Selected names are matched exactly here, case included, and only on entries the panel
        // lets be marked.
        const std::unordered_set<std::string> names(s.selected.begin(), s.selected.end());
        for (FileEntry& e : p.entries)
            if (p.Markable(e) && names.count(e.name)) p.Select(e, true);
    }
    // Top and cursor both start on the saved top name, and the cursor then moves to its own saved
    // name from that top.
    if (const int top = FindSavedName(p, s.topName)) p.topIndex = p.cursor = top;
    if (const int cur = FindSavedName(p, s.cursorName)) PlaceOn(p, cur);
    // Clamped last, so a top carried over from a longer listing stays in range.
    PanelPosition pos = p.Position();
    ClampPosition(pos, p.VisibleLines(), IsBrief(p));
    p.SetPosition(pos);
    return true;
}

// Runs a change of place between a save and a restore of the panel state, so
// selections survive where the directory stays the same.
template <typename F>
void Bracketed(OpContext& ctx, F&& change) {
    SavePanelState(ctx);
    change();
    RestorePanelState(ctx);
}

// The redraw set most moves of place return: both panels, the info line and the prompt.
constexpr unsigned kAfterMove = kRefreshPanels | kRefreshInfoLine | kRefreshPrompt;

}  // namespace

// The DOS current drive and directory follow the active panel. A root is made
// current too (not only its drive), so a command typed next runs where the panel shows.
void ChangeToPanelDirectory(Dos& dos, const std::string& path) {
    // Needs at least "X:" plus a character, as "C:\" does; anything else leaves DOS where it was.
    if (path.size() < 3 || path[1] != ':') return;
    // A panel path that has gone leaves the current directory where it was;
    // the re-read that follows shows the user what is there.
    IgnoreError(dos.SelectDrive(path[0]));
    // The trailing backslash is dropped except at a root: "C:\DOS\" becomes "C:\DOS", and "C:\"
    // stays as it is.
    IgnoreError(dos.ChangeDir(path.size() > 3 ? path.substr(0, path.size() - 1) : path));
}

std::string PanelStateKey(const Panel& panel) {
    // The folder, the archive's name and the path inside it, so "C:\ARC\" + "A.ZIP" + ":\" +
    // "SUB\" gives "C:\ARC\A.ZIP:\SUB\". A state saved in another archive or folder then fails to
    // match.
    if (panel.mode == kPanelArchive) return panel.path + panel.rememberedName + ":\\" + panel.archivePath;
    return panel.path;
}

ReadOptions PanelReadOptions(const ConfigRecord& config, const Panel& panel) {
    ReadOptions o;
    o.showHidden = config.ShowHiddenFiles != 0;
    o.includeMask = config.IncludeMask;
    o.excludeMask = config.ExcludeMask;
    o.sortKey = panel.isLeft ? config.LeftSortKey : config.RightSortKey;
    o.hostNames = panel.longNames;
    return o;
}

// Archive panels are read without the configured masks or sort; other modes that are not lists
// read nothing and give 0. The stop callback serves both as the read's stop and as its listing's
// stop.
int ReadPanel(const Dos& dos, Panel& panel, const ConfigRecord& config, const std::function<bool()>& stop) {
    if (panel.mode == kPanelArchive) return ReadArchivePanel(dos, panel);
    if (!panel.IsListMode()) return 0;
    ReadOptions options = PanelReadOptions(config, panel);
    options.stop = options.stopListing = stop;
    return ReadDirectoryPanel(dos, panel, options);
}

// Both lists are freed first. Only the active panel moves the DOS current directory, after it has
// been read.
void RereadPanels(OpContext& ctx) {
    Panel& active = ctx.active;
    Panel& other = ctx.other;
    FreePanelList(active);
    FreePanelList(other);
    if (active.IsListMode()) {
        ReadPanel(ctx.dos, active, ctx.config, ctx.stop);
        ChangeToPanelDirectory(ctx.dos, active.path);
    }
    if (other.IsListMode()) ReadPanel(ctx.dos, other, ctx.config, ctx.stop);
}

void SavePanelState(OpContext& ctx) {
    const Panel& a = ctx.active;
    const Panel& b = ctx.other;
    SessionRecord& s = ctx.session;
    ExtendedMemory* xms = ctx.xms;
    // A state saved earlier and never restored would otherwise keep its block for ever.
    if (s.savedStateFlag == SessionRecord::kStateSaved && xms && xms->ValidHandle(s.savedStateHandle))
        xms->Free(s.savedStateHandle);
    // Cleared before anything can fail, so any early return below leaves nothing recorded as
    // saved.
    s.savedStateFlag = SessionRecord::kNothingSaved;
    s.savedStateHandle = 0;
    if (!xms || !xms->Present()) return;
    // The block is laid out by side, not by which panel is active: left at offset 0, right at
    // kBlockSize. If both or neither panel is the left one, the active panel is taken as left.
    const Panel& left = b.isLeft && !a.isLeft ? b : a;
    const Panel& right = &left == &a ? b : a;
    SavedPanelState leftState = CaptureState(left), rightState = CaptureState(right);
    const std::vector<uint8_t> lb = leftState.Encode();
    const std::vector<uint8_t> rb = rightState.Encode();
    uint16_t handle = 0;
    // A failed allocation leaves the session record saying nothing is saved.
    if (xms->Allocate(kStateBlockKb, handle) != kXmsOk) return;
    if (xms->Write(handle, 0, lb.data(), static_cast<uint32_t>(lb.size())) != kXmsOk ||
        xms->Write(handle, SavedPanelState::kBlockSize, rb.data(), static_cast<uint32_t>(rb.size())) != kXmsOk) {
        xms->Free(handle);
        return;
    }
    s.savedStateHandle = handle;
    s.savedStateFlag = SessionRecord::kStateSaved;
    // Keeps the full states in memory so a restore in this run need not decode the block.
    if (ctx.memo) *ctx.memo = SavedStateMemo{true, handle, std::move(leftState), std::move(rightState)};
}

// Gives the redraw bits for the panels whose state was applied. The block is freed and the record
// cleared whenever something was saved, whether or not reading it succeeds.
unsigned RestorePanelState(OpContext& ctx) {
    Panel& active = ctx.active;
    Panel& other = ctx.other;
    SessionRecord& s = ctx.session;
    if (s.savedStateFlag != SessionRecord::kStateSaved) return kRefreshNothing;
    // The whole state when this run saved it; else (after a restart) what the block holds.
    SavedStateMemo memo;
    if (ctx.memo) {
        // The memo is used only for the very block now recorded, and it is emptied either way so
        // it cannot be applied twice.
        if (ctx.memo->held && ctx.memo->handle == s.savedStateHandle) memo = std::move(*ctx.memo);
        *ctx.memo = SavedStateMemo{};
    }
    std::vector<uint8_t> blocks(2 * SavedPanelState::kBlockSize, 0);
    bool ok = false;
    if (ctx.xms && ctx.xms->ValidHandle(s.savedStateHandle)) {
        ok = ctx.xms->Read(s.savedStateHandle, 0, blocks.data(), static_cast<uint32_t>(blocks.size())) == kXmsOk;
        ctx.xms->Free(s.savedStateHandle);
    }
    s.savedStateHandle = 0;
    s.savedStateFlag = SessionRecord::kNothingSaved;
    if (!ok) return kRefreshNothing;
    // The block is decoded only when no memo was held, as after a restart.
    const SavedPanelState leftState =
        memo.held ? std::move(memo.left) : SavedPanelState::Decode(blocks.data(), SavedPanelState::kBlockSize);
    const SavedPanelState rightState =
        memo.held ? std::move(memo.right)
                  : SavedPanelState::Decode(blocks.data() + SavedPanelState::kBlockSize, SavedPanelState::kBlockSize);
    unsigned redraw = kRefreshNothing;
    // Each panel takes the state saved for its side, mirroring how SavePanelState laid the block
    // out.
    if (ApplyState(active, active.isLeft ? leftState : rightState)) redraw |= kRefreshActive;
    if (ApplyState(other, other.isLeft ? leftState : rightState)) redraw |= kRefreshOther;
    return redraw;
}

// Returns whether the cursor index changed; callers redraw only then.
bool MoveCursor(Panel& panel, CursorMove move) {
    if (!panel.IsListMode()) return false;
    PanelPosition pos = panel.Position();
    const int before = pos.cursor, v = panel.VisibleLines();
    switch (move) {
        case CursorMove::Down: CursorDown(pos, v, IsBrief(panel)); break;
        case CursorMove::Up: CursorUp(pos); break;
        case CursorMove::PageDown: PanelPageDown(pos, v); break;
        case CursorMove::PageUp: PanelPageUp(pos, v); break;
        case CursorMove::Home: CursorHome(pos); break;
        case CursorMove::End: CursorEnd(pos, v); break;
    }
    panel.SetPosition(pos);
    return pos.cursor != before;
}

bool LocateEntry(Panel& panel, std::string_view name) {
    if (!panel.IsListMode()) return false;
    const int i = FindEntry(panel, name);
    if (!i) return false;
    PlaceOn(panel, i);
    return true;
}

OpResult ToggleSelection(Panel& active, const ConfigRecord& config) {
    OpResult c;
    // With toggling switched off, a panel that is not a list or no current entry, nothing happens.
    if (!config.AllowFileToggling || !active.IsListMode() || !active.Current()) return c;
    FileEntry& e = *active.Current();
    if (active.Markable(e)) {
        active.Select(e, !e.selected);
        c.refresh |= kRefreshPanels;  // the other panel may show the totals
    }
    // The cursor moves down only when configured, and the active panel and info line are redrawn
    // only if it actually moved.
    if (config.ToggleMovesDown && MoveCursor(active, CursorMove::Down)) c.refresh |= kRefreshActive | kRefreshInfoLine;
    return c;
}

// The 1-based indices of the selected entries, in panel order.
std::vector<int> BuildSelectedList(const Panel& panel) {
    std::vector<int> out;
    if (!panel.IsListMode()) return out;
    for (int i = 0; i < panel.Count(); ++i)
        if (panel.entries[static_cast<size_t>(i)].selected) out.push_back(i + 1);
    return out;
}

std::string NotAnArchiveMessage(std::string_view name) {
    return "\"" + std::string(name) + "\" is not|a known archive type.";
}

// Gives an empty string when the current entry may be shown as an archive, else the message to
// show. *stopped is set only when the user stopped the size check.
std::string ArchiveRefusal(const Dos& dos, const Panel& panel, const ArchiveReadWatch& watch, bool* stopped) {
    if (stopped) *stopped = false;
    const FileEntry* e = panel.Current();
    const bool fileList = panel.ListsFiles();
    if (!fileList || !e || e->IsDirectory())
        return "A compressed file archive|must be hilighted to display|this type of panel.";
    const ArchiveKind kind = ClassifyPanelFile(dos, panel.path + e->name);
    // An EXE with appended data and kinds that cannot be listed are refused as if they were not
    // archives at all.
    if (kind == kNotArchive || kind == kExeWithAppendedData || !IsListableKind(kind)) return NotAnArchiveMessage(e->name);
    // A listing that would not fit in memory is refused before the panel changes.
    const ArchiveListStatus status = ArchivePanelStatus(dos, panel.path + e->name, watch);
    if (status == ArchiveListStatus::TooLarge) return "\"" + e->name + "\" holds too many|members to be listed.";
    if (status == ArchiveListStatus::Stopped && stopped) *stopped = true;
    return {};
}

void ShowAsArchive(Panel& panel) {
    // The name is copied before the list is freed, since Current points into it; rememberedName
    // later builds the state key and leads ParentDirectory back to the file.
    const std::string name = panel.Current() ? panel.Current()->name : std::string();
    FreePanelList(panel);
    panel.archivePath.clear();
    panel.rememberedName = name;
    panel.mode = kPanelArchive;
}

OpResult EnterArchive(OpContext& ctx) {
    Panel& active = ctx.active;
    OpResult c;
    if (!active.ListsFiles() || !active.Current()) return c;
    bool stopped = false;
    c.message = ArchiveRefusal(ctx.dos, active, ctx.listingWatch, &stopped);
    // Stopped by the user: the file panel stays as it was.
    if (!c.message.empty() || stopped) return c;
    // The other panel keeps its place and selection across the re-read.
    const std::string name = active.Current()->name;
    // The save runs while the panel still lists files, so only the other panel, whose key is
    // unchanged, gets its state back.
    Bracketed(ctx, [&] {
        ShowAsArchive(active);
        RereadPanels(ctx);
    });
    // Checked again after the re-read, without the watch, to warn that the listing stops at the
    // damage.
    if (ArchivePanelStatus(ctx.dos, active.path + name) == ArchiveListStatus::Damaged)
        c.message = "\"" + name + "\" is damaged.|Only the members before the|damage are listed.";
    c.refresh = kAfterMove | kRefreshFrame;
    return c;
}

OpResult EnterDirectory(OpContext& ctx) {
    Panel& active = ctx.active;
    OpResult c;
    if (!active.IsListMode() || !active.Current()) return c;
    // A copy, because the re-reads below free the entry list the pointer refers to.
    const FileEntry e = *active.Current();
    if (!e.IsDirectory()) {
        // A member cannot be run where it is: the user hears what can be done with it.
        if (active.mode == kPanelArchive) {
            c.message = "\"" + e.name + "\" is inside the archive:|F3 shows it, F5 extracts it.";
            return c;
        }
        // With directory changes allowed, a listable archive is entered. Any other plain file gets
        // the not-an-archive message and is still run.
        if (ctx.config.AllowChDir) {
            const ArchiveKind kind = ClassifyPanelFile(ctx.dos, active.path + e.name);
            if (kind != kNotArchive && kind != kExeWithAppendedData && IsListableKind(kind))
                return EnterArchive(ctx);
            // Nothing to enter: say so rather than do nothing.
            c.message = NotAnArchiveMessage(e.name);
        }
        c.runFile = true;
        return c;
    }
    if (!ctx.config.AllowChDir) return c;
    // ".." goes up. "." re-reads the folder in place, except inside an archive, where it does
    // nothing.
    if (e.name == "..") return ParentDirectory(ctx);
    if (e.name == ".") {
        if (active.mode == kPanelArchive) return c;
        Bracketed(ctx, [&] { RereadPanels(ctx); });
        c.refresh = kAfterMove;
        return c;
    }
    if (active.mode == kPanelArchive) {
        // Inside an archive the host's limit holds, not the DOS one: a member at any depth
        // an extraction could write can be reached.
        if (active.archivePath.size() + e.name.size() + 1 > kMaxArchivePathLength) {
            c.message = "The folder lies too deep|to be entered.";
            return c;
        }
        Bracketed(ctx, [&] {
            // Member folders are added upper-cased, with the backslash every archive path ends in.
            active.archivePath += AsciiUpper(e.name) + "\\";
            RereadPanels(ctx);
        });
    } else {
        // A path the panel record cannot hold is not entered.
        if (active.path.size() + e.name.size() + 1 > kMaxPathLength) return c;
        Bracketed(ctx, [&] {
            active.path += e.name + "\\";
            RereadPanels(ctx);
        });
    }
    c.refresh = kAfterMove;
    return c;
}

OpResult ParentDirectory(OpContext& ctx) {
    Panel& active = ctx.active;
    OpResult c;
    if (!ctx.config.AllowChDir || !active.IsListMode()) return c;
    std::string left;
    if (active.mode == kPanelArchive) {
        if (!active.archivePath.empty()) {
            // The trailing backslash is dropped and the rest split at the last one: "SUB\DEEP\"
            // leaves "DEEP" and goes to "SUB\", and "SUB\" leaves "SUB" and goes to the archive
            // root "".
            std::string ap = active.archivePath.substr(0, active.archivePath.size() - 1);
            const size_t slash = ap.rfind('\\');
            left = slash == std::string::npos ? ap : ap.substr(slash + 1);
            ap = slash == std::string::npos ? std::string() : ap.substr(0, slash + 1);
            Bracketed(ctx, [&] {
                active.archivePath = ap;
                RereadPanels(ctx);
            });
        } else {
            // Leaving the archive: back to the folder that holds it, on the archive file.
            left = active.rememberedName;
            Bracketed(ctx, [&] {
                FreePanelList(active);
                active.mode = kPanelFiles;
                RereadPanels(ctx);
            });
            // The panel is back in file mode, so its separators change.
            c.refresh |= kRefreshFrame;
        }
    } else {
        // A root such as "C:\" has nothing above it.
        if (active.path.size() <= 3) return c;
        // "C:\DOS\UTIL\" becomes "C:\DOS\" with the cursor to go on "UTIL".
        const std::string trimmed = active.path.substr(0, active.path.size() - 1);
        const size_t slash = trimmed.rfind('\\');
        if (slash == std::string::npos) return c;
        left = trimmed.substr(slash + 1);
        Bracketed(ctx, [&] {
            active.path = trimmed.substr(0, slash + 1);
            RereadPanels(ctx);
        });
    }
    // Runs after the restore, so the folder or archive just left gets the cursor.
    LocateEntry(active, left);
    c.refresh |= kAfterMove;
    return c;
}

OpResult RootDirectory(OpContext& ctx) {
    Panel& active = ctx.active;
    OpResult c;
    if (!ctx.config.AllowChDir || !active.IsListMode()) return c;
    if (active.mode == kPanelArchive) {
        // At the archive's root, Root leaves the archive just as Parent does.
        if (active.archivePath.empty()) return ParentDirectory(ctx);
        Bracketed(ctx, [&] {
            active.archivePath.clear();
            RereadPanels(ctx);
        });
    } else {
        if (active.path.size() < 2 || active.path[1] != ':') return c;
        Bracketed(ctx, [&] {
            // "C:\DOS\UTIL\" becomes "C:\".
            active.path = active.path.substr(0, 2) + "\\";
            RereadPanels(ctx);
        });
    }
    c.refresh = kAfterMove;
    return c;
}

OpResult ChangeDrive(OpContext& ctx, char drive) {
    Panel& active = ctx.active;
    OpResult c;
    // Set before the checks, so a drive that is not ready still has the panels redrawn.
    c.refresh = kAfterMove;
    std::string dir;
    if (!ctx.config.AllowChDir || !ctx.dos.DriveReady(drive) || ctx.dos.GetCurrentDir(drive, dir) != kDosOk) return c;
    // A current directory is given a trailing backslash, and one longer than a panel path can hold
    // is not entered.
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    if (dir.size() > kMaxPathLength) return c;
    Bracketed(ctx, [&] {
        active.path = dir;
        RereadPanels(ctx);
    });
    return c;
}

OpResult RereadKeepingCursor(OpContext& ctx) {
    Panel& active = ctx.active;
    // No state is saved here; only the cursor is carried across the re-read, by name.
    const std::string name = active.Current() ? active.Current()->name : std::string();
    RereadPanels(ctx);
    LocateEntry(active, name);
    OpResult c;
    c.refresh = kAfterMove;
    return c;
}

}  // namespace wyn
