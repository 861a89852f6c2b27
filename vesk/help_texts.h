// The built-in documentation: the usage summary, the SHOW topics and the usage
// texts the commands print after an argument error.
#pragma once

#include <string>
#include <string_view>

namespace wyn::vesk {

class VeskRun;

void ShowUsageSummary(VeskRun& run);
void CommandShow(VeskRun& run);
// A command's usage text (BOX, COLOR, CURSOR, DELAY, EXEC, GOTOXY, WRITE), after the
// banner and the error line when that is not empty.
void ShowUsage(VeskRun& run, std::string_view topic, std::string_view errorLine);

}  // namespace wyn::vesk
