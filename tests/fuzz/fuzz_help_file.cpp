// The help file reader meets whatever bytes lie in a file named like a help file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    wyn::HelpFile file;
    if (!file.Parse(bytes)) return 0;
    for (int number : file.IndexOrder()) {
        const wyn::HelpTopic* t = file.Find(number);
        if (!t) __builtin_trap();
        for (int width : {1, 7, 57}) {
            for (const auto& row : wyn::LayoutHelpText(t->lines, width))
                if (row.size() > static_cast<size_t>(width)) __builtin_trap();
        }
    }
    return 0;
}
