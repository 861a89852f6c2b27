// What a file operation asks of the screen: messages, questions, a look at the
// keyboard between files, a turn for the idle tasks, the dialogs and progress
// windows of the operations that go through views (copy and move, delete,
// the archivers' console, attributes, times, descriptions, new directories,
// printing, tree sizes, finding, selections, comparing, encryption), the
// viewer, the editor, the tree picker, the tree scan and the archive reading
// notice. The operations never see the screen itself: the program implements
// this over its dialogs and windows; tests script it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/operation_support/dialog_form.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/file_viewing.h"
#include "fm/operation_support/reading_views.h"
#include "fm/operation_support/tree_picker_prompt.h"
#include "fm/shell/run_window.h"

namespace wyn {

class Dos;
class Input;
class VideoModel;
class Dialogs;
class ArchiverConsole;
class ColourTable;
class CopyDialogs;
class DeleteView;
class FindDialogs;
class TreeSizeView;
class CryptDialogs;
class ReadingView;
struct CryptPrompt;
struct DeleteChoice;
struct DeleteVerification;
struct OpContext;
struct TreeDeleteVerification;

enum class OpAnswer : uint8_t { Yes = 0, No = 1, Cancel = 2, All = 3 };

// How one step of an operation on one file ended.
enum class FileStep : uint8_t {
    Done,
    Skipped,  // left alone: the user's No or Skip, or a refusal already shown
    Retry,    // the user asked for the step again
    Stop,     // the operation ends here, as at Esc: what is done stays done
};

// The answers to the failure question, in the order of its buttons.
enum class FailAnswer : uint8_t { Retry = 0, Skip = 1, Stop = 2, SkipAll = 3 };

// The buttons of a question, in their order on the screen.
enum class QuestionKind : uint8_t {
    YesNo,           // Yes, No
    YesNoCancel,     // Yes, No, Cancel
    YesNoCancelAll,  // Yes, No, Cancel, All
    Failure,         // Retry, Skip, Stop and, for several files, Skip all; Esc answers Stop
};

struct Question {
    QuestionKind kind = QuestionKind::YesNo;
    std::string_view text;    // "|" separates its lines
    std::string_view reason;  // Failure: why the step failed, on a line of its own
    uint8_t focus = 0;        // the button the focus starts on (Yes/No kinds)
    bool several = false;     // Failure: Skip all is offered
};

// The screen kit the program's dialogs and windows for the operations are
// drawn with (see ScreenDialogsUi).
struct OpScreen {
    Input& input;
    VideoModel& video;
    Dialogs& dialogs;
    const ColourTable& colours;
    // Shows help topic n (does nothing without a help file).
    std::function<void(int)> showHelp;
    // The Long names mode: fields for a name take a long one.
    bool longNames = false;
};

class OpUi {
public:
    virtual ~OpUi() = default;

    // A centred message box; "|" separates its lines.
    virtual void Message(std::string_view text) = 0;
    // Every question of an operation, as data: the screen draws each kind
    // once. The answer is the button chosen: an OpAnswer for the Yes/No
    // kinds, a FailAnswer for Failure.
    virtual uint8_t Ask(const Question& question) = 0;

    // Centred questions with the focus on `focus`.
    OpAnswer AskYesNo(std::string_view text, OpAnswer focus) {
        return static_cast<OpAnswer>(Ask({QuestionKind::YesNo, text, {}, static_cast<uint8_t>(focus), false}));
    }
    OpAnswer AskYesNoCancel(std::string_view text, OpAnswer focus) {
        return static_cast<OpAnswer>(Ask({QuestionKind::YesNoCancel, text, {}, static_cast<uint8_t>(focus), false}));
    }
    OpAnswer AskYesNoCancelAll(std::string_view text, OpAnswer focus) {
        return static_cast<OpAnswer>(Ask({QuestionKind::YesNoCancelAll, text, {}, static_cast<uint8_t>(focus), false}));
    }
    // The one question every failed step asks: text names the file ("|"
    // separates its lines), reason says why on a line of its own; the choices
    // are Retry, Skip, Stop and, when several files are involved, Skip all.
    // Esc answers Stop.
    FailAnswer AskFailure(std::string_view text, std::string_view reason, bool several) {
        return static_cast<FailAnswer>(Ask({QuestionKind::Failure, text, reason, 0, several}));
    }

    // A key that is waiting, read and returned; 0 when none is. Never waits.
    virtual uint8_t PollKey() = 0;
    // Gives the idle tasks (the clock and the like) a turn.
    virtual void Idle() = 0;
    // True at most about every 50 ms: progress redraws and key polls ask it
    // first, so they never cost more than the work they report on.
    virtual bool ProgressDue() = 0;

    // Runs a DOS command line through the command interpreter with its output painted
    // into the window (1-based, inclusive) in attr, keys typed meanwhile going to it.
    // A UI that cannot run programs finds none (kDosFileNotFound).
    virtual WindowRun RunInWindow(std::string_view command, int x1, int y1, int x2, int y2, uint8_t attr);

