// The text viewer and QuickView show any file: arbitrary bytes, paged and
// scrolled every way, as CP437 or as UTF-8, stay inside the screen, and a
// QuickView line is always exactly the panel's width.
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
    // The first bytes are the keys pressed (extended keys: PgDn, End, Right, Home, Up ..., F7).
    static const uint8_t kKeys[] = {0x51, 0x4F, 0x4D, 0x4B, 0x47, 0x48, 0x50, 0x49, 0x74, 0x73, 0x41};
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
        for (int k = 0; k < 40 && file->ReadLine() == kLineOk; ++k) {
            const std::string& line = file->CurrentLine();
            if (QuickViewLine(line).size() != 29) std::abort();
            // As UTF-8: 29 cells exactly, the next cell untouched, no right half without its character.
            VideoModel& v = console.Video();
            v.Fill(1, 1, 80, 1, '#', 7);
            WriteQuickViewLine(v, 33, 1, line, TextEncoding::Utf8, 0x1B);
            if (v.Get(32, 1).ch != '#' || v.Get(62, 1).ch != '#') std::abort();
            for (int c = 33; c <= 61; ++c)
                if (v.Get(c, 1).uc == kWideTail && (c == 33 || v.Get(c - 1, 1).uc == 0)) std::abort();
        }
    }
    return 0;
}
