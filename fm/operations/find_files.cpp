#include "fm/operations/find_files.h"

#include <algorithm>
#include <new>
#include <optional>

#include "kit/text_cells.h"

#include "fm/file_services/shown_path.h"
#include "fm/operation_support/walk_troubles.h"
#include "fm/operations/find_text.h"
#include "fm/panels/mask_match.h"
#include "fm/panels/panel.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_name_walk.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_read_file.h"

namespace wyn {

namespace {

constexpr size_t kMaxPanelPath = 80;  // a panel path lives in a String[80]

class Search {
public:
    Search(const Dos& dos, OpUi& ui, const FindRequest& request, FindView* view)
        : dos_(dos), ui_(ui), request_(request), view_(view), finder_(request.containing, request.caseSensitive),
          hostPattern_(dos.LongNames() ? std::make_optional<HostNamePattern>(HostTextFromCp437(request.pattern))
                                       : std::nullopt) {
        if (!finder_.Empty()) buffer_.resize(kFindBlockSize);
    }

    FindOutcome Run(std::string_view start) {
        const std::string startDir(start);
        if (view_) view_->ShowDirectory(Shown(startDir));
        // A start directory that has gone finds nothing, which the command then says.
        IgnoreError(WalkDosNames(dos_, startDir, [&](const DosNameEntry& e) { return Visit(e); }, {},
                                 troubles_.Collector()));
        if (view_ && !out_.aborted) view_->ShowMatches(out_.results.size(), out_.capped);
        if (troubles_.Any()) out_.unread = troubles_.Text("Find did not search what lies below.");
        return std::move(out_);
    }

private:
    WalkStep Visit(const DosNameEntry& e) {
        currentDir_ = e.dir;
        if (e.directory) {
            if (request_.scope == FindScope::CurrentOnly) return Poll(nullptr) ? Abort() : WalkStep::SkipDir;
            const std::string dir = std::string(e.dir) + std::string(e.name);
            return Poll(&dir) ? Abort() : WalkStep::Continue;
        }
        const bool hostMatch = hostPattern_ && hostPattern_->Matches(e.hostName);
        if (hostMatch || WildcardMatch(e.name, request_.pattern)) {
            if (Contains(e) && !Keep(e)) {
                // Memory ran out: the matches kept are listed, and the list says there were more.
                out_.capped = true;
                return WalkStep::Stop;
            }
            if (out_.aborted) return WalkStep::Stop;  // Esc while the file was read
        }
        return Poll(nullptr) ? Abort() : WalkStep::Continue;
    }

