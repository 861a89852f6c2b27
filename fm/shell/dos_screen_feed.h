// A child's output written on the DOS screen as it appeared on the terminal:
// escape sequences dropped, UTF-8 as CP437, then the console rules of
// WindowPainter (CR, LF, BS, TAB, wrapping, scrolling at the bottom).
// What a program writes on the terminal's alternate screen (between
// ESC[?1049h, ?1047h or ?47h and the matching ...l) is not recorded: that
// screen is gone when the program switches back, and so it is here.
#pragma once

#include <string>
#include <string_view>

#include "platform/term/terminal_text.h"

namespace wyn {

class WindowPainter;

class DosScreenFeed {
public:
    explicit DosScreenFeed(WindowPainter& painter) : painter_(painter) {}
    // Bytes as they come; a sequence cut off at the end waits for the rest.
    void Feed(std::string_view bytes);
    bool OnAlternateScreen() const { return alternate_; }

private:
    void Write(std::string_view segment);

    WindowPainter& painter_;
    TerminalTextFilter filter_;
    enum class Seq { Text, Esc, Csi } seq_ = Seq::Text;
    std::string params_;  // of the control sequence being read
    bool alternate_ = false;
};

}  // namespace wyn
