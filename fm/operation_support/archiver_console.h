// The screen an archiver hand-off runs on: the whole screen cleared under a
// title bar, with the command line, the archiver's own output and the closing
// words below it. The program implements it over its screen; tests script it.
#pragma once

#include <cstdint>
#include <string_view>

namespace wyn {

// Light grey on black under a black-on-grey title, as a DOS program's console looks.
constexpr uint8_t kArchiverConsoleAttr = 0x07;
constexpr uint8_t kArchiverTitleAttr = 0x70;

class ArchiverConsole {
public:
    virtual ~ArchiverConsole() = default;
    // Text for the console below the title ("\r\n" ends a line), where the
    // archiver's output goes too.
    virtual void Write(std::string_view text) = 0;
    // The last screen row (1-based) the archiver's output may use.
    virtual int Bottom() const = 0;
    // Waits for a key (after "Press any key to continue.").
    virtual void WaitForKey() = 0;
};

}  // namespace wyn
