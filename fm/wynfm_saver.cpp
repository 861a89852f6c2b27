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
        const std::string typed = commandLine_;
        const size_t cursor = commandCursor_, first = commandFirst_;
        DrawPrompt();
        SetCommandLine(command, command.size() + 1);
        RunCommandLine();
        if (quit_) return;
        commandLine_ = typed;
        commandCursor_ = cursor;
        commandFirst_ = first;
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
    const uint64_t now = host_.clock.MonotonicMs();
    const MousePointer& pointer = host_.console.Pointer();
    if (pointer.col != lastPointerCol_ || pointer.row != lastPointerRow_) {
        lastPointerCol_ = pointer.col;
        lastPointerRow_ = pointer.row;
        lastActivityMs_ = now;
    }
    // Never over the user screen, a long operation's dialog or a child program.
    if (!session_.panelsShown || session_.inputMode != 0 || childRunning_) {
        lastActivityMs_ = now;
        return;
    }
    if (!SaverDue(config_.SaverMinutes, static_cast<int32_t>(now / 1000), static_cast<int32_t>(lastActivityMs_ / 1000)))
        return;
    input_.RemoveIdleTask(shiftSlot_);
    RunConfiguredSaver();
    lastActivityMs_ = host_.clock.MonotonicMs();
    clock_.Invalidate();
    ClockTask();
    shiftSlot_ = input_.AddIdleTask([this] { ShiftWatcher(); });
}

}  // namespace wyn
