// Panel commands and file operations as WynFM runs them: the operation
// context over the program's state, the screen side of OpUi over its dialogs,
// and the one place where their results become messages, re-reads and redraws.
#include "common/ui/dialogs.h"
#include "fm/operations/archive_reading_window.h"
#include "fm/operations/screen_dialogs_ui.h"
#include "fm/file_services/descriptions.h"
#include "fm/operation_support/description_writes.h"
#include "fm/operation_support/op_context.h"
#include "fm/panels/panel_cursor.h"
#include "fm/operation_support/panel_ops.h"
#include "fm/wynfm.h"
#include "platform/dos/dos_charset.h"
#include "kit/input.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

constexpr uint64_t kProgressIntervalMs = 50;

bool HasEntryNamed(const Panel& p, const std::string& name) {
    const std::string want = AsciiUpper(name);
    for (const FileEntry& e : p.entries)
        if (AsciiUpper(e.name) == want) return true;
    return false;
}

}  // namespace

class WynFm::ScreenOpUi final : public ScreenDialogsUi {
public:
    explicit ScreenOpUi(WynFm& fm)
        : fm_(fm), screen_{fm.input_, fm.host_.console.Video(), fm.dialogs_, fm.colours_, {}} {
        screen_.showHelp = [&fm](int topic) { fm.ShowHelpTopic(topic); };
        screen_.longNames = fm.longNames_;
    }

    void Message(std::string_view text) override { fm_.dialogs_.ShowMessage(Shown(text), true); }
    uint8_t Ask(const Question& q) override {
        const std::string text = Shown(q.text);
        switch (q.kind) {
            case QuestionKind::YesNo: return fm_.dialogs_.AskYesNo(text, true, q.focus == static_cast<uint8_t>(OpAnswer::No));
            case QuestionKind::YesNoCancel: return fm_.dialogs_.AskYesNoCancel(text, true, q.focus);
            case QuestionKind::YesNoCancelAll: return fm_.dialogs_.AskYesNoCancelAll(text, true, q.focus);
            case QuestionKind::Failure: return fm_.dialogs_.AskFailure(text, Shown(q.reason), q.several);
        }
        return static_cast<uint8_t>(OpAnswer::Cancel);
    }
    uint8_t PollKey() override { return fm_.input_.KeyOrMouseWaiting() ? fm_.input_.ReadKeyOrMouse() : 0; }
    void Idle() override { fm_.input_.RunIdleTasks(); }
    bool ProgressDue() override {
        const uint64_t now = fm_.host_.clock.MonotonicMs();
        if (now - lastProgressMs_ < kProgressIntervalMs && lastProgressMs_ != 0) return false;
        lastProgressMs_ = now;
        return true;
    }
    WindowRun RunInWindow(std::string_view command, int x1, int y1, int x2, int y2, uint8_t attr) override {
        return fm_.RunInWindow(std::string(command), true, x1, y1, x2, y2, attr);
    }
    OpScreen* Screen() override { return &screen_; }

private:
    // A letter a typed name holds that the code page lacks: itself in a box of host
    // text, else a stand-in.
    std::string Shown(std::string_view text) const {
        return fm_.dialogs_.HostText() ? CarriedAsUtf8(text) : Cp437Shown(text);
    }

    WynFm& fm_;
    OpScreen screen_;
    uint64_t lastProgressMs_ = 0;
};

std::unique_ptr<OpUi> WynFm::MakeScreenUi() { return std::make_unique<ScreenOpUi>(*this); }

OpContext WynFm::Context(OpUi& ui) {
    return OpContext{dos_,
                     config_,
                     session_,
                     panels_[0],
                     panels_[1],
                     abortRequested_,
                     ui,
                     &services_.xms,
                     host_.heap,
                     programDosDir_,
                     &host_.env,
                     services_.programHostDir,
                     EscPoll(),
                     &savedState_};
}

OpResult WynFm::WithContext(const std::function<OpResult(OpContext&)>& step) {
    ScreenOpUi ui(*this);
    OpContext ctx = Context(ui);
    return step(ctx);
}

OpResult WynFm::RunOperation(const std::function<OpResult(OpContext&)>& op) {
    ScreenOpUi ui(*this);
    OpContext ctx = Context(ui);
    // Each directory's description file is rewritten once, after the whole operation.
    DescriptionBatch descriptions(dos_);
    const OpResult result = op(ctx);
    FinishDescriptions(descriptions, ui);
    ApplyOpResult(result);
    return result;
}

OpResult WynFm::WithArchiveReadingWindow(const std::function<OpResult(OpContext&)>& step) {
    ScreenOpUi ui(*this);
    const FileEntry* current = panels_[0].Current();
    ArchiveReadingWindow reading(ui, current ? current->name : std::string());
    OpContext ctx = Context(ui);
    ctx.listingWatch = reading.Watch();
    OpResult result = step(ctx);
    reading.Close();  // before the panels are drawn again
    return result;
}

OpResult WynFm::RunPanelOperation(const std::function<OpResult(OpContext&)>& op) {
    if (session_.inputMode == SessionRecord::kInputSpeedSearch) CloseSpeedSearch();
    return RunOperation(op);
}

void WynFm::ApplyOpResult(const OpResult& r) {
    if (!r.message.empty()) ShowMessage(r.message);
    if (r.refresh & kRefreshReread) {
        // Positions are kept by name; when the entry under the cursor has gone
        // (deleted, moved away) the cursor keeps its place in the list instead.
        const Panel& a = panels_[0];
        const std::string key = a.IsListMode() ? PanelStateKey(a) : std::string();
        const std::string name = a.Current() ? a.Current()->name : std::string();
        const PanelPosition before = a.Position();
        SavePanelState();
        RereadPanels();
        RestorePanelState();
        Panel& now = panels_[0];
        if (!name.empty() && now.IsListMode() && PanelStateKey(now) == key && !HasEntryNamed(now, name)) {
            PanelPosition pos = now.Position();
            pos.cursor = before.cursor;
            pos.top = before.top;
            ClampPosition(pos, now.VisibleLines(), now.mode == kPanelBrief);
            now.SetPosition(pos);
            // The panels were drawn before the cursor came back to its place: the bar
            // must show the entry the next command acts on.
            DrawPanels();
        }
    } else if (r.refresh & (kRefreshPanels | kRefreshFrame)) {
        DrawPanels();
    } else if (r.refresh & kRefreshInfoLine) {
        ShowCursor();
    }
    if (!r.locate.empty() && panels_[0].IsListMode()) {
        LocateEntry(r.locate);
        DrawPanels();
    }
    if (r.refresh & kRefreshPrompt) DrawPrompt();
}

}  // namespace wyn
