// BEEP, BOX, CLS, COLOR, CURSOR, GOTOXY and WRITE.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wyn {
class VideoModel;
}

namespace wyn::vesk {

class VeskRun;

void CommandBeep(VeskRun& run);
void CommandBox(VeskRun& run);
void CommandCls(VeskRun& run);
void CommandColor(VeskRun& run);
void CommandCursor(VeskRun& run);
void CommandGotoXY(VeskRun& run);
void CommandWrite(VeskRun& run);

// A colour parameter: the colour 0..15, or nothing after reporting why it was rejected.
std::optional<uint8_t> ParseColour(VeskRun& run, std::string_view param);

// The border characters of a box type (outside 0..9: all eight are the type's own code).
struct BoxChars {
    uint8_t tl, top, tr, left, right, bl, bottom, br;
};
BoxChars BoxCharsOf(int type);
void DrawBox(VideoModel& v, int x1, int y1, int x2, int y2, uint8_t attr, int type);
void DrawShadow(VideoModel& v, int x1, int y1, int x2, int y2);

}  // namespace wyn::vesk
