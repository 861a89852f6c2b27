/*
 * Chooses at start-up between launcher mode and a fresh session. A single argument of the
 * launcher's form names a paragraph; the session file found there is opened and checked for its
 * signature before its record is decoded. Every other outcome writes the banner and resets the
 * record.
 */
#include "common/config/session_start.h"

#include "platform/dos/dos.h"

namespace wyn {

bool TakeSessionRecord(const Environment& env, const std::vector<std::string>& args, std::string_view banner,
                       const std::function<void(std::string_view)>& consoleOut, SessionFile& file,
                       SessionRecord& session) {
    // consoleOut may be empty, and then nothing is written.
    auto out = [&](std::string_view text) {
        if (consoleOut) consoleOut(text);
    };
    if (args.size() == 1) {
        if (std::optional<uint16_t> paragraph = ParseLauncherParameter(args[0])) {
            SessionFile candidate;
            // The file is opened into a local first, so the caller's file is replaced only when
            // the signature matches.
            if (SessionFile::Open(env, *paragraph, false, candidate) == kDosOk &&
                HasSessionSignature(std::span<const uint8_t>(candidate.Data(), SessionFile::Size()))) {
                file = std::move(candidate);
                DecodeSessionRecord(std::span<const uint8_t, SessionRecord::kSize>(file.Data(), SessionRecord::kSize),
                                    session);
                session.launcherMayEnd = 1;
                return true;
            }
            out(CalculatedDsegLine(*paragraph) + "\n");
        }
    }
    out(std::string(banner) + "\n");
    SetFreshSession(session);
    return false;
}

}  // namespace wyn
