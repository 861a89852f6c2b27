/*
 * Gives OpUi's optional screens and dialogs default bodies that all decline: null views, empty
 * choices, nullopt, false, or kDosFileNotFound from RunInWindow. A UI that shows no dialogs
 * therefore has to supply only Message, Ask, PollKey, Idle and ProgressDue. FailurePolicy turns a
 * failed DOS step into the failure question. It keeps Skip all for the rest of the operation and
 * writes Stop into the abort flag it was handed, which the operation shares. The free helpers
 * check for Esc between files, and only when a look is due, and ask whether to abort.
 */
#include "fm/operation_support/op_ui.h"

#include "fm/file_services/entry_reason.h"
#include "fm/operation_support/archiver_console.h"
#include "fm/operation_support/copy_view.h"
#include "fm/operation_support/crypt_view.h"
#include "fm/operation_support/delete_view.h"
#include "fm/operation_support/find_view.h"
#include "fm/operation_support/reading_views.h"
#include "fm/operation_support/tree_size_view.h"
#include "platform/dos/dos.h"

namespace wyn {

WindowRun OpUi::RunInWindow(std::string_view, int, int, int, int, uint8_t) { return WindowRun{.code = kDosFileNotFound}; }

std::unique_ptr<CopyDialogs> OpUi::OpenCopyDialogs(OpContext&) { return nullptr; }

DeleteChoice OpUi::AskDeletion(const DeleteVerification&, bool) { return {}; }

DeleteChoice OpUi::AskTreeDeletion(const TreeDeleteVerification&, bool) { return {}; }

std::unique_ptr<DeleteView> OpUi::OpenDeleteView(const char*) { return nullptr; }

std::unique_ptr<ArchiverConsole> OpUi::OpenArchiverConsole(std::string_view) { return nullptr; }

std::optional<std::vector<FormField>> OpUi::AskForm(const DialogForm&) { return std::nullopt; }

std::unique_ptr<FindDialogs> OpUi::OpenFindDialogs() { return nullptr; }

std::unique_ptr<TreeSizeView> OpUi::OpenTreeSizeView() { return nullptr; }

std::unique_ptr<PrintView> OpUi::OpenPrintView() { return nullptr; }

WildcardRequest OpUi::AskWildcard(std::string_view) { return {}; }

std::unique_ptr<OpNotice> OpUi::ShowNotice(BusyNotice, std::string_view) { return nullptr; }

std::unique_ptr<CryptDialogs> OpUi::OpenCryptDialogs(const CryptPrompt&) { return nullptr; }
bool OpUi::AskLoginSecret(std::string_view, std::string_view, std::string&) { return false; }
bool OpUi::AskHostKey(std::string_view, std::string_view) { return false; }

std::unique_ptr<ReadingView> OpUi::OpenReadingView(ReadingKind, std::string_view) { return nullptr; }

bool OpUi::ViewFile(const FileToView&) { return false; }

bool OpUi::ViewMember(const MemberToView&) { return false; }

bool OpUi::EditFile(const Dos&, std::string_view) { return false; }

bool OpUi::EditNewFile(const Dos&, std::string_view) { return false; }

bool OpUi::EditDirInfo(const Dos&, const DirInfoArea&) { return false; }

std::optional<int32_t> OpUi::PickFromTree(const TreePickerPrompt&) { return std::nullopt; }

// skipAll_ is checked before the code is turned into words, so after Skip all no reason text is
// built at all.
FileStep FailurePolicy::Ask(std::string_view text, DosCode dosCode) {
    if (skipAll_) return FileStep::Skipped;
    return AskWithReason(text, FailureReasonText(dosCode));
}

// Checked again here for callers that come straight in with a reason of their own.
FileStep FailurePolicy::AskWithReason(std::string_view text, std::string_view reason) {
    if (skipAll_) return FileStep::Skipped;
    switch (ui_.AskFailure(text, reason, several_)) {
        case FailAnswer::Retry: return FileStep::Retry;
        // From here on, every failure this policy sees returns Skipped without a question, until
        // Reset.
        case FailAnswer::SkipAll: skipAll_ = true; return FileStep::Skipped;
        // Written through the reference, so the operation's own abort flag and Stopped() both see
        // it.
        case FailAnswer::Stop: abortRequested_ = true; return FileStep::Stop;
        case FailAnswer::Skip: break;
    }
    return FileStep::Skipped;
}

FileStep FailurePolicy::Run(std::string_view text, const std::function<DosCode()>& step) {
    return Run([text](DosCode) { return std::string(text); }, step);
}

// Loops only while the answer is Retry. Each attempt starts with the host error cleared. The text
// is rebuilt from each failure's own code, so a retry that fails with a different code asks with
// that code's text.
FileStep FailurePolicy::Run(const std::function<std::string(DosCode)>& text, const std::function<DosCode()>& step) {
    for (;;) {
        ClearHostError();
        const DosCode rc = step();
        if (rc == kDosOk) return FileStep::Done;
        // Ask never gives Done, so the loop ends only with Done from a successful step, or with
        // Skipped or Stop.
        if (const FileStep s = Ask(text(rc), rc); s != FileStep::Retry) return s;
    }
}

// PollKey reads whatever key waits, so a key other than 27 is consumed and lost.
bool EscWaiting(OpUi& ui) { return ui.PollKey() == 27; }

// When no look is due, this returns false without touching the keyboard or the idle tasks.
bool EscDue(OpUi& ui) {
    if (!ui.ProgressDue()) return false;
    ui.Idle();
    return EscWaiting(ui);
}

bool AskAbort(OpUi& ui) {
    // The focus starts on No, so Enter alone keeps the operation going.
    const OpAnswer a = ui.AskYesNoCancel("Do you wish to abort?", OpAnswer::No);
    return a == OpAnswer::Yes || a == OpAnswer::Cancel;
}

}  // namespace wyn
