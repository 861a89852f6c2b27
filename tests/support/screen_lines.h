// Reading a captured terminal screen line by line.
#pragma once

#include <string>

namespace wyn::test {

// The last line of the screen that is not blank, without its trailing blanks.
std::string PromptLine(const std::string& screen);
// Whether a line of the screen, blanks at its end aside, is exactly the text.
bool HasLine(const std::string& screen, const std::string& text);

}  // namespace wyn::test
