// The DOS screen as a child program finds it: what the video model holds,
// painted on the terminal's normal screen (not the alternate one the program
// draws on), with the cursor where the model has it, so that what the child
// writes follows below the prompt and the command as it did under DOS.
#pragma once

#include <string>

#include "platform/video.h"

namespace wyn {

// The bytes that clear the terminal's normal screen, paint video's visible page
// in its colours at the top left (columns beyond termCols are clipped) and leave
// the cursor at video's cursor, shown, in the terminal's default colours.
std::string UserScreenBytes(const VideoModel& video, int termCols);
// Writes them to standard output when it is a terminal.
void ShowUserScreenOnStdout(const VideoModel& video);

}  // namespace wyn
