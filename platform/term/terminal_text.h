// Child output as plain CP437 text: terminal escape sequences are dropped and UTF-8 becomes
// code page 437 ('?' where it has no character). Fed in pieces, as bytes arrive.
#pragma once

#include <string>
#include <string_view>

namespace wyn {

class TerminalTextFilter {
public:
    // Returns the CP437 text of the bytes; a sequence cut off at the end waits for the rest.
    std::string Feed(std::string_view bytes);

private:
    enum class State { Text, Esc, Csi, Osc, OscEsc, Charset } state_ = State::Text;
    std::string pending_;  // an incomplete UTF-8 sequence
};

}  // namespace wyn
