// The first start-up step WynFM and SetupWyn share: the launcher's session
// record named by a "ds:$XXXX" parameter, or a fresh record and the banner.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config/session_record.h"
#include "platform/proc/session_file.h"

namespace wyn {

class Environment;

// True in launcher mode: file holds the launcher's record, decoded into session, and
// the launcher-may-end flag is set. Otherwise session is fresh; a parameter of the
// launcher's form without a record writes the "Calculated DSeg is at $" line, and
// the banner is written.
bool TakeSessionRecord(const Environment& env, const std::vector<std::string>& args, std::string_view banner,
                       const std::function<void(std::string_view)>& consoleOut, SessionFile& file,
                       SessionRecord& session);

}  // namespace wyn
