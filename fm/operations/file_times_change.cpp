/*
 * Converts between the dialog's time and date text and the packed DOS stamp, and runs the command.
 * Selected directories are left out; with no selected files the highlighted file is the only
 * target, and its own stamp fills the dialog, while several files start from now. The dialog is
 * asked again until its fields parse. Each file then gets the stamp through FailurePolicy and its
 * entry takes the stamp read back; a Stop or Esc ends the loop, leaving the files not yet done
 * selected.
 */
#include "fm/operations/file_times_change.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "fm/operations/file_times_change_dialog.h"
#include "fm/panels/panel.h"
#include "fm/operation_support/picked_entry.h"
#include "platform/console.h"
#include "platform/host.h"

namespace wyn {

namespace {

// The number in a group of picture digits (blanks are no digits); -1 when it holds none.
int Group(std::string_view text, size_t from, size_t len) {
    // For "1 :30:00" the first group reads 1 because the blank is skipped; "  " gives -1, and so
    // does "1a".
    if (from >= text.size()) return -1;
    int value = -1;
    for (const char c : text.substr(from, len)) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return -1;
        value = (value < 0 ? 0 : value * 10) + (c - '0');
    }
    return value;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1 to 12; StampOfFields checks that before it calls this.
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

std::string InQuotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

uint32_t Packed(const DosStamp& s) { return (static_cast<uint32_t>(s.date) << 16) | s.time; }

}  // namespace

TimeFields FieldsOfStamp(const DosStamp& s) {
    char time[16], date[16];
    // DOS time holds hours in bits 11-15, minutes in 5-10 and seconds halved in 0-4; the date
    // holds year-1980 in 9-15, month in 5-8 and day in 0-4.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", (s.time >> 11) & 31, (s.time >> 5) & 63, (s.time & 31) * 2);
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", (s.date >> 5) & 15, s.date & 31, 1980 + (s.date >> 9));
    return {time, date};
}

std::optional<DosStamp> StampOfFields(const TimeFields& f, std::string& error) {
    const int month = Group(f.date, 0, 2), day = Group(f.date, 3, 2);
    int year = Group(f.date, 6, 4);
    // "24" becomes 2024 and "85" 1985; a blank year stays -1 and is refused below.
    if (year >= 0 && year <= 99) year += year >= 80 ? 1900 : 2000;
    if (month < 1 || month > 12 || year < 1980 || year > 2107 || day < 1 || day > DaysInMonth(month, year)) {
        error = "Invalid date entered.";
        return std::nullopt;
    }
    // Blank time digits count as nought.
    const int hours = std::max(Group(f.time, 0, 2), 0), minutes = std::max(Group(f.time, 3, 2), 0),
              seconds = std::max(Group(f.time, 6, 2), 0);
    if (hours > 23 || minutes > 59 || seconds > 59) {
        // Such digits would spill into the neighbouring fields of the packed stamp.
        error = "Invalid time entered.";
        return std::nullopt;
    }
    DosStamp s;
    s.date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    // 13:45:31 packs as (13<<11)|(45<<5)|15, so it reads back as 13:45:30.
    s.time = static_cast<uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
    return s;
}

OpResult ChangeFileTimes(OpContext& ctx, const TimeAsker& ask, const DosStamp& now) {
    Panel& panel = ctx.active;
    FileEntry* current = panel.Current();
    if (!panel.ListsFiles() || !current) return {};
    std::vector<FileEntry*> targets;
    for (FileEntry& e : panel.entries)
        if (e.selected && !e.IsDirectory()) targets.push_back(&e);
    const bool several = !targets.empty();
    TimePrompt prompt;
    if (several) {
        prompt.prompt = "Change " + std::to_string(targets.size()) + " files' times to:";
        prompt.fields = FieldsOfStamp(now);
    } else {
        if (current->IsDirectory()) return {};
        targets.push_back(current);
        prompt.prompt = "Change " + InQuotes(current->name) + "'s time to:";
        DosStamp own;
        if (ctx.dos.GetStamp(panel.path + current->name, own) != kDosOk)
            own = DosStamp{static_cast<uint16_t>(current->time >> 16), static_cast<uint16_t>(current->time)};
        prompt.fields = FieldsOfStamp(own);
    }
    DosStamp stamp;
    for (;;) {
        const std::optional<TimeFields> typed = ask(prompt);
        if (!typed) return Refresh(kRefreshPanels);
        std::string error;
        if (const std::optional<DosStamp> s = StampOfFields(*typed, error)) {
            stamp = *s;
            break;
        }
        ctx.ui.Message(error);
        prompt.fields = *typed;
        // The dialog opens again with the typed text, the cursor on the date after a bad date and
        // on the time after a bad time.
        prompt.onDate = error == "Invalid date entered.";
    }

    const std::unique_ptr<OpNotice> notice = several ? ctx.ui.ShowBusyNotice(BusyNotice::ChangingFileTimes) : nullptr;
    // Cleared first, so an abort left over from earlier does not end this run before its first
    // file.
    ctx.abortRequested = false;
    FailurePolicy failures(ctx.ui, ctx.abortRequested, targets.size() > 1);
    for (FileEntry* e : targets) {
        if (ctx.abortRequested) break;
        std::string path = panel.path + e->name;
        const FileStep step = failures.Run(
            [&](DosCode rc) {
                return several ? "Unable to set file time|on " + e->name + "."
                               : "DOS Error code: " + std::to_string(DosErrorNumber(rc));
            },
            [&] {
                // The file the panel listed, under the name it has now.
                if (const DosCode rc = PickedPath(ctx.dos, panel, *e, path); rc != kDosOk) return rc;
                // path is captured by reference, so the name PickedPath found is the one read back
                // below.
                return ctx.dos.SetStamp(path, stamp);
            });
        // The entry stays selected, so the user sees which files kept their old time.
        if (step == FileStep::Stop) break;
        if (step != FileStep::Done) continue;
        DosStamp readBack = stamp;
        IgnoreError(ctx.dos.GetStamp(path, readBack));  // unread, the entry shows the stamp asked for
        e->time = Packed(readBack);
        if (several) panel.Select(*e, false);
        // Esc is checked only between files of a run on selected files.
        if (several && EscDue(ctx.ui)) ctx.abortRequested = true;
    }
    return Refresh(kRefreshPanels);
}

OpResult FileTimeCommand(OpContext& ctx) {
    return ChangeFileTimes(ctx, [&ctx](const TimePrompt& p) { return AskFileTime(ctx.ui, p); },
                           DosStampFromUnix(static_cast<int64_t>(std::time(nullptr))));
}

}  // namespace wyn
