// The screen saver in WynFM: the command that starts it and the idle timer
// that starts it after SaverMinutes without input.
#include "common/ui/shift_watch.h"
#include "fm/shell/saver_console_io.h"
#include "fm/shell/screen_saver.h"
#include "fm/wynfm.h"

namespace wyn {

void WynFm::RunConfiguredSaver() {
    if (!saverRandom_) saverRandom_ = SaverRandomFromClock(host_.clock);
    ConsoleSaverIo io(host_.console, host_.clock, *saverRandom_);
    ExternalSaverShell shell;
    shell.runProgram = [this](const std::string& command) { return RunProgram(command, false); };
    shell.runCommandLine = [this](const std::string& command) {
        // What the user had typed is not lost to the saver's command.
        CommandLineEditor::Saved typed = commandLine_.Save();
        DrawPrompt();
        SetCommandLine(command, command.size() + 1);
        RunCommandLine();
        if (quit_) return;
        commandLine_.Restore(std::move(typed));
        DrawPrompt();
    };
    shell.showMessage = [this](const std::string& text) { ShowMessage(text); };
    RunScreenSaver(io, config_, shell);
}

void WynFm::ScreenSaverCommand() {
    RunConfiguredSaver();
    clock_.Invalidate();
    ClockTask();
}

void WynFm::SaverTimer() {
    const MousePointer& pointer = host_.console.Pointer();
    // Never over the user screen, a long operation's dialog or a child program.
    const bool held = !session_.panelsShown || session_.inputMode != 0 || childRunning_;
    if (!idle_.SaverDue(host_.clock.MonotonicMs(), pointer.col, pointer.row, held, config_.SaverMinutes)) return;
    input_.RemoveIdleTask(shiftSlot_);
    RunConfiguredSaver();
    idle_.Touch(host_.clock.MonotonicMs());
    clock_.Invalidate();
    ClockTask();
    shiftSlot_ = input_.AddIdleTask([this] { ShiftWatcher(); });
}

}  // namespace wyn
