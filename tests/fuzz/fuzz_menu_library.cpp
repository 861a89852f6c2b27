// The menu library reader over arbitrary bytes: both menu ids, and a menu built
// from whatever was read is drawn and left with Esc.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/menu/menu_library.h"
#include "common/menu/menu_library_writer.h"
#include "kit/pulldown_menu.h"
#include "platform/headless_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    wyn::MenuLibraryIds(bytes);
    for (const char* id : {"WYNFM", "SETUP"}) {
        wyn::MenuLoad load = wyn::ReadMenuLibrary(bytes, id);
        if (load.status != wyn::kMenuOk) continue;
        // What was read writes back and reads back the same.
        const std::vector<uint8_t> again = wyn::EncodeMenuRecords(load.menu, load.menu.version);
        const std::vector<uint8_t> lib = wyn::BuildMenuLibrary(load.menu.version, {{id, again}});
        const wyn::MenuLoad back = wyn::ReadMenuLibrary(lib, id);
        if (back.status != wyn::kMenuOk || wyn::EncodeMenuRecords(back.menu, back.menu.version) != again)
            __builtin_trap();
        wyn::ManualClock clock;
        wyn::HeadlessConsole console(25, &clock);
        wyn::Environment env;
        wyn::Host host{console, clock, env};
        wyn::Input input(host);
        console.PushKey(0x50, 0);
        console.PushKey(0x4D, 0);
        console.PushText("\r");
        wyn::PulldownMenu menu(input, std::move(load.menu));
        menu.Choose();
        menu.Erase();
    }
    return 0;
}
