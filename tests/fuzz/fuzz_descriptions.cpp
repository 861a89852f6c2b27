// DESCRIPT.ION is outside bytes: read as a stream in pieces of any size, it must
// give the lines the whole-file reading gives (cut to 255 characters), and each
// line's name and text must keep their limits. The rewrite that drops one
// name's lines, fed the same pieces, must give what the whole lines give.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_lines.h"
#include "fm/file_services/description_filter.h"
#include "fm/file_services/descriptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> streamed;
    TextLineSplitter splitter(CtrlZ::MarkAtEnd);
    const LineSink sink = [&](std::string_view line) {
        if (line.size() > 255) std::abort();
        streamed.emplace_back(line);
        return true;
    };
    for (size_t i = 0; i < bytes.size(); i += piece) splitter.Feed(bytes.substr(i, piece), sink);
    splitter.Finish(sink);

    const std::vector<std::string> whole = SplitDescriptionLines(bytes);
    if (whole.size() != streamed.size()) std::abort();
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].substr(0, 255) != streamed[i]) std::abort();
        const std::string name = DescribedName(whole[i]);
        const std::string text = DescriptionText(whole[i]);
        // A line with a blank always has a text (" " at least), even when its name is empty.
        if ((whole[i].find(' ') == std::string::npos) != text.empty()) std::abort();
        if (text.size() > kDescriptionLength) std::abort();
        if (name.find(' ') != std::string::npos) std::abort();
    }

    // The key: the first line's name, so that some lines are dropped.
    std::string key = whole.empty() ? std::string() : DescribedName(whole[0]);
    if (key.empty()) key = "A.TXT";  // a file always has a name
    std::string want;
    for (const std::string& line : whole) {
        if (DescribedName(line) == key) continue;
        const size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos) continue;
        want += line.substr(b, line.find_last_not_of(' ') - b + 1) + "\r\n";
    }
    std::string got;
    DescriptionLineFilter filter(key, [&got](std::string_view b) { got += b; });
    // The reader takes off a Ctrl-Z that ends the file.
    const std::string_view body = !bytes.empty() && bytes.back() == '\x1A' ? bytes.substr(0, bytes.size() - 1) : bytes;
    for (size_t i = 0; i < body.size(); i += piece) filter.Feed(body.substr(i, piece));
    filter.Finish();
    if (got != want) std::abort();
    return 0;
}
