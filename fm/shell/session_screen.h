// What travels with a launcher session besides the record: the DOS user screen
// (so that a restarted WynFM draws its panels over the output of the command
// the launcher ran, and Ctrl-O shows it) and the full host directory a handed
// command runs in (the record's path field holds only 80 characters).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wyn {

class SessionFile;
class VideoModel;

// The visible page, its row count and the cursor as bytes, and back.
std::string EncodeDosScreen(const VideoModel& video);
// The row count of an encoded screen; 0 when the bytes are not one.
int DosScreenRows(std::string_view bytes);
// Puts an encoded screen on video's visible page (the rows both have) with its
// cursor; false, changing nothing, when the bytes are not one.
bool DecodeDosScreen(std::string_view bytes, VideoModel& video);

bool SaveDosScreen(const SessionFile& file, const VideoModel& video);
// The kept screen's bytes (DosScreenRows tells its size); nullopt when there is none.
std::optional<std::string> LoadDosScreenBytes(const SessionFile& file);

bool SaveCurrentHostDir(const SessionFile& file, const std::string& hostDir);
std::optional<std::string> LoadCurrentHostDir(const SessionFile& file);

// Removes both (the launcher, when the session ends).
void RemoveSessionCompanions(const SessionFile& file);

}  // namespace wyn
