// The DOS prompt and command line under the panels, and the command history.
#include <algorithm>

#include "platform/proc/command_translate.h"
#include "fm/file_services/shown_path.h"
#include "fm/wynfm.h"
#include "kit/text_cells.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

std::string WynFm::PromptText() {
    return ExpandPrompt(host_.env.Get("PROMPT").value_or(""), dos_.CurrentDir(), static_cast<char>(dos_.CurrentDrive()));
}

void WynFm::DrawPrompt() {
    VideoModel& v = host_.console.Video();
    if ((session_.panelsShown && bottom_ >= dosRow_) || dosRow_ > v.Rows()) dosRow_ = std::min(bottom_ + 1, v.Rows());
    if (dosRow_ < 1) dosRow_ = v.Rows();
    if (longNames_) {
        // The directory by its host names: the prompt's cells stand in for it while
        // the line is laid out, cut after its drive with "…" where it would leave
        // the typing too little room.
        std::string prompt = ExpandPrompt(host_.env.Get("PROMPT").value_or(""), ShownPath(dos_, dos_.CurrentDir()),
                                          static_cast<char>(dos_.CurrentDrive()), true);
        if (CellWidth(prompt) > CommandLineEditor::kMaxPromptCells)
            prompt = FitPathCells(prompt, CommandLineEditor::kMaxPromptCells);
        const size_t cells = CellWidth(prompt);
        const CommandLineEditor::Shown shown = commandLine_.Layout(std::string(cells, ' '));
        v.WriteText(1, dosRow_, shown.row, 0x07);
        WriteTextCells(v, 1, dosRow_, prompt, true, cells, 0x07);
        v.SetCursor(shown.cursorCol, dosRow_);
        v.SetCursorVisible(true);
        return;
    }
    const CommandLineEditor::Shown shown = commandLine_.Layout(PromptText());
    v.WriteText(1, dosRow_, shown.row, 0x07);
    v.SetCursor(shown.cursorCol, dosRow_);
    v.SetCursorVisible(true);
}

void WynFm::ClearCommandLine() {
    commandLine_.Clear();
    DrawPrompt();
}

void WynFm::CommandLineFull() {
    host_.console.Beep(800, 150);
    host_.console.Beep(600, 100);
}

void WynFm::EditCommandLine(uint8_t key, char32_t typed) {
    if (typed >= 0x80) {
        // The line is CP437 ("═" would be Right's code); a character the code page
        // lacks came as '?', which is a wildcard here, and is refused instead.
        if (key == '?') return input_.RefuseKey();
        if (!commandLine_.Type(key)) CommandLineFull();
        return DrawPrompt();
    }
    if (!commandLine_.Edit(key)) CommandLineFull();
    DrawPrompt();
}

void WynFm::InsertCurrentName() {
    const Panel& a = panels_[0];
    if (!session_.panelsShown || !a.IsListMode() || !a.Current()) return;
    // A name the shell would read as syntax goes in quoted, so it stays a name even
    // where no file of that name is found to translate.
    const FileEntry& e = *a.Current();
    // In the Long names mode the host name, where the command line's code page
    // holds it whole; else the alias, which reaches the host as its host name.
    std::string name = e.name;
    if (a.longNames && name != "..")
        if (std::optional<std::string> host = Cp437FromUtf8(e.HostName())) name = std::move(*host);
    const std::string typed = HoldsShellSyntax(name) ? ShellQuote(name) : name;
    for (char c : typed) EditCommandLine(static_cast<uint8_t>(c));
    EditCommandLine(' ');
}

void WynFm::RecallHistory(bool next) {
    std::optional<std::string> command = RecallFromHistory(session_, next);
    if (!command) return;
    commandLine_.Replace(std::move(*command));
    DrawPrompt();
}

}  // namespace wyn
