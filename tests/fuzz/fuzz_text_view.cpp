// The text viewer and QuickView show any file: arbitrary bytes, paged and
// scrolled every way, stay inside the screen, and a QuickView line is always
// exactly the panel's width.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/line_file.h"
#include "fm/panels/panel_draw.h"
#include "fm/view/text_viewer.h"
#include "kit/input.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/headless_console.h"
#include "platform/host.h"

namespace {

class SilentDialogs final : public wyn::ViewerDialogs {
public:
    std::string ReadField(int, int, int) override { return "ab"; }
    void ShowMessage(std::string_view) override {}
    void ShowHelp(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    if (size < 4) return 0;
    // The first bytes are the keys pressed (extended keys: PgDn, End, Right, Home, Up ...).
    static const uint8_t kKeys[] = {0x51, 0x4F, 0x4D, 0x4B, 0x47, 0x48, 0x50, 0x49, 0x74, 0x73};
    ManualClock clock;
    HeadlessConsole console(data[0] & 1 ? 50 : 25, &clock);
    for (size_t i = 1; i < 4; ++i) console.PushKey(kKeys[data[i] % sizeof kKeys], 0);
    console.PushKey(0x01, 27);  // Esc leaves
    Environment env;
    Host host{console, clock, env};
    Input input(host);
    SilentDialogs dialogs;
    ViewerSettings settings;
    settings.tabSize = static_cast<uint8_t>(1 + data[0] % 16);
    ViewerContext ctx{input, dialogs, settings};
    const std::string bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    ViewText(ctx, "C:\\FUZZ.TXT", [&](const LineFileOptions& o) {
        return LineFile::Open(std::make_unique<MemoryLineSource>(bytes), "C:\\FUZZ.TXT", o);
    });

    auto file = LineFile::Open(std::make_unique<MemoryLineSource>(bytes), "C:\\FUZZ.TXT");
    if (file) {
        for (int k = 0; k < 40 && file->ReadLine() == kLineOk; ++k)
            if (QuickViewLine(file->CurrentLine()).size() != 29) std::abort();
    }
    return 0;
}
