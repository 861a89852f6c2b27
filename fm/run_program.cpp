// Running what the command line holds, or the entry under the cursor.
#include <cctype>

#include "fm/wynfm.h"
#include "platform/dos.h"
#include "platform/dos_run.h"
#include "platform/process.h"

namespace wyn {

void WynFm::RunProgramText(const std::string& dosCommand) {
    StoreSession();
    host_.console.Pointer().showCount = 0;
    RunDosProgram(&host_.console, dos_, host_.env, dosCommand, true, s_.programHostDir);
    host_.console.Pointer().showCount = 1;
    // The child may have changed anything on disk, the configuration included.
    LoadConfiguration();
    if (session_.panelsShown) {
        LayoutPanels();
        RereadPanels();
    }
    DrawPrompt();
}

void WynFm::RunCommandLine() {
    if (commandLine_.empty()) {
        // Enter on an entry: a directory is entered; a program runs.
        Panel& a = panels_[0];
        const FileEntry* e = a.Current();
        if (!session_.panelsShown || !e || (a.mode != kPanelFiles && a.mode != kPanelBrief)) return;
        if (e->IsDirectory()) return EnterDirectory();
        const std::optional<std::string> host = dos_.HostPath(a.path + e->name);
        if (!host) return;
        std::string ext;
        if (const size_t dot = e->name.rfind('.'); dot != std::string::npos) ext = e->name.substr(dot + 1);
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool program = ext == "COM" || ext == "EXE" || ext == "BAT" || HostFileIsExecutable(*host);
        if (!program) return;
        // The very file under the cursor runs, never one of the same name found on PATH.
        const std::string command = a.path + e->name;
        AddToHistory(e->name);
        RunProgramText(command);
        return;
    }
    const std::string command = commandLine_;
    commandLine_.clear();
    commandCursor_ = 1;
    commandFirst_ = 1;
    AddToHistory(command);
    session_.historyRecall = 0;
    RunProgramText(command);
}

}  // namespace wyn
