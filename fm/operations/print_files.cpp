#include "fm/operations/print_files.h"

#include <cstring>
#include <vector>

#include "common/config/session_record.h"
#include "fm/operations/print_files_dialog.h"
#include "fm/panels/panel.h"
#include "fm/operation_support/picked_entry.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/dos/dos.h"
#include "platform/dos/print_dest.h"
#include "platform/environment.h"
#include "platform/padded_text.h"

namespace wyn {

namespace {

constexpr size_t kReadBlock = 65536;
constexpr size_t kWriteBatch = 65536;

struct PrintFailure {
    DosCode code = kDosOk;
    std::string note;  // said after the failure message, when there is more to say
    bool stop = false; // the next files would fail the same way
};

class Printer {
public:
    Printer(OpContext& ctx, PrintView* window, std::string target)
        : ctx_(ctx), window_(window), target_(std::move(target)), toFile_(PrintTarget::IsFileName(target_)) {}

    // Prints one file; a file without lines is left out and counts as printed. A file
    // target takes each file only once it is printed whole (or cut short by the user):
    // a failure leaves it as it was.
    PrintFailure PrintOne(const std::string& source) {
        DosFile in;
        if (DosCode rc = ctx_.dos.Open(source, DosOpenMode::Read, in); rc != kDosOk) return {rc, {}};
        const int64_t size = in.Size();
        if (size == 0) return {};
        if (SameFile(source)) return {kDosAccessDenied, "A file cannot be printed onto itself.", false};
        PrintTarget out;
        static const Environment kNoEnvironment;
        // Files after the first one of the command follow it in the same print file.
        if (DosCode rc = out.Open(ctx_.dos, ctx_.env ? *ctx_.env : kNoEnvironment, target_, toFile_ && startedFile_);
            rc != kDosOk)
            return {rc, toFile_ ? std::string() : out.Error(), !toFile_};
        if (window_) {
            window_->Names(source, target_);
            window_->Bar(0, static_cast<uint64_t>(size));
        }
        const DosCode rc = CopyLines(in, out, static_cast<uint64_t>(size));
        IgnoreError(in.Close());  // read only: nothing to lose
        if (rc != kDosOk) return {rc, {}, false};
        if (const DosCode c = out.Close(); c != kDosOk) return {c, toFile_ ? std::string() : out.Error(), false};
        if (toFile_) startedFile_ = true;
        return {};
    }

private:
    bool SameFile(const std::string& source) const {
        if (!toFile_) return false;
        const std::optional<std::string> a = ctx_.dos.HostPath(source), b = ctx_.dos.HostPath(target_);
        return a && b && *a == *b;
    }

    // Every line with CR LF (a long line whole), then the form feed, also after Esc.
    DosCode CopyLines(DosFile& in, PrintTarget& out, uint64_t size) {
        std::vector<char> block(kReadBlock);
        std::string batch;
        batch.reserve(kWriteBatch + 2 * kReadBlock);
        bool cr = false;      // the last byte read was CR (a CR LF may span two blocks)
        bool partial = false; // a line was begun and not ended
        uint64_t done = 0;
        int lines = 0;
        while (!ctx_.abortRequested) {
            size_t got = 0;
            if (DosCode rc = in.Read(block.data(), block.size(), got); rc != kDosOk) return rc;
            if (got == 0) break;
            done += got;
            for (size_t i = 0; i < got; ++i) {
                const char c = block[i];
                if (c == '\n') {
                    batch += "\r\n";
                    cr = partial = false;
                    if (++lines % 10 == 0) LineTurn(done, size);
                    if (ctx_.abortRequested) break;
                    continue;
                }
                if (cr) batch += '\r';  // a CR inside a line is kept as it was
                cr = c == '\r';
                if (!cr) batch += c;
                partial = true;
            }
            if (batch.size() >= kWriteBatch) {
                if (DosCode rc = out.Write(batch.data(), batch.size()); rc != kDosOk) return rc;
                batch.clear();
            }
        }
        if (partial) batch += "\r\n";  // the last line had no end of its own
        batch += '\f';
        if (window_) window_->Bar(size, size);
        return out.Write(batch.data(), batch.size());
    }

    void LineTurn(uint64_t done, uint64_t size) {
        if (!ctx_.ui.ProgressDue()) return;
        if (window_) window_->Bar(done, size);
        ctx_.ui.Idle();
        if (EscWaiting(ctx_.ui) && AskAbort(ctx_.ui)) ctx_.abortRequested = true;
    }

    OpContext& ctx_;
    PrintView* window_;
    std::string target_;
    bool toFile_;
    bool startedFile_ = false;
};

}  // namespace

OpResult PrintFiles(OpContext& ctx, const PrintAsker& ask) {
    Panel& panel = ctx.active;
    const FileEntry* current = panel.Current();
    if (!panel.ListsFiles() || !current) return {};
    std::vector<FileEntry*> targets;
    for (FileEntry& e : panel.entries)
        if (e.selected && !e.IsDirectory()) targets.push_back(&e);
    const bool several = !targets.empty();
    PrintPrompt prompt;
    prompt.target = ctx.session.printDestination;
    if (several) {
        prompt.prompt = "Print " + std::to_string(targets.size()) + " files to:";
    } else {
        if (current->IsDirectory()) return {};
        targets.push_back(panel.Current());
        prompt.prompt = "Print \"" + current->name + "\" to:";
    }
    const std::optional<std::string> typed = ask(prompt);
    if (!typed) return Refresh(kRefreshPanels);
    // A file of long names is printed to whole (the record keeps what its field holds).
    const std::string target = ctx.dos.LongNames() ? *typed : typed->substr(0, SessionRecord::kPrintLen);
    if (target.find_first_not_of(' ') == std::string::npos) return Refresh(kRefreshPanels);
    ctx.session.printDestination = target;

    const std::unique_ptr<PrintView> window = ctx.ui.OpenPrintView();
    Printer printer(ctx, window.get(), target);
    ctx.abortRequested = false;
    FailurePolicy failures(ctx.ui, ctx.abortRequested, targets.size() > 1);
    for (FileEntry* e : targets) {
        if (ctx.abortRequested) break;
        PrintFailure f;
        FileStep step = FileStep::Done;
        for (;;) {
            ClearHostError();
            std::string path;
            // The file the panel listed, under the name it has now.
            if (const DosCode rc = PickedPath(ctx.dos, panel, *e, path); rc != kDosOk)
                f = PrintFailure{rc, rc == kDosEntryReplaced ? PickedFailureReason(rc) : std::string(), false};
            else f = printer.PrintOne(path);
            if (f.code == kDosOk) break;
            // The destination's own words (a missing spooler) say more than the DOS code.
            const std::string text = "Unable to Print file|" + e->name + " to|" + target;
            step = f.note.empty() ? failures.Ask(text, f.code) : failures.AskWithReason(text, f.note);
            if (step != FileStep::Retry) break;
        }
        if (step == FileStep::Stop) break;
        if (step != FileStep::Done) {
            // Such as the missing spooler: no further file would fare better.
            if (f.stop) break;
            continue;
        }
        if (several && !ctx.abortRequested) panel.Select(*e, false);
    }
    ctx.abortRequested = false;
    return Refresh(kRefreshPanels);
}

OpResult PrintCommand(OpContext& ctx) {
    return PrintFiles(ctx, [&ctx](const PrintPrompt& p) { return AskPrintTarget(ctx.ui, p); });
}

}  // namespace wyn
