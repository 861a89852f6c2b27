// WynFM over a scripted console and a drive C: made of a temporary folder; the
// program directory is the build directory, where the menu and help files are.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/config/config_file.h"

#include "fm/wynfm.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "platform/mem/heap_info.h"
#include "platform/mem/xms.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn {

// Writes C:\WYNFM.CFG for a program to find at start: the defaults with change
// made to them. Returns the DOS result of the save.
inline DosCode WriteStartConfig(Dos& dos, const std::function<void(ConfigRecord&)>& change) {
    ConfigRecord rec;
    SetDefaultConfig(rec);
    change(rec);
    ColourTable colours;
    ApplyColours(rec, colours);
    DosConfigStore store(dos);
    return SaveConfig(ConfigFiles{store, "C:\\WYNFM.CFG", nullptr}, rec, colours);
}

struct FmFixture {
    test::TempDir dir;
    ManualClock clock;
    HeadlessConsole console{25, &clock};
    Environment env;
    std::unique_ptr<Dos> dos;
    ExtendedMemory xms;
    HeapInfo heap;
    std::unique_ptr<Host> host;
    std::string console_out;
    std::unique_ptr<WynFm> fm;

    // Without defaultFiles the folder starts empty (the configuration file
    // appears in it at start).
    explicit FmFixture(std::string programDir = wyn::TestBinaryDir(), bool defaultFiles = true,
                       std::string prompt = "$p$g") {
        if (defaultFiles) {
            dir.WriteFile("readme.txt", "hello\r\n");
            dir.WriteFile("notes.txt", "\tTabbed\r\n");
            dir.MakeDir("SUB");
        }
        env = Environment({"WYN=C:\\", "PROMPT=" + prompt, "XDG_RUNTIME_DIR=" + dir.path()});
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', dir.path()}, {'Z', "/"}}, dir.path());
        host = std::make_unique<Host>(Host{console, clock, env});
        host->dos = dos.get();
        host->xms = &xms;
        host->heap = &heap;
        console.SetCloseWhenEmpty(false);
        fm = std::make_unique<WynFm>(
            WynFmServices{*host, *dos, xms, programDir, [this](std::string_view t) { console_out += t; }});
    }
    std::string Row(int r) { return console.Video().RowText(r); }
    // Runs the main loop over the keys queued so far; the input then closes.
    int RunKeys() {
        console.SetCloseWhenEmpty(true);
        return fm->Run();
    }
    // A mouse click as the main loop hands it over.
    void Click(int col, int row, uint8_t button = kMouseLeft) {
        console.PushClick(col, row, button);
        fm->HandleMouseEvent(fm->GetInput().ReadKeyOrMouse());
    }
    // From now on every wait for a key (a message box, a list) first keeps the
    // whole screen in boxScreen, then gets the key (scan, ascii). (Drawing a
    // QuickView panel asks whether a key waits, and would take the answer.)
    void AnswerBoxes(uint8_t scan, uint8_t ascii) {
        boxSlot = fm->GetInput().AddIdleTask([this, scan, ascii] {
            boxScreen.clear();
            for (int r = 1; r <= console.Video().Rows(); ++r) boxScreen += Row(r) + "\n";
            console.PushKey(scan, ascii);
        });
    }
    void StopAnswering() { fm->GetInput().RemoveIdleTask(boxSlot); }
    std::string boxScreen;
    int boxSlot = -1;

    void Type(std::string_view text) {
        for (char c : text) fm->DispatchKey(static_cast<uint8_t>(c));
    }
};

}  // namespace wyn
