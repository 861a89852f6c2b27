/*
 * Answers a lone --help or --version argument by writing the usage text or "<program> (The Kestral
 * Shell) <version>" to standard output, giving exit code 0 only when the write and the flush both
 * succeed.
 */
#include "platform/program_info.h"

#include <cstdio>
#include <cstring>

namespace wyn {

std::string VersionLine(std::string_view program) {
    return std::string(program) + " (The Kestral Shell) " + std::string(kShellVersion) + "\n";
}

std::optional<int> AnswerInfoOption(int argc, char** argv, std::string_view program, std::string_view usage) {
    if (argc != 2) return std::nullopt;
    std::string text;
    if (std::strcmp(argv[1], "--help") == 0) text = usage;
    else if (std::strcmp(argv[1], "--version") == 0) text = VersionLine(program);
    else return std::nullopt;
    // A full disk or a closed pipe must not pass for success.
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && ok ? 0 : 1;
}

}  // namespace wyn
