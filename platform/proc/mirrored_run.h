// Running a host program with its output also handed to the caller, so the
// screen it wrote on can be kept after the terminal is taken back.
#pragma once

#include <functional>
#include <string_view>

#include "platform/proc/process.h"

namespace wyn {

using OutputSink = std::function<void(std::string_view)>;

// Runs cmd as RunHostProgram does (same result codes, console suspended before
// and resumed after, SIGINT/SIGQUIT ignored while waiting), and hands every
// chunk the child writes to onOutput (none given: just RunHostProgram).
//
// Standard input and output both terminals: the child gets a pseudo-terminal of
// the terminal's size; the terminal is put in raw mode while keys are relayed to
// the child and its output to the terminal byte for byte, so interactive and
// full-screen programs behave as on the terminal itself (Ctrl-C reaches the
// child through its terminal; a resized terminal resizes the child's).
//
// Otherwise (tests, pipes) the child keeps our standard input, and its standard
// output and error are pipes relayed unchanged to ours; onOutput gets that text
// with each LF as CR LF, as a terminal would have shown it.
ProgramResult RunHostProgramMirrored(Console* console, const HostCommand& cmd, const OutputSink& onOutput);

}  // namespace wyn
