// DIRCMD and the typed DIR command are outside text: any of it gives options
// within their ranges.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fm/shell/vexa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    const std::string_view dircmd = all.substr(0, nul);
    const std::string_view command = nul == std::string_view::npos ? std::string_view("DIR") : all.substr(nul + 1);
    const VexaOptions o = ParseVexaOptions(dircmd, command);
    if (o.sortKey > kVexaByDate || (o.reverse != 0 && o.reverse != 2)) std::abort();
    if (o.usage && o.run) std::abort();
    if (o.searchAttributes & ~0x3F) std::abort();
    return 0;
}
