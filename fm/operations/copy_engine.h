// The engine under every copy and move: one file copied with its stamp,
// attributes and description, one file moved (a rename where the file system
// allows it, else a copy and an erase), the overwrite question, and the
// progress record the progress window shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "fm/operation_support/copy_view.h"
#include "fm/operation_support/op_context.h"
#include "platform/dos/dos_copy.h"

namespace wyn {

// How one try at copying or moving a file ended. A type of its own, never a
// DOS code: a failure carries its DOS code beside it.
enum class CopyEnd : uint8_t {
    Done,
    // Not copied and nothing more to say: the user answered No or Cancel, the
    // operation was aborted, or the refusal was already shown.
    Skipped,
    Failed,
};

struct CopyOutcome {
    CopyEnd end = CopyEnd::Done;
    DosCode dosCode = kDosOk;  // why it failed
    bool atOpen = false;   // the source could not be opened or the target not created
    // Words for the failure question when the DOS code's own would mislead
    // (an entry picked in the panel that another file has replaced since).
    std::string reason;

    static CopyOutcome Done() { return {}; }
    static CopyOutcome Skipped() { return {CopyEnd::Skipped, kDosOk, false, {}}; }
    static CopyOutcome Failed(DosCode code) { return {CopyEnd::Failed, code, false, {}}; }
    static CopyOutcome CannotOpen(DosCode code) { return {CopyEnd::Failed, code, true, {}}; }
    // Done for a DOS code of 0, else Failed with it.
    static CopyOutcome Of(DosCode code) { return code == kDosOk ? Done() : Failed(code); }
};

// One copy, move or rename operation: its progress and its answers.
struct CopyRun {
    explicit CopyRun(OpContext& c, CopyView* v = nullptr) : ctx(c), view(v) {}
    OpContext& ctx;
    CopyView* view;
    CopyProgress progress;
    // The file in hand (SetSource also shows its path in the progress).
    DosCopySource source;
    // The description of a source; a walk may read each directory's file once.
    // Unset: looked up for each file.
    std::function<std::string(const DosCopySource&)> describe;
    // All at an overwrite question: later targets are replaced without asking.
    bool overwriteAll = false;
    // The file in hand's overwrite question was answered Yes (or All): its next
    // try replaces the target without asking again. Only an answer given counts;
    // a try that failed before the question leaves it unanswered for the retry.
    bool overwriteAnswered = false;
    // A target whose times could not be kept was named once already.
    bool timeNotKeptTold = false;
    // Directories whose descriptions could not be written: asked about once.
    std::unordered_set<std::string> descriptionsRefused;
    // The failure question of this operation (Skip all holds until Start).
    FailurePolicy failures{ctx.ui, ctx.abortRequested, true};
    // Directories this operation made: nothing in them can collide in DOS terms
    // but by their host names, so the name check can skip them.
    bool freshTarget = false;

    // Each directory written into is rid of the temporary files a killed run left there.
    DosTemporarySweep sweep;

    // The file in hand: its size and the bytes of it written so far.
    int64_t fileSize = 0;
    int64_t fileWritten = 0;
    // Bytes written of the files copied side by side, not yet counted in progress.
    int64_t bytesInFlight = 0;
    // How many files a tree copy copies side by side: below 0 as the file
    // systems call for (several where either side waits for another machine),
    // 0 or 1 one at a time.
    int parallelFiles = -1;

