// WynFM: the two-panel file manager.
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/config/program_places.h"
#include "fm/fatal_exit.h"
#include "fm/wynfm.h"
#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/program_info.h"
#include "platform/proc/askpass_relay.h"
#include "platform/proc/sshfs_mounts.h"
#include "platform/stop_request.h"
#include "platform/term/program_console.h"
#include "platform/mem/xms.h"

namespace {

constexpr const char* kUsage =
    "Usage: wynfm [--long-names]\n"
    "       wynfm --help | --version\n"
    "\n"
    "WynFM, the two-panel file manager of the Kestral Shell, full screen in this\n"
    "terminal. F1 shows help, F10 the menu, Ctrl-Q quits.\n"
    "\n"
    "The one argument WynFM takes otherwise, ds:$XXXX, is given by the resident\n"
    "launcher: start wynlaunch instead of wynfm, and WynFM hands each command to it\n"
    "and comes back with its panels and history.\n"
    "\n"
    "  --long-names  start in the Long names mode: the panels show and take the\n"
    "                real file names (F12 switches the mode; the choice is kept)\n"
    "\n"
    "Environment:\n"
    "  WYNDRIVES   the drive map, e.g. C=/home/ann;D=/mnt/usb;Z=/\n"
    "              (default: C: is your home directory and Z: is /); a drive on\n"
    "              another machine: R=ssh://ann@nas/srv, mounted with sshfs\n"
    "  WYN         the directory of WYNFM.CFG and WYNFM.EXT: a DOS path such as\n"
    "              C:\\WYN, or a host path such as /home/ann/wyn\n"
    "  COMSPEC     the command interpreter for commands (default /bin/sh)\n"
    "  PROMPT      the prompt under the panels (default $p$g)\n"
    "  WYNLASTDIR  a file WynFM writes the active panel's directory to when it\n"
    "              quits (used by the shell function in share/wyn/wyn.sh)\n"
    "  WYNLONGNAMES  on or off: the Long names mode for this run\n"
    "\n"
    "Files:\n"
    "  WYNFM.CFG, WYNFM.EXT    the directory WYN names; else beside the program in a\n"
    "                          writable build tree; else $XDG_CONFIG_HOME/wyn\n"
    "                          (~/.config/wyn), made at the first start\n"
    "  WYNFM.LFN               beside WYNFM.CFG: whether the Long names mode is on\n"
    "  KESTRAL.LIB, WYNFM.HLP  beside the program, else in ../share/wyn\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace wyn;
    // Run by ssh as its SSH_ASKPASS while a remote drive connects: hand the
    // question to the WynFM that is connecting, and nothing else.
    if (const char* askSocket = std::getenv(kAskpassSocketVar))
        return RunAskpassHelper(askSocket, argc > 1 ? argv[1] : "");
    Environment env = Environment::FromProcess();
    Dos dos(env);
    // --help and --version are answered before the console opens. The usage text gets the
    // program's places for the configuration and library files appended.
    if (std::optional<int> answered =
            AnswerInfoOption(argc, argv, "wynfm", kUsage + DescribeProgramPlaces(dos, env, ProgramHostDir(), "KESTRAL.LIB")))
        return *answered;
    SystemClock clock;
    SshfsMounts remoteDrives(env, ProgramHostPath());
    // The sshfs mounter is attached to the DOS layer before anything can touch a remote drive.
    dos.SetDriveMounter(&remoteDrives);
    ExtendedMemory xms;
    ProgramConsole console;
    // Without a console the program ends with 1, before any panel or remote drive is set up.
    if (!console.Open("WynFM")) return 1;
    Host host{console.Screen(), clock, env};
    host.dos = &dos;
    host.xms = &xms;

    // The program name is left out; Start receives only the user's arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    int code = 0;
    {
        // The file manager lives in this block so it is destroyed before the console closes and
        // the remote drives are released. Its output callback holds a reference to the console.
        WynFm fm(WynFmServices{host, dos, xms, ProgramHostDir(), [&](std::string_view t) { console.Write(t); }});
        fm.UseRemoteMounts(&remoteDrives);
        bool started = false;
        try {
            // Start returns a code only when the run ends early, and then Run is skipped. Because
            // started stays false, no fatal-error box is shown for an early end.
            std::optional<int> early = fm.Start(args);
            started = !early;
            code = early ? *early : fm.Run();
        } catch (const std::bad_alloc&) {
            // An exhausted heap ends with 203 and any other standard exception with 255. Either
            // value, once started, leads to the fatal-error report below.
            code = 203;  // heap overflow
        } catch (const std::exception&) {
            code = 255;
        }
        // Handed off to the launcher, this run comes back at once: its remote drives stay.
        if (fm.HandedOff()) remoteDrives.LeaveMounted();
        // Any other end than a normal one, once the program was running, is reported.
        if (started && code != 0) ShowFatalProgramError(host, fm.Colours(), code);
    }
    // The console closes before the remote drives are released. Drives left mounted by a hand-off
    // are not affected by this order.
    console.Close();
    remoteDrives.ReleaseAll();
    // Stopped by a signal: wound up as at Esc, and now ended by that signal.
    EndIfStopRequested();
    // Reached only when no stop signal was pending; otherwise EndIfStopRequested ends the process
    // first.
    return code;
}
