// SetupWyn: edits WynFM's configuration file.
#include <string>
#include <vector>

#include "common/config/program_places.h"
#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/program_info.h"
#include "platform/stop_request.h"
#include "platform/term/program_console.h"
#include "setup/setup_app.h"

namespace {

// For --help, the program places found at run time are appended to this text.
constexpr const char* kUsage =
    "Usage: setupwyn\n"
    "       setupwyn --help | --version\n"
    "\n"
    "SetupWyn, the configuration utility of the Kestral Shell: edits WynFM's\n"
    "function keys, colours, archiver commands, screen saver and other options in\n"
    "WYNFM.CFG, full screen in this terminal. WynFM starts it from its menu too.\n"
    "\n"
    "Environment:\n"
    "  WYNDRIVES   the drive map, e.g. C=/home/ann;D=/mnt/usb;Z=/\n"
    "  WYN         the directory of WYNFM.CFG: a DOS path such as C:\\WYN, or a\n"
    "              host path such as /home/ann/wyn\n"
    "\n"
    "Files:\n"
    "  WYNFM.CFG                  the directory WYN names; else beside the program\n"
    "                             in a writable build tree; else\n"
    "                             $XDG_CONFIG_HOME/wyn (~/.config/wyn)\n"
    "  KESTRAL.LIB, SETUPWYN.HLP  beside the program, else in ../share/wyn\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace wyn;
    Environment env = Environment::FromProcess();
    Dos dos(env);
    // --help and --version are answered before any console is opened; answered then holds the exit
    // code.
    if (std::optional<int> answered = AnswerInfoOption(argc, argv, "setupwyn",
                                                       kUsage + DescribeProgramPlaces(dos, env, ProgramHostDir(), "KESTRAL.LIB")))
        return *answered;
    SystemClock clock;
    ProgramConsole console;
    // Without a console the program ends with 1 before anything is drawn.
    if (!console.Open("SetupWyn")) return 1;
    Host host{console.Screen(), clock, env};
    host.dos = &dos;
    // The arguments after the program name are passed on, and console.Write is how start-up text
    // reaches the terminal.
    const int code = RunSetupWyn(host, dos, ProgramHostDir(), std::vector<std::string>(argv + 1, argv + argc),
                                 [&](std::string_view t) { console.Write(t); });
    // Closed before EndIfStopRequested, so the terminal is given back on both ways out.
    console.Close();
    // Stopped by a signal: wound up as at Esc, and now ended by that signal.
    EndIfStopRequested();
    return code;
}
