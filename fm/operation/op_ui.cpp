/*
 * FailurePolicy turns a failed file step into the user's choice of Retry, Skip, Skip all or Stop,
 * and remembers Skip all for the rest of the operation. Run repeats a step until it succeeds or
 * the answer is something other than Retry.
 */
#include "fm/operation/op_ui.h"

#include "fm/files/entry_reason.h"
#include "platform/dos/dos.h"

namespace wyn {

// The default draws nothing and returns a fixed result.
WindowRun OpUi::RunInWindow(std::string_view, int, int, int, int, uint8_t) { return WindowRun{2, 0}; }

FileStep FailurePolicy::Ask(std::string_view text, int dosCode) {
    // After Skip all, every later failure is skipped without a question.
    if (skipAll_) return FileStep::Skipped;
    return AskWithReason(text, FailureReasonText(dosCode));
}

FileStep FailurePolicy::AskWithReason(std::string_view text, std::string_view reason) {
    if (skipAll_) return FileStep::Skipped;
    switch (ui_.AskFailure(text, reason, several_)) {
        case FailAnswer::Retry: return FileStep::Retry;
        case FailAnswer::SkipAll: skipAll_ = true; return FileStep::Skipped;
        case FailAnswer::Stop: stopped_ = true; return FileStep::Stop;
        case FailAnswer::Skip: break;
    }
    return FileStep::Skipped;
}

FileStep FailurePolicy::Run(std::string_view text, const std::function<int()>& step) {
    return Run([text](int) { return std::string(text); }, step);
}

FileStep FailurePolicy::Run(const std::function<std::string(int)>& text, const std::function<int()>& step) {
    for (;;) {
        // Each attempt starts with the host error cleared, so a reason left from an earlier
        // attempt does not carry into this one's message.
        ClearHostError();
        const int rc = step();
        if (rc == kDosOk) return FileStep::Done;
        // The text is built from the attempt's code, so the message can vary per failure. Retry
        // loops back for another attempt.
        if (const FileStep s = Ask(text(rc), rc); s != FileStep::Retry) return s;
    }
}

bool EscWaiting(OpUi& ui) { return ui.PollKey() == 27; }

bool AskAbort(OpUi& ui) {
    const OpAnswer a = ui.AskYesNoCancel("Do you wish to abort?", OpAnswer::No);
    // Cancel counts as abort, the same as Yes; only No continues.
    return a == OpAnswer::Yes || a == OpAnswer::Cancel;
}

}  // namespace wyn
