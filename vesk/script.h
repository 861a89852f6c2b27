// Script files: labels, GOTO, GOSUB/RETURN, EXIT and CHAIN around the commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wyn::vesk {

class VeskRun;
class ScriptLines;

void RunScript(VeskRun& run, std::string_view name);
// The line number of the first label line naming label (upper-cased), or -1.
int64_t FindLabel(ScriptLines& lines, std::string_view label);
// The label a line defines (the line starts with a colon after its blanks).
std::string LabelOfLine(std::string_view line);

}  // namespace wyn::vesk
