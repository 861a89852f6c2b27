// SetupWyn with its menu loaded and its configuration prepared, over a scripted
// console: keys in, the working record's bytes and the screen out.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/config/config_record.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "setup/setup_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace wyn::test {

using RecordBytes = std::array<uint8_t, ConfigRecord::kSize>;

struct SetupDialogFixture {
    TempDir dir;
    ManualClock clock;
    HeadlessConsole console{25, &clock};
    Environment env{{"WYN=C:\\CFG", "XDG_RUNTIME_DIR=/nonexistent"}};
    std::unique_ptr<Dos> dos;
    std::unique_ptr<Host> host;
    std::unique_ptr<SetupApplication> app;
    std::vector<std::string> rowsSeen;
    std::vector<Cell> cellsSeen;

    SetupDialogFixture() {
        dir.MakeDir("CFG");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', dir.path()}, {'Z', "/"}}, dir.path());
        host = std::make_unique<Host>(Host{console, clock, env});
        app = std::make_unique<SetupApplication>(*host, *dos, wyn::TestBinaryDir());
        app->LoadMenu("KESTRAL.LIB", "SETUP");
        app->Prepare();
        console.SetCloseWhenEmpty(true);
    }

    // Queues keys by their one-byte codes, as the keyboard sends them.
    void Key(uint8_t code) {
        if (code < 128) console.PushKey(ScanCodeForChar(code), code);
        else console.PushKey(static_cast<uint8_t>(code - 128), 0);
    }
    void Keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) Key(c);
    }
    void Keys(const std::vector<uint8_t>& codes) {
        for (uint8_t c : codes) Key(c);
    }
    void Type(std::string_view text) { console.PushText(text); }

    // Once the queued keys are used up, keeps the screen as it is then (once),
    // and from there on answers Esc to whatever waits.
    void CaptureWhenIdle() {
        console.SetCloseWhenEmpty(false);
        app->GetInput().AddIdleTask([this] {
            if (console.PendingInput() != 0) return;
            if (rowsSeen.empty()) {
                VideoModel& v = console.Video();
                for (int r = 1; r <= v.Rows(); ++r) {
                    rowsSeen.push_back(v.RowText(r));
                    for (int c = 1; c <= 80; ++c) cellsSeen.push_back(v.Get(c, r));
                }
            }
            console.PushKey(0x01, 27);
        });
    }
    std::string SeenText(int col, int row, int length) const {
        return rowsSeen.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length));
    }
    Cell SeenAt(int col, int row) const { return cellsSeen.at(static_cast<size_t>((row - 1) * 80 + col - 1)); }

    RecordBytes Bytes() const {
        RecordBytes b{};
        EncodeConfigRecord(app->Working(), b);
        return b;
    }
};

// The bytes of a String[n] field: length byte and characters.
inline std::vector<uint8_t> Str(std::string_view s) {
    std::vector<uint8_t> out(s.size() + 1);
    out[0] = static_cast<uint8_t>(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i + 1] = static_cast<uint8_t>(s[i]);
    return out;
}

struct Patch {
    size_t offset;
    std::vector<uint8_t> bytes;
};

inline RecordBytes Patched(RecordBytes b, const std::vector<Patch>& patches) {
    for (const Patch& p : patches)
        for (size_t i = 0; i < p.bytes.size(); ++i) b.at(p.offset + i) = p.bytes[i];
    return b;
}

}  // namespace wyn::test
