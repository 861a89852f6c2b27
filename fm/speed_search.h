// Speed search: Alt with a letter or digit starts it, plain typing goes on,
// and the cursor of the active file panel follows to the first entry whose
// name begins with the text. The key handling lives in WynFm (wynfm_speed_search.cpp);
// these are its pure pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fm/panels/file_entry.h"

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
// in upper case), or 0 when none does.
int FindSpeedSearchMatch(const std::vector<FileEntry>& entries, std::string_view text);

// The top line that keeps entry index visible in a list of visible lines, given the top line now.
int SpeedSearchTop(int top, int index, int visible);

}  // namespace wyn