    // Clears the operation-wide answers (at the start of every operation).
    void Start();
    void SetSource(DosCopySource s);
    // Looks the source up by its DOS path; a DOS code.
    DosCode SetSource(std::string_view path);
    std::string Description() const;
    // At most about every 50 ms: the progress is shown and Esc asks whether to
    // abort. Called between files and between the pieces of one.
    void Tick();
};

// A source directory's description lines by described name (the first line of
// a name counts), read once for all the files an operation takes from it.
using SourceDescriptions = std::unordered_map<std::string, std::string>;
SourceDescriptions ReadSourceDescriptions(const Dos& dos, const std::string& dosDir);
// The description of a source among them: under its long name first, else
// under its alias as older files have it.
std::string DescriptionIn(const SourceDescriptions& lines, const DosCopySource& s);

// Asks target + "|already exists.|Okay to overwrite?" (unless All was given):
// true to go on, and the file's overwrite question counts as answered. Cancel
// also sets AbortRequested.
bool AskOverwrite(CopyRun& run, const DosCopyTarget& target);

// What the copy of one file's content tells as it goes. Every member may be unset.
struct ContentWatch {
    // The source is open and the target prepared (before the first byte).
    std::function<void(const DosFileCopy& copy)> opened;
    // Another piece of the content is written.
    std::function<void(uint64_t bytes)> piece;
    // Whether to abandon the copy (it ends Skipped, with nothing of it left).
    std::function<bool()> stopped;
};

// Opens, copies and finishes the content of src at the target with copy (see
// DosFileCopy::Open for replaceReadOnly and asMove): no question, no message,
// nothing shown, so it may run on a thread of its own. A failure or an
// abandoned copy leaves nothing under the target's name.
CopyOutcome CopyFileContent(DosFileCopy& copy, const DosCopySource& src, const DosCopyTarget& target, bool durable,
                            bool asMove, const ContentWatch& watch);

// Before a file is copied into a directory that the operation did not make:
// what a killed run of ours left there goes (see DosTemporarySweep), what may
// not be ours is named to the user.
void PrepareTargetDirectory(CopyRun& run, const DosCopyTarget& target);
// After a file's content is copied there: the user hears once of times that
// could not be kept, and the description goes along. Whether it did.
bool CompleteCopiedFile(CopyRun& run, const DosCopyTarget& target, bool timeKept, const std::string& description);

// Copies the source to the target (progress.target is set from it). A
// source that is the target itself is refused with a message. durable: the
// copy reaches the disk before it counts (a move erases its source next);
// asked: the overwrite question was already answered. A failed copy leaves
// nothing under the target's name and nothing counted in the progress.
CopyOutcome CopyOneFile(CopyRun& run, const DosCopyTarget& target, bool durable = false, bool asked = false);
// Copies the source, a symbolic link, as a link (inside trees, links
// are never followed).
CopyOutcome CopyOneLink(CopyRun& run, const DosCopyTarget& target, bool asked = false);
// Moves the source to the target: a rename, else a copy that must be
// complete before the source is erased (a read-only target is replaced, as
// the rename replaces it, once the overwrite question allowed it). The
// description goes along. A directory that cannot be renamed there (another
// file system) fails with kDosNotSameDevice: it moves as a tree.
CopyOutcome MoveOneFile(CopyRun& run, const DosCopyTarget& target, bool asked = false);

// The number the several-file messages give a failure ("Error N - ..."): 1 for
// a full disk, else the DOS code, whether the failure came at the open or later.
int CopyErrorNumber(const CopyOutcome& o);

// One file's copy or move until it works or the user answers the failure
// question: attempt makes one try (asked: an earlier try had the overwrite
// question answered for this file: an answer given at an earlier try, never
// assumed from the retry alone); failureText is the question's text for a failed try.
// Retry tries again; Stop also sets AbortRequested. Done, Skipped or Stop.
FileStep CopyStep(CopyRun& run, const std::function<CopyOutcome(bool asked)>& attempt,
                  const std::function<std::string(const CopyOutcome&)>& failureText);

// Removes a file and (when dropDescription) its description line, read-only
// files too; DOS code. A file that cannot be erased keeps its attributes and
// its description.
DosCode EraseFile(const Dos& dos, std::string_view path, bool dropDescription = true);

// The DOS path a target has once it exists (a long host name shows as its alias there).
std::string TargetDosPath(const Dos& dos, const DosCopyTarget& target);

}  // namespace wyn
