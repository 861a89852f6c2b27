// Session records from a launcher's memory: every value read is clamped, and
// the two panel records inside decode within their invariants.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/config/session_record.h"
#include "fm/panels/panel_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    // Short input is padded with zeros and long input is cut to kSize, so the decoder always gets
    // a full record.
    std::vector<uint8_t> raw(SessionRecord::kSize, 0);
    for (size_t i = 0; i < raw.size() && i < size; ++i) raw[i] = data[i];
    SessionRecord s;
    DecodeSessionRecord(std::span<const uint8_t, SessionRecord::kSize>(raw.data(), raw.size()), s);
    // Clamping means at most 20 history entries, a recall index no past the count, and each entry
    // 127 bytes or fewer.
    if (s.historyCount > 20 || s.historyRecall > s.historyCount) std::abort();
    for (const std::string& h : s.history)
        if (h.size() > 127) std::abort();
    if (s.TargetPath.size() > 80 || s.printDestination.size() > 40 || s.speedSearch.size() > 12) std::abort();

    for (const auto* block : {&s.activePanel, &s.otherPanel}) {
        PanelRecord p;
        DecodePanelRecord(*block, p);
        // Rules for a nonempty panel: top ≤ cursor ≤ count, and top is at least 1.
        if (p.count > PanelRecord::kMaxEntries || p.cursor > p.count || p.topIndex > p.cursor ||
            p.selectedCount > p.count || (p.count > 0 && p.topIndex < 1) || p.path.size() > 80)
            std::abort();
    }

    // Encoding over a copy of the raw bytes keeps any bytes the encoder leaves unwritten, and the
    // clamped record must read back equal.
    std::vector<uint8_t> out(raw);
    EncodeSessionRecord(s, std::span<uint8_t, SessionRecord::kSize>(out.data(), out.size()));
    SessionRecord back;
    DecodeSessionRecord(std::span<const uint8_t, SessionRecord::kSize>(out.data(), out.size()), back);
    if (!(back == s)) std::abort();
    return 0;
}
