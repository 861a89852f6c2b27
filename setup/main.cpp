// SetupWyn: edits WynFM's configuration file.
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/term/program_console.h"
#include "setup/setup_app.h"

int main(int argc, char** argv) {
    using namespace wyn;
    Environment env = Environment::FromProcess();
    SystemClock clock;
    Dos dos(env);
    ProgramConsole console;
    if (!console.Open("SetupWyn")) return 1;
    Host host{console.Screen(), clock, env};
    host.dos = &dos;
    const int code = RunSetupWyn(host, dos, ProgramHostDir(), std::vector<std::string>(argv + 1, argv + argc),
                                 [&](std::string_view t) { console.Write(t); });
    console.Close();
    return code;
}
