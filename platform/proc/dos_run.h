// RunProgram in DOS terms: a command line through the interpreter ("/C"), or a program path
// with its tail, started in the host folder of the current DOS directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/proc/command_translate.h"
#include "platform/proc/mirrored_run.h"
#include "platform/proc/process.h"

namespace wyn {

class Console;
class Dos;
class Environment;

// The host command for a DOS command; code gets 0 or a start-failure DOS code.
// standIn: what the calling program runs for a program word of its own (see TranslateCommand).
HostCommand DosHostCommand(const Dos& dos, const Environment& env, std::string_view command, bool viaInterpreter,
                           std::string_view programHostDir, DosCode& code, const ProgramStandIn& standIn = {});

// Builds the command and runs it with the terminal handed over (console may be null);
// with onOutput, what the child writes is handed to it too (RunHostProgramMirrored).
// With finalHostDir, an interpreter run reports the host directory it ended in there
// (nullopt when it reported none).
ProgramResult RunDosProgram(Console* console, const Dos& dos, const Environment& env, std::string_view command,
                            bool viaInterpreter, std::string_view programHostDir, const OutputSink& onOutput = {},
                            std::optional<std::string>* finalHostDir = nullptr, const ProgramStandIn& standIn = {});

}  // namespace wyn
