// File text as screen cells. A file shown by the viewers or the editor is either
// CP437 (one cell per byte, as DOS showed it) or UTF-8 (one cell per character,
// two for a wide one); only file contents are ever read as UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.h"

namespace wyn {

enum class TextEncoding : uint8_t { Cp437, Utf8 };

// UTF-8 when the bytes are valid UTF-8 and hold at least one multi-byte
// sequence; CP437 otherwise. When the bytes are only the beginning of a file
// (complete false), a sequence cut off at their end is not held against them.
TextEncoding DetectEncoding(std::string_view bytes, bool complete);
// The same over lines that may each have been cut short (a sequence cut off at
// the end of a line is not held against it).
TextEncoding DetectEncoding(const std::vector<std::string>& lines);

// One cell of a line: the CP437 byte, the Unicode override (0: none, kWideTail:
// the right half of the character before), and the bytes of the line it shows.
struct TextCell {
    uint8_t ch = ' ';
    char32_t uc = 0;
    uint32_t at = 0;  // offset of its bytes in the line
    uint32_t len = 0; // 0 for a right half
    std::array<char32_t, 2> marks{};  // combining marks shown over it (see Cell)
};

// The cells of one line (no TABs left in it; see ExpandTabsIn). In UTF-8 an
// invalid or cut-off sequence shows its bytes one by one as CP437, control
// characters show their CP437 glyphs, a character of no width adds its bytes
// to the cell before it (a combining mark is drawn over that cell, the first
// two of them; an invisible format character such as a byte-order mark is not
// drawn, and takes no cell at the start of a line), and a character the
// terminal cannot print shows as its nearest CP437 byte.
std::vector<TextCell> DecodeCells(std::string_view line, TextEncoding enc);

// The line without a UTF-8 sequence cut off at its end (what is left when a
// reader kept only its first bytes), so that no stray byte is shown for it.
std::string_view WithoutCutSequence(std::string_view line);

// TABs become blanks up to the next tab stop (a TAB in column p gives one blank
// and, when p is not a multiple of tabSize, tabSize - p mod tabSize more), with
// columns counted in cells; the result keeps at most maxCells cells.
std::string ExpandTabsIn(std::string_view line, unsigned tabSize, TextEncoding enc, size_t maxCells);

// Writes cells [from, from + width) of a line at (col,row), blanks after its end.
// A wide character cut by either edge shows as a blank.
void WriteCells(VideoModel& v, int col, int row, const std::vector<TextCell>& cells, size_t from, size_t width,
                uint8_t attr);

// The cells in width cells at (col,row): padded with blanks, or, when there are
// more, as many as fit before a "»" in the last cell (as long descriptions are cut).
void WriteCellsFitted(VideoModel& v, int col, int row, const std::vector<TextCell>& cells, size_t width,
                      uint8_t attr);

// A path in UTF-8 as it shows in `cells` cells: whole when it fits, else its
// first three cells (the drive), "…" and as much of its end as fits, as the
// program cuts every long path. A wide character the cut halves shows as a blank.
std::string FitPathCells(std::string_view path, size_t cells);
// A UTF-8 text in at most `cells` cells: whole when it fits, else as much as
// fits before a "»" in the last cell (as names are cut in the panels).
std::string FitTextCells(std::string_view text, size_t cells);
// How many cells a UTF-8 text takes.
size_t CellWidth(std::string_view text);
// Writes a text at (col,row) in width cells, padded with blanks: a UTF-8 text
// (utf8) a character to a cell, two for a wide one; else a CP437 byte to a cell.
void WriteTextCells(VideoModel& v, int col, int row, std::string_view text, bool utf8, size_t width, uint8_t attr);

// One character of a text being edited, at a byte offset: how it shows (its
// CP437 byte, its override, 1 or 2 cells) and how many bytes it takes. In UTF-8
// a byte that starts no valid sequence is a character of its own, and one the
// terminal cannot give a width (a combining mark) takes a cell showing its CP437 byte.
struct TextChar {
    uint8_t ch = ' ';
    char32_t uc = 0;
    int width = 1;
    size_t len = 1;
};
TextChar CharAt(std::string_view text, size_t pos, TextEncoding enc);
// Where the character before pos starts (pos itself at 0).
size_t PrevCharStart(std::string_view text, size_t pos, TextEncoding enc);

// A text the user typed (UTF-8, as fields that take any character give it) as a
// text of the encoding holds it: a UTF-8 text the same bytes, a CP437 text the
// CP437 bytes. SearchBytes gives nothing when a CP437 text cannot hold one of its
// characters, so that a search for it finds nothing rather than a '?';
// TypedBytes puts '?' there, as typing it would.
std::optional<std::string> SearchBytes(std::string_view typed, TextEncoding enc);
std::string TypedBytes(std::string_view typed, TextEncoding enc);

}  // namespace wyn
