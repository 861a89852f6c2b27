// Where an interpreter run ended up: the shell writes its working directory
// into a private file of the per-user runtime folder as it exits, so that a cd
// in a command changes the directory of the program that ran it, as under DOS.
#pragma once

#include <optional>
#include <string>

#include "platform/proc/process.h"

namespace wyn {

class Environment;

class FinalDirReport {
public:
    // Makes the report file (none when the runtime folder cannot be used).
    explicit FinalDirReport(const Environment& env);
    ~FinalDirReport();
    FinalDirReport(const FinalDirReport&) = delete;
    FinalDirReport& operator=(const FinalDirReport&) = delete;

    // Makes an interpreter command ("-c" and a command line, for a POSIX shell)
    // report where it ends; false, with cmd unchanged, for any other command.
    bool Attach(HostCommand& cmd) const;
    // The host directory the shell reported; nullopt when it reported none (it
    // ended without running its exit trap, or the file could not be made).
    std::optional<std::string> Read() const;

private:
    std::string path_;
};

}  // namespace wyn
