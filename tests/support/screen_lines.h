// Reading a captured terminal screen line by line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wyn::test {

// The last line of the screen that is not blank, without its trailing blanks.
std::string PromptLine(const std::string& screen);
// Whether a line of the screen, blanks at its end aside, is exactly the text.
bool HasLine(const std::string& screen, const std::string& text);
// The lines of the screen, top to bottom.
std::vector<std::string> ScreenLines(const std::string& screen);
// How many times the text stands on the screen (overlapping places count apart).
size_t CountOnScreen(const std::string& screen, const std::string& text);

}  // namespace wyn::test
