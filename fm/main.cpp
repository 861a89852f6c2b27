// WynFM: the two-panel file manager.
#include <cstdio>
#include <string>
#include <vector>

#include "fm/wynfm.h"
#include "platform/clock.h"
#include "platform/dos_charset.h"
#include "platform/dos.h"
#include "platform/environment.h"
#include "platform/terminal_console.h"
#include "platform/xms.h"

int main(int argc, char** argv) {
    using namespace wyn;
    Environment env = Environment::FromProcess();
    SystemClock clock;
    Dos dos(env);
    ExtendedMemory xms;

    // Console lines written while the terminal is ours wait until it is given back.
    std::vector<std::string> pending;
    bool screenOpen = false;
    auto consoleOut = [&](std::string_view cp437) {
        if (screenOpen) pending.emplace_back(cp437);
        else std::fputs(HostTextFromCp437(cp437).c_str(), stdout);
    };

    std::string error;
    std::unique_ptr<Console> console = OpenTerminalConsole(25, &error);
    if (!console) {
        std::fprintf(stderr, "WynFM: %s\n", error.c_str());
        return 1;
    }
    screenOpen = true;
    Host host{*console, clock, env};
    host.dos = &dos;
    host.xms = &xms;

    std::vector<std::string> args(argv + 1, argv + argc);
    int code = 0;
    {
        WynFm fm(WynFmServices{host, dos, xms, ProgramHostDir(), consoleOut});
        std::optional<int> early = fm.Start(args);
        code = early ? *early : fm.Run();
    }
    console.reset();
    screenOpen = false;
    for (const std::string& line : pending) std::fputs(HostTextFromCp437(line).c_str(), stdout);
    std::fflush(stdout);
    return code;
}