    // The destination dialog of a copy or move command and the progress
    // window it turns into, for the command in ctx. A UI that shows no
    // dialogs gives none, and the command does nothing.
    virtual std::unique_ptr<CopyDialogs> OpenCopyDialogs(OpContext& ctx);
    // The deletion verification dialogs with their wipe methods (the focus
    // starts on Yes when defaultYes); a UI that shows no dialogs declines.
    virtual DeleteChoice AskDeletion(const DeleteVerification& v, bool defaultYes);
    virtual DeleteChoice AskTreeDeletion(const TreeDeleteVerification& v, bool defaultYes);
    // The delete commands' progress window (title null: the one for the wipe
    // method); null when nothing shows it.
    virtual std::unique_ptr<DeleteView> OpenDeleteView(const char* title = nullptr);
    // The screen an archiver hand-off runs on, under its title; null when
    // nothing shows it (the archiver still runs through RunInWindow).
    virtual std::unique_ptr<ArchiverConsole> OpenArchiverConsole(std::string_view title);
    // The screens of Find file(s) (null: none, and the command does nothing).
    virtual std::unique_ptr<FindDialogs> OpenFindDialogs();
    // A dialog described as data: its fields as the user left them at Ok, or
    // nullopt for Cancel (a UI that shows no dialogs cancels).
    virtual std::optional<std::vector<FormField>> AskForm(const DialogForm& form);
    // The "Tree Size" window (null: none).
    virtual std::unique_ptr<TreeSizeView> OpenTreeSizeView();
    // The window printing shows its progress in (null: none).
    virtual std::unique_ptr<PrintView> OpenPrintView();
    // The "Wildcard Selection" dialog offering lastPattern (a UI that shows no dialogs cancels).
    virtual WildcardRequest AskWildcard(std::string_view lastPattern);
    // A notice that stays up while a command works, naming `subject` where it
    // names one (the remote drive being connected to); null when nothing shows it.
    virtual std::unique_ptr<OpNotice> ShowNotice(BusyNotice which, std::string_view subject);
    std::unique_ptr<OpNotice> ShowBusyNotice(BusyNotice which) { return ShowNotice(which, {}); }

    // The password dialog of the encryption commands (null: none, and the
    // command does nothing).
    virtual std::unique_ptr<CryptDialogs> OpenCryptDialogs(const CryptPrompt& prompt);
    // The box a remote drive's login asks a password or passphrase in, with ssh's
    // own question: false for Cancel (a UI that shows no dialogs cancels), else
    // answer holds what was typed (the caller wipes it).
    virtual bool AskLoginSecret(std::string_view who, std::string_view question, std::string& answer);
    // ssh's question about a host key it does not know (with the fingerprint):
    // true only when the user trusts it (a UI that shows no dialogs says no).
    virtual bool AskHostKey(std::string_view who, std::string_view question);
    // The view of a long read (name: the archive being read); null when nothing shows it.
    virtual std::unique_ptr<ReadingView> OpenReadingView(ReadingKind kind, std::string_view name);

    // The viewer, the editor and the directory tree picker. A UI that shows
    // no screens shows none of them: the calls give false (nothing shown) or
    // nullopt (cancelled), and every file stays as it was.
    //
    // The viewer, full screen, on a file or an unpacked archive member.
    virtual bool ViewFile(const FileToView& file);
    virtual bool ViewMember(const MemberToView& member);
    // The editor, full screen, on the file at the DOS path (a missing file is
    // made empty first, or the user is told it cannot be).
    virtual bool EditFile(const Dos& dos, std::string_view path);
    // The "Edit New File" box, then the editor on the name typed in dir (a
    // DOS path ending in "\"): false when no name was given.
    virtual bool EditNewFile(const Dos& dos, std::string_view dir);
    // The directory's "dirinfo" file edited in the Info panel's lower part.
    virtual bool EditDirInfo(const Dos& dos, const DirInfoArea& area);
    // The directory tree window: the line picked (1-based), nullopt for Esc.
    virtual std::optional<int32_t> PickFromTree(const TreePickerPrompt& prompt);
};

// What one operation does about its failed steps: asks the failure question
// with the reason in words, and after Skip all skips every later failure of
// the operation without asking. Stop ends the operation through its one stop
// value (the AbortRequested an Esc, a refused question and a stop signal set
// too), which the policy is handed and reads.
class FailurePolicy {
public:
    FailurePolicy(OpUi& ui, bool& abortRequested, bool several)
        : ui_(ui), abortRequested_(abortRequested), several_(several) {}

    // Retry, Skipped or Stop for a step that failed with the DOS code.
    FileStep Ask(std::string_view text, DosCode dosCode);
    // The same with the reason already in words.
    FileStep AskWithReason(std::string_view text, std::string_view reason);
    // Runs step (a DOS code) until it succeeds or the question about its
    // failure is answered: Done, Skipped or Stop.
    FileStep Run(std::string_view text, const std::function<DosCode()>& step);
    // The same with the text made for the DOS code of the failure.
    FileStep Run(const std::function<std::string(DosCode dosCode)>& text, const std::function<DosCode()>& step);
    // Whether Skip all may be offered (several files are involved).
    void SetSeveral(bool several) { several_ = several; }
    // The operation is to end: Stop was answered, or its stop value was set otherwise.
    bool Stopped() const { return abortRequested_; }
    // Ends the operation as Stop does (Cancel at a question of the operation's own).
    void RequestStop() { abortRequested_ = true; }
    // Forgets Skip all and the stop (a new operation begins).
    void Reset() {
        skipAll_ = false;
        abortRequested_ = false;
    }

private:
    OpUi& ui_;
    bool& abortRequested_;
    bool several_;
    bool skipAll_ = false;
};

// Esc waiting at the keyboard (any other waiting key is dropped).
bool EscWaiting(OpUi& ui);
// Between the files of a bulk operation: when a look is due (ProgressDue), the idle
// tasks have their turn and a waiting Esc is read; else nothing, so a run of small
// files costs no terminal read per file.
bool EscDue(OpUi& ui);
// "Do you wish to abort?" with Yes/No/Cancel, focus on No: true for Yes or Cancel.
bool AskAbort(OpUi& ui);

}  // namespace wyn
