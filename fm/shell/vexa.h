// Vexa, the built-in DIR: options from DIRCMD and the command, sorting,
// normal, brief and wide listings with file descriptions, "- More -" paging
// and totals. The lines go to a sink so the caller decides where they appear
// (the user screen in the program, a vector in tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wyn {

class Dos;
class Environment;

constexpr size_t kVexaMaxEntries = 2000;
constexpr size_t kVexaMaxPath = 127;

enum VexaSortKey : uint8_t { kVexaUnsorted = 0, kVexaByName = 1, kVexaBySize = 2, kVexaByExtension = 3, kVexaByDate = 4 };

struct VexaOptions {
    bool run = true;     // false after /?
    bool usage = false;  // /? was given: the usage text is written
    std::string path;    // as typed, blanks dropped
    bool pause = false;
    uint8_t searchAttributes = 0x3D;  // read-only, system, volume, directory, archive: never hidden
    uint8_t sortKey = kVexaUnsorted;
    uint8_t reverse = 0;  // 2 when the key came after "-"
    bool brief = false;
    bool wide = false;
};

// Reads the options of DIRCMD followed by those of the command's text after
// its first "DIR" (so the command's own options come later and win).
VexaOptions ParseVexaOptions(std::string_view dircmd, std::string_view commandText);

struct VexaOutput {
    // One CP437 line, without its ending.
    std::function<void(std::string_view line)> line;
    // Shows the prompt, waits for a key, ends the line; returns the key code.
    std::function<uint8_t(std::string_view prompt)> more;
    int screenRows = 25;
};

// The usage text of /?, line by line (CP437).
const std::vector<std::string>& VexaUsageLines();

// The whole listing for a typed DIR command.
void VexaList(const Dos& dos, const Environment& env, std::string_view commandText, const VexaOutput& out);

}  // namespace wyn
