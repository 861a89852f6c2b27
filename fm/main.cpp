// WynFM: the two-panel file manager.
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "fm/fatal_exit.h"
#include "fm/wynfm.h"
#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/term/program_console.h"
#include "platform/mem/xms.h"

int main(int argc, char** argv) {
    using namespace wyn;
    Environment env = Environment::FromProcess();
    SystemClock clock;
    Dos dos(env);
    ExtendedMemory xms;
    ProgramConsole console;
    if (!console.Open("WynFM")) return 1;
    Host host{console.Screen(), clock, env};
    host.dos = &dos;
    host.xms = &xms;

    const std::vector<std::string> args(argv + 1, argv + argc);
    int code = 0;
    {
        WynFm fm(WynFmServices{host, dos, xms, ProgramHostDir(), [&](std::string_view t) { console.Write(t); }});
        bool started = false;
        try {
            std::optional<int> early = fm.Start(args);
            started = !early;
            code = early ? *early : fm.Run();
        } catch (const std::bad_alloc&) {
            code = 203;  // heap overflow
        } catch (const std::exception&) {
            code = 255;
        }
        // Any other end than a normal one, once the program was running, is reported.
        if (started && code != 0) ShowFatalProgramError(host, fm.Colours(), code);
    }
    console.Close();
    return code;
}
