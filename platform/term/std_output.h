// A program's standard output as a DOS program's text stream: CP437 text goes
// out as UTF-8, with every control byte but the line feed shown as its glyph so
// that no text can drive the terminal; control bytes meant as such (a prompt
// erased with backspaces, escape sequences of the screen painter) go through a
// separate door. Output is buffered until Flush.
#pragma once

#include <string>
#include <string_view>

namespace wyn {

// CP437 text as UTF-8: line feeds stay, other control bytes become their glyphs.
std::string Cp437TextAsUtf8(std::string_view cp437);

// The size of the terminal on fd; false when fd is no terminal or tells no size.
bool TerminalSize(int fd, int& cols, int& rows);

class StdOutput {
public:
    explicit StdOutput(int fd);
    ~StdOutput();
    StdOutput(const StdOutput&) = delete;
    StdOutput& operator=(const StdOutput&) = delete;

    bool IsTerminal() const { return terminal_; }
    void WriteText(std::string_view cp437);
    void WriteControl(std::string_view bytes);
    // Writes what is buffered; false when the descriptor refused it.
    bool Flush();

private:
    int fd_;
    bool terminal_;
    std::string buf_;
};

}  // namespace wyn