    // Every match is listed while memory lasts; false when it refused this one.
    bool Keep(const DosNameEntry& e) {
        if (dos_.Faults().RefuseGrowth()) return false;
        try {
            FindResult r{AsciiLower(e.name), std::string(e.dir), {}, {}};
            if (dos_.LongNames()) {
                r.hostDir = HostDir(e.dir);
                r.hostName = std::string(e.hostName);
            }
            out_.results.push_back(std::move(r));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // When the progress is due: draws it and looks for Esc. The clock itself is
    // read at every directory and every 32nd file only: a drive holds many.
    bool Poll(const std::string* enteredDir) {
        if (!enteredDir && (++entries_ % 32) != 0) return false;
        if (!ui_.ProgressDue()) return false;
        if (view_) {
            view_->ShowDirectory(Shown(enteredDir ? *enteredDir : DirectoryText(currentDir_)));
            view_->ShowMatches(out_.results.size(), out_.capped);
        }
        return EscWaiting(ui_);
    }

    // A directory as the progress line names it: without its last "\" (a root keeps it).
    static std::string DirectoryText(std::string_view dirWithSlash) {
        std::string d(dirWithSlash);
        if (d.size() > 3 && d.back() == '\\') d.pop_back();
        return d;
    }

    // A path of the progress lines as the user is shown it (host names in the
    // Long names mode; the lines are drawn when due, not for every entry).
    std::string Shown(const std::string& dosPath) const {
        return dos_.LongNames() ? ShownPath(dos_, dosPath) : dosPath;
    }

    // A directory's path with host names, looked up once for all its matches
    // (the walk lists a directory's entries together).
    const std::string& HostDir(std::string_view dosDir) {
        if (dosDir == hostDirOf_) return hostDir_;
        hostDirOf_ = dosDir;
        hostDir_ = ShownPath(dos_, dosDir);
        return hostDir_;
    }

    WalkStep Abort() {
        out_.aborted = true;
        return WalkStep::Stop;
    }

    // Opened through the directory the walk holds, as the entry it listed: a
    // link is not followed (as grep -r does not) and no path is looked up again.
    bool Contains(const DosNameEntry& e) {
        if (finder_.Empty()) return true;
        HostReadFile f;
        // Only regular files open; anything else simply does not match.
        if (e.dirFd < 0 || f.OpenAt(e.dirFd, std::string(e.hostName)) != kDosOk) return false;
        finder_.Reset();
        bool found = false;
        for (uint64_t at = 0;;) {
            const int64_t n = f.ReadAt(at, buffer_.data(), buffer_.size());
            if (n <= 0) break;
            const size_t got = static_cast<size_t>(n);
            at += got;
            out_.bytesSearched += got;
            // Once found, the rest of the file is still counted but needs no search.
            if (!found) found = finder_.Feed(buffer_.data(), got);
            if (ui_.ProgressDue()) {
                if (view_) {
                    view_->ShowDirectory(Shown(DirectoryText(currentDir_)));
                    view_->ShowContent(dos_.LongNames() ? HostDir(e.dir) + std::string(e.hostName)
                                                        : std::string(e.dir) + std::string(e.name),
                                       out_.bytesSearched);
                    view_->ShowMatches(out_.results.size(), out_.capped);
                }
                if (EscWaiting(ui_)) {
                    out_.aborted = true;
                    break;
                }
            }
            if (got < buffer_.size()) break;
        }
        return found && !out_.aborted;
    }

    const Dos& dos_;
    OpUi& ui_;
    const FindRequest& request_;
    FindView* view_;
    TextFinder finder_;
    std::vector<uint8_t> buffer_;
    FindOutcome out_;
    WalkTroubles troubles_;
    uint32_t entries_ = 0;
    std::string_view currentDir_;  // the walk's directory, alive while its entries are visited
    std::string hostDirOf_, hostDir_;  // the last directory HostDir named
    const std::optional<HostNamePattern> hostPattern_;  // in the Long names mode, which host names also match
};

}  // namespace

std::string FindStartDirectory(FindScope scope, std::string_view panelPath) {
    if (scope == FindScope::EntireDisk || panelPath.size() <= 3) return std::string(panelPath.substr(0, 2)) + "\\";
    std::string d(panelPath);
    if (d.back() == '\\') d.pop_back();
    return d;
}

FindOutcome SearchFiles(const Dos& dos, OpUi& ui, const FindRequest& request, std::string_view start, FindView* view) {
    Search s(dos, ui, request, view);
    return s.Run(start);
}

std::string FindResultLine(const FindResult& r) {
    std::string name = r.name;
    if (name.size() < 12) name.resize(12, ' ');
    return name + " in " + r.dir;
}

std::string FindResultText(const FindResult& r, size_t cells) {
    if (r.hostName.empty()) return FindResultLine(r);
    return FitPathCells(r.hostDir + r.hostName, cells);
}

void SortFindResults(std::vector<FindResult>& results) {
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(results.size());
    // By name, then directory: in the Long names mode by the host's.
    for (size_t i = 0; i < results.size(); ++i) {
        const FindResult& r = results[i];
        keys.emplace_back(r.hostName.empty() ? DosUpper(FindResultLine(r))
                                             : AsciiUpper(r.hostName) + '\0' + AsciiUpper(r.hostDir),
                          i);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<FindResult> sorted;
    sorted.reserve(results.size());
    for (const auto& k : keys) sorted.push_back(std::move(results[k.second]));
    results = std::move(sorted);
}

std::string FindListTitle(std::string_view pattern, size_t found) {
    return "Find Files - Pattern: " + Cp437Shown(pattern) + "  (" + std::to_string(found) + " found)";
}

OpResult FindFiles(OpContext& ctx, FindDialogs& dialogs) {
    Panel& panel = ctx.active;
    if (!panel.ListsFiles()) return {};
    const std::optional<FindRequest> request = dialogs.Ask();
    if (!request || request->pattern.empty()) return Refresh(kRefreshPanels);
    FindRequest r = *request;
    FindOutcome found =
        SearchFiles(ctx.dos, ctx.ui, r, FindStartDirectory(r.scope, panel.path), dialogs.Progress(r));
    if (found.aborted) return Refresh(kRefreshPanels);
    if (!found.unread.empty()) ctx.ui.Message(found.unread);
    if (found.capped)
        ctx.ui.Message("Not enough memory for every match:|the list holds the first " +
                       std::to_string(found.results.size()) + ".");
    if (found.results.empty()) {
        ctx.ui.Message("|No matching files found.|");
        return Refresh(kRefreshPanels);
    }
    dialogs.Sorting();
    SortFindResults(found.results);
    const std::optional<size_t> chosen = dialogs.Choose(found.results, FindListTitle(r.pattern, found.results.size()));
    if (!chosen || *chosen >= found.results.size()) return Refresh(kRefreshPanels);
    const FindResult& pick = found.results[*chosen];
    if (pick.dir.size() > kMaxPanelPath) {
        ctx.ui.Message("The directory of " + pick.name + "|is too long for a panel:|" + pick.dir);
        return Refresh(kRefreshPanels);
    }
    if (pick.dir != panel.path) {
        // The selection belonged to the directory being left.
        panel.ClearSelection();
        panel.path = pick.dir;
        panel.topIndex = panel.cursor = 1;
    }
    return Refresh(kRefreshEverything, pick.name);
}

}  // namespace wyn
