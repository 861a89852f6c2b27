/*
 * Maps a command's program word to the adapter program when the word is one of four DOS archiver
 * names, in any case and with or without ".EXE". ArchiverStandIn binds the program directory into
 * a callable that does this check for each word.
 */
#include "common/archiver_adapter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/ascii_case.h"
#include "platform/program_places.h"

namespace wyn {

std::optional<std::vector<std::string>> ArchiverAdapterWords(std::string_view word, std::string_view programHostDir) {
    if (programHostDir.empty()) return std::nullopt;
    std::string name = AsciiUpper(word);
    // "pkunzip.exe" becomes "PKUNZIP"; a bare ".EXE" is kept whole.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".EXE") == 0) name.resize(name.size() - 4);
    if (name != "PKZIP" && name != "PKUNZIP" && name != "PKPAK" && name != "PKUNPAK") return std::nullopt;
    std::string adapter = HelperHostPath(programHostDir, "wynarc");
    struct stat st {};
    // Only a regular, executable file counts.
    if (stat(adapter.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(adapter.c_str(), X_OK) != 0) return std::nullopt;
    return std::vector<std::string>{std::move(adapter), AsciiLower(name)};
}

ProgramStandIn ArchiverStandIn(std::string programHostDir) {
    return [dir = std::move(programHostDir)](std::string_view word) { return ArchiverAdapterWords(word, dir); };
}

}  // namespace wyn
