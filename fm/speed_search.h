// Speed search: Alt with a letter or digit starts it, plain typing goes on,
// and the cursor of the active file panel follows to the first entry whose
// name begins with the text. SpeedSearch holds the box and the text; which key
// does what is decided by WynFm (wynfm_speed_search.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/panels/file_entry.h"
#include "kit/window.h"

namespace wyn {

constexpr size_t kSpeedSearchMax = 12;

// The character an Alt-letter or Alt-digit key code stands for ('A'..'Z',
// '0'..'9'); 0 for every other code.
char AltKeyCharacter(uint8_t key);

// Keys that end a search (and are then handled as usual, Esc excepted).
bool EndsSpeedSearch(uint8_t key);

// Characters a search may hold: printable, but not the blank, "*", ":" to "?",
// "\", "|" and "~".
bool IsSpeedSearchCharacter(uint8_t ch);

// The 1-based index of the first entry whose name starts with text (compared
// in upper case), or 0 when none does. With hostNames (the Long names mode) an
// entry's host name may start so as well as its DOS name, so a typed alias
// still finds its file.
int FindSpeedSearchMatch(const std::vector<FileEntry>& entries, std::string_view text, bool hostNames = false);

// The top line that keeps entry index visible in a list of visible lines, given the top line now.
int SpeedSearchTop(int top, int index, int visible);

class ColourTable;
struct SessionRecord;
class VideoModel;

// The "Speed Search" box and its text (kept in the session, so a restart finds
// the mode as it was left).
class SpeedSearch {
public:
    SpeedSearch(VideoModel& video, const ColourTable& colours, SessionRecord& session)
        : video_(video), colours_(colours), session_(session) {}

    bool IsOpen() const { return box_ != nullptr; }
    // The box under the panel window ending at row panelBottom, or inside it when
    // the screen has no room below; the input mode becomes the speed search's.
    void Open(int panelBottom);
    // The box gone, the text emptied and the input mode back to normal; the caller
    // repaints what lay beneath.
    void Close();
    // The text with a character added (ASCII letters in upper case) when some entry
    // starts so: the 1-based index of the first that does, for the cursor; 0 when none
    // does and the character is not taken. ch is DOS-side text of one character: in the
    // Long names mode one the code page lacks as DosTextFromTyped carries it.
    int Extend(std::string_view ch, const std::vector<FileEntry>& entries, bool hostNames);
    // Backspace: the text loses its last character. The character before it, taken off
    // too, is returned to be added again (so the cursor finds its entry); nullopt when
    // the text is then empty.
    std::optional<std::string> Shorten();
    // The box, the field and the cursor in it, painted again (a panel may have drawn over it).
    void Draw();

private:
    VideoModel& video_;
    const ColourTable& colours_;
    SessionRecord& session_;
    std::unique_ptr<Window> box_;
    int col_ = 0, row_ = 0;  // the input field
};

}  // namespace wyn
