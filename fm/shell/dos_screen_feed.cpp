#include "fm/shell/dos_screen_feed.h"

#include "fm/shell/window_painter.h"

namespace wyn {

namespace {
constexpr size_t kParamsLimit = 32;

// The switch a finished "CSI ? ... h/l" makes, if it names an alternate screen: 1 on, 0 off, -1 none.
int AlternateSwitch(std::string_view params, char final) {
    if ((final != 'h' && final != 'l') || params.empty() || params[0] != '?') return -1;
    params.remove_prefix(1);
    while (!params.empty()) {
        const size_t semi = params.find(';');
        const std::string_view p = params.substr(0, semi);
        if (p == "1049" || p == "1047" || p == "47") return final == 'h' ? 1 : 0;
        if (semi == std::string_view::npos) break;
        params.remove_prefix(semi + 1);
    }
    return -1;
}
}  // namespace

void DosScreenFeed::Write(std::string_view segment) {
    // Every byte goes through the filter, recorded or not, so its state follows the stream.
    const std::string text = filter_.Feed(segment);
    if (!alternate_) painter_.Write(text);
}

void DosScreenFeed::Feed(std::string_view bytes) {
    size_t from = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        switch (seq_) {
            case Seq::Text:
                if (b == '\x1B') seq_ = Seq::Esc;
                break;
            case Seq::Esc:
                if (b == '[') {
                    seq_ = Seq::Csi;
                    params_.clear();
                } else if (b != '\x1B') {
                    seq_ = Seq::Text;
                }
                break;
            case Seq::Csi:
                if (b >= 0x30 && b <= 0x3F) {
                    if (params_.size() < kParamsLimit) params_ += b;
                } else if (b >= 0x40 && b <= 0x7E) {
                    seq_ = Seq::Text;
                    const int to = AlternateSwitch(params_, b);
                    if (to >= 0) {
                        // What came before the switch belongs to the screen it was written on.
                        Write(bytes.substr(from, i + 1 - from));
                        from = i + 1;
                        alternate_ = to == 1;
                    }
                }
                break;
        }
    }
    Write(bytes.substr(from));
}

}  // namespace wyn
