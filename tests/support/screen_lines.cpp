/*
 * Helpers that treat a captured screen as newline-separated text, trimming trailing blanks where a
 * line is compared or returned.
 */
#include "support/screen_lines.h"

#include <sstream>

namespace wyn::test {

std::string PromptLine(const std::string& screen) {
    // Only spaces and newlines count as blank, so a screen of nothing else gives an empty prompt
    // line.
    const size_t end = screen.find_last_not_of(" \n");
    if (end == std::string::npos) return {};
    const size_t newline = screen.rfind('\n', end);
    const size_t start = newline == std::string::npos ? 0 : newline + 1;
    return screen.substr(start, end + 1 - start);
}

bool HasLine(const std::string& screen, const std::string& text) {
    size_t pos = 0;
    // Testing pos <= size also tests a last line without a newline, and the empty line after a
    // trailing newline.
    while (pos <= screen.size()) {
        size_t end = screen.find('\n', pos);
        if (end == std::string::npos) end = screen.size();
        std::string line = screen.substr(pos, end - pos);
        // For an all-space line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        if (line == text) return true;
        pos = end + 1;
    }
    return false;
}

std::vector<std::string> ScreenLines(const std::string& screen) {
    std::vector<std::string> out;
    std::istringstream in(screen);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

size_t CountOnScreen(const std::string& screen, const std::string& text) {
    size_t n = 0;
    // Searching again from at + 1 counts overlaps: "aa" stands twice in "aaa".
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++n;
    return n;
}

}  // namespace wyn::test
