// Terminal input is outside bytes: the decoder must take anything, in any
// split, and never hold bytes after the Esc timeout.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/term/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the chunk size, so sequences get cut in every place.
    const size_t chunk = 1 + data[0] % 16;
    const bool flushBetween = data[0] & 0x80;
    std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    wyn::KeyDecoder d(data[0] & 0x40 ? 0x08 : 0x7F);
    while (!in.empty()) {
        const size_t n = std::min(chunk, in.size());
        d.Feed(in.substr(0, n));
        in.remove_prefix(n);
        if (flushBetween) d.FlushTimeout();
        while (auto e = d.Next()) {
            if (e->type == wyn::TermEvent::Type::Mouse && (e->mouse.col < 1 || e->mouse.row < 1)) std::abort();
        }
    }
    d.FlushTimeout();
    if (d.Pending()) std::abort();
    while (d.Next()) {
    }
    return 0;
}
